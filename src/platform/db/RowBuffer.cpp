/*
 * Collects edits to one row in memory and writes them with a single UPDATE that doubles as the
 * conflict test. A load takes a snapshot of the row; set() keeps only normalised values that
 * differ from it, and commit() repeats the snapshot in the WHERE clause. No lock is held between
 * reading and writing. A load must come before a commit that has edits.
 */
#include "platform/db/RowBuffer.h"
#include "platform/db/Schema.h"

RowBuffer::RowBuffer(Database& db, const QString& table, const QStringList& watched)
    : m_db(db)
    , m_table(table)
{
    const TableDef& t = schema::get(table);
    for (const QString& f : watched) {
        if (!t.field(f))
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, f));
        if (!m_watched.contains(f))
            m_watched << f;
    }
}

RowBuffer::RowBuffer(Database& db, const QString& table)
    : RowBuffer(db, table, schema::get(table).fieldNames())
{
}

void RowBuffer::load(qint64 recno)
{
    const TableDef& t = schema::get(m_table);
    const auto found = m_db.rows(QStringLiteral("SELECT * FROM %1 WHERE \"recno\"=?").arg(schema::quoted(t.name)), {recno});
    if (found.isEmpty())
        throw DbError(QStringLiteral("表 %1 中的记录 %2 已不存在").arg(t.name).arg(recno));
    // Reached only when the row was found, so a failed load leaves the earlier snapshot and its
    // pending edits intact.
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
    // Setting a field back to the value read withdraws the edit. The contains() test matters
    // before any load, when the snapshot is empty and each edit must be kept.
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
    // Bind order follows the statement: new values, then recno, then the old values compared
    // below.
    binds << m_recno;
    // The row is changed only if every watched field still holds the value read.
    // Text compares with NULL read as empty, numbers with NULL read as 0.
    QStringList checked = m_watched;
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        if (!checked.contains(it.key()))
            checked << it.key();
    for (const QString& name : checked) {
        const FieldDef& f = *t.field(name);
        const QVariant old = m_original.value(name);
        const bool numeric = f.type == FieldType::N || f.type == FieldType::L || f.type == FieldType::I;
        if (numeric) {
            same << QStringLiteral("coalesce(%1, 0) = ?").arg(schema::quoted(name));
            binds << (old.isNull() ? QVariant(0) : old);
        } else {
            same << QStringLiteral("coalesce(%1, '') = ?").arg(schema::quoted(name));
            const QString s = old.toString();
            binds << (s.isNull() ? QStringLiteral("") : s);
        }
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"recno\"=?").arg(schema::quoted(t.name), sets.join(QLatin1Char(',')));
    if (!same.isEmpty())
        sql += QStringLiteral(" AND ") + same.join(QStringLiteral(" AND "));
    // A row that was deleted meanwhile also matches nothing and gives false. The edits stay
    // pending, so the caller can still read or discard them.
    if (m_db.exec(sql, binds) != 1)
        return false;
    // The written values become the snapshot, so a second commit compares against them and not
    // against the values from before this one.
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
        m_original.insert(it.key(), it.value());
    m_changes.clear();
    return true;
}

void RowBuffer::discard()
{
    m_changes.clear();
}
