/*
 * Sets up the inherited browse window with the loss kind's specification.
 */
#include "adjustments/bsln.h"
#include "adjustments/AdjustmentLists.h"

namespace adjustments {

Bsln::Bsln(QWidget* parent)
    : BrowseWindow(browseSpec(loss()), parent)
{
}

}
