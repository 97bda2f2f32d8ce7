#pragma once
// ckck 调拨窗口: goods issued from a storehouse to a department. Fifteen entry
// rows a screen, each with its batch chosen (BatchChoice) and a unit combo for a
// small unit; each save posts the screen, and the answer Yes to the completion
// question writes the header, so one allocation may span several screens.
#include "allocation/AllocationPosting.h"
#include "data/DocumentNumbers.h"
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include <QVariantMap>
#include <array>
#include <memory>
#include <optional>

class CodeCombo;
class EntryRow;
class EntryRows;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class ScreenFlow;

namespace allocation {

class CkckQuickEntry;

class Ckck : public WorkWindow {
    Q_OBJECT
public:
    explicit Ckck(QWidget* parent = nullptr);
    ~Ckck() override;
    static QString codeName() { return QStringLiteral("ckck"); }
    static constexpr int kRows = 15;

    EntryRows& rows() const { return *m_rows; }
    QString number() const;

    // For the quick entry beside the rows (pinyin boxes, goods grid): the room it
    // goes into, and the fill of a row from a goods row (ypb fields) with its
    // batch chosen; the caller refreshes the totals and enables the save.
    QVBoxLayout* quickEntryRoom() const { return m_quickEntry; }
    void fillRow(EntryRow& row, const QVariantMap& goods);
    // The row empty as a whole: boxes, unit and chosen batch.
    void emptyRow(EntryRow& row);
    // Screen total Text7, document total Text8 and the hidden purchase total Text141.
    void recompute();
    void enableSave() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void connectRows();
    void loadWindow();

    void codeEdited(EntryRow& row);
    void lookup(EntryRow& row);
    void chooseBatch(EntryRow& row);
    void quantityEntered(EntryRow& row);
    void quantityEdited(EntryRow& row);
    std::optional<QString> batchShortage(const EntryRow& row, const Decimal& quantity) const;
    void deleteRow(EntryRow& row);
    QComboBox* unitCombo(const EntryRow& row) const;

    void save();
    bool saveChecks();
    bool screenEmpty() const;
    bool postScreen();
    bool complete();
    void completed();

    void print();
    void clearFilters();

    AllocationPosting m_posting;
    std::optional<data::DocumentNumber> m_number;
    std::unique_ptr<EntryRows> m_rows;
    std::unique_ptr<ScreenFlow> m_flow;
    std::unique_ptr<CkckQuickEntry> m_quick;
    // Per row: the batch row chosen for it, which its line lowers.
    std::array<qint64, kRows + 1> m_batchRow {};
    QDate m_day;
    Decimal m_screenSum, m_docSum, m_purchaseSum;

    QLineEdit* m_numberBox = nullptr;  // Text2
    QLineEdit* m_date = nullptr;       // Text1
    QLineEdit* m_clerk = nullptr;      // Text3
    CodeCombo* m_store = nullptr;      // Combo4
    CodeCombo* m_department = nullptr; // Combo3
    CodeCombo* m_requester = nullptr;  // Combo1
    CodeCombo* m_keeper = nullptr;     // Combo2
    QLineEdit* m_screenTotal = nullptr;   // Text7
    QLineEdit* m_docTotal = nullptr;      // Text8
    QLineEdit* m_purchaseTotal = nullptr; // Text141
    QSpinBox* m_pages = nullptr;       // Spinner2
    QPushButton* m_save = nullptr;     // Command1
    QPushButton* m_print = nullptr;    // Command4
    QPushButton* m_exit = nullptr;     // Command34
    QVBoxLayout* m_quickEntry = nullptr;
};

}
