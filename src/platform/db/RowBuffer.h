#pragma once
// Holds one row's edits until commit or discard. The commit only changes the row
// when every buffered field still holds the value read; otherwise another copy
// changed it meanwhile and the commit fails without writing anything.
#include "platform/db/Database.h"
#include <QVariantMap>

class RowBuffer {
public:
    RowBuffer(Database& db, const QString& table);

    void load(qint64 recno);           // reads the row's current values; throws when gone
    qint64 recno() const { return m_recno; }
    QVariant value(const QString& field) const; // pending value, else the value read
    void set(const QString& field, const QVariant& value);
    bool pending() const { return !m_changes.isEmpty(); }
    // true when written (or nothing was pending); false on a conflict.
    bool commit();
    void discard();

private:
    Database& m_db;
    QString m_table;
    qint64 m_recno = -1;
    QVariantMap m_original;
    QVariantMap m_changes;
};
