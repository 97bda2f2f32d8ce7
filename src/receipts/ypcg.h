#pragma once
// ypcg 商品采购: the goods catalogue and the goods whose stock has fallen below
// their safety stock, for buying.
#include "platform/ui/WorkWindow.h"
#include <QStringList>
#include <QVariantList>

class PagedTableModel;
class QTableView;

namespace receipts {

class Ypcg : public WorkWindow {
    Q_OBJECT
public:
    explicit Ypcg(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("ypcg"); }
    PagedTableModel* model() const { return m_model; }
    bool shortOnly() const { return m_shortOnly; }
    void done(int result) override;

    // The goods as the window shows them, in the export's eight columns.
    static const QStringList& exportFields();
    QList<QVariantList> exportRows() const;

private:
    void showShort();
    void browseShort();
    void previewShort();
    void exportSheet();

    QTableView* m_grid = nullptr; // grdYpb
    PagedTableModel* m_model = nullptr;
    bool m_shortOnly = false;
};

}
