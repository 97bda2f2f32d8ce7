#pragma once
// yktk 调出部门退货: goods a department gives back, taken from the lines of the
// allocation they came with (typed code or the allocation-line grid) into
// fourteen entry rows, and posted in one go back into stock.
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include "returns/DeptReturnPosting.h"
#include <QDate>
#include <memory>

class CodeCombo;
class EntryRow;
class EntryRows;
class PagedTableModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace returns {

class Yktk : public WorkWindow {
    Q_OBJECT
public:
    explicit Yktk(QWidget* parent = nullptr);
    ~Yktk() override;
    static QString codeName() { return QStringLiteral("yktk"); }

    EntryRows& rows() const { return *m_rows; }
    QString number() const;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void connectRows();
    void loadWindow();

    void copyChoice();
    void pickAllocation();
    void allocationLeft();

    void lookup(EntryRow& row);
    void quantityEdited(EntryRow& row);
    void clearRow(EntryRow& row);
    void gridPick(int gridRow);
    void fill(EntryRow& row, const AllocationLine& line);
    void emptyRow(EntryRow& row);
    void recompute();

    void save();
    void print();
    void clearFilters();

    DeptReturnPosting m_posting;
    std::unique_ptr<EntryRows> m_rows;
    QDate m_date;

    QLineEdit* m_dateBox = nullptr;     // Text1 退货日期
    QLineEdit* m_numberBox = nullptr;   // Text2 退货单号
    QLineEdit* m_total = nullptr;       // Text7 退货额
    QLineEdit* m_purchaseTotal = nullptr; // Text13, hidden
    QLineEdit* m_allocation = nullptr;  // Text12 原调拨号
    QPushButton* m_pick = nullptr;      // Command2 "..."
    CodeCombo* m_requester = nullptr;   // Combo3 原领货人
    CodeCombo* m_store = nullptr;       // Combo2 库别
    CodeCombo* m_department = nullptr;  // Combo4 调出部门
    CodeCombo* m_keeper = nullptr;      // Combo1 保管员
    QLineEdit* m_clerk = nullptr;       // Text5 录单员
    QLabel* m_quantityHeading = nullptr; // lbl数量
    QTableView* m_grid = nullptr;       // grdCkmx
    PagedTableModel* m_lines = nullptr;
    QPushButton* m_save = nullptr;      // Command1 确定
    QPushButton* m_printButton = nullptr; // Command3 打印预览
};

}
