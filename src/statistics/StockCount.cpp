/*
 * Sums the goods rows a condition lets through and turns the sums into label text or a kctj row.
 * goodsOfClass builds the condition, sumGoods reads ypb with it, and its StockSums then goes to
 * countLine, totalLine and appendCount, which take sale minus purchase themselves. Nothing is kept
 * between calls, so text and row agree only when both get the same sums.
 */
#include "statistics/StockCount.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"

namespace statistics {

namespace {
const QString kSpaces = QStringLiteral("   ");
}

// A prefix also takes in longer names: category "A" selects the rows of "A" and of "AB".
Predicate goodsOfClass(const QString& store, const QString& category)
{
    return Predicate::prefix(QStringLiteral("yplb"), text::trim(category))
        && Predicate::prefix(QStringLiteral("ypk"), text::trim(store));
}

StockSums sumGoods(Database& db, const Predicate& where)
{
    StockSums s;
    db.each(QStringLiteral("SELECT ypsl, gjdj, xsj FROM ypb") + where.where(), where.binds(), [&](const Row& r) {
        // Prices differ by row, so each row is multiplied before adding: stock 10 at gjdj 2.50 and
        // xsj 3.00 adds 25.00 and 30.00.
        const Decimal quantity = Decimal::fromVariant(r.value(0));
        ++s.goods;
        s.purchase += quantity * Decimal::fromVariant(r.value(1));
        s.sale += quantity * Decimal::fromVariant(r.value(2));
    });
    return s;
}

QString fixedWidth(const Decimal& value, int width, int places)
{
    return text::xbaseStr(value, width, places);
}

// In 12 characters with two places, 1234.5 becomes five spaces and 1234.50.
QString totalLine(const StockSums& sums)
{
    return QStringLiteral("进额：") + fixedWidth(sums.purchase, 12, 2) + QStringLiteral("元") + kSpaces
        + QStringLiteral("销额：") + fixedWidth(sums.sale, 12, 2) + QStringLiteral("元") + kSpaces
        + QStringLiteral("进销差额：") + fixedWidth(sums.sale - sums.purchase, 12, 2) + QStringLiteral("元");
}

QString countLine(const QString& store, const QString& category, const StockSums& sums)
{
    return text::trim(store) + kSpaces + text::trim(category) + kSpaces + QStringLiteral("药品种数：")
        + fixedWidth(Decimal(sums.goods), 9, 0) + QStringLiteral("品种") + kSpaces + totalLine(sums);
}

void appendCount(Database& db, const QString& unit, const QDate& day, const QString& store,
                 const QString& category, const StockSums& sums, const QString& operatorName)
{
    db.insert(QStringLiteral("kctj"),
              {{QStringLiteral("报送单位"), unit},
               {QStringLiteral("统计日期"), day},
               {QStringLiteral("药品库别"), text::trim(store)},
               {QStringLiteral("药品种类"), text::trim(category)},
               {QStringLiteral("药品种数"), sums.goods},
               {QStringLiteral("进额"), sums.purchase.toVariant()},
               {QStringLiteral("销额"), sums.sale.toVariant()},
               {QStringLiteral("进销差额"), (sums.sale - sums.purchase).toVariant()},
               {QStringLiteral("制表人"), operatorName}});
}

// mxpd hands this one list to both tableRows and ExportDialog::save, so a change of order moves
// values and columns together.
const QStringList& countFields()
{
    static const QStringList f {QStringLiteral("ypk"),  QStringLiteral("yplb"), QStringLiteral("ypmc"),
                                QStringLiteral("ypgg"), QStringLiteral("ypdw"), QStringLiteral("ypsl"),
                                QStringLiteral("kcje"), QStringLiteral("kcwz")};
    return f;
}

}
