#pragma once
// Posting of a purchase receipt, free of widgets. A screen of lines is posted in
// one transaction (lines, goods stock and prices, batches, movement rows); the
// completion (header, supplier balance, supplier ledger row) in another.
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "data/Stock.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class Database;

namespace receipts {

inline const char* kNoMarkup = "请先选择加成率";
inline const char* kNoCategory = "请先选择药品种类";

struct ReceiptLine {
    int row = 0;           // the screen row it comes from, 1 to 15
    QString code, name, content, spec, unit;
    Decimal quantity, price;
    QString batch;
    QDate expiry, produced;
    QString alias, maker, approval;
};

// What every line of a screen shares.
struct ReceiptScreen {
    QDate date;            // the receipt's date, not the posting day
    QString store;
    QString category;
    Decimal markup;        // the factor's numeric value
};

struct ReceiptCompletion {
    QDate date;
    QString store, buyer, keeper, clerk;
    QString supplierCode, supplierName;
    Decimal payment;
    int pages = 0;
};

using Refusal = data::Refusal;

struct Totals {
    Decimal purchase; // Σ quantity × purchase price of the posted lines
    Decimal sale;     // Σ quantity × sale price
};

struct CompletionResult {
    Totals totals;
    Decimal balance; // the supplier's balance after the receipt
};

class ReceiptPosting {
public:
    // Without categoryRequired a screen without a goods category posts (the receipt
    // without markup); its lines then carry the category empty.
    explicit ReceiptPosting(Database& db, bool categoryRequired = true);

    static const QString& prefix();
    // The number a new receipt window shows; nothing when the counter has run out.
    std::optional<data::DocumentNumber> openNumber();

    // The refusal of a screen, checked before anything is written: no markup, no
    // category (where required), a code that names no goods item, a quantity of 0 or less, a negative price.
    std::optional<Refusal> check(const ReceiptScreen& screen, const QList<ReceiptLine>& lines);
    // Checks, then posts every line in one transaction. The number is claimed at
    // the first posting and may move (number.moved()); it changes only when the
    // posting was committed. Any error rolls everything back and is rethrown.
    std::optional<Refusal> postLines(data::DocumentNumber& number, const ReceiptScreen& screen,
                                     const QList<ReceiptLine>& lines);
    // Header, supplier balance and ledger row in one transaction. The totals are the
    // sums over the posted lines. A supplier code that no supplier row carries, or a
    // payment above the total, refuses and writes nothing.
    std::variant<CompletionResult, Refusal> complete(const QString& number, const ReceiptCompletion& c);

    // Sums over the lines posted under the number.
    Totals postedTotals(const QString& number);
    bool headerExists(const QString& number);

    // Tests: called after each line's stock posting with the count posted so far.
    static void setLineHook(std::function<void(int posted)> hook);

private:
    void postStock(const ReceiptScreen& screen, const ReceiptLine& line, const QDate& today);
    Database& m_db;
    data::Stock m_stock;
    bool m_categoryRequired = true;
};

inline const char* kSupplierGone = "该供应商已不存在，本单未能完成，已录入的商品仍保存在本单号下，请重新选择供应商后再完成本单！";
inline const char* kPaymentOverTotal = "付款额超过进货额，录错，请重录";

}
