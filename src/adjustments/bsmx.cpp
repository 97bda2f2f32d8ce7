/*
 * Sets up the inherited line list with the loss kind's specification.
 */
#include "adjustments/bsmx.h"
#include "adjustments/AdjustmentLists.h"

namespace adjustments {

Bsmx::Bsmx(QWidget* parent)
    : LineListWindow(lineListSpec(loss()), parent)
{
}

}
