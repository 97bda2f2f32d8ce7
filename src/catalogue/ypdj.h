#pragma once
// ypdj 商品定价窗口: prices the goods and brings their stock in line with their
// batches. Writes happen only in the pricing state; its save writes the goods
// row and the batch row together or neither.
#include "catalogue/GoodsRecord.h"
#include <memory>
#include <optional>

class PagedTableModel;
class QTableView;
class RowBuffer;

namespace catalogue {

class PriceTyping;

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
    void priceOpened();
    void priceTyped(const std::optional<Decimal>& price);
    void priceClosed();
    void cellEntered(const QModelIndex& current, const QModelIndex& previous);
    void stockFromBatches();
    void search();
    void resetSearch();
    bool checked();

    PagedTableModel* m_batches = nullptr;
    QTableView* m_grid = nullptr;
    std::unique_ptr<RowBuffer> m_batch;
    PriceTyping* m_priceTyping = nullptr;
    // While a price cell is edited: 最近进价 as the editor found it, and whether the
    // cell has taken the typed price. A price it does not take puts 最近进价 back.
    std::optional<Decimal> m_priceBefore;
    bool m_priceTaken = false;
    QList<class CodeCombo*> m_searchLists;
};

}
