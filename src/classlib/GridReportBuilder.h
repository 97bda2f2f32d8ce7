#pragma once
// Prints any data grid as a ruled list: measures the grid's columns into
// column descriptions, lays out a report over them and previews or prints it
// over the grid's rows.
#include "classlib/ReportColumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QTableView;

class GridReportBuilder {
public:
    // Measures the grid, lays out and runs the report; false when it was not
    // prepared or not run (no printer ready for a preview).
    static bool run(QTableView* grid, const QVariant& header, bool preview);

    // One row of fieldArray(): the entry's position keys the column, so two
    // columns over the same expression keep their own descriptions.
    struct FieldRow {
        QString caption;
        QString fieldName;
        QString aliasCaption;
        int position = 0; // 1-based entry position
    };

    GridReportBuilder() = default;

    // The columns of the grid, in the grid's own list of columns.
    void measure(const QTableView* grid);

    // "table.field" for a grid over a table; "colN" for the Nth column of any other model.
    static QString boundExpression(const QAbstractItemModel* model, int column);

    // The rows of a grid's model as the report reads them, keyed by field name.
    static QList<QVariantMap> rowsOf(const QAbstractItemModel* model);

    // A new column description under name; its field name is name, else other.
    ReportColumn* addItem(const QString& name, const QString& other = QString());
    // Adds a description made elsewhere, without a name.
    ReportColumn* addItem(std::unique_ptr<ReportColumn> item);
    // By 1-based position or by name; null when indexOf() answers 0.
    ReportColumn* item(const QVariant& index) const;
    // Position of a name (NULs dropped, trimmed, upper case, compared exactly)
    // or of a number's whole part; 0 and a message for a position out of range
    // or an index of another type.
    int indexOf(const QVariant& index) const;
    int count() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }
    static bool isValidName(const QString& name);

    bool sortAbsoluteOrder = false;
    bool sortAlpha = false;
    bool showAlias = false;
    // Rows for every item the filter accepts, in printing order.
    QList<FieldRow> fieldArray(const std::function<bool(const ReportColumn&)>& filter = {}) const;

private:
    struct Entry {
        std::unique_ptr<ReportColumn> item;
        QString name;
    };
    ReportColumn* add(std::unique_ptr<ReportColumn> item, const QString& name);

    std::vector<Entry> m_entries;
    int m_unnamed = 0;
};
