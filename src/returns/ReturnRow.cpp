/*
 * Stores a source line's recno in a number field of an entry row and builds the grid from which
 * such lines are picked. Reading and writing go through the same key, so the column from
 * sourceLineColumn() has to be among the row's columns.
 */
#include "returns/ReturnRow.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include <QHeaderView>
#include <QTableView>

namespace returns {

namespace {
const QString kKey = QStringLiteral("line");
}

EntryColumn sourceLineColumn()
{
    return EntryColumn {kKey, EntryKind::Number, false, false, 18, 0, false};
}

qint64 sourceLine(const EntryRow& row)
{
    // The way back goes through double, which holds whole numbers exactly up to 2 to the 53rd.
    return qint64(row.number(kKey).toDouble());
}

void setSourceLine(EntryRow& row, qint64 recno)
{
    row.setNumber(kKey, Decimal(recno));
}

QTableView* sourceLinesGrid(QWidget* parent, const char* name, const QString& table, const QList<SourceColumn>& columns,
                            PagedTableModel*& model)
{
    auto* grid = named<QTableView>(parent, name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setFixedWidth(16);
    model = new PagedTableModel(Database::shared(), table, parent);
    QList<PagedTableModel::Column> shown;
    for (const SourceColumn& c : columns)
        shown.append({c.field, c.caption, false});
    model->setColumns(shown);
    grid->setModel(model);
    // Widths can be set only now, because the header has no columns until the model is attached.
    for (int i = 0; i < columns.size(); ++i)
        grid->setColumnWidth(i, columns[i].width);
    grid->setFixedHeight(150);
    grid->setVisible(false);
    return grid;
}

}
