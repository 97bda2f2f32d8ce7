/*
 * Books a payment that belongs to no receipt. The amount and the supplier are tested first; then
 * the balance is lowered, read back and copied into the ledger row before the commit. Each early
 * return leaves the database unchanged.
 */
#include "receipts/SupplierPayment.h"
#include "platform/db/Database.h"

namespace receipts {

SupplierPaymentResult paySupplier(Database& db, qint64 supplierRecno, const Decimal& amount, const QDate& day)
{
    // The status starts as NoSupplier, which is what the returns for a negative or vanished recno
    // rely on. Paid is set only after the commit has gone through.
    SupplierPaymentResult result;
    if (amount <= Decimal(0)) {
        result.status = SupplierPaymentResult::Status::NoAmount;
        return result;
    }
    if (supplierRecno < 0)
        return result;

    Transaction tx(db);
    const auto found = db.rows(QStringLiteral("SELECT \"供应商\" FROM gys WHERE recno = ?"), {supplierRecno});
    if (found.isEmpty())
        return result;
    result.supplier = found.first().value(QStringLiteral("供应商")).toString();
    db.addTo(QStringLiteral("gys"), supplierRecno, QStringLiteral("应付余额"), -amount);
    result.newBalance = Decimal::fromVariant(
        db.scalar(QStringLiteral("SELECT \"应付余额\" FROM gys WHERE recno = ?"), {supplierRecno}));
    db.insert(QStringLiteral("供商往来"), {{QStringLiteral("进货日期"), day},
                                          {QStringLiteral("进货单号"), QStringLiteral("直接还款")},
                                          {QStringLiteral("供应商"), result.supplier},
                                          {QStringLiteral("进货金额"), 0},
                                          {QStringLiteral("付款金额"), amount.toVariant()},
                                          {QStringLiteral("未付金额"), 0},
                                          {QStringLiteral("应付余额"), result.newBalance.toVariant()}});
    tx.commit();
    result.status = SupplierPaymentResult::Status::Paid;
    return result;
}

}
