#pragma once
// kccs 库存查询: the goods table in one read-only grid, and nothing else.
#include "platform/ui/WorkWindow.h"

class DataGrid;
class PagedTableModel;

namespace statistics {

class Kccs : public WorkWindow {
    Q_OBJECT
public:
    explicit Kccs(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("kccs"); }
    PagedTableModel* model() const { return m_model; }

private:
    DataGrid* m_grid = nullptr; // Grid1
    PagedTableModel* m_model = nullptr;
};

}
