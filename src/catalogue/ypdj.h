#pragma once
// ypdj 商品定价窗口: prices the goods and brings their stock in line with their
// batches. Writes happen only in the pricing state; its save writes the goods
// row and the batch row together or neither.
#include "catalogue/GoodsRecord.h"
#include <memory>

class PagedTableModel;
class QTableView;
class RowBuffer;

namespace catalogue {

class Ypdj : public GoodsRecord {
    Q_OBJECT
public:
    explicit Ypdj(QWidget* parent = nullptr);
    ~Ypdj() override;
    PagedTableModel* batches() const { return m_batches; }

protected:
    void setEditing(bool editing) override;
    bool commitAll() override;
    void removeMore(const QString& code) override;
    void discardMore() override;
    void shownChanged() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString goodsText(const QString& field) const;
    bool holdBatch(qint64 recno, const QString& field, const QVariant& value);
    bool commitBatch();
    bool leaveBatch();
    void cellEntered(const QModelIndex& current, const QModelIndex& previous);
    void stockFromBatches();
    void search();
    void resetSearch();
    bool checked();

    PagedTableModel* m_batches = nullptr;
    QTableView* m_grid = nullptr;
    std::unique_ptr<RowBuffer> m_batch;
    QList<class CodeCombo*> m_searchLists;
};

}
