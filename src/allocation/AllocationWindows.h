#pragma once
namespace allocation {
// Registers every window of the allocation by its code name.
void registerAllocationWindows();
}
