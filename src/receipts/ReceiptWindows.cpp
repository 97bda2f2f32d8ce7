#include "receipts/ReceiptWindows.h"
#include "app/WindowRegistry.h"
#include "receipts/cgrk.h"

namespace receipts {

void registerReceiptWindows()
{
    WindowRegistry::instance().add(Cgrk::codeName(), [](QWidget* parent) -> QDialog* { return new Cgrk(parent); });
}

}
