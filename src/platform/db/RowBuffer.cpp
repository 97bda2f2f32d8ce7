#include "platform/db/RowBuffer.h"
#include "platform/db/Schema.h"

RowBuffer::RowBuffer(Database& db, const QString& table)
    : m_db(db)
    , m_table(table)
{
}

void RowBuffer::load(qint64 recno)
{
    const TableDef& t = schema::get(m_table);
    const auto found = m_db.rows(QStringLiteral("SELECT * FROM %1 WHERE \"recno\"=?").arg(schema::quoted(t.name)), {recno});
    if (found.isEmpty())
        throw DbError(QStringLiteral("表 %1 中的记录 %2 已不存在").arg(t.name).arg(recno));
    m_original.clear();
    for (const FieldDef& f : t.fields)
        m_original.insert(f.name, found.first().value(f.name));
    m_changes.clear();
    m_recno = recno;
}

QVariant RowBuffer::value(const QString& field) const
{
    const auto it = m_changes.constFind(field);
    return it != m_changes.cend() ? it.value() : m_original.value(field);
}

void RowBuffer::set(const QString& field, const QVariant& value)
{
    const TableDef& t = schema::get(m_table);
    const FieldDef* f = t.field(field);
    if (!f)
        throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, field));
    const QVariant v = schema::normalise(*f, value);
    if (m_original.contains(field) && m_original.value(field) == v)
        m_changes.remove(field);
    else
        m_changes.insert(field, v);
}

bool RowBuffer::commit()
{
    if (m_changes.isEmpty())
        return true;
    if (m_recno < 0)
        throw DbError(QStringLiteral("表 %1 没有读入记录").arg(m_table));
    const TableDef& t = schema::get(m_table);
    QStringList sets, same;
    QVariantList binds;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        sets << schema::quoted(it.key()) + QStringLiteral("=?");
        binds << it.value();
    }
    binds << m_recno;
    // The row is changed only if it still holds every value this buffer read.
    for (auto it = m_original.cbegin(); it != m_original.cend(); ++it) {
        same << schema::quoted(it.key()) + QStringLiteral(" IS ?");
        binds << it.value();
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"recno\"=?").arg(schema::quoted(t.name), sets.join(QLatin1Char(',')));
    if (!same.isEmpty())
        sql += QStringLiteral(" AND ") + same.join(QStringLiteral(" AND "));
    QSqlQuery q = m_db.exec(sql, binds);
    if (q.numRowsAffected() != 1)
        return false;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        m_original.insert(it.key(), it.value());
    m_changes.clear();
    return true;
}

void RowBuffer::discard()
{
    m_changes.clear();
}
