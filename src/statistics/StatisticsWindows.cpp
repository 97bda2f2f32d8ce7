#include "statistics/StatisticsWindows.h"
#include "app/WindowRegistry.h"
#include "statistics/PeriodStatistics.h"
#include <QDialog>

namespace statistics {

void registerStatisticsWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    for (const PeriodKind& kind : periodKinds())
        registry.add(kind.code, [&kind](QWidget* parent) -> QDialog* { return new PeriodStatistics(kind, parent); });
}

}
