#pragma once
// djrk 进货入库 without markup: the receipt window with the markup fixed at 1.00,
// a batch number, expiry and production date typed per row, and goods of any
// category. Only its code name opens it; it shares cgrk's numbering and posting.
#include "receipts/cgrk.h"

namespace receipts {

class Djrk : public Cgrk {
    Q_OBJECT
public:
    explicit Djrk(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("djrk"); }
    static ReceiptVariant variant();
};

}
