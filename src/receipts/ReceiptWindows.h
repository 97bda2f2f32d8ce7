#pragma once
namespace receipts {
// Registers every window of the receipts by its code name.
void registerReceiptWindows();
}
