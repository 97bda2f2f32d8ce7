#pragma once
// cgrk 进货入库: goods received from a supplier. Fifteen entry rows a screen; each
// save posts the screen, and the answer Yes to the completion question writes the
// header and charges the supplier, so one receipt may span several screens.
#include "data/DocumentNumbers.h"
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include "receipts/ReceiptPosting.h"
#include <QVariantMap>
#include <memory>
#include <optional>

namespace catalogue {
class QuickEntry;
}
class CodeCombo;
class ScreenFlow;
class EntryRow;
class EntryRows;
class PagedTableModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace receipts {

// What sets the two receipt windows apart: cgrk prices by the chosen markup and
// wants a goods category; djrk fixes the markup at 1.00, takes a batch and dates
// per row and goods of any category.
struct ReceiptVariant {
    QString code, caption;
    std::optional<QString> fixedMarkup;  // shown in the disabled markup box
    bool categoryRequired = true;        // posting, pick, grid and their category test
    bool batchBoxes = false;             // batch, expiry and production date shown per row
    bool gridNeedsHeader = true;         // the grid's fill first wants storehouse and markup
    bool storeBeforeFirstLookup = false; // row 1's code look-up first wants a storehouse
    bool rowTwoByBeginning = false;      // row 2 also finds goods by the beginning of their code
    bool staffRequired = true;           // buyer, keeper and supplier lists at the save
    bool keepsRowDetails = false;        // a deleted or posted row keeps alias, maker and approval
    bool pickRefusalKeepsFocus = false;  // a pick refused under an empty row leaves the focus on its button
    bool pinyinReadsAfresh = true;       // the pinyin narrowing follows the box's text; false: holds its last text
    QString background;                  // the window's picture under the program folder; empty: none
    QString dateCaption, supplierCodeCaption, supplierNameCaption, screenTotalCaption, printCaption;
    QString entryHint;                   // beside the pinyin box; empty: none
    QString noRowsText, noQuantityBefore, noQuantityAfter, doneText;

    static ReceiptVariant purchase();
};

class Cgrk : public WorkWindow {
    Q_OBJECT
public:
    explicit Cgrk(QWidget* parent = nullptr);
    Cgrk(const ReceiptVariant& variant, QWidget* parent);
    ~Cgrk() override;
    static QString codeName() { return QStringLiteral("cgrk"); }

    EntryRows& rows() const { return *m_rows; }
    QString number() const;

    void done(int result) override;

private:
    void build();
    void connectRows();
    void loadWindow();

    // Rows.
    void lookup(EntryRow& row);
    void quantityEdited(EntryRow& row);
    void priceEdited(EntryRow& row);
    void deleteRow(EntryRow& row);
    void clearGoods(EntryRow& row);
    void emptyRow(EntryRow& row);
    void recompute();
    void pick(EntryRow& row);
    void pickLeft();
    // Of another category: the message (and for acceptCategory the row's delete).
    bool ofDocumentCategory(const QString& goodsCategory);
    bool acceptCategory(EntryRow& row, const QString& goodsCategory);

    // Header and pinyin box.
    void supplierChosen(int index);
    void supplierCleared();
    Decimal markup() const;
    bool markupChosen() const;
    // The pinyin box's narrowing and the goods grid's fill ask these first.
    bool mayNarrow() const;
    bool mayPick() const;

    void openNewGoods();
    void newGoodsAfterClick();

    bool saveChecks();
    bool postScreen();
    bool complete();
    void completed();
    bool screenEmpty() const;
    void print();
    bool previewReceipt(const QString& number);
    void clearFilters();

    ReceiptVariant m_variant;
    ReceiptPosting m_posting;
    std::optional<data::DocumentNumber> m_number;
    std::unique_ptr<EntryRows> m_rows;
    std::unique_ptr<ScreenFlow> m_flow;
    QString m_supplierCode; // the entry chosen in Combo21

    QLineEdit* m_numberBox = nullptr;   // Text2
    QDateEdit* m_date = nullptr;        // Text1
    CodeCombo* m_store = nullptr;       // Combo1
    CodeCombo* m_markup = nullptr;      // Combo19
    CodeCombo* m_categoryList = nullptr; // Combo20
    QLineEdit* m_category = nullptr;    // Text187
    CodeCombo* m_buyer = nullptr;       // Combo2
    CodeCombo* m_keeper = nullptr;      // Combo3
    CodeCombo* m_supplier = nullptr;    // Combo21
    QLineEdit* m_supplierName = nullptr; // Text249
    QLineEdit* m_supplierBalance = nullptr; // Text250
    QLineEdit* m_payment = nullptr;     // Text248
    QLineEdit* m_screenTotal = nullptr; // Text129
    QLineEdit* m_docTotal = nullptr;    // Text120
    QLineEdit* m_saleTotal = nullptr;   // Text186
    QSpinBox* m_rowMarker = nullptr;    // Spinner1
    QSpinBox* m_pages = nullptr;        // Spinner2
    QLineEdit* m_pinyin = nullptr;      // Text6
    QTableView* m_grid = nullptr;       // grdYpb
    catalogue::QuickEntry* m_quick = nullptr;
    PagedTableModel* m_goods = nullptr; // the quick entry's grid model
    QLabel* m_priceHeading = nullptr;   // Label6
    QPushButton* m_save = nullptr;      // Command1
    QPushButton* m_print = nullptr;     // Command2
    QPushButton* m_newGoods = nullptr;  // Command3
    QPushButton* m_exit = nullptr;      // Command22
    Decimal m_screenSum, m_docSum, m_saleSum;
};

}
