/*
 * Fills the shared window registry with factories under code names; a window is built only when
 * its factory is called, with the parent passed then. Jxc and PeriodStatistics are registered once
 * per variant or kind, which the factory carries along.
 */
#include "statistics/StatisticsWindows.h"
#include "state/WindowRegistry.h"
#include "statistics/PeriodStatistics.h"
#include "statistics/jxc.h"
#include "statistics/kccs.h"
#include "statistics/mxpd.h"
#include "statistics/rktj.h"
#include "statistics/yptj.h"
#include <QDialog>

namespace statistics {

void registerStatisticsWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.add(Yptj::codeName(), [](QWidget* parent) -> QDialog* { return new Yptj(parent); });
    registry.add(Kccs::codeName(), [](QWidget* parent) -> QDialog* { return new Kccs(parent); });
    registry.add(Mxpd::codeName(), [](QWidget* parent) -> QDialog* { return new Mxpd(parent); });
    registry.add(Rktj::codeName(), [](QWidget* parent) -> QDialog* { return new Rktj(parent); });
    for (const Jxc::Variant v : {Jxc::Variant::Jxc, Jxc::Variant::Jxchl})
        registry.add(Jxc::codeName(v), [v](QWidget* parent) -> QDialog* { return new Jxc(v, parent); });
    // Each factory keeps a reference into this list, so the list must stay in place as long as
    // windows can be opened.
    for (const PeriodKind& kind : periodKinds())
        registry.add(kind.code, [&kind](QWidget* parent) -> QDialog* { return new PeriodStatistics(kind, parent); });
}

}
