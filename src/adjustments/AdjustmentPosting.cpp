/*
 * Checks a loss or overage document and writes it, with one code path for both kinds. The values
 * from the screen first pass check(), which needs no database; post() then hands two callbacks to
 * the shared posting step, one confirming that the goods exist and one writing stock, lines and
 * header. The kind supplies table and field names and the sign of the stock change. Refusals come
 * back as values, while database errors travel as exceptions.
 */
#include "adjustments/AdjustmentPosting.h"
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"

namespace adjustments {

namespace {
bool blank(const QString& s)
{
    return text::trim(s).isEmpty();
}

QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}

// An empty unit box is the only mark of a small unit; it decides both the conversion of the stock
// change and the unit name stored with the line.
bool smallUnit(const AdjustmentLine& l)
{
    return blank(l.unit);
}
}

// Only the reference to the kind is kept, so it must outlive this object; the statics behind
// loss() and overage() do.
AdjustmentPosting::AdjustmentPosting(Database& db, const AdjustmentKind& kind)
    : m_db(db)
    , m_kind(kind)
{
}

std::optional<QString> AdjustmentPosting::openNumber()
{
    return data::DocumentNumber::nextPastLines(m_db, m_kind.prefix, m_kind.headerTable(), m_kind.lineTable());
}

// Returns the first refusal found, so the order of the checks decides which message the user sees.
// Header checks come first, then zero quantities over all rows, then sign and factor row by row.
std::optional<Refusal> AdjustmentPosting::check(const AdjustmentHeader& h, const QList<AdjustmentLine>& rows) const
{
    const QString& word = m_kind.word;
    // About row 1, where entering begins.
    const Refusal noGoods {QStringLiteral("你还没录入") + word + QStringLiteral("材料，不能进行") + word + QStringLiteral("操作！"), 1};
    if (m_kind.strictHeader) {
        if (blank(h.store))
            return Refusal {m_kind.storeLabel() + QStringLiteral("不能为空")};
        if (blank(h.keeper))
            return Refusal {QStringLiteral("经办人不能为空")};
        if (blank(h.note))
            return Refusal {m_kind.noteLabel() + QStringLiteral("不能为空")};
        // Blank rows are left out of the list, so its first entry may be row 3; a loss is then
        // refused even though later rows hold goods.
        const bool firstRow = !rows.isEmpty() && rows.first().row == 1;
        if (!firstRow || rows.first().quantity.isZero())
            return noGoods;
    } else if (blank(h.keeper)) {
        return Refusal {QStringLiteral("保管员不能为空")};
    }
    // A separate pass: with -1 in row 2 and 0 in row 5, row 5 is reported first.
    for (const AdjustmentLine& l : rows) {
        if (l.quantity.isZero())
            return Refusal {QStringLiteral("你还没录入") + text::trim(l.name) + QStringLiteral("数量！"), l.row};
    }
    const QString refused = QStringLiteral("，不能") + word + QStringLiteral("！");
    for (const AdjustmentLine& l : rows) {
        // A loss never raises stock, an overage never lowers it.
        if (l.quantity.isNegative())
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的数量必须大于0") + refused, l.row};
        // post() divides by the factor for such a row, so zero and negative factors must stop
        // here.
        if (smallUnit(l) && !(l.factor > Decimal()))
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的大小包装单位倍数为零，不能换算") + refused,
                            l.row};
    }
    // Nothing to post is no success.
    if (rows.isEmpty())
        return noGoods;
    return std::nullopt;
}

std::variant<Posted, Refusal> AdjustmentPosting::post(const AdjustmentHeader& h, const QList<AdjustmentLine>& rows)
{
    if (auto refused = check(h, rows))
        return *refused;
    const Decimal direction = Decimal::fromString(QString::number(m_kind.direction));
    data::Stock stock(m_db);
    // Inside the transaction: the goods of every row are there at posting time.
    const auto goodsThere = [&]() -> std::optional<Refusal> {
        for (const AdjustmentLine& l : rows) {
            if (!stock.goods(l.code))
                return Refusal {rowText(l.row) + QStringLiteral("的材料编号") + text::trim(l.code)
                                    + QStringLiteral("在商品库中没有，不能") + m_kind.word + QStringLiteral("！"),
                                l.row};
        }
        return std::nullopt;
    };
    // Runs after goodsThere has passed, which is what makes dereferencing the goods below valid.
    const auto write = [&](const QString& number) {
        // Stock row by row (a goods item in two rows changes twice), the lines, and
        // the header summed over the lines as they are stored.
        data::DocumentPosting::eachLine(rows, [&](const AdjustmentLine& l) {
            data::GoodsStock g = *stock.goods(l.code);
            // Stock is kept in stock units: 30 small units at a factor of 10 change it by 3, and
            // the direction makes that -3 for a loss.
            const Decimal quantity = smallUnit(l) ? l.quantity / l.factor : l.quantity;
            stock.change(g, quantity * direction, data::StockValue::Unrounded);
        });
        for (const AdjustmentLine& l : rows) {
            // The line keeps the quantity as entered, 30 in that example and not 3, because its
            // prices are per unit of the line.
            m_db.insert(m_kind.lineTable(),
                        {{QStringLiteral("dh"), number}, {QStringLiteral("rq"), h.date}, {QStringLiteral("yk"), h.store},
                         {QStringLiteral("zl"), l.category}, {QStringLiteral("ypbh"), text::trim(l.code)},
                         {QStringLiteral("ypmc"), l.name}, {QStringLiteral("ypgg"), l.spec}, {QStringLiteral("yphl"), l.content},
                         {QStringLiteral("ypdw"), smallUnit(l) ? l.chosenUnit : l.unit},
                         {QStringLiteral("ypsl"), l.quantity.toVariant()}, {QStringLiteral("gjdj"), l.price.toVariant()},
                         {QStringLiteral("xsj"), l.sale.toVariant()}});
        }
        // Must follow the inserts, since it sums the stored lines of this number; the sums come in
        // the order of the price fields, purchase first.
        const QList<Decimal> sums = data::lineSums(m_db, m_kind.lineTable(), number, QStringLiteral("ypsl"),
                                                   {QStringLiteral("gjdj"), QStringLiteral("xsj")});
        m_db.insert(m_kind.headerTable(),
                    {{m_kind.dateField(), h.date}, {QStringLiteral("dh"), number}, {m_kind.noteField(), h.note},
                     {m_kind.purchaseField(), sums[0].toVariant()}, {m_kind.saleField(), sums[1].toVariant()},
                     {QStringLiteral("bgy"), h.keeper}, {QStringLiteral("lry"), h.clerk}, {m_kind.storeField(), h.store}});
    };
    // Starts empty; the query below and the returned result use the number that the posting step
    // leaves in it.
    QString number;
    if (const auto r = data::DocumentPosting(m_db).postInOneGo(number, m_kind.prefix, m_kind.headerTable(), m_kind.lineTable(),
                                                               goodsThere, write))
        return *r;
    // Reads the totals back from the header, so the caller gets what was stored.
    const ResultRows totals = m_db.select(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE dh = ?").arg(m_kind.purchaseField(), m_kind.saleField(), m_kind.headerTable()),
        {number});
    return Posted {number, Decimal::fromVariant(totals.at(0, 0)), Decimal::fromVariant(totals.at(0, 1))};
}

}
