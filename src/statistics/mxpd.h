#pragma once
// mxpd 按具体时段查具体商品进销明细及库存窗口: one goods item, chosen by code or
// by name, with its receipt and allocation lines of a period, in three grids
// narrowed by filters on the shared tables; each grid exported as a spreadsheet.
#include "platform/ui/WorkWindow.h"
#include <QStringList>

class DataGrid;
class PagedTableModel;
class QComboBox;
class QLineEdit;

namespace statistics {

class PeriodSelector;

class Mxpd : public WorkWindow {
    Q_OBJECT
public:
    explicit Mxpd(QWidget* parent = nullptr);
    ~Mxpd() override;
    static QString codeName() { return QStringLiteral("mxpd"); }
    PagedTableModel* goodsModel() const { return m_goods; }
    PagedTableModel* receiptModel() const { return m_receipts; }
    PagedTableModel* allocationModel() const { return m_allocations; }

    void done(int result) override;

private:
    void lookUpCode();
    void codeChosen(int row);
    void nameChosen(int row);
    void query();
    void reset();
    void refreshGrids();
    void exportLines(const QString& table, const QStringList& fields, const QString& suffix);

    PeriodSelector* m_period = nullptr;
    QLineEdit* m_code = nullptr;       // Text3
    QLineEdit* m_name = nullptr;       // Text4
    QComboBox* m_codeList = nullptr;   // Combo1
    QComboBox* m_nameList = nullptr;   // Combo2
    PagedTableModel* m_goods = nullptr;       // Grid1
    PagedTableModel* m_receipts = nullptr;    // Grid2
    PagedTableModel* m_allocations = nullptr; // Grid3
    QList<DataGrid*> m_grids;
    QStringList m_codes; // of the code list's entries
    QStringList m_names; // of the name list's entries
};

}
