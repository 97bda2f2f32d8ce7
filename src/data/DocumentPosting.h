#pragma once
// The posting step every stock document shares, free of widgets.
//
// A document's posting service gathers its lines as plain values and hands two
// functions to post(): its checks, which run inside the transaction before the
// first write (so they see what the write will see), and its writes, which get
// the document number to write under. A screen-by-screen document (receipt,
// allocation) passes the window's DocumentNumber, claimed inside the
// transaction; a document posted in one go (returns, loss, overage) passes the
// number it shows and gets back the one it was written under (nextPastLines).
// A refusal names its row (0 for none) and leaves the database untouched; any
// error rolls everything back and is rethrown.
//
//   data::DocumentPosting posting(db);
//   auto refused = posting.post(number, [&] { return check(lines); }, [&](const QString& dh) {
//       data::DocumentPosting::eachLine(lines, [&](const Line& l) { writeLine(dh, l); });
//   });
#include "platform/text/Decimal.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

namespace data {

class DocumentNumber;

struct Refusal {
    QString message;
    int row = 0; // the screen row it names, 0 for none
};

class DocumentPosting {
public:
    using Check = std::function<std::optional<Refusal>()>;
    using Write = std::function<void(const QString& number)>;

    explicit DocumentPosting(Database& db);

    // Screen by screen: checks, claim of the number (it may move: number.moved()),
    // writes, commit. The number changes only when the posting was committed.
    std::optional<Refusal> post(DocumentNumber& number, const Check& check, const Write& write);
    // In one go: checks, then the next number past headers and lines. `number` is
    // the number shown on entry and the number written under on return.
    std::optional<Refusal> postInOneGo(QString& number, const QString& prefix, const QString& headerTable,
                                       const QString& lineTable, const Check& check, const Write& write);

    // Calls fn for each line, then the test hook with the count posted so far.
    template <typename Line, typename Fn>
    static void eachLine(const QList<Line>& lines, Fn&& fn)
    {
        int posted = 0;
        for (const Line& l : lines) {
            fn(l);
            linePosted(++posted);
        }
    }
    static void linePosted(int posted);
    // Tests: called after each line with the count posted so far (one may throw half-way).
    static void setLineHook(std::function<void(int posted)> hook);

private:
    Database& m_db;
};

// Sums over the lines posted under a number: for each price field, Σ quantity × price,
// each product rounded to `roundEach` places when given. Lines are matched by the
// trimmed number.
QList<Decimal> lineSums(Database& db, const QString& lineTable, const QString& number, const QString& quantityField,
                        const QStringList& priceFields, std::optional<int> roundEach = std::nullopt);

}
