#include "platform/db/Predicate.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include <optional>

namespace {
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The least text above every text that begins with p, in SQLite's binary order
// (UTF-8 bytes, the same as code point order); none when p is all U+10FFFF.
std::optional<QString> successor(const QString& p)
{
    QList<uint> cps = p.toUcs4();
    while (!cps.isEmpty()) {
        uint c = cps.back();
        if (c < 0x10FFFF) {
            ++c;
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xE000;
            cps.back() = c;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
        }
        cps.removeLast();
    }
    return std::nullopt;
}

// "f begins with v" as a range over the field.
void beginsWith(const QString& col, const QString& v, QString& sql, QVariantList& binds)
{
    binds << v;
    if (const auto upper = successor(v)) {
        sql = QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
        binds << *upper;
    } else {
        sql = QStringLiteral("%1 >= ?").arg(col);
    }
}
}

Predicate Predicate::prefix(const QString& field, const QString& value)
{
    Predicate p;
    if (value.isEmpty())
        return p;
    beginsWith(schema::quoted(field), value, p.m_sql, p.m_binds);
    return p;
}

Predicate Predicate::exact(const QString& field, const QString& value)
{
    Predicate p;
    p.m_sql = schema::quoted(field) + QStringLiteral(" = ?");
    p.m_binds << nonNull(value);
    return p;
}

Predicate Predicate::query(const QString& field, const QString& value)
{
    Predicate p;
    if (value.isEmpty())
        return p;
    const QString col = schema::quoted(field);
    // Either the field is at least as long and begins with the value, or it is
    // shorter and is itself a beginning of the value (the empty text included).
    QString range;
    beginsWith(col, value, range, p.m_binds);
    QStringList marks;
    for (qsizetype i = 0; i < value.size(); i += (value.at(i).isHighSurrogate() && i + 1 < value.size()) ? 2 : 1) {
        marks << QStringLiteral("?");
        p.m_binds << nonNull(value.left(i));
    }
    p.m_sql = QStringLiteral("(%1) OR %2 IN (%3)").arg(range, col, marks.join(QLatin1Char(',')));
    return p;
}

Predicate Predicate::trimmed(const QString& field, const QString& value)
{
    Predicate p;
    const QString v = nonNull(text::trim(value));
    p.m_sql = trimmedSql(schema::quoted(field));
    p.m_binds << v << v;
    return p;
}

QString Predicate::trimmedSql(const QString& column)
{
    return QStringLiteral("(%1 = ? OR (%1 >= ' ' AND %1 < '!' AND trim(%1, ' ') = ?))").arg(column);
}

Predicate Predicate::equals(const QString& field, const QVariant& value)
{
    Predicate p;
    p.m_sql = schema::quoted(field) + QStringLiteral(" = ?");
    p.m_binds << (value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value);
    return p;
}

Predicate Predicate::raw(const QString& sql, const QVariantList& binds)
{
    Predicate p;
    p.m_sql = sql.trimmed();
    p.m_binds = binds;
    return p;
}

Predicate Predicate::operator&&(const Predicate& other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    Predicate p;
    p.m_sql = QStringLiteral("(%1) AND (%2)").arg(m_sql, other.m_sql);
    p.m_binds = m_binds + other.m_binds;
    return p;
}

QString Predicate::where() const
{
    return isEmpty() ? QString() : QStringLiteral(" WHERE (") + m_sql + QLatin1Char(')');
}

QString Predicate::andClause() const
{
    return isEmpty() ? QString() : QStringLiteral(" AND (") + m_sql + QLatin1Char(')');
}
