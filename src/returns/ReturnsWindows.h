#pragma once
namespace returns {
// Registers every window of the returns by its code name.
void registerReturnsWindows();
}
