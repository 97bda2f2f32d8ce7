#pragma once
// The loss and overage windows (bsyp 报损窗口, byyp 报溢窗口): one window
// configured twice. A header, 14 entry rows filled by code or by the goods
// pick-list, one posting per window (确定), then any number of previews.
#include "adjustments/AdjustmentKind.h"
#include "adjustments/AdjustmentPosting.h"
#include "catalogue/GoodsLookup.h"
#include "platform/ui/WorkWindow.h"
#include <QVariantMap>
#include <memory>
#include <optional>

class CodeCombo;
class EntryRow;
class EntryRows;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace adjustments {

class AdjustmentWindow : public WorkWindow {
    Q_OBJECT
public:
    AdjustmentWindow(const AdjustmentKind& kind, QWidget* parent = nullptr);
    ~AdjustmentWindow() override;

    const AdjustmentKind& kind() const { return m_kind; }
    EntryRows& rows() const { return *m_rows; }
    QString number() const;
    // The hidden document totals: Σ of the rows' amounts.
    Decimal purchaseTotal() const { return m_purchaseTotal; }
    Decimal saleTotal() const { return m_saleTotal; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void connectRows();
    void loadWindow();

    void lookup(EntryRow& row);
    void fill(EntryRow& row, const QVariantMap& source, const catalogue::RowFill& mapping);
    void emptyRow(EntryRow& row);
    void quantityEdited(EntryRow& row);
    void recompute();
    void pick(EntryRow& row);
    void pickLeft();

    void save();
    void print();
    void clearFilters();

    const AdjustmentKind& m_kind;
    AdjustmentPosting m_posting;
    std::optional<QString> m_number;
    std::unique_ptr<EntryRows> m_rows;
    Decimal m_purchaseTotal, m_saleTotal;

    QLineEdit* m_numberBox = nullptr; // Text1
    QLineEdit* m_date = nullptr;      // Text2
    QLineEdit* m_note = nullptr;      // Text3
    QLineEdit* m_clerk = nullptr;     // Text4
    CodeCombo* m_store = nullptr;     // Combo1
    CodeCombo* m_keeper = nullptr;    // Combo2
    QPushButton* m_save = nullptr;    // Command1
    QPushButton* m_print = nullptr;   // Command2
    QPushButton* m_exit = nullptr;    // Command3
    QDate m_today;
};

}
