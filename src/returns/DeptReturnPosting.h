#pragma once
// Posting of a department return, free of widgets. In one transaction: the
// header, the lines, per line the goods' stock and stock value, the line's
// batch (with the return remark) and one movement row, and last the allocation
// lines the goods came with lowered. Goods no longer in the goods master come
// back as a new goods row in the line's unit.
#include "data/DocumentPosting.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

class Database;

namespace returns {

// An allocation line goods come back from (ckmx).
struct AllocationLine {
    qint64 recno = 0;
    QString allocation, code, name, spec, content, unit, batch, pinyin, category;
    QDate expiry;
    Decimal left;          // ckmx.ypsl: what is not yet returned, in the line's unit
    Decimal price, sale;   // gjdj, xsj per unit of the line
    bool stockUnit = true; // ckmx.dx: the line is in the goods' stock unit
};
// The first line, in stored order, of the allocation with the goods: trimmed texts compared in full.
std::optional<AllocationLine> firstAllocationLine(Database& db, const QString& allocation, const QString& code);
std::optional<AllocationLine> allocationLineAt(Database& db, qint64 recno);

// One filled entry row, as the allocation line it was taken from gave it.
struct DeptReturnRow {
    int row = 0;               // the screen row, 1 to 14
    qint64 allocationLine = 0; // the ckmx line (recno) the row came from; 0 for none
    QString code, name, spec, content, unit, batch, pinyin;
    QDate expiry;
    Decimal quantity;          // in the row's unit
    Decimal price, sale;       // per unit of the row
    bool stockUnit = true;
};

struct DeptReturnHeader {
    QDate date;                // the day the window opened
    QString requester, store, department, keeper, clerk;
};

struct DeptReturnPosted {
    QString number;            // the number posted under
    bool moved = false;        // another copy took the number shown meanwhile
    Decimal purchase, sale;    // Σ quantity × price of the posted lines
};

class DeptReturnPosting {
public:
    explicit DeptReturnPosting(Database& db);

    static const QString& prefix(); // "tk", a sequence of its own beside the supplier returns'
    // The number a new return window shows; nothing when the counter has run out.
    std::optional<QString> openNumber();

    // The first refusal of the screen, before anything is written.
    std::optional<data::Refusal> check(const DeptReturnHeader& header, const QList<DeptReturnRow>& rows);
    // Checks again and posts in one transaction under the number shown, or the
    // next free one when another copy has used it since. Any error rolls
    // everything back and is rethrown.
    std::variant<DeptReturnPosted, data::Refusal> post(const QString& shownNumber, const DeptReturnHeader& header,
                                                       const QList<DeptReturnRow>& rows);

    // The remark a found batch takes: "退", the quantity in five places, the unit.
    static QString remark(const Decimal& quantity, const QString& unit);

private:
    Database& m_db;
};

// The quantity message of the document windows.
QString noQuantityText(const QString& name);

}
