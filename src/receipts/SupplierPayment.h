#pragma once
// A direct payment to a supplier: lowers the supplier's payable balance in the
// database and appends its row to the supplier ledger, both in one transaction.
#include "platform/text/Decimal.h"
#include <QDate>
#include <QString>

class Database;

namespace receipts {

struct SupplierPaymentResult {
    enum class Status { Paid, NoSupplier, NoAmount };
    Status status = Status::NoSupplier;
    QString supplier;   // the paid supplier's name
    Decimal newBalance; // its balance after the payment
};

// supplierRecno: the gys row shown (-1 for none). An amount of 0 or less pays
// nothing; so does a row that is gone. The new balance is the stored balance at
// this moment less the amount, and the ledger row carries the same value.
SupplierPaymentResult paySupplier(Database& db, qint64 supplierRecno, const Decimal& amount, const QDate& day);

}
