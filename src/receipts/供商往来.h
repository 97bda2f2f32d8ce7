#pragma once
// 供商往来 供应商往来窗口: the supplier ledger, all of it or one supplier's rows.
#include "platform/ui/WorkWindow.h"

class PagedTableModel;
class QComboBox;
class QTableView;

namespace receipts {

class Gswl : public WorkWindow {
    Q_OBJECT
public:
    explicit Gswl(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("供商往来"); }
    PagedTableModel* model() const { return m_model; }
    void done(int result) override;

private:
    void choose(int index);

    QComboBox* m_suppliers = nullptr; // Combo1
    QTableView* m_grid = nullptr;     // grd供商往来
    PagedTableModel* m_model = nullptr;
};

}
