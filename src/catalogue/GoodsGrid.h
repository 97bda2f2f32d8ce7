#pragma once
// The goods master as one editable table, one goods item per row, each edited
// cell written straight into ypb: the common part of bgwh and ygsp.
#include "platform/db/PagedTableModel.h"
#include "platform/ui/WorkWindow.h"

class DataGrid;
class QPushButton;

namespace catalogue {

class GoodsGrid : public WorkWindow {
    Q_OBJECT
public:
    GoodsGrid(const QString& code, const QString& caption, const QList<PagedTableModel::Column>& columns, QWidget* parent);
    DataGrid* grid() const { return m_grid; }
    bool editing() const { return m_editing; }

    // What is refused where it is typed: a units factor of 0 for goods with a
    // small unit, and a markup factor that is no number.
    static QString refusal(const PagedTableModel& model, int row, const QString& field, const QString& typed);

protected:
    void done(int r) override;

private:
    void toggle();

    PagedTableModel* m_model = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_toggle = nullptr;
    bool m_editing = false;
};

// Heading and field, one column each.
QList<PagedTableModel::Column> goodsColumns(const QList<std::pair<const char*, const char*>>& headingAndField);

}
