#pragma once
// Holds one row's edits until commit or discard. The commit changes the row only
// when every watched field (the fields the window shows or edits; edited fields
// are always watched) still holds the value read; otherwise another copy changed
// one of them meanwhile and the commit fails without writing anything. Fields the
// window neither shows nor edits (stock that postings change, say) may change
// elsewhere without a conflict.
#include "platform/db/Database.h"
#include <QStringList>
#include <QVariantMap>

class RowBuffer {
public:
    // Watches the given fields; DbError for a field the table does not have.
    RowBuffer(Database& db, const QString& table, const QStringList& watched);
    // Watches the whole row.
    RowBuffer(Database& db, const QString& table);

    void load(qint64 recno);           // reads the row's current values; throws when gone
    qint64 recno() const { return m_recno; }
    QVariant value(const QString& field) const; // pending value, else the value read
    void set(const QString& field, const QVariant& value);
    bool pending() const { return !m_changes.isEmpty(); }
    // true when written (or nothing was pending); false on a conflict.
    bool commit();
    void discard();
    QStringList watched() const { return m_watched; }

private:
    Database& m_db;
    QString m_table;
    QStringList m_watched;
    qint64 m_recno = -1;
    QVariantMap m_original;
    QVariantMap m_changes;
};
