/*
 * Reads goods and batch rows by code and applies stock changes to them, keeping quantity, prices
 * and stock value in step. A posting first fetches a GoodsStock with goods(), then passes it to
 * change(), which updates both the row and that object. Batches are changed by record number, and
 * movements are appended as separate rows. Nothing here opens a transaction: the caller's has to
 * span the read and the changes.
 */
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"

namespace data {

namespace {
// goods() reads these columns by position, so a change of order must be made in both places. Where
// several rows match a code, the lowest recno wins.
const QString& goodsByCode()
{
    static const QString sql = QStringLiteral("SELECT recno, ypbh, ypmc, yppy, ypdw, xdw, ypsl, gjdj, zjjj, xsj, dxbs FROM ypb WHERE ")
        + trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1");
    return sql;
}

const QString& batchByCode()
{
    // Takes three values in this order: the code twice for trimmedCodeMatch(), then the trimmed
    // batch number.
    static const QString sql = QStringLiteral("SELECT recno FROM yphb WHERE ") + trimmedCodeMatch(QStringLiteral("ypbh"))
        + QStringLiteral(" AND trim(ypph, ' ') = ? ORDER BY recno LIMIT 1");
    return sql;
}

int stockDecimals()
{
    static const int d = schema::get(QStringLiteral("ypb")).field(QStringLiteral("ypsl"))->decimals;
    return d;
}

QPair<QString, QString> columnsOf(Movement kind)
{
    switch (kind) {
    case Movement::Receipt: return {QStringLiteral("进货数量"), QStringLiteral("进货金额")};
    case Movement::SupplierReturn: return {QStringLiteral("进退数量"), QStringLiteral("进退金额")};
    case Movement::Allocation: return {QStringLiteral("调拨数量"), QStringLiteral("调拨金额")};
    case Movement::DepartmentReturn: return {QStringLiteral("退货数量"), QStringLiteral("退货金额")};
    }
    // Reached just for a value outside the four kinds; the empty names then give no usable columns
    // to appendMovement().
    return {};
}
}

QString trimmedCodeMatch(const QString& field)
{
    // The condition holds two placeholders, so a query built with it must bind the trimmed code
    // twice, as goods() and batch() do.
    return Predicate::trimmedSql(field);
}

Stock::Stock(Database& db)
    : m_db(db)
{
}

std::optional<GoodsStock> Stock::goods(const QString& code)
{
    const QString c = text::trim(code);
    const ResultRows r = m_db.select(goodsByCode(), {c, c});
    if (r.isEmpty())
        return std::nullopt;
    GoodsStock g;
    g.recno = r.at(0, 0).toLongLong();
    g.code = r.at(0, 1).toString();
    g.name = r.at(0, 2).toString();
    g.pinyin = r.at(0, 3).toString();
    g.unit = r.at(0, 4).toString();
    g.smallUnit = r.at(0, 5).toString();
    g.stock = Decimal::fromVariant(r.at(0, 6));
    g.average = Decimal::fromVariant(r.at(0, 7));
    g.latest = Decimal::fromVariant(r.at(0, 8));
    g.sale = Decimal::fromVariant(r.at(0, 9));
    g.factor = Decimal::fromVariant(r.at(0, 10));
    return g;
}

std::optional<qint64> Stock::batch(const QString& code, const QString& batchNumber)
{
    const QString c = text::trim(code);
    const QVariant v = m_db.scalar(batchByCode(), {c, c, text::trim(batchNumber)});
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// g must come from a read in the same transaction, since the value is computed from it and not
// from the row. It stays current afterwards, so further lines of the same goods can reuse it; a
// second GoodsStock for that row would be out of date.
void Stock::change(GoodsStock& g, const Decimal& delta, StockValue rule, const QVariantMap& set)
{
    m_db.addTo(QStringLiteral("ypb"), g.recno, QStringLiteral("ypsl"), delta);
    // Inside the posting's transaction the row read before is the row changed.
    g.stock = (g.stock + delta).rounded(stockDecimals());
    // New prices are taken over before the value is computed; otherwise kcje would be based on the
    // old average.
    if (const auto it = set.constFind(QStringLiteral("gjdj")); it != set.cend())
        g.average = Decimal::fromVariant(it.value());
    if (const auto it = set.constFind(QStringLiteral("zjjj")); it != set.cend())
        g.latest = Decimal::fromVariant(it.value());
    if (const auto it = set.constFind(QStringLiteral("xsj")); it != set.cend())
        g.sale = Decimal::fromVariant(it.value());
    const Decimal value = g.stock * g.average;
    QVariantMap values = set;
    // Stock value is new quantity times new average. With stock 10, delta -3 and average 2.344 it
    // is 7 × 2.344 = 16.408, stored as 16.41 under TwoPlaces and passed on unrounded otherwise. It
    // replaces any kcje supplied in set.
    values.insert(QStringLiteral("kcje"), (rule == StockValue::TwoPlaces ? value.rounded(2) : value).toVariant());
    m_db.updateOne(QStringLiteral("ypb"), g.recno, values);
}

void Stock::addToBatch(qint64 batchRecno, const Decimal& delta, const QVariantMap& set)
{
    m_db.addTo(QStringLiteral("yphb"), batchRecno, QStringLiteral("ypsl"), delta);
    // With no other fields to set, the quantity change above is the whole update.
    if (!set.isEmpty())
        m_db.updateOne(QStringLiteral("yphb"), batchRecno, set);
}

qint64 Stock::createBatch(const QVariantMap& values)
{
    return m_db.insert(QStringLiteral("yphb"), values);
}

void Stock::appendMovement(Movement kind, const QString& code, const Decimal& quantity, const Decimal& amount,
                           const QDate& day)
{
    // One quantity and amount pair is filled per row, chosen by the kind; the other kinds' columns
    // are left out of the insert.
    const auto [q, a] = columnsOf(kind);
    m_db.insert(QStringLiteral("jxc"), {{QStringLiteral("录单时间"), day}, {QStringLiteral("ypbh"), text::trim(code)},
                                       {q, quantity.toVariant()}, {a, amount.toVariant()}});
}

void Stock::appendMovement(Movement kind, const QString& code, const Decimal& quantity, const Decimal& amount)
{
    appendMovement(kind, code, quantity, amount, Clock::today());
}

}
