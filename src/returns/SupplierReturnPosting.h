#pragma once
// Posting of a return to a supplier, free of widgets. In one transaction: the
// return lines, the goods' stock and stock value, one movement row per line,
// the receipt lines the goods came from lowered, and the header. The supplier's
// balance, the batches and the receipt header stay as they are.
#include "data/DocumentPosting.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class Database;

namespace returns {

// One filled entry row, as the receipt line it was taken from gave it.
struct SupplierReturnRow {
    int row = 0;               // the screen row, 1 to 15
    qint64 receiptLine = 0;    // the yprk line (recno) the row came from; 0 for none
    QString code, name, content, spec, unit;
    Decimal quantity;
    Decimal price;             // the line's purchase price as stored
    Decimal sale;              // the line's sale price
};

// A receipt line goods go back from.
struct ReceiptLine {
    qint64 recno = 0;
    QString receipt, code, name, content, spec, unit, category;
    Decimal left;              // yprk.ypsl: what is not yet returned
    Decimal price, sale;
};
// The first line, in stored order, of the receipt with the goods: trimmed texts compared in full.
std::optional<ReceiptLine> firstReceiptLine(Database& db, const QString& receipt, const QString& code);
std::optional<ReceiptLine> receiptLineAt(Database& db, qint64 recno);

struct SupplierReturnHeader {
    QDate date;                // the day the window opened
    QString receipt;           // 原入库号: the receipt the rows come from
    QString store, buyer, keeper, clerk, supplier;
};

struct SupplierReturnPosted {
    QString number;            // the number posted under
    bool moved = false;        // another copy took the number shown meanwhile
    Decimal purchase, sale;    // Σ quantity × price of the posted lines
};

class SupplierReturnPosting {
public:
    explicit SupplierReturnPosting(Database& db);

    static const QString& prefix(); // "tk", a sequence of its own beside the department returns'
    // The number a new return window shows; nothing when the counter has run out.
    std::optional<QString> openNumber();

    // The first refusal of the screen, before anything is written.
    std::optional<data::Refusal> check(const SupplierReturnHeader& header, const QList<SupplierReturnRow>& rows);
    // Checks again and posts in one transaction under the number shown, or the
    // next free one when another copy has used it since. Any error rolls
    // everything back and is rethrown.
    std::variant<SupplierReturnPosted, data::Refusal> post(const QString& shownNumber, const SupplierReturnHeader& header,
                                                           const QList<SupplierReturnRow>& rows);

    // The refusal of a row whose goods are no longer in the goods master.
    std::optional<data::Refusal> checkGoods(int row, const QString& code);

private:
    Database& m_db;
};

}
