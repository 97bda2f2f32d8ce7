/*
 * Shows one table in a read-only grid configured by a spec. The constructor builds the grid, model
 * and layout first and loads the rows last.
 */
#include "platform/ui/LineListWindow.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/DocumentWindow.h"
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

// The base class is initialised before m_spec, so it reads the code and caption before the move
// empties the parameter.
LineListWindow::LineListWindow(LineListSpec spec, QWidget* parent)
    : WorkWindow(spec.code, spec.caption, parent, QString())
    , m_spec(std::move(spec))
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_spec.gridName);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_model = new PagedTableModel(Database::shared(), m_spec.table, this);
    // The flag is cleared in m_spec itself, so spec() also reports these columns as not editable.
    for (PagedTableModel::Column& c : m_spec.columns)
        c.editable = false;
    m_model->setColumns(m_spec.columns);
    m_grid->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_grid);
    resize(1000, 600);
    if (!m_spec.background.isEmpty())
        DocumentWindow::setFrame(this, m_spec.background);

    runUnguarded([this] {
        // A filter another window left on the shared table would hide lines without a word.
        SharedFilters::instance().clear(m_spec.table);
        // Refreshing has to follow the clearing of the filter, and the column widths are fitted to
        // the rows it loads.
        m_model->refresh();
        m_grid->resizeColumnsToContents();
    });
}
