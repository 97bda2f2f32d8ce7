/*
 * Registers a factory for each window around the purchase receipt under the window's own code
 * name, so that other windows can open it by that name.
 */
#include "receipts/ReceiptSatellites.h"
#include "receipts/jhln.h"
#include "receipts/jhmx.h"
#include "receipts/rkbb.h"
#include "receipts/ypcg.h"
#include "receipts/供商付款.h"
#include "receipts/供商往来.h"
#include "state/WindowRegistry.h"

namespace receipts {

namespace {
template <class W>
void add()
{
    WindowRegistry::instance().add(W::codeName(), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}

void registerReceiptSatellites()
{
    add<Gsfk>();
    add<Gswl>();
    add<Jhln>();
    add<Jhmx>();
    add<Ypcg>();
    add<Rkbb>();
}

}
