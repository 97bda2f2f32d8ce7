/*
 * Checks a return to a supplier against the receipt lines it came from and posts it. check()
 * proves for each row that its line belongs to the stated receipt, that the goods are still in the
 * master and that enough is left on the line. post() repeats this as part of the posting, then
 * writes the return lines, lowers stock and receipt lines row by row, and writes the header last.
 * The writing steps dereference lines and goods without testing them, so they depend on what
 * check() has proved.
 */
#include "returns/SupplierReturnPosting.h"
#include "data/DocumentNumbers.h"
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "returns/ReturnLines.h"
#include <algorithm>

namespace returns {

namespace {
const QString kLineFields = QStringLiteral("recno, dh, ypbh, ypmc, yphl, ypgg, ypdw, yplb, ypsl, gjdj, xsj");

// Takes the first row of a query that yields at most one, and gives nullopt when there is none.
// Every field read here has to be listed in kLineFields.
std::optional<ReceiptLine> lineOf(const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    ReceiptLine l;
    l.recno = r.value(QStringLiteral("recno")).toLongLong();
    l.receipt = r.value(QStringLiteral("dh")).toString();
    l.code = r.value(QStringLiteral("ypbh")).toString();
    l.name = r.value(QStringLiteral("ypmc")).toString();
    l.content = r.value(QStringLiteral("yphl")).toString();
    l.spec = r.value(QStringLiteral("ypgg")).toString();
    l.unit = r.value(QStringLiteral("ypdw")).toString();
    l.category = r.value(QStringLiteral("yplb")).toString();
    l.left = Decimal::fromVariant(r.value(QStringLiteral("ypsl")));
    l.price = Decimal::fromVariant(r.value(QStringLiteral("gjdj")));
    l.sale = Decimal::fromVariant(r.value(QStringLiteral("xsj")));
    return l;
}

// A row is in the goods' stock unit when that unit begins with the row's own.
bool inStockUnit(const QString& goodsUnit, const QString& rowUnit)
{
    // The direction matters: goods kept in 盒装 match a row in 盒, but goods kept in 盒 do not match a
    // row in 盒装. An empty row unit matches whatever the goods' unit is.
    return text::trim(goodsUnit).startsWith(text::trim(rowUnit));
}

// Sorts a copy. check() relies on this order to find screen row 1 at the front, and rows sharing a
// receipt line use it up from the top down.
QList<SupplierReturnRow> inRowOrder(QList<SupplierReturnRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    return rows;
}
}

std::optional<ReceiptLine> firstReceiptLine(Database& db, const QString& receipt, const QString& code)
{
    // Bound twice each, since one trimmedCodeMatch condition contains two placeholders.
    const QString r = text::trim(receipt), c = text::trim(code);
    return lineOf(db.rows(QStringLiteral("SELECT ") + kLineFields + QStringLiteral(" FROM yprk WHERE ")
                              + data::trimmedCodeMatch(QStringLiteral("dh")) + QStringLiteral(" AND ")
                              + data::trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1"),
                          {r, r, c, c}));
}

std::optional<ReceiptLine> receiptLineAt(Database& db, qint64 recno)
{
    return lineOf(db.rows(QStringLiteral("SELECT ") + kLineFields + QStringLiteral(" FROM yprk WHERE recno = ?"), {recno}));
}

SupplierReturnPosting::SupplierReturnPosting(Database& db)
    : m_db(db)
{
}

const QString& SupplierReturnPosting::prefix()
{
    static const QString p = QStringLiteral("tk");
    return p;
}

std::optional<QString> SupplierReturnPosting::openNumber()
{
    return data::DocumentNumber::nextPastLines(m_db, prefix(), QStringLiteral("tkzb"), QStringLiteral("tkmx"));
}

// Tests only that the goods exist in the master; the stock on hand plays no part. The row number
// is used for the message alone.
std::optional<data::Refusal> SupplierReturnPosting::checkGoods(int row, const QString& code)
{
    if (data::Stock(m_db).goods(code))
        return std::nullopt;
    return data::Refusal {rowText(row) + QStringLiteral("的商品编号") + text::trim(code)
                              + QStringLiteral("在商品库中没有，不能退货！"),
                          row};
}

std::optional<data::Refusal> SupplierReturnPosting::check(const SupplierReturnHeader& h, const QList<SupplierReturnRow>& given)
{
    const QList<SupplierReturnRow> rows = inRowOrder(given);
    if (text::trim(h.keeper).isEmpty())
        return data::Refusal {QStringLiteral("保管员不能为空"), 0};
    if (text::trim(h.supplier).isEmpty())
        return data::Refusal {QStringLiteral("退回单位不能为空"), 0};
    // After sorting, the first filled row must be screen row 1, so rows 2 and 3 alone are refused
    // even when complete. The test for an empty list stands first because first() needs an
    // element.
    if (rows.isEmpty() || rows.first().row != 1 || text::trim(rows.first().code).isEmpty())
        return data::Refusal {QStringLiteral("你还没录入数量，不能进行退货操作！"), 0};
    // A pass of its own, so a missing quantity in a lower row is reported before any problem with
    // a row's receipt line or goods.
    for (const SupplierReturnRow& r : rows) {
        if (r.quantity.isZero())
            return data::Refusal {QStringLiteral("你还没录入") + text::trim(r.name) + QStringLiteral("数量！"), r.row};
    }

    data::Stock stock(m_db);
    TakenFromLines taken;
    for (const SupplierReturnRow& r : rows) {
        const QString code = text::trim(r.code);
        const QString name = text::trim(r.name);
        const auto line = r.receiptLine > 0 ? receiptLineAt(m_db, r.receiptLine) : std::nullopt;
        // Matching goods are not enough: the line must also belong to the receipt named in the
        // header, so a row filled from another receipt is refused.
        if (!line || text::trim(line->receipt) != text::trim(h.receipt) || text::trim(line->code) != code)
            return data::Refusal {rowText(r.row) + QStringLiteral("的商品编号") + code + QStringLiteral("不在原入库单")
                                      + text::trim(h.receipt) + QStringLiteral("中，不能退货！"),
                                  r.row};
        const auto goods = stock.goods(code);
        // A department return can create missing goods, but this posting takes stock away and
        // needs an existing goods row to lower.
        if (!goods)
            return checkGoods(r.row, code);
        // Tested before take(), where a negative quantity would free room on the line for other
        // rows.
        if (r.quantity.isNegative())
            return notPositive(r.row, name);
        // Counts together all rows naming the same line. With 8 left, rows of 5 and 3 pass, while
        // rows of 5 and 4 are refused at the second, with 3 given as still returnable.
        if (const auto stillLeft = taken.take(line->recno, r.quantity, line->left))
            return overLeft(r.row, name, QStringLiteral("入库单"), *stillLeft);
        // post() divides by the factor only when the row is not in the stock unit, so a zero is
        // refused only in that case.
        if (!inStockUnit(goods->unit, r.unit) && goods->factor.isZero())
            return data::Refusal {rowText(r.row) + name
                                      + QStringLiteral("的单位与商品库中的单位不同，而该商品大小包装单位的倍数为零，不能退货！"),
                                  r.row};
    }
    return std::nullopt;
}

std::variant<SupplierReturnPosted, data::Refusal> SupplierReturnPosting::post(const QString& shownNumber,
                                                                              const SupplierReturnHeader& h,
                                                                              const QList<SupplierReturnRow>& given)
{
    const QList<SupplierReturnRow> rows = inRowOrder(given);
    SupplierReturnPosted result;
    // The posting may replace this number; the shown one is kept apart so that the result can tell
    // whether it moved.
    QString number = shownNumber;
    data::DocumentPosting posting(m_db);
    const auto refused = posting.postInOneGo(
        number, prefix(), QStringLiteral("tkzb"), QStringLiteral("tkmx"), [&] { return check(h, rows); },
        [&](const QString& dh) {
            for (const SupplierReturnRow& r : rows) {
                // Read for its category, which goes into the return line. It can be dereferenced
                // because the check just before has found a line for every row.
                const auto line = receiptLineAt(m_db, r.receiptLine);
                m_db.insert(QStringLiteral("tkmx"),
                            {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), h.date}, {QStringLiteral("yk"), h.store},
                             {QStringLiteral("yplb"), line->category}, {QStringLiteral("ypbh"), text::trim(r.code)},
                             {QStringLiteral("ypmc"), r.name}, {QStringLiteral("yphl"), r.content},
                             {QStringLiteral("ypgg"), r.spec}, {QStringLiteral("ypdw"), r.unit},
                             {QStringLiteral("tksl"), r.quantity.toVariant()}, {QStringLiteral("gjdj"), r.price.toVariant()},
                             {QStringLiteral("xsj"), r.sale.toVariant()}});
            }
            data::Stock stock(m_db);
            data::DocumentPosting::eachLine(rows, [&](const SupplierReturnRow& r) {
                // Looked up again for each row, since a copy fetched before the loop could be out
                // of date when two rows return the same goods.
                auto goods = stock.goods(r.code);
                // The stock unit leaves as typed; a line in the small unit leaves as its share of one.
                const Decimal out = inStockUnit(goods->unit, r.unit) ? r.quantity : r.quantity / goods->factor;
                // Valued at the purchase price in the row's own unit. For 5 small units at 2.00
                // with a factor of 10, the stock falls by 0.5 and the amount is 10.00.
                const Decimal amount = r.quantity * r.price;
                stock.change(*goods, -out, data::StockValue::Unrounded);
                stock.appendMovement(data::Movement::SupplierReturn, r.code, out, amount);
                // The receipt line keeps its remainder in its own unit, so it falls by the 5
                // entered in that example, not by 0.5.
                m_db.addTo(QStringLiteral("yprk"), r.receiptLine, QStringLiteral("ypsl"), -r.quantity);
                result.purchase += amount;
                result.sale += r.quantity * r.sale;
            });
            // Has to follow the loop, which sums the two totals stored here.
            m_db.insert(QStringLiteral("tkzb"),
                        {{QStringLiteral("dh"), dh}, {QStringLiteral("tkrq"), h.date}, {QStringLiteral("dcyk"), h.store},
                         {QStringLiteral("cgy"), h.buyer}, {QStringLiteral("bgy"), h.keeper}, {QStringLiteral("lry"), h.clerk},
                         {QStringLiteral("tkje"), result.purchase.toVariant()},
                         {QStringLiteral("tkxe"), result.sale.toVariant()}, {QStringLiteral("gys"), h.supplier}});
        });
    if (refused)
        return *refused;
    result.number = number;
    result.moved = number != shownNumber;
    return result;
}

}
