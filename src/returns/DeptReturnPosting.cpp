/*
 * Checks a department return against the allocation lines it was taken from and posts it. Rows are
 * put in screen order first; check() then tests the header, the quantities and each row's line,
 * and returns the first refusal. post() runs the same check as part of the posting and, if it
 * passes, writes header, lines, stock, batches and movements, and finally lowers the allocation
 * lines. The writing steps dereference lines and divide by factors that only check() has proved
 * usable, so the two methods have to change together.
 */
#include "returns/DeptReturnPosting.h"
#include "data/DocumentNumbers.h"
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "returns/ReturnLines.h"
#include <algorithm>

namespace returns {

namespace {
// lineOf() reads these by name, so their order is free, but a field dropped here would reach it as
// an invalid QVariant without any error.
const QString kLineFields
    = QStringLiteral("recno, dh, ypbh, ypmc, ypgg, yphl, ypdw, ypph, yppy, yplb, ypyxq, ypsl, gjdj, xsj, dx");
const QString kAllocation = QStringLiteral("调拨单");

// Uses only the first row; the callers limit their queries by LIMIT 1 or by recno. An empty result
// gives nullopt, which check() turns into a refusal.
std::optional<AllocationLine> lineOf(const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& r = rows.first();
    const auto s = [&r](const char* f) { return r.value(QString::fromLatin1(f)).toString(); };
    const auto d = [&r](const char* f) { return Decimal::fromVariant(r.value(QString::fromLatin1(f))); };
    AllocationLine l;
    l.recno = r.value(QStringLiteral("recno")).toLongLong();
    l.allocation = s("dh");
    l.code = s("ypbh");
    l.name = s("ypmc");
    l.spec = s("ypgg");
    l.content = s("yphl");
    l.unit = s("ypdw");
    l.batch = s("ypph");
    l.pinyin = s("yppy");
    l.category = s("yplb");
    l.expiry = text::dateFromStored(s("ypyxq"));
    l.left = d("ypsl");
    l.price = d("gjdj");
    l.sale = d("xsj");
    l.stockUnit = r.value(QStringLiteral("dx")).toBool();
    return l;
}

// Works on a copy, so the caller's order is untouched. Sorting by screen row makes a loop's first
// refusal name the topmost failing row, and lets upper rows take from a shared allocation line
// before lower ones. Rows with equal numbers keep the order they came in.
QList<DeptReturnRow> inRowOrder(QList<DeptReturnRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.row < b.row; });
    return rows;
}

const QString kLines = QStringLiteral("yhthmx");
const QString kHeaders = QStringLiteral("yhthzb");
}

QString noQuantityText(const QString& name)
{
    return QStringLiteral("你还没录入+") + text::trim(name) + QStringLiteral("+数量！");
}

std::optional<AllocationLine> firstAllocationLine(Database& db, const QString& allocation, const QString& code)
{
    // Each trimmedCodeMatch condition holds two placeholders, so each trimmed text is bound twice
    // below, in the order of the conditions.
    const QString a = text::trim(allocation), c = text::trim(code);
    return lineOf(db.rows(QStringLiteral("SELECT ") + kLineFields + QStringLiteral(" FROM ckmx WHERE ")
                              + data::trimmedCodeMatch(QStringLiteral("dh")) + QStringLiteral(" AND ")
                              + data::trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1"),
                          {a, a, c, c}));
}

std::optional<AllocationLine> allocationLineAt(Database& db, qint64 recno)
{
    return lineOf(db.rows(QStringLiteral("SELECT ") + kLineFields + QStringLiteral(" FROM ckmx WHERE recno = ?"), {recno}));
}

DeptReturnPosting::DeptReturnPosting(Database& db)
    : m_db(db)
{
}

const QString& DeptReturnPosting::prefix()
{
    static const QString p = QStringLiteral("tk");
    return p;
}

// Gives a number to show only; the one finally used is settled in post() and may differ.
std::optional<QString> DeptReturnPosting::openNumber()
{
    return data::DocumentNumber::nextPastLines(m_db, prefix(), kHeaders, kLines);
}

QString DeptReturnPosting::remark(const Decimal& quantity, const QString& unit)
{
    // Two decimals in five places while they fit; a longer number shows whole.
    QString q;
    for (int places = 2; places >= 0; --places) {
        q = quantity.rounded(places).toString(places);
        if (q.size() <= 5)
            break;
    }
    return QStringLiteral("退") + q.rightJustified(5, QLatin1Char(' ')) + text::trim(unit);
}

std::optional<data::Refusal> DeptReturnPosting::check(const DeptReturnHeader& h, const QList<DeptReturnRow>& given)
{
    const QList<DeptReturnRow> rows = inRowOrder(given);
    if (text::trim(h.keeper).isEmpty())
        return data::Refusal {QStringLiteral("保管员不能为空"), 0};
    if (rows.isEmpty())
        return data::Refusal {QStringLiteral("你还没录入退货，不能进行退货操作！"), 0};
    // Zero quantities are looked for in all rows before any line is read, so an empty quantity in
    // row 5 is reported ahead of wrong goods in row 1.
    for (const DeptReturnRow& r : rows) {
        if (r.quantity.isZero())
            return data::Refusal {noQuantityText(r.name), r.row};
    }

    data::Stock stock(m_db);
    // Lives for one check only, so the second check made by post() starts counting from nothing.
    TakenFromLines taken;
    for (const DeptReturnRow& r : rows) {
        const QString code = text::trim(r.code);
        // A row without a line number, a line that no longer exists and a line that holds other
        // goods all end in the same refusal.
        const auto line = r.allocationLine > 0 ? allocationLineAt(m_db, r.allocationLine) : std::nullopt;
        if (!line || text::trim(line->code) != code)
            return data::Refusal {rowText(r.row) + QStringLiteral("的商品编号") + code
                                      + QStringLiteral("不在原调拨单中，不能退货！"),
                                  r.row};
        // Has to come before take(): a negative quantity would lower the sum taken from the line
        // and let another row return more than is left.
        if (r.quantity.isNegative())
            return notPositive(r.row, r.name);
        if (const auto stillLeft = taken.take(line->recno, r.quantity, line->left))
            return overLeft(r.row, r.name, kAllocation, *stillLeft);
        // Only a small-unit row is divided by the factor in post(), so only there does a zero
        // matter. Goods missing from the master pass, since post() creates them without dividing.
        if (!r.stockUnit) {
            const auto goods = stock.goods(code);
            if (goods && goods->factor.isZero())
                return data::Refusal {rowText(r.row) + text::trim(r.name)
                                          + QStringLiteral("的单位为小包装单位，而该商品大小包装单位的倍数为零，不能退货！"),
                                      r.row};
        }
    }
    return std::nullopt;
}

std::variant<DeptReturnPosted, data::Refusal> DeptReturnPosting::post(const QString& shownNumber, const DeptReturnHeader& h,
                                                                      const QList<DeptReturnRow>& given)
{
    const QList<DeptReturnRow> rows = inRowOrder(given);
    DeptReturnPosted result;
    // Starts as the number on the screen and may be replaced during the posting; comparing the two
    // at the end tells whether it moved.
    QString number = shownNumber;
    data::DocumentPosting posting(m_db);
    // The check runs again here because the lines may have changed since the window's own check,
    // for example while the user was answering the question.
    const auto refused = posting.postInOneGo(
        number, prefix(), kHeaders, kLines, [&] { return check(h, rows); },
        [&](const QString& dh) {
            // The header row stores both totals and is inserted first, so they are summed in a
            // pass of their own. Rows of 2 at 10.00 and 3 at 5.00 give a purchase total of 35.00.
            for (const DeptReturnRow& r : rows) {
                result.purchase += r.quantity * r.price;
                result.sale += r.quantity * r.sale;
            }
            m_db.insert(kHeaders, {{QStringLiteral("dh"), dh}, {QStringLiteral("tkrq"), h.date},
                                   {QStringLiteral("yqlr"), h.requester}, {QStringLiteral("shyk"), h.store},
                                   {QStringLiteral("yh"), h.department}, {QStringLiteral("bgy"), h.keeper},
                                   {QStringLiteral("lry"), h.clerk}, {QStringLiteral("thje"), result.purchase.toVariant()},
                                   {QStringLiteral("thxe"), result.sale.toVariant()}});
            for (const DeptReturnRow& r : rows) {
                // The category comes from the allocation line because the entry row does not carry
                // it. The result is dereferenced untested, as check() has refused every row
                // without a line.
                const auto line = allocationLineAt(m_db, r.allocationLine);
                m_db.insert(kLines, {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), h.date},
                                     {QStringLiteral("yk"), h.store}, {QStringLiteral("yh"), h.department},
                                     {QStringLiteral("yplb"), line->category}, {QStringLiteral("ypbh"), text::trim(r.code)},
                                     {QStringLiteral("ypmc"), r.name}, {QStringLiteral("ypgg"), r.spec},
                                     {QStringLiteral("yphl"), r.content}, {QStringLiteral("ypdw"), r.unit},
                                     {QStringLiteral("ypsl"), r.quantity.toVariant()}, {QStringLiteral("xsj"), r.sale.toVariant()},
                                     {QStringLiteral("gjdj"), r.price.toVariant()}});
            }
            data::Stock stock(m_db);
            data::DocumentPosting::eachLine(rows, [&](const DeptReturnRow& r) {
                const QString code = text::trim(r.code);
                // Valued at the sale price. Quantity and price are both per the row's own unit, so
                // the conversion to stock units below must not touch this amount.
                const Decimal amount = r.quantity * r.sale;
                // Becomes the quantity in the goods' stock unit. With a factor of 10, a small-unit
                // row of 5 enters stock as 0.5, while the return line and the remark keep the 5.
                Decimal in = r.quantity;
                // Stays empty for goods newly added to the master, as well as when no batch is
                // found, and both cases lead to a new batch.
                std::optional<qint64> batch;
                if (auto goods = stock.goods(code)) {
                    // A small-unit line comes back as its share of a stock unit, unrounded.
                    if (!r.stockUnit)
                        in = r.quantity / goods->factor;
                    stock.change(*goods, in, data::StockValue::Unrounded);
                    batch = stock.batch(code, r.batch);
                } else {
                    // Goods gone from the master since the allocation come back in the line's unit.
                    m_db.insert(QStringLiteral("ypb"),
                                {{QStringLiteral("yppy"), r.pinyin}, {QStringLiteral("ypbh"), code},
                                 {QStringLiteral("ypmc"), r.name}, {QStringLiteral("ypgg"), r.spec},
                                 {QStringLiteral("yphl"), r.content}, {QStringLiteral("ypdw"), r.unit},
                                 {QStringLiteral("ypsl"), r.quantity.toVariant()}, {QStringLiteral("gjdj"), r.price.toVariant()},
                                 {QStringLiteral("xsj"), r.sale.toVariant()},
                                 {QStringLiteral("kcje"), (r.quantity * r.price).toVariant()}, {QStringLiteral("dxbs"), 1}});
                }
                // The batch is raised in stock units, but its remark shows the quantity and unit
                // as entered.
                if (batch)
                    stock.addToBatch(*batch, in, {{QStringLiteral("bz"), remark(r.quantity, r.unit)}});
                else
                    stock.createBatch({{QStringLiteral("gjdj"), r.price.toVariant()}, {QStringLiteral("ypbh"), code},
                                       {QStringLiteral("yppy"), r.pinyin}, {QStringLiteral("ypyxq"), r.expiry},
                                       {QStringLiteral("ypsl"), in.toVariant()}, {QStringLiteral("ypph"), r.batch},
                                       {QStringLiteral("bz"), QStringLiteral("退货")}});
                stock.appendMovement(data::Movement::DepartmentReturn, code, in, amount);
            });
            // Lowers each line by the quantity as entered, not by the converted one, because the
            // line's remainder is kept in the line's unit. Rows sharing a line each take their
            // part, and check() has made sure that the sum fits.
            for (const DeptReturnRow& r : rows)
                m_db.addTo(QStringLiteral("ckmx"), r.allocationLine, QStringLiteral("ypsl"), -r.quantity);
        });
    if (refused)
        return *refused;
    result.number = number;
    result.moved = number != shownNumber;
    return result;
}

}
