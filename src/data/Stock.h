#pragma once
// Stock of the goods master, its batches and the movement ledger, free of
// widgets. Every call runs inside the caller's posting transaction: read the
// goods row there (goods()), change it (change()), add to or lower its batch
// (addToBatch() / createBatch()), and append the movement row (appendMovement()).
//
//   data::Stock stock(db);
//   if (auto g = stock.goods(line.code)) {
//       stock.change(*g, -quantity, data::StockValue::TwoPlaces);
//       stock.appendMovement(data::Movement::Allocation, g->code, quantity, amount);
//   }
#include "platform/text/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace data {

// The condition "trimmed `field` equals the trimmed code", bound twice to that code.
// Codes with blanks in front sort between ' ' and '!', so the look-up stays on the index.
QString trimmedCodeMatch(const QString& field);

// How a document sets the stock value `kcje` = stock × purchase price: receipts and
// allocations round it to two places, the other documents store it as computed.
enum class StockValue { TwoPlaces, Unrounded };

// The `jxc` column pair a movement row fills.
enum class Movement { Receipt, SupplierReturn, Allocation, DepartmentReturn };

struct GoodsStock {
    qint64 recno = -1;
    QString code;     // as stored
    QString name, pinyin, unit, smallUnit;
    Decimal stock;    // ypsl
    Decimal average;  // gjdj, the average purchase price
    Decimal latest;   // zjjj
    Decimal sale;     // xsj
    Decimal factor;   // dxbs, small units per stock unit
};

class Stock {
public:
    explicit Stock(Database& db);

    // The first goods row in stored order whose trimmed code equals the trimmed code,
    // over the whole goods master (no standing filter).
    std::optional<GoodsStock> goods(const QString& code);
    // The first batch row of the goods code with the trimmed batch number.
    std::optional<qint64> batch(const QString& code, const QString& batchNumber);

    // ypsl = ypsl + delta in SQL; then the fields of `set` (a new average price
    // `gjdj` among them, if any) and kcje = the new stock × the purchase price, by
    // the document's rule. `g` is updated to the row as written, so a later line of
    // the same goods in the same posting may use it.
    void change(GoodsStock& g, const Decimal& delta, StockValue rule, const QVariantMap& set = {});
    // yphb.ypsl = ypsl + delta by the batch's row id, then the fields of `set`.
    void addToBatch(qint64 batchRecno, const Decimal& delta, const QVariantMap& set = {});
    // A new batch row; `values` names its fields.
    qint64 createBatch(const QVariantMap& values);

    // One movement row dated by the posting day, with its quantity and amount in
    // the column pair of its kind.
    void appendMovement(Movement kind, const QString& code, const Decimal& quantity, const Decimal& amount,
                        const QDate& day);
    void appendMovement(Movement kind, const QString& code, const Decimal& quantity, const Decimal& amount);

private:
    Database& m_db;
};

}
