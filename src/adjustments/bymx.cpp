/*
 * Sets up the inherited line list with the overage kind's specification.
 */
#include "adjustments/bymx.h"
#include "adjustments/AdjustmentLists.h"

namespace adjustments {

Bymx::Bymx(QWidget* parent)
    : LineListWindow(lineListSpec(overage()), parent)
{
}

}
