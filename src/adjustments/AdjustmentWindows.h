#pragma once
namespace adjustments {
// Registers every window of loss and overage by its code name.
void registerAdjustmentWindows();
}
