#include "receipts/ReceiptPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Predicate.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "receipts/ReceiptGoods.h"

namespace receipts {

namespace {
std::function<void(int)>& lineHook()
{
    static std::function<void(int)> hook;
    return hook;
}

const QString kGoodsByCode = QStringLiteral("SELECT recno, ypsl, gjdj, yppy FROM ypb WHERE ")
    + trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1");
const QString kBatchByCode = QStringLiteral("SELECT recno FROM yphb WHERE ") + trimmedCodeMatch(QStringLiteral("ypbh"))
    + QStringLiteral(" AND trim(ypph, ' ') = ? ORDER BY recno LIMIT 1");

QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}
}

struct ReceiptPosting::Goods {
    qint64 recno = -1;
    Decimal stock, average;
    QString pinyin;
};

ReceiptPosting::ReceiptPosting(Database& db)
    : m_db(db)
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
    lineHook() = std::move(hook);
}

std::optional<ReceiptPosting::Goods> ReceiptPosting::findGoods(const QString& code)
{
    const QString c = text::trim(code);
    const ResultRows r = m_db.select(kGoodsByCode, {c, c});
    if (r.isEmpty())
        return std::nullopt;
    Goods g;
    g.recno = r.at(0, 0).toLongLong();
    g.stock = Decimal::fromVariant(r.at(0, 1));
    g.average = Decimal::fromVariant(r.at(0, 2));
    g.pinyin = r.at(0, 3).toString();
    return g;
}

std::optional<Refusal> ReceiptPosting::check(const ReceiptScreen& screen, const QList<ReceiptLine>& lines)
{
    if (screen.markup.isZero() || screen.markup.isNegative())
        return Refusal {QString::fromUtf8(kNoMarkup), 0};
    if (text::trim(screen.category).isEmpty())
        return Refusal {QString::fromUtf8(kNoCategory), 0};
    for (const ReceiptLine& l : lines) {
        if (!findGoods(l.code))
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
    if (auto refused = check(screen, lines))
        return refused;
    const QDate today = Clock::today();
    Transaction tx(m_db);
    data::DocumentNumber claimed = number;
    if (!claimed.claim(m_db))
        return Refusal {QString::fromUtf8(data::kNumbersUsedUp), 0};
    const QString dh = claimed.number();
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
    int posted = 0;
    for (const ReceiptLine& l : lines) {
        postStock(screen, l, today);
        ++posted;
        if (lineHook())
            lineHook()(posted);
    }
    tx.commit();
    number = claimed;
    return std::nullopt;
}

void ReceiptPosting::postStock(const ReceiptScreen& screen, const ReceiptLine& l, const QDate& today)
{
    const std::optional<Goods> g = findGoods(l.code);
    if (!g)
        return; // refused by check(); a row deleted meanwhile posts no stock
    const Decimal q = l.quantity, p = l.price;
    const Decimal stock = g->stock + q;
    // With no stock left the receipt's own price is the average.
    const Decimal average = stock.isZero() ? p : (g->stock * g->average + p * q) / stock;
    const Decimal averagePrice = average.rounded(2);
    m_db.addTo(QStringLiteral("ypb"), g->recno, QStringLiteral("ypsl"), q);
    m_db.updateOne(QStringLiteral("ypb"), g->recno,
                   {{QStringLiteral("zjjj"), p.toVariant()}, {QStringLiteral("gjdj"), averagePrice.toVariant()},
                    {QStringLiteral("xsj"), (average * screen.markup).rounded(2).toVariant()},
                    {QStringLiteral("kcje"), (stock * averagePrice).rounded(2).toVariant()}});

    const QString code = text::trim(l.code);
    const QVariant batch = m_db.scalar(kBatchByCode, {code, code, text::trim(l.batch)});
    if (batch.isNull()) {
        m_db.insert(QStringLiteral("yphb"),
                    {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypmc"), l.name}, {QStringLiteral("yppy"), g->pinyin},
                     {QStringLiteral("gjdj"), p.toVariant()}, {QStringLiteral("ypsl"), q.toVariant()},
                     {QStringLiteral("ypph"), l.batch}, {QStringLiteral("ypyxq"), l.expiry}});
    } else {
        const qint64 recno = batch.toLongLong();
        m_db.addTo(QStringLiteral("yphb"), recno, QStringLiteral("ypsl"), q);
        QVariantMap set {{QStringLiteral("gjdj"), p.toVariant()}};
        if (l.row <= 6)
            set.insert(QStringLiteral("yppy"), g->pinyin);
        m_db.updateOne(QStringLiteral("yphb"), recno, set);
    }
    m_db.insert(QStringLiteral("jxc"), {{QStringLiteral("录单时间"), today}, {QStringLiteral("ypbh"), code},
                                       {QStringLiteral("进货数量"), q.toVariant()},
                                       {QStringLiteral("进货金额"), (q * p).rounded(2).toVariant()}});
}

Totals ReceiptPosting::postedTotals(const QString& number)
{
    Totals t;
    const Predicate p = Predicate::prefix(QStringLiteral("dh"), text::trim(number));
    m_db.each(QStringLiteral("SELECT ypsl, gjdj, xsj FROM yprk") + p.where(), p.binds(), [&](const Row& r) {
        const Decimal q = Decimal::fromVariant(r.value(0));
        t.purchase += q * Decimal::fromVariant(r.value(1));
        t.sale += q * Decimal::fromVariant(r.value(2));
    });
    return t;
}

bool ReceiptPosting::headerExists(const QString& number)
{
    return !m_db.scalar(QStringLiteral("SELECT 1 FROM jhzb WHERE trim(dh, ' ') = ? LIMIT 1"), {text::trim(number)}).isNull();
}

std::variant<CompletionResult, Refusal> ReceiptPosting::complete(const QString& number, const ReceiptCompletion& c)
{
    const QDate today = Clock::today();
    Transaction tx(m_db);
    if (headerExists(number))
        return Refusal {QStringLiteral("入库单号重复，请重新登录本窗口再录入！谢谢"), 0};
    CompletionResult result;
    result.totals = postedTotals(number);
    const Decimal total = result.totals.purchase;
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
