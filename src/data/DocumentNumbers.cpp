#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include <algorithm>

namespace data {

std::optional<QString> formatNumber(const QString& prefix, qint64 value)
{
    if (value < 0 || value > kCounterLimit)
        return std::nullopt;
    return prefix + QStringLiteral("%1").arg(value, kCounterDigits, 10, QLatin1Char('0'));
}

qint64 counterOf(const QString& number)
{
    const QString tail = number.right(kCounterDigits);
    qint64 v = 0;
    for (const QChar c : tail) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

qint64 highestCounter(Database& db, const QString& table, const QString& field)
{
    // The leading digits of the last ten characters, as counterOf() reads them.
    const QString f = schema::quoted(field);
    const QString sql = QStringLiteral("SELECT max(CASE WHEN substr(%1, -10, 1) GLOB '[0-9]' "
                                       "THEN CAST(substr(%1, -10) AS INTEGER) ELSE 0 END) FROM %2")
                            .arg(f, schema::quoted(table));
    return db.scalar(sql).toLongLong();
}

namespace {
int linesUnder(Database& db, const QString& table, const QString& number)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE dh = ?").arg(schema::quoted(table)), {number}).toInt();
}
bool headerExists(Database& db, const QString& table, const QString& number)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE dh = ? LIMIT 1").arg(schema::quoted(table)), {number}).isNull();
}
}

std::optional<DocumentNumber> DocumentNumber::open(Database& db, const QString& prefix, const QString& headerTable,
                                                   const QString& lineTable)
{
    const std::optional<QString> n = formatNumber(prefix, highestCounter(db, headerTable) + 1);
    if (!n)
        return std::nullopt;
    DocumentNumber d;
    d.m_prefix = prefix;
    d.m_header = headerTable;
    d.m_lines = lineTable;
    d.m_number = *n;
    d.m_linesAtOpen = linesUnder(db, lineTable, *n);
    return d;
}

std::optional<QString> DocumentNumber::nextPastLines(Database& db, const QString& prefix, const QString& headerTable,
                                                     const QString& lineTable)
{
    return formatNumber(prefix, std::max(highestCounter(db, headerTable), highestCounter(db, lineTable)) + 1);
}

bool DocumentNumber::claim(Database& db)
{
    if (m_claimed)
        return true;
    if (!headerExists(db, m_header, m_number) && linesUnder(db, m_lines, m_number) == m_linesAtOpen) {
        m_claimed = true;
        return true;
    }
    const std::optional<QString> next = nextPastLines(db, m_prefix, m_header, m_lines);
    if (!next)
        return false;
    m_number = *next;
    m_linesAtOpen = 0;
    m_claimed = true;
    m_moved = true;
    return true;
}

}
