/*
 * Registers a factory for each allocation window under the name its class gives. A factory makes a
 * new window on every call.
 */
#include "allocation/AllocationWindows.h"
#include "allocation/ckck.h"
#include "allocation/ckln.h"
#include "allocation/ckmx.h"
#include "state/WindowRegistry.h"

namespace allocation {

namespace {
template <class W>
void add()
{
    WindowRegistry::instance().add(W::codeName(), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}

void registerAllocationWindows()
{
    add<Ckck>();
    add<Ckln>();
    add<Ckmx>();
}

}
