#pragma once
// The windows around the purchase receipt: purchasing list, supplier totals,
// supplier payment and ledger, receipt browse and line list.
namespace receipts {
void registerReceiptSatellites();
}
