/*
 * Finds single goods rows in ypb and supplies the rules for using them on a receipt. The two
 * look-ups share one field list and return the first match by recno, or nothing. The field list
 * includes the columns named in goodsFill(), so a found row can fill a receipt row directly, and
 * yplb for the test in ofCategory().
 */
#include "receipts/ReceiptGoods.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"

namespace receipts {

namespace {
const QString kFields = QStringLiteral("recno, ypbh, ypmc, yphl, ypgg, ypdw, zjjj, xsj, ypbm, pzwh, cs, yplb");

std::optional<QVariantMap> first(const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}
}

QString trimmedCodeMatch(const QString& field)
{
    // For the code A12 the first arm finds "A12" and the second finds " A12", trimming just the
    // codes that begin with a blank.
    return QStringLiteral("(%1 = ? OR (%1 >= ' ' AND %1 < '!' AND trim(%1, ' ') = ?))").arg(field);
}

const QList<QPair<QString, QString>>& goodsFill()
{
    static const QList<QPair<QString, QString>> m {
        {QStringLiteral("code"), QStringLiteral("ypbh")},    {QStringLiteral("name"), QStringLiteral("ypmc")},
        {QStringLiteral("content"), QStringLiteral("yphl")}, {QStringLiteral("spec"), QStringLiteral("ypgg")},
        {QStringLiteral("unit"), QStringLiteral("ypdw")},    {QStringLiteral("price"), QStringLiteral("zjjj")},
        {QStringLiteral("sale"), QStringLiteral("xsj")},     {QStringLiteral("alias"), QStringLiteral("ypbm")},
        {QStringLiteral("approval"), QStringLiteral("pzwh")}, {QStringLiteral("maker"), QStringLiteral("cs")}};
    return m;
}

std::optional<QVariantMap> goodsByCode(Database& db, const QString& code)
{
    const QString c = text::trim(code);
    return first(db.rows(QStringLiteral("SELECT ") + kFields + QStringLiteral(" FROM ypb WHERE ")
                             + trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1"),
                         {c, c}));
}

std::optional<QVariantMap> firstByPinyin(Database& db, const QString& typed, const Predicate& standing)
{
    const QString t = text::trim(typed).toUpper();
    // The binds must follow the placeholders: typed "am" gives 2 and "AM", then the values of the
    // standing filter.
    return first(db.rows(QStringLiteral("SELECT ") + kFields
                             + QStringLiteral(" FROM ypb WHERE substr(upper(trim(yppy, ' ')), 1, ?) = ?") + standing.andClause()
                             + QStringLiteral(" ORDER BY recno LIMIT 1"),
                         QVariantList {int(t.size()), t} + standing.binds()));
}

Predicate pinyinFilter(int k, const QString& typed)
{
    const QString t = text::trim(typed).toUpper();
    if (t.isEmpty())
        return {};
    return Predicate::raw(QStringLiteral("substr(upper(yppy), 1, ?) = ?"), {k, t});
}

bool ofCategory(const QString& goodsCategory, const QString& receiptCategory)
{
    // The test is one-sided: goods without a category fail once the receipt has one.
    const QString r = text::trim(receiptCategory);
    return r.isEmpty() || text::trim(goodsCategory) == r;
}

}
