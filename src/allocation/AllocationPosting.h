#pragma once
// Posting of an allocation, free of widgets. A screen of lines is posted in one
// transaction (lines, goods stock and stock value, the chosen batch rows,
// movement rows); the completion (the header) in another, so one allocation may
// span several screens under one number.
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class Database;

namespace allocation {

using data::Refusal;

struct AllocationLine {
    int row = 0;            // the screen row it comes from, 1 to 15
    QString code, name, spec;
    QString unit;           // the line's unit: the goods' stock unit, or the small unit chosen
    QString content, category, pinyin, maker, approval;
    Decimal quantity;       // in the line's unit
    Decimal sale, purchase; // unit prices in the line's unit
    bool smallUnit = false; // in a unit chosen in the row's unit combo
    Decimal factor;         // small units per stock unit
    QString batch;          // the chosen batch (BatchChoice)
    QDate expiry;
    qint64 batchRecno = 0;  // its yphb row; 0 for none
};

// What every line of a screen shares.
struct AllocationScreen {
    QDate date; // the allocation's date, not the posting day
    QString store, department;
};

struct AllocationCompletion {
    QDate date;
    QString store, department, keeper, requester, clerk;
    int pages = 0;
};

struct Totals {
    Decimal purchase; // Σ quantity × purchase price of the posted lines
    Decimal sale;     // Σ quantity × sale price
};

// How the window shows a refusal: a warning (exclamation, "警告") or a hint ("提示").
enum class RefusalStyle { Warning, Hint };

inline const char* kDuplicateNumber = "出库单号重复，请重新登录本窗口再录入！谢谢";

class AllocationPosting {
public:
    explicit AllocationPosting(Database& db);

    static const QString& prefix(); // "ck"
    // The number a new allocation window shows; nothing when the counter has run out.
    std::optional<data::DocumentNumber> openNumber();

    // The quantity taken off the goods and its batch, in the stock unit: the line's
    // quantity, or for a small-unit line its quantity ÷ factor rounded to two places.
    static Decimal stockQuantity(const AllocationLine& line);
    // The places a line keeps its prices with.
    static int pricePlaces();

    // The refusal of a screen, checked before anything is written: a quantity of 0
    // or less, or more stock taken of a goods item (all its lines of the screen
    // together) than it holds; a code that names no goods item holds none.
    std::optional<Refusal> check(const QList<AllocationLine>& lines);
    static RefusalStyle styleOf(const Refusal& refusal);
    // Checks, then posts every line in one transaction. The number is claimed at
    // the first posting and may move (number.moved()); it changes only when the
    // posting was committed. Any error rolls everything back and is rethrown.
    std::optional<Refusal> postLines(data::DocumentNumber& number, const AllocationScreen& screen,
                                     const QList<AllocationLine>& lines);
    // The header in one transaction, its totals the sums over the posted lines.
    // A number that has a header already refuses and writes nothing.
    std::variant<Totals, Refusal> complete(const QString& number, const AllocationCompletion& c);

    // Sums over the lines posted under the number.
    Totals postedTotals(const QString& number);
    bool headerExists(const QString& number);

    // Tests: called after each line's stock posting with the count posted so far.
    static void setLineHook(std::function<void(int posted)> hook);

private:
    void postStock(const AllocationLine& line, const QDate& today);
    Database& m_db;
};

}
