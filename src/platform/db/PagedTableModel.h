#pragma once
// The model of every data-bound grid. Rows are read in pages by key and each
// statement is finished before the call returns, so an open grid holds no read
// lock while the user looks at it: another copy's save and a VACUUM go through.
// Only a handful of pages are kept in memory however far the user scrolls.
#include "platform/db/Database.h"
#include "platform/db/Predicate.h"
#include "platform/db/Schema.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class PagedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PagedTableModel(Database& db, const QString& table, QObject* parent = nullptr);

    struct Column {
        QString field;
        QString header;
        bool editable = false;
    };
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const { return m_columns; }
    // Fields read with every page besides the shown columns, for value() on every row.
    void setExtraFields(const QStringList& fields);

    // Key order of the grid; default recno. recno is appended, so the order is unique.
    void setOrder(const QStringList& fields, Qt::SortOrder order = Qt::AscendingOrder);
    QStringList orderFields() const { return m_orderFields; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The grid's own filter, on top of the table's shared filter (re-read at every refresh).
    void setFilter(const QString& where, const QVariantList& binds);
    // The same, from a caller that has just counted the rows this condition selects
    // (in one read with its own figures, say): the refresh takes that count instead of
    // counting the table again, unless a shared filter narrows the grid further.
    void setFilter(const QString& where, const QVariantList& binds, qint64 knownCount);
    void setFilter(const Predicate& condition) { setFilter(condition.sql(), condition.binds()); }
    // Off: the table's shared filter does not narrow this grid (a goods item's own
    // batches stay shown while another window narrows the batches).
    void setUseSharedFilter(bool use);
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }

    // Reads the first page anew and drops the other cached pages; the current row
    // stays on its recno when that row is still shown, already when the views hear of
    // the reset (currentRowChanged follows it). Shows nothing before the first
    // refresh; after it, a change of columns, order, filter or page size refreshes at once.
    // Throws DbError; the grid is left as it was.
    // The first screen does not wait for the rows to be counted: with more rows than a
    // page, rowCount() is pageSize() + 1 until the count has run (announced through
    // rowsInserted, or rowsRemoved should the table have lost rows meanwhile). It runs
    // once control is back in the event loop, or at once when a row beyond those known
    // is asked for (recnoAt, value, setCurrentRow, rowOfRecno) or exactRowCount() is called.
    void refresh();
    // rowCount() once the rows are counted; counts them now when still to come. Throws DbError.
    int exactRowCount();

    qint64 recnoAt(int row) const;   // -1 outside the rows shown
    int rowOfRecno(qint64 recno);     // -1 when not shown
    // Any field of the table (or recno) as stored, not only the shown columns; null
    // outside the rows shown. Throws DbError for a field the table lacks.
    QVariant value(int row, const QString& field) const;

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);      // clamped to the rows shown; -1 for none
    qint64 currentRecno() const { return m_currentRecno; }

    // Rows held in memory now (bounded by a few pages).
    int cachedRows() const;
    const QString& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An editable cell writes its row at once through Database::update (normalised by
    // the schema); a refused value or a row gone emits writeFailed and writes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // By that column's field, then recno; a column outside the grid is ignored. (A view's
    // setSortingEnabled(true) sorts at once by its header's indicator, column 0 unless set.)
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Numbers of these fields show at least this many places ("12.50", not "12.5");
    // more where the stored value has them, so editing a cell never rounds it.
    void setMinimumPlaces(const QHash<QString, int>& placesByField);

    // Off: no cell takes an edit, whatever its column says (on by default).
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    // Where an edit goes instead of the database: it gets the value normalised by the
    // schema and answers whether it took it. A taken value is shown in its cell until
    // the next refresh, so a window can hold a row's edits and write them together.
    using Writer = std::function<bool(qint64 recno, const QString& field, const QVariant& stored)>;
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    // A value the program puts into a cell, editable or not; written as an edit is.
    bool write(const QModelIndex& index, const QVariant& value);
    // Every row shown, the fields given, in the grid's order (exports). One statement,
    // finished before the call returns. Throws DbError.
    QList<QVariantList> allRows(const QStringList& fields) const;

    // A stored value as a grid cell shows it: dates yy.mm.dd, numbers without trailing
    // zeros past `minPlaces` (never more places than the field holds).
    static QString displayText(const FieldDef* field, const QVariant& stored, int minPlaces = 0);

Q_SIGNALS:
    void currentRowChanged(int row);
    // An edit the schema refused or the database did not take; nothing was written.
    void writeFailed(const QString& message);
    // A page could not be read while painting; the cells stay empty.
    void readFailed(const QString& message);

private:
    using Key = QVariantList; // order field values, then recno

    struct Page {
        std::vector<QVariant> cells; // row by row, in m_fields order
        int width = 0;
        int rows = 0;
        quint64 lastUse = 0;
        const QVariant& at(int row, int field) const { return cells[size_t(row) * size_t(width) + size_t(field)]; }
    };
    enum class KeyRelation { After, AtOrAfter, Before }; // in the grid's order
    struct Bounds {
        Key first;
        Key last;
    };

    const FieldDef* fieldDef(const QString& field) const;
    void checkField(const QString& field) const;
    void rebuildFields();
    void dropCache();
    void keep(int index, Page rows) const;
    // Reads the rows of a statement.
    Page read(const QString& sql, const QVariantList& binds) const;
    // The WHERE part shared by every statement of a refresh, with its values.
    QString baseWhere(QVariantList& binds) const;
    const QString& keyList() const { return m_keyList; }
    const QString& orderBy(bool reversed) const { return m_orderBy[reversed ? 1 : 0]; }
    QString keyCondition(KeyRelation relation, const Key& key, QVariantList& binds) const;
    Key keyOf(const Page& rows, int row) const;
    // The page holding the row and the row's place in it; null outside the rows read.
    const Page* pageOf(int row, int& at) const;
    const Page* page(int index) const;
    Page fetchPage(int index) const;
    qint64 countRows(const QString& where, const QVariantList& binds) const;
    // How many rows come before the row in the grid's order; -1 when it is not shown.
    qint64 rowsBefore(qint64 recno, const QString& where, const QVariantList& binds) const;
    // Counts the rows when that is still to come and tells the views.
    void completeCount();
    void needRow(int row) const; // the count, when the row lies beyond the rows known
    // The value a writer took for the cell, if any.
    const QVariant* held(qint64 recno, const QString& field) const;

    Database& m_db;
    QString m_table;
    TableDef m_def; // a copy: the catalogue may grow and move while the grid lives
    QList<Column> m_columns;
    QHash<QString, int> m_minPlaces;
    QStringList m_extraFields;
    QStringList m_orderFields;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_ownWhere;
    QVariantList m_ownBinds;
    bool m_useShared = true;
    bool m_editable = true;
    Writer m_writer;
    QHash<qint64, QHash<QString, QVariant>> m_held; // taken by the writer, until the refresh
    qint64 m_knownCount = -1; // for the next refresh only
    int m_pageSize = 30; // about a screenful: the first screen costs one page

    // What a page row holds: recno, the order fields, the columns, the extra fields.
    QStringList m_fields; // built at the next refresh after a change of settings
    bool m_fieldsDirty = true;
    QHash<QString, int> m_fieldIndex;
    QList<int> m_keyIndex;   // positions of the key's values in a page row
    QList<int> m_columnIndex;
    QList<const FieldDef*> m_columnDefs; // null for recno
    QString m_selectFields;
    QString m_selectHead;
    QString m_keyList;
    QString m_orderBy[2]; // in the grid's order, reversed

    // Fixed at refresh, so every page of one refresh reads the same rows.
    QString m_where;
    QVariantList m_whereBinds;
    int m_count = 0;           // rows shown; while the count is still to come, those known
    bool m_countPending = false;
    bool m_countPosted = false; // a count waits in the event loop
    bool m_live = false; // refreshed at least once; later settings refresh at once

    mutable QHash<int, Page> m_pages;
    mutable QHash<int, Bounds> m_bounds; // keys at the edges of pages read since the refresh
    mutable quint64 m_useClock = 0;
    mutable int m_hotIndex = -1;   // the page read last: most reads are of it
    mutable Page* m_hot = nullptr; // valid until m_pages changes
    mutable bool m_reportingReadError = false;

    int m_currentRow = -1;
    qint64 m_currentRecno = -1;
};
