/*
 * Turns screens of receipt lines into stored lines, goods stock, batches and movements, and later
 * closes the receipt with its header and the supplier's ledger row. postLines() can run several
 * times under one number, once for each screen. complete() then sums what is stored under that
 * number, so the lines have to be committed first. Expected problems come back as a Refusal that
 * carries the screen row, or 0 when no single line is concerned.
 */
#include "receipts/ReceiptPosting.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"

namespace receipts {

namespace {
QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}
}

ReceiptPosting::ReceiptPosting(Database& db, bool categoryRequired)
    : m_db(db)
    , m_stock(db)
    , m_categoryRequired(categoryRequired)
{
}

const QString& ReceiptPosting::prefix()
{
    static const QString p = QStringLiteral("rk");
    return p;
}

std::optional<data::DocumentNumber> ReceiptPosting::openNumber()
{
    return data::DocumentNumber::open(m_db, prefix(), QStringLiteral("jhzb"), QStringLiteral("yprk"));
}

void ReceiptPosting::setLineHook(std::function<void(int)> hook)
{
    data::DocumentPosting::setLineHook(std::move(hook));
}

// Returns the first problem found: the screen's own ones with row 0, then line by line the code,
// the quantity and the price. A price of 0 passes, a quantity of 0 does not.
std::optional<Refusal> ReceiptPosting::check(const ReceiptScreen& screen, const QList<ReceiptLine>& lines)
{
    if (screen.markup.isZero() || screen.markup.isNegative())
        return Refusal {QString::fromUtf8(kNoMarkup), 0};
    if (m_categoryRequired && text::trim(screen.category).isEmpty())
        return Refusal {QString::fromUtf8(kNoCategory), 0};
    for (const ReceiptLine& l : lines) {
        if (!m_stock.goods(l.code))
            return Refusal {rowText(l.row) + QStringLiteral("的商品编号") + text::trim(l.code)
                                + QStringLiteral("在商品库中没有，不能入库！"),
                            l.row};
        if (l.quantity <= Decimal())
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的数量必须大于0，不能入库！"), l.row};
        if (l.price.isNegative())
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的进价不能为负数，不能入库！"), l.row};
    }
    return std::nullopt;
}

std::optional<Refusal> ReceiptPosting::postLines(data::DocumentNumber& number, const ReceiptScreen& screen,
                                                 const QList<ReceiptLine>& lines)
{
    const QDate today = Clock::today();
    data::DocumentPosting posting(m_db);
    // The lines are written under dh, the number handed to the callback, and not under one read
    // beforehand, because the number may move when it is claimed.
    return posting.post(
        number, [&] { return check(screen, lines); },
        [&](const QString& dh) {
            // All lines first, then the stock of each in screen order.
            for (const ReceiptLine& l : lines) {
                m_db.insert(QStringLiteral("yprk"),
                            {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), screen.date}, {QStringLiteral("yk"), screen.store},
                             {QStringLiteral("ypbh"), text::trim(l.code)}, {QStringLiteral("ypmc"), l.name},
                             {QStringLiteral("yphl"), l.content}, {QStringLiteral("yplb"), screen.category},
                             {QStringLiteral("ypgg"), l.spec}, {QStringLiteral("ypdw"), l.unit},
                             {QStringLiteral("ypsl"), l.quantity.toVariant()}, {QStringLiteral("gjdj"), l.price.toVariant()},
                             {QStringLiteral("xsj"), (l.price * screen.markup).toVariant()}, {QStringLiteral("ypph"), l.batch},
                             {QStringLiteral("ypbm"), l.alias}, {QStringLiteral("cs"), l.maker},
                             {QStringLiteral("scrq"), l.produced}, {QStringLiteral("yxq"), l.expiry},
                             {QStringLiteral("pzwh"), l.approval}});
            }
            data::DocumentPosting::eachLine(lines, [&](const ReceiptLine& l) { postStock(screen, l, today); });
        });
}

// Runs once per line inside the posting's transaction. The goods row is read afresh each time, so
// two lines with the same code build on each other's stock and average.
void ReceiptPosting::postStock(const ReceiptScreen& screen, const ReceiptLine& l, const QDate& today)
{
    std::optional<data::GoodsStock> g = m_stock.goods(l.code);
    if (!g)
        return; // refused by check(); a row deleted meanwhile posts no stock
    const Decimal q = l.quantity, p = l.price;
    const Decimal stock = g->stock + q;
    // With no stock left the receipt's own price is the average.
    const Decimal average = stock.isZero() ? p : (g->stock * g->average + p * q) / stock;
    // With 1 in stock at 1.00 and 2 received at 1.10 the average is 3.20 / 3, stored as 1.07. The
    // sale price uses the unrounded average: a markup of 1.5 gives 1.60, where 1.07 would give
    // 1.605.
    const Decimal averagePrice = average.rounded(2);
    m_stock.change(*g, q, data::StockValue::TwoPlaces,
                   {{QStringLiteral("zjjj"), p.toVariant()}, {QStringLiteral("gjdj"), averagePrice.toVariant()},
                    {QStringLiteral("xsj"), (average * screen.markup).rounded(2).toVariant()}});

    const QString code = text::trim(l.code);
    // A batch is identified by goods code and batch text together. A known batch gains the
    // quantity and takes this receipt's price, which is not averaged. An unknown one is created.
    if (const std::optional<qint64> batch = m_stock.batch(code, l.batch)) {
        QVariantMap set {{QStringLiteral("gjdj"), p.toVariant()}};
        // Rows 7 to 15 leave the pinyin code of a known batch as it is. A new batch gets it from
        // any row.
        if (l.row <= 6)
            set.insert(QStringLiteral("yppy"), g->pinyin);
        m_stock.addToBatch(*batch, q, set);
    } else {
        m_stock.createBatch({{QStringLiteral("ypbh"), code}, {QStringLiteral("ypmc"), l.name}, {QStringLiteral("yppy"), g->pinyin},
                             {QStringLiteral("gjdj"), p.toVariant()}, {QStringLiteral("ypsl"), q.toVariant()},
                             {QStringLiteral("ypph"), l.batch}, {QStringLiteral("ypyxq"), l.expiry}});
    }
    m_stock.appendMovement(data::Movement::Receipt, code, q, (q * p).rounded(2), today);
}

Totals ReceiptPosting::postedTotals(const QString& number)
{
    const QList<Decimal> sums = data::lineSums(m_db, QStringLiteral("yprk"), number, QStringLiteral("ypsl"),
                                               {QStringLiteral("gjdj"), QStringLiteral("xsj")});
    return {sums.at(0), sums.at(1)};
}

bool ReceiptPosting::headerExists(const QString& number)
{
    return !m_db.scalar(QStringLiteral("SELECT 1 FROM jhzb WHERE trim(dh, ' ') = ? LIMIT 1"), {text::trim(number)}).isNull();
}

// All refusals return before the first insert, and commit() is reached only when the header, the
// balance and the ledger row are written.
std::variant<CompletionResult, Refusal> ReceiptPosting::complete(const QString& number, const ReceiptCompletion& c)
{
    const QDate today = Clock::today();
    Transaction tx(m_db);
    if (headerExists(number))
        return Refusal {QStringLiteral("入库单号重复，请重新登录本窗口再录入！谢谢"), 0};
    CompletionResult result;
    result.totals = postedTotals(number);
    const Decimal total = result.totals.purchase;
    // The payment is compared with the stored lines, not with a total from the screen. Paying
    // exactly the total is allowed.
    if (c.payment > total)
        return Refusal {QString::fromUtf8(kPaymentOverTotal), 0};
    const QVariant supplier = m_db.scalar(
        QStringLiteral("SELECT recno FROM gys WHERE trim(\"供商编号\", ' ') = ? ORDER BY recno LIMIT 1"),
        {text::trim(c.supplierCode)});
    if (supplier.isNull())
        return Refusal {QString::fromUtf8(kSupplierGone), 0};
    m_db.insert(QStringLiteral("jhzb"),
                {{QStringLiteral("dh"), number}, {QStringLiteral("rkrq"), c.date}, {QStringLiteral("rkck"), c.store},
                 {QStringLiteral("cgy"), c.buyer}, {QStringLiteral("bgy"), c.keeper}, {QStringLiteral("lry"), c.clerk},
                 {QStringLiteral("jhje"), total.toVariant()}, {QStringLiteral("jhxe"), result.totals.sale.toVariant()},
                 {QStringLiteral("ys"), c.pages}, {QStringLiteral("gys"), c.supplierName}});
    const qint64 recno = supplier.toLongLong();
    // The balance rises by the unpaid part: 500 purchased and 200 paid adds 300. It is read back
    // afterwards so that the ledger row shows the stored value.
    m_db.addTo(QStringLiteral("gys"), recno, QStringLiteral("应付余额"), total - c.payment);
    result.balance = Decimal::fromVariant(
        m_db.scalar(QStringLiteral("SELECT \"应付余额\" FROM gys WHERE recno = ?"), {recno}));
    m_db.insert(QStringLiteral("供商往来"),
                {{QStringLiteral("进货日期"), today}, {QStringLiteral("进货单号"), number},
                 {QStringLiteral("供应商"), c.supplierName}, {QStringLiteral("进货金额"), total.toVariant()},
                 {QStringLiteral("付款金额"), c.payment.toVariant()},
                 {QStringLiteral("未付金额"), (total - c.payment).toVariant()},
                 {QStringLiteral("应付余额"), result.balance.toVariant()}});
    tx.commit();
    return result;
}

}
