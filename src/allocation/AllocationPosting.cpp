/*
 * Posts stock issued to a department: a screen's lines are checked, written and taken off stock,
 * and a later, separate step writes the header. Both the check and the stock posting convert
 * through stockQuantity, so the amount tested against stock is the amount taken off. The header's
 * totals are read back from the stored lines, not handed in by the window, so they cover every
 * screen posted under the number. Lines therefore have to be posted before complete is called for
 * their number.
 */
#include "allocation/AllocationPosting.h"
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include <QHash>

namespace allocation {

namespace {
const char* kShortStock = "库存数量不足请修改否则不能出库！";

// Prices as the line table holds them: the amounts are worked out from what is stored.
Decimal asStored(const QString& field, const Decimal& value)
{
    // The shared number of places is read from the sale price column; this debug check catches a
    // schema where the given column differs from it.
    Q_ASSERT(schema::get(QStringLiteral("ckmx")).field(field)->decimals == AllocationPosting::pricePlaces());
    return value.rounded(AllocationPosting::pricePlaces());
}

const QString& chosenBatchRow()
{
    // A remembered recno counts only while its row still carries the same goods code and batch
    // number. The code-match fragment takes the code twice, hence four bound values for this
    // query.
    static const QString sql = QStringLiteral("SELECT recno FROM yphb WHERE recno = ? AND ") + data::trimmedCodeMatch(QStringLiteral("ypbh"))
        + QStringLiteral(" AND trim(ypph, ' ') = ?");
    return sql;
}
}

AllocationPosting::AllocationPosting(Database& db)
    : m_db(db)
{
}

int AllocationPosting::pricePlaces()
{
    static const int places = schema::get(QStringLiteral("ckmx")).field(QStringLiteral("xsj"))->decimals;
    return places;
}

const QString& AllocationPosting::prefix()
{
    static const QString p = QStringLiteral("ck");
    return p;
}

std::optional<data::DocumentNumber> AllocationPosting::openNumber()
{
    return data::DocumentNumber::open(m_db, prefix(), QStringLiteral("ckzb"), QStringLiteral("ckmx"));
}

void AllocationPosting::setLineHook(std::function<void(int)> hook)
{
    data::DocumentPosting::setLineHook(std::move(hook));
}

Decimal AllocationPosting::stockQuantity(const AllocationLine& l)
{
    if (!l.smallUnit)
        return l.quantity;
    // With 12 small units to a stock unit, 5 small units give 5 ÷ 12 = 0.42. The factor must not
    // be zero here; check refuses such lines before it converts any.
    return (l.quantity / l.factor).rounded(2);
}

std::optional<Refusal> AllocationPosting::check(const QList<AllocationLine>& lines)
{
    // Runs over all lines before any stock is read, so a bad quantity in row 5 is reported ahead
    // of a shortage in row 1.
    for (const AllocationLine& l : lines) {
        if (l.quantity.isZero())
            return Refusal {QStringLiteral("你还没录入+") + text::trim(l.name) + QStringLiteral("+数量！"), l.row};
        if (l.quantity.isNegative())
            return Refusal {QStringLiteral("第%1行%2的数量必须大于0，不能出库！").arg(l.row).arg(text::trim(l.name)), l.row};
        if (l.smallUnit && (l.factor.isZero() || l.factor.isNegative()))
            return Refusal {QStringLiteral("第%1行%2的大小包装倍数为零，不能按小单位出库！").arg(l.row).arg(text::trim(l.name)),
                            l.row};
    }
    // Every line of a goods item draws on the same stock.
    data::Stock stock(m_db);
    // Running total per trimmed code: with 10 in stock, rows of 6 and 5 pass at 6 and refuse at
    // 11, naming the second row.
    QHash<QString, Decimal> taken;
    for (const AllocationLine& l : lines) {
        const QString code = text::trim(l.code);
        Decimal& sum = taken[code];
        sum += stockQuantity(l);
        const std::optional<data::GoodsStock> g = stock.goods(code);
        if (!g || g->stock < sum)
            return Refusal {text::trim(l.name) + QString::fromUtf8(kShortStock), l.row};
    }
    return std::nullopt;
}

RefusalStyle AllocationPosting::styleOf(const Refusal& refusal)
{
    // The style hangs on the message's ending, so a shortage text must keep kShortStock as its
    // suffix. Row 0 marks a refusal that belongs to no line, such as a duplicate number.
    if (refusal.message.endsWith(QString::fromUtf8(kShortStock)) || refusal.row == 0)
        return RefusalStyle::Hint;
    return RefusalStyle::Warning;
}

std::optional<Refusal> AllocationPosting::postLines(data::DocumentNumber& number, const AllocationScreen& screen,
                                                    const QList<AllocationLine>& lines)
{
    const QDate today = Clock::today();
    data::DocumentPosting posting(m_db);
    return posting.post(
        number, [&] { return check(lines); },
        [&](const QString& dh) {
            // All lines first, then the stock of each in screen order.
            for (const AllocationLine& l : lines) {
                // Quantity and prices are stored in the line's own unit; dx is true for the stock
                // unit and false for a small unit.
                m_db.insert(QStringLiteral("ckmx"),
                            {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), screen.date}, {QStringLiteral("yk"), screen.store},
                             {QStringLiteral("yh"), screen.department}, {QStringLiteral("yplb"), l.category},
                             {QStringLiteral("ypbh"), text::trim(l.code)}, {QStringLiteral("yppy"), l.pinyin},
                             {QStringLiteral("ypyxq"), l.expiry}, {QStringLiteral("ypmc"), l.name},
                             {QStringLiteral("ypgg"), l.spec}, {QStringLiteral("ypdw"), l.unit},
                             {QStringLiteral("yphl"), l.content}, {QStringLiteral("gjdj"), l.purchase.toVariant()},
                             {QStringLiteral("ypsl"), l.quantity.toVariant()}, {QStringLiteral("xsj"), l.sale.toVariant()},
                             {QStringLiteral("ypph"), l.batch}, {QStringLiteral("dx"), !l.smallUnit},
                             {QStringLiteral("cs"), l.maker}, {QStringLiteral("pzwh"), l.approval}});
            }
            data::DocumentPosting::eachLine(lines, [&](const AllocationLine& l) { postStock(l, today); });
        });
}

void AllocationPosting::postStock(const AllocationLine& l, const QDate& today)
{
    data::Stock stock(m_db);
    const QString code = text::trim(l.code);
    const Decimal q = stockQuantity(l);
    if (std::optional<data::GoodsStock> g = stock.goods(code))
        stock.change(*g, -q, data::StockValue::TwoPlaces);
    // The batch chosen for the row; another row of its goods and number when that one has gone.
    std::optional<qint64> batch;
    if (l.batchRecno > 0 && !m_db.scalar(chosenBatchRow(), {l.batchRecno, code, code, text::trim(l.batch)}).isNull())
        batch = l.batchRecno;
    else
        batch = stock.batch(code, l.batch);
    // Without a batch row, only this step is skipped; the goods stock and the movement are still
    // posted.
    if (batch)
        stock.addToBatch(*batch, -q);
    // The quantity is in the stock unit, but the amount uses the line's unit to avoid the
    // conversion's rounding: 5 small units at 1.20 give 6.00, whereas the quantity recorded is
    // 0.42.
    stock.appendMovement(data::Movement::Allocation, code, q, l.quantity * asStored(QStringLiteral("xsj"), l.sale), today);
}

Totals AllocationPosting::postedTotals(const QString& number)
{
    // The sums come back in the order of the price columns listed: purchase first, then sale.
    const QList<Decimal> sums = data::lineSums(m_db, QStringLiteral("ckmx"), number, QStringLiteral("ypsl"),
                                               {QStringLiteral("gjdj"), QStringLiteral("xsj")});
    return {sums.at(0), sums.at(1)};
}

bool AllocationPosting::headerExists(const QString& number)
{
    return !m_db.scalar(QStringLiteral("SELECT 1 FROM ckzb WHERE trim(dh, ' ') = ? LIMIT 1"), {text::trim(number)}).isNull();
}

std::variant<Totals, Refusal> AllocationPosting::complete(const QString& number, const AllocationCompletion& c)
{
    Transaction tx(m_db);
    // Looked up inside the transaction that inserts the header, and before any write, so a refusal
    // leaves nothing to undo.
    if (headerExists(number))
        return Refusal {QString::fromUtf8(kDuplicateNumber), 0};
    const Totals totals = postedTotals(number);
    m_db.insert(QStringLiteral("ckzb"),
                {{QStringLiteral("dh"), number}, {QStringLiteral("ckrq"), c.date}, {QStringLiteral("dcyk"), c.store},
                 {QStringLiteral("dryh"), c.department}, {QStringLiteral("bgy"), c.keeper},
                 {QStringLiteral("qlr"), c.requester}, {QStringLiteral("lry"), c.clerk},
                 {QStringLiteral("gjje"), totals.purchase.toVariant()}, {QStringLiteral("xjje"), totals.sale.toVariant()},
                 {QStringLiteral("ys"), c.pages}});
    tx.commit();
    return totals;
}

}
