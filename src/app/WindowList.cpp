#include "adjustments/AdjustmentWindows.h"
#include "app/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "receipts/ReceiptSatellites.h"
#include "receipts/ReceiptWindows.h"
#include "shell/ShellWindows.h"
#include "statistics/StatisticsWindows.h"

void registerAllWindows()
{
    shell::registerShellWindows();
    catalogue::registerCatalogueWindows();
    receipts::registerReceiptWindows();
    receipts::registerReceiptSatellites();
    adjustments::registerAdjustmentWindows();
    statistics::registerStatisticsWindows();
}
