#pragma once
namespace statistics {
// Registers every window of the statistics by its code name.
void registerStatisticsWindows();
}
