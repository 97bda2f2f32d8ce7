#pragma once
// xzyp 选择商品: a pick-list at batch level. The goods hang in a tree under their
// major class; clicking goods shows them with their batches, clicking a batch
// hands goods and batch back through the exchange variables.
#include "catalogue/GoodsUse.h"
#include "platform/ui/WorkWindow.h"
#include <QHash>

class QLineEdit;
class PagedTableModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace catalogue {

class Xzyp : public WorkWindow {
    Q_OBJECT
public:
    explicit Xzyp(QWidget* parent = nullptr);
    int exec() override;
    QTreeWidget* tree() const { return m_tree; }
    // The key of a node ("_", "_2", "_2_123").
    static QString keyOf(const QTreeWidgetItem* node);

protected:
    void done(int result) override;

private:
    void build();
    void nodeClicked(QTreeWidgetItem* node);
    void showGoods(qint64 recno);
    void picked(int row);

    GoodsUse m_use {TableUse::Mode::Shared};
    QTreeWidget* m_tree = nullptr;
    QTableView* m_grid = nullptr;
    PagedTableModel* m_batches = nullptr;
    QHash<QString, QLineEdit*> m_boxes;
    qint64 m_recno = -1;
};

}
