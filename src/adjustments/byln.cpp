/*
 * Sets up the inherited browse window with the overage kind's specification.
 */
#include "adjustments/byln.h"
#include "adjustments/AdjustmentLists.h"

namespace adjustments {

Byln::Byln(QWidget* parent)
    : BrowseWindow(browseSpec(overage()), parent)
{
}

}
