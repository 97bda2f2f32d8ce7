/*
 * Registers factories for the two receipt entry windows; each call creates a new window under the
 * given parent.
 */
#include "receipts/ReceiptWindows.h"
#include "receipts/cgrk.h"
#include "receipts/djrk.h"
#include "state/WindowRegistry.h"

namespace receipts {

void registerReceiptWindows()
{
    WindowRegistry::instance().add(Cgrk::codeName(), [](QWidget* parent) -> QDialog* { return new Cgrk(parent); });
    WindowRegistry::instance().add(Djrk::codeName(), [](QWidget* parent) -> QDialog* { return new Djrk(parent); });
}

}
