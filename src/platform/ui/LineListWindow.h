#pragma once
// The line list of a document kind: every line of its line table in stored
// order in one read-only grid, and nothing else. Each document kind configures
// one (receipts, allocations, ...).
#include "platform/db/PagedTableModel.h"
#include "platform/ui/WorkWindow.h"

class QTableView;

struct LineListSpec {
    QString code;
    QString caption;
    QString table;
    QString gridName;
    QList<PagedTableModel::Column> columns;
    QString background; // a picture under the program folder (with the program's icon); empty: none
};

class LineListWindow : public WorkWindow {
    Q_OBJECT
public:
    explicit LineListWindow(LineListSpec spec, QWidget* parent = nullptr);
    const LineListSpec& spec() const { return m_spec; }
    PagedTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

private:
    LineListSpec m_spec;
    QTableView* m_grid = nullptr;
    PagedTableModel* m_model = nullptr;
};
