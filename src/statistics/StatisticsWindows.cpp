#include "statistics/StatisticsWindows.h"
#include "app/WindowRegistry.h"
#include <QDialog>

namespace statistics {

void registerStatisticsWindows()
{
    [[maybe_unused]] WindowRegistry& registry = WindowRegistry::instance();
}

}
