#pragma once
// The browse-and-reprint window and the line list of loss and overage reports.
#include "adjustments/AdjustmentKind.h"
#include "platform/ui/BrowseWindow.h"
#include "platform/ui/LineListWindow.h"

namespace adjustments {

BrowseSpec browseSpec(const AdjustmentKind& kind);
LineListSpec lineListSpec(const AdjustmentKind& kind);

}
