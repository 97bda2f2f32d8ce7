/*
 * Fills the window registry by calling one registration function for each area of the program.
 * Startup runs it before the sign-in dialog, so the codes are known by the time the signed-in
 * screen is built.
 */
#include "adjustments/AdjustmentWindows.h"
#include "allocation/AllocationWindows.h"
#include "catalogue/CatalogueWindows.h"
#include "receipts/ReceiptSatellites.h"
#include "receipts/ReceiptWindows.h"
#include "returns/ReturnsWindows.h"
#include "shell/ShellWindows.h"
#include "state/WindowRegistry.h"
#include "statistics/StatisticsWindows.h"

void registerAllWindows()
{
    shell::registerShellWindows();
    catalogue::registerCatalogueWindows();
    receipts::registerReceiptWindows();
    receipts::registerReceiptSatellites();
    allocation::registerAllocationWindows();
    adjustments::registerAdjustmentWindows();
    statistics::registerStatisticsWindows();
    returns::registerReturnsWindows();
}
