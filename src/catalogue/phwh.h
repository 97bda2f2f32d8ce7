#pragma once
// phwh 商品批号为零删除窗口: finds the batches at quantity 0 or below and deletes
// them, one at a time or every batch at 0; holds the batch table alone meanwhile.
#include "platform/db/TableUse.h"
#include "platform/ui/WorkWindow.h"
#include <memory>

class PagedTableModel;
class QTableView;

namespace catalogue {

inline const char* kBatchesInUse = "商品批号表正被其他用户使用，请等其他用户退出后再打开本窗口！";

class Phwh : public WorkWindow {
    Q_OBJECT
public:
    explicit Phwh(QWidget* parent = nullptr);
    ~Phwh() override;
    int exec() override;
    PagedTableModel* rows() const { return m_rows; }

protected:
    void done(int result) override;

private:
    void removeCurrent();
    void removeZeros();

    std::unique_ptr<TableUse> m_use;
    PagedTableModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
};

}
