#include "adjustments/AdjustmentPosting.h"
#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "receipts/ReceiptGoods.h"

namespace adjustments {

namespace {
std::function<void(int)>& lineHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// The line fields' decimals: the totals are summed over what the lines hold.
constexpr int kPlaces = 4;

bool blank(const QString& s)
{
    return text::trim(s).isEmpty();
}

QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}

bool smallUnit(const AdjustmentLine& l)
{
    return blank(l.unit);
}
}

AdjustmentPosting::AdjustmentPosting(Database& db, const AdjustmentKind& kind)
    : m_db(db)
    , m_kind(kind)
{
}

void AdjustmentPosting::setLineHook(std::function<void(int)> hook)
{
    lineHook() = std::move(hook);
}

std::optional<QString> AdjustmentPosting::openNumber()
{
    return data::DocumentNumber::nextPastLines(m_db, m_kind.prefix, m_kind.headerTable(), m_kind.lineTable());
}

std::optional<Refusal> AdjustmentPosting::check(const AdjustmentHeader& h, const QList<AdjustmentLine>& rows) const
{
    const QString& word = m_kind.word;
    const Refusal noGoods {QStringLiteral("你还没录入") + word + QStringLiteral("材料，不能进行") + word + QStringLiteral("操作！"), 0, true};
    if (m_kind.strictHeader) {
        if (blank(h.store))
            return Refusal {m_kind.storeLabel() + QStringLiteral("不能为空")};
        if (blank(h.keeper))
            return Refusal {QStringLiteral("经办人不能为空")};
        if (blank(h.note))
            return Refusal {m_kind.noteLabel() + QStringLiteral("不能为空")};
        const bool firstRow = !rows.isEmpty() && rows.first().row == 1;
        if (!firstRow || rows.first().quantity.isZero())
            return noGoods;
    } else if (blank(h.keeper)) {
        return Refusal {QStringLiteral("保管员不能为空")};
    }
    for (const AdjustmentLine& l : rows) {
        if (l.quantity.isZero())
            return Refusal {QStringLiteral("你还没录入") + text::trim(l.name) + QStringLiteral("数量！"), l.row, true};
    }
    const QString refused = QStringLiteral("，不能") + word + QStringLiteral("！");
    for (const AdjustmentLine& l : rows) {
        // A loss never raises stock, an overage never lowers it.
        if (l.quantity.isNegative())
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的数量必须大于0") + refused, l.row, true};
        if (smallUnit(l) && !(l.factor > Decimal()))
            return Refusal {rowText(l.row) + text::trim(l.name) + QStringLiteral("的大小包装单位倍数为零，不能换算") + refused,
                            l.row, true};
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
    const QString goodsByCode = QStringLiteral("SELECT recno FROM ypb WHERE ") + receipts::trimmedCodeMatch(QStringLiteral("ypbh"))
        + QStringLiteral(" ORDER BY recno LIMIT 1");
    const Decimal direction = Decimal::fromString(QString::number(m_kind.direction));

    Transaction tx(m_db);
    const std::optional<QString> number
        = data::DocumentNumber::nextPastLines(m_db, m_kind.prefix, m_kind.headerTable(), m_kind.lineTable());
    if (!number)
        return Refusal {QString::fromUtf8(data::kNumbersUsedUp)};
    Posted posted {*number, {}, {}};

    // Stock first, row by row: a goods item in two rows changes twice.
    int changed = 0;
    for (const AdjustmentLine& l : rows) {
        const QString code = text::trim(l.code);
        const QVariant recno = m_db.scalar(goodsByCode, {code, code});
        if (recno.isNull())
            return Refusal {rowText(l.row) + QStringLiteral("的材料编号") + code + QStringLiteral("在商品库中没有，不能")
                                + m_kind.word + QStringLiteral("！"),
                            l.row, true};
        const Decimal quantity = smallUnit(l) ? l.quantity / l.factor : l.quantity;
        m_db.addTo(QStringLiteral("ypb"), recno.toLongLong(), QStringLiteral("ypsl"), quantity * direction);
        const ResultRows g = m_db.select(QStringLiteral("SELECT ypsl, gjdj FROM ypb WHERE recno = ?"), {recno});
        const Decimal value = Decimal::fromVariant(g.at(0, 0)) * Decimal::fromVariant(g.at(0, 1));
        m_db.updateOne(QStringLiteral("ypb"), recno.toLongLong(), {{QStringLiteral("kcje"), value.toVariant()}});
        ++changed;
        if (lineHook())
            lineHook()(changed);
    }

    QList<QVariantMap> lines;
    for (const AdjustmentLine& l : rows) {
        const Decimal price = l.price.rounded(kPlaces), sale = l.sale.rounded(kPlaces);
        posted.purchase += l.quantity * price;
        posted.sale += l.quantity * sale;
        lines << QVariantMap {{QStringLiteral("dh"), *number}, {QStringLiteral("rq"), h.date},
                              {QStringLiteral("yk"), h.store}, {QStringLiteral("zl"), l.category},
                              {QStringLiteral("ypbh"), text::trim(l.code)}, {QStringLiteral("ypmc"), l.name},
                              {QStringLiteral("ypgg"), l.spec}, {QStringLiteral("yphl"), l.content},
                              {QStringLiteral("ypdw"), smallUnit(l) ? l.chosenUnit : l.unit},
                              {QStringLiteral("ypsl"), l.quantity.toVariant()}, {QStringLiteral("gjdj"), price.toVariant()},
                              {QStringLiteral("xsj"), sale.toVariant()}};
    }
    m_db.insert(m_kind.headerTable(),
                {{m_kind.dateField(), h.date}, {QStringLiteral("dh"), *number}, {m_kind.noteField(), h.note},
                 {m_kind.purchaseField(), posted.purchase.toVariant()}, {m_kind.saleField(), posted.sale.toVariant()},
                 {QStringLiteral("bgy"), h.keeper}, {QStringLiteral("lry"), h.clerk}, {m_kind.storeField(), h.store}});
    for (const QVariantMap& line : lines)
        m_db.insert(m_kind.lineTable(), line);
    tx.commit();
    return posted;
}

}
