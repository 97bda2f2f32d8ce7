#pragma once
// The boxes of a record window bound to the fields of one table row through the
// change buffer: typing holds an edit, commit() writes it only when the row still
// holds what was read, discard() shows the row as read again.
#include "platform/db/RowBuffer.h"
#include <QList>
#include <QObject>
#include <memory>

class Database;
class QLineEdit;

class RecordBinder : public QObject {
    Q_OBJECT
public:
    // Numeric fields are shown with `decimals` places.
    struct Binding {
        QLineEdit* box;
        QString field;
        int decimals = -1; // -1: as the schema's field says
    };
    RecordBinder(Database& db, const QString& table, QObject* parent = nullptr);

    void bind(QLineEdit* box, const QString& field, int decimals = -1);
    const QList<Binding>& bindings() const { return m_bindings; }

    // Shows a row (held edits of the row shown before must be committed or
    // discarded first). -1 shows empty boxes.
    void show(qint64 recno);
    qint64 recno() const { return m_recno; }
    bool pending() const;
    // false: another copy changed the row since it was read; the edits stay held.
    bool commit();
    void discard();
    void setEditable(bool editable);
    QVariant shown(const QString& field) const; // the buffered value of a bound field

private:
    void held(const Binding& b, const QString& text);
    void fill();
    QString display(const Binding& b) const;

    Database& m_db;
    QString m_table;
    QList<Binding> m_bindings;
    std::unique_ptr<RowBuffer> m_buffer;
    qint64 m_recno = -1;
};
