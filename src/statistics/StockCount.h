#pragma once
// The stock count without widgets: the goods of a storehouse and category,
// their number and stock value at purchase and at sale price, the result
// line, the kctj row, and the goods rows the count spreadsheets carry.
#include "platform/db/Predicate.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

namespace statistics {

struct StockSums {
    qint64 goods = 0;   // goods rows, whatever their stock
    Decimal purchase;   // Σ ypsl × gjdj
    Decimal sale;       // Σ ypsl × xsj
};

// ypk begins with the storehouse and yplb with the category (trimmed; empty: every row).
Predicate goodsOfClass(const QString& store, const QString& category);

// Over the goods rows the condition lets through. Throws DbError.
StockSums sumGoods(Database& db, const Predicate& where);

// "<store>   <category>   药品种数：<n>品种   进额：<x>元   销额：<y>元   进销差额：<y-x>元"
QString countLine(const QString& store, const QString& category, const StockSums& sums);
// "进额：<x>元   销额：<y>元   进销差额：<y-x>元"
QString totalLine(const StockSums& sums);
// The value right-aligned in width characters with the places given; whole when the
// places do not fit, asterisks when even that does not.
QString fixedWidth(const Decimal& value, int width, int places);

// Appends the count as a kctj row. Throws DbError.
void appendCount(Database& db, const QString& unit, const QDate& day, const QString& store,
                 const QString& category, const StockSums& sums, const QString& operatorName);

// The eight columns of the count spreadsheets.
const QStringList& countFields();

}
