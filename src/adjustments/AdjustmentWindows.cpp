/*
 * Puts a factory for each loss and overage window into the window registry, keyed by the class's
 * own codeName(). A factory makes a new window on every call.
 */
#include "adjustments/AdjustmentWindows.h"
#include "adjustments/bsln.h"
#include "adjustments/bsmx.h"
#include "adjustments/bsyp.h"
#include "adjustments/byln.h"
#include "adjustments/bymx.h"
#include "adjustments/byyp.h"
#include "state/WindowRegistry.h"

namespace adjustments {

namespace {
template <class W>
void add()
{
    WindowRegistry::instance().add(W::codeName(), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}

void registerAdjustmentWindows()
{
    add<Bsyp>();
    add<Byyp>();
    add<Bsln>();
    add<Byln>();
    add<Bsmx>();
    add<Bymx>();
}

}
