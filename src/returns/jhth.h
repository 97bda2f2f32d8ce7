#pragma once
// jhth 进货退货: goods sent back to a supplier, taken from the lines of the
// receipt they came with (typed code or the receipt-line grid) into fifteen
// entry rows, and posted in one go out of stock.
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include "returns/SupplierReturnPosting.h"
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

class Jhth : public WorkWindow {
    Q_OBJECT
public:
    explicit Jhth(QWidget* parent = nullptr);
    ~Jhth() override;
    static QString codeName() { return QStringLiteral("jhth"); }

    EntryRows& rows() const { return *m_rows; }
    QString number() const;
    void done(int result) override;

    // The price as the row shows it: seven characters, two decimals while they fit.
    static QString priceText(const Decimal& price);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void connectRows();
    void loadWindow();

    void copyChoice();
    void pickReceipt();
    void receiptLeft();

    void lookup(EntryRow& row);
    void quantityEdited(EntryRow& row);
    void deleteRow(EntryRow& row);
    void gridPick(int gridRow);
    bool fill(EntryRow& row, const ReceiptLine& line);
    void emptyRow(EntryRow& row);
    void recompute();
    void showTotals(const Decimal& purchase, const Decimal& sale);

    void save();
    void print();
    void clearFilters();

    SupplierReturnPosting m_posting;
    std::unique_ptr<EntryRows> m_rows;
    QDate m_date;

    QLineEdit* m_numberBox = nullptr;   // Text1 退库单号
    QLineEdit* m_dateBox = nullptr;     // Text2 退货日期
    QLineEdit* m_receipt = nullptr;     // Text3 原入库号
    QPushButton* m_pick = nullptr;      // Command1 "..."
    CodeCombo* m_store = nullptr;       // Combo1 退货库
    CodeCombo* m_buyer = nullptr;       // Combo2 原采购员
    CodeCombo* m_keeper = nullptr;      // Combo3 保管员
    CodeCombo* m_supplier = nullptr;    // Combo4 退回单位
    QLineEdit* m_clerk = nullptr;       // Text4, hidden
    QLineEdit* m_total = nullptr;       // Text5 退货金额
    QLineEdit* m_saleTotal = nullptr;   // Text6, hidden
    QLabel* m_quantityHeading = nullptr; // Label6
    QTableView* m_grid = nullptr;       // grdYprk
    PagedTableModel* m_lines = nullptr;
    QPushButton* m_save = nullptr;      // Command2 确定
    QPushButton* m_printButton = nullptr; // Command3 打印预览
};

}
