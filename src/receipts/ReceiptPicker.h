#pragma once
// The receipt picker's protocol for a calling window: declare the three
// variables, open "jhln" by its code name, and read the choice back. A
// confirmed double-click in jhln sets them; a declined one leaves them as they were.
#include <QString>

namespace receipts {

struct ReceiptChoice {
    QString number; // jhdh = jhzb.dh
    QString buyer;  // cg   = jhzb.cgy
    QString store;  // yk1  = jhzb.rkck
};

namespace receiptPicker {
inline const QString kWindow = QStringLiteral("jhln");
// Declares jhdh, cg and yk1 as empty text.
void declare();
ReceiptChoice chosen();
}

}
