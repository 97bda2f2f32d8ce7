#pragma once
// The read grids of the pick-lists and batch windows: the rows of one table that
// pass the table's shared filter and the grid's own condition, read a screen at
// a time as the user scrolls. No count of all rows is made, so narrowing a large
// table costs no more than reading the screen it shows.
#include "platform/db/Predicate.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;
struct FieldDef;

namespace catalogue {

class GridRows : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString header;
        bool editable = false;
    };
    GridRows(Database& db, const QString& table, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    void setExtraFields(const QStringList& fields);
    // SQL order written by the program; recno is appended.
    void setOrder(const QString& orderBy) { m_order = orderBy; }
    void setCondition(const Predicate& p) { m_condition = p; }
    const Predicate& condition() const { return m_condition; }
    void setUseSharedFilter(bool use) { m_useShared = use; }
    void setScreenRows(int n) { m_screen = n; }
    // Numbers of these fields show at least this many places.
    void setMinimumPlaces(const QHash<QString, int>& placesByField) { m_minPlaces = placesByField; }
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    // Writes a cell; default: the field of the row at once. false: nothing written.
    using Writer = std::function<bool(qint64 recno, const QString& field, const QVariant& value)>;
    void setWriter(Writer w) { m_writer = std::move(w); }

    // Reads the first screen anew.
    void refresh();
    qint64 recnoAt(int row) const;
    QVariant value(int row, const QString& field) const;
    void setValue(int row, const QString& field, const QVariant& stored); // shown only, not written
    int rowOfRecno(qint64 recno) const;
    // Every row that passes, all fields listed, in the grid's order (exports).
    QList<QVariantList> allRows(const QStringList& fields) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A value the program puts into a cell, editable or not; written as an edit is.
    bool write(const QModelIndex& index, const QVariant& value);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    void writeFailed(const QString& message);

private:
    QString whereClause(QVariantList& binds) const;
    QList<QVariantList> read(int offset, int limit, const QStringList& fields) const;

    Database& m_db;
    QString m_table;
    QList<Column> m_columns;
    QList<const FieldDef*> m_defs;
    QStringList m_fields; // recno, the columns, the extra fields
    QString m_order;
    Predicate m_condition;
    bool m_useShared = true;
    bool m_editable = false;
    int m_screen = 40;
    bool m_atEnd = true;
    QList<QVariantList> m_rows;
    Writer m_writer;
    QHash<QString, int> m_minPlaces;
};

}
