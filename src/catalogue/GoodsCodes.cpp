/*
 * Proposes the next free-running goods and supplier codes and answers look-ups by code directly
 * from the database. Proposals are only computed, not reserved: the same call gives the same code
 * until a row is stored. Goods numbering looks at the highest code in two tables, supplier
 * numbering at the last stored row.
 */
#include "catalogue/GoodsCodes.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "shell/Pinyin.h"

namespace catalogue {

namespace {
QString padded(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

qint64 largest(int width)
{
    // Builds a number of width nines, so width 6 gives 999999. The result fits qint64 up to width
    // 18.
    qint64 n = 0;
    for (int i = 0; i < width; ++i)
        n = n * 10 + 9;
    return n;
}
}

qint64 leadingNumber(const QString& code, int width)
{
    // The code is cut from the left first and read second: with width 6, "AB000123" gives 123,
    // "00012A" gives 12 and "A00012" gives 0.
    const QString tail = code.right(width);
    qint64 n = 0;
    for (const QChar c : tail) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// Codes that do not begin with a digit are left out of the search, and "12A" counts as 12. A
// highest code of 41 in ypb and 57 in yphb gives "0000000000058".
std::optional<QString> nextGoodsCode(Database& db)
{
    // The cast reads the leading digits, as the code's number is defined.
    const QString sql = QStringLiteral(
        "SELECT max(n) FROM (SELECT max(CAST(ypbh AS INTEGER)) AS n FROM ypb WHERE substr(ypbh, 1, 1) BETWEEN '0' AND '9' "
        "UNION ALL SELECT max(CAST(ypbh AS INTEGER)) FROM yphb WHERE substr(ypbh, 1, 1) BETWEEN '0' AND '9')");
    // With no matching row max() is NULL, which reads as 0 and leads to code 1.
    const qint64 highest = db.scalar(sql).toLongLong();
    if (highest >= largest(kGoodsCodeWidth))
        return std::nullopt;
    return padded(highest + 1, kGoodsCodeWidth);
}

std::optional<QString> nextSupplierCode(Database& db)
{
    // The row with the highest recno decides, not the highest code: 000009 followed by 000003
    // proposes 000004. Whether a code is taken is answered by supplierCodeExists.
    const QVariant last = db.scalar(QStringLiteral("SELECT \"供商编号\" FROM gys ORDER BY recno DESC LIMIT 1"));
    const qint64 n = last.isNull() ? 0 : leadingNumber(last.toString(), kSupplierCodeWidth);
    if (n >= largest(kSupplierCodeWidth))
        return std::nullopt;
    return padded(n + 1, kSupplierCodeWidth);
}

bool goodsCodeExists(Database& db, const QString& code)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM ypb WHERE trim(ypbh, ' ') = ? LIMIT 1"), {text::trim(code)}).isNull();
}

bool goodsCodeBegunBy(Database& db, const QString& code)
{
    const QString c = text::trim(code);
    // Comparing a substring instead of using LIKE keeps % and _ in a code literal. "12" matches
    // "1205" but not "0120".
    return !db.scalar(QStringLiteral("SELECT 1 FROM ypb WHERE substr(trim(ypbh, ' '), 1, length(?)) = ? LIMIT 1"), {c, c}).isNull();
}

QVariantMap lastGoods(Database& db)
{
    const auto rows = db.rows(QStringLiteral("SELECT * FROM ypb ORDER BY recno DESC LIMIT 1"));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

// Passing the recno of the row being edited keeps its own unchanged code from counting as a
// duplicate.
bool supplierCodeExists(Database& db, const QString& code, qint64 except)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM gys WHERE trim(\"供商编号\", ' ') = ? AND recno <> ? LIMIT 1"),
                      {text::trim(code), except})
                .isNull();
}

QString pinyinInitials(const QString& name)
{
    return shell::chrtopy(name);
}

}
