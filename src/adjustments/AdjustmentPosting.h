#pragma once
// Posting of a loss or overage report, free of widgets: the checks in their
// order, then in one transaction the goods' stock and stock value, the header
// and one line per row. No batch and no movement row; a loss may take stock below 0.
#include "adjustments/AdjustmentKind.h"
#include "data/DocumentPosting.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

class Database;

namespace adjustments {

struct AdjustmentLine {
    int row = 0;            // the entry row, 1 to 14
    QString code, name, spec, content, category;
    QString unit;           // the unit box: blank for a row in a small unit
    QString chosenUnit;     // the unit list's choice, the line's unit when the unit box is blank
    Decimal quantity;       // in the line's unit
    Decimal price, sale;    // per unit of the line
    Decimal factor;         // small units per stock unit, as the row took it from the goods
};

struct AdjustmentHeader {
    QDate date;
    QString store, keeper, note, clerk;
};

// A refusal names the entry row it is about (0 for a header check).
using data::Refusal;

struct Posted {
    QString number;         // the document's number, moved when another copy took the one shown
    Decimal purchase, sale; // the header's totals, summed over the posted lines
};

class AdjustmentPosting {
public:
    AdjustmentPosting(Database& db, const AdjustmentKind& kind);

    // The number a new window shows; nothing when the counter has run out.
    std::optional<QString> openNumber();

    // The checks on the screen's values, in their order. `rows` holds every row
    // whose code box is not blank.
    std::optional<Refusal> check(const AdjustmentHeader& header, const QList<AdjustmentLine>& rows) const;
    // Checks, then posts in one transaction under the next free number (past every
    // header and line). Any error rolls everything back and is rethrown; the
    // shared posting step's line hook runs after each row's stock change.
    std::variant<Posted, Refusal> post(const AdjustmentHeader& header, const QList<AdjustmentLine>& rows);

private:
    Database& m_db;
    const AdjustmentKind& m_kind;
};

}
