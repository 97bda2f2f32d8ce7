#include "app/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "receipts/ReceiptSatellites.h"
#include "receipts/ReceiptWindows.h"
#include "returns/ReturnsWindows.h"
#include "shell/ShellWindows.h"

void registerAllWindows()
{
    shell::registerShellWindows();
    catalogue::registerCatalogueWindows();
    receipts::registerReceiptWindows();
    receipts::registerReceiptSatellites();
    returns::registerReturnsWindows();
}
