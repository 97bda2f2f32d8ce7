/*
 * Runs the entry window in which goods are issued row by row, posted to the database and finally
 * printed. A row is filled from a typed code, the pick-list or the quick entry, each fill then
 * chooses a batch, and the batch's record number is kept in m_batchRow beside the row. Edits end
 * in recompute(), which adds the rows on screen to what is already posted under m_number. A save
 * runs through ScreenFlow, which is handed the checks, the posting, the completion question and
 * the completion as callbacks. The document number has to be opened before anything is posted, and
 * printing is enabled only once the document is completed.
 */
#include "allocation/ckck.h"
#include "allocation/BatchChoice.h"
#include "allocation/CkckQuickEntry.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsLookup.h"
#include "catalogue/RowPick.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocumentRefusal.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "platform/ui/ScreenFlow.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace allocation {

namespace {
const char* kRowAboveEmpty = "上行未录入数据,请先录上行,本系统要求顺序录入!";
const char* kNotInStock = "库存没有该品，请查明原因或重新录入";
const char* kDeleted = "删除后本行要求不为空,如有增加药品请重新选择否则要将最后一行药品删除并录在本行!";
// The shortage warning is joined from this opening, the remaining stock ten characters wide, the
// unit name and one of the two pieces of advice below.
const char* kShortBatch = "该品该批号库存数量不足，库存数量仅余";
const char* kNextRowGoods = "请在下一行再录入该品后将批号改成有库存的批号";
const char* kNextRowDrug = "请在下一行再录入药品后将批号改成有库存的批号";
const char* kPickRowAboveEmpty = "上行未录入数据,请先录上行,本系统要求顺序录入,不能放空上行录下行!";
const char* kNoGoodsToSwitch = "本行还没有录入商品，不能切换单位！";
const char* kNoFactor = "该商品的大小包装倍数为零，不能按小单位出库！";
const char* kFirstRowEmpty = "你还没录入商品或数量，不能进行出库操作！";
const char* kComplete = "如本批调拨全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!";
const char* kCompleted = "该笔业务录入成功";
const char* kPrinted = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。";

// Row buttons as high as the row's boxes.
const QString kRowButton = QStringLiteral("QPushButton { min-height: 0px; padding: 0px 2px; }");

// The tables whose shared filters this window clears after a completion; done() also hands the
// list to DocumentWindow::close.
const QStringList kFilteredTables {QStringLiteral("ckzb"), QStringLiteral("ckmx"), QStringLiteral("ypb"), QStringLiteral("yphb")};

// The texts above are plain UTF-8 bytes, so they have to be decoded here before Qt can show them.
void hint(const char* text)
{
    Messages::hint(QString::fromUtf8(text));
}

// The category boxes of the rows follow no rule.
constexpr std::array<int, Ckck::kRows> kCategoryBox {4, 5, 6, 9, 10, 11, 12, 14, 151, 212, 213, 214, 215, 216, 217};

// Gives the control name for a column key in row k, counted from 1. The numbering has jumps
// because names such as Text7, Text8, Text141, Command4 and Command34 belong to controls outside
// the rows, so a formula must not be smoothed out without checking for a clash.
QString boxName(int k, const QString& key)
{
    // Each row takes seven consecutive numbers for its visible boxes: row 1 has Text15 to Text21,
    // row 2 starts at 22, and row 15 ends at Text119. The quantity of row 2 is therefore 22 + 5,
    // Text27.
    const int c = 15 + 7 * (k - 1);
    // The position in this list is the offset within the row, so reordering it renames the boxes.
    static const QStringList visible {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("spec"),
                                      QStringLiteral("unit"), QStringLiteral("sale"), QStringLiteral("quantity"),
                                      QStringLiteral("amount")};
    if (const qsizetype i = visible.indexOf(key); i >= 0)
        return QStringLiteral("Text%1").arg(c + int(i));
    // Hidden boxes and buttons have their own series. The purchase price runs from Text120 to
    // Text134 with rows 7 and 8 exchanged (127 and 126), and the purchase amount goes from Text140
    // in row 6 to Text142 in row 7, leaving out the purchase total Text141. The delete buttons are
    // Command2 and Command3, then Command6 onwards, which steps over the print button Command4.
    int n = 0;
    if (key == QLatin1String("purchase")) n = k == 7 ? 127 : k == 8 ? 126 : 119 + k;
    else if (key == QLatin1String("purchaseAmount")) n = k <= 6 ? 134 + k : 135 + k;
    else if (key == QLatin1String("category")) n = kCategoryBox[size_t(k - 1)];
    else if (key == QLatin1String("batch")) n = 151 + k;
    else if (key == QLatin1String("factor")) n = 166 + k;
    else if (key == QLatin1String("content")) n = 181 + k;
    else if (key == QLatin1String("expiry")) n = 196 + k;
    else if (key == QLatin1String("pinyin")) n = 217 + k;
    else if (key == QLatin1String("maker")) n = 232 + k;
    else if (key == QLatin1String("approval")) n = 248 + k;
    else if (key == QLatin1String("unitCombo")) return QStringLiteral("Combo%1").arg(5 + k);
    else if (key == QLatin1String("pick")) return QStringLiteral("Command%1").arg(18 + k);
    else if (key == QLatin1String("delete")) return QStringLiteral("Command%1").arg(k == 1 ? 2 : k == 2 ? 3 : k + 3);
    // A key without a branch above ends here as Text0, the same name in every row, so a new column
    // needs its own branch.
    return QStringLiteral("Text%1").arg(n);
}

// Only the code and the quantity can be typed. The hidden columns carry values that come with the
// goods or the batch, and postScreen() reads them back from the row, so a column dropped here is
// also lost to the posted line.
QList<EntryColumn> columns()
{
    const auto text = [](const char* key, bool shown = true, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, shown, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, 2, false};
    };
    return {text("code", true, true),
            text("name"),
            text("spec"),
            text("unit"),
            number("sale", true, false, 6),
            number("quantity", true, true, 5),
            number("amount", true, false, 6),
            number("purchase", false, false, 5),
            number("purchaseAmount", false, false, 4),
            text("category", false),
            text("batch", false),
            number("factor", false, false, 4),
            text("content", false),
            EntryColumn {QStringLiteral("expiry"), EntryKind::Date, false, false, 0, 0, false},
            text("pinyin", false),
            text("maker", false),
            text("approval", false)};
}

// Row column ← goods field, for a fill from the goods master (the code box keeps the code as typed).
const QList<QPair<QString, QString>> kGoodsFill {
    {QStringLiteral("name"), QStringLiteral("ypmc")},
    {QStringLiteral("spec"), QStringLiteral("ypgg")},       {QStringLiteral("unit"), QStringLiteral("ypdw")},
    {QStringLiteral("sale"), QStringLiteral("xsj")},        {QStringLiteral("purchase"), QStringLiteral("gjdj")},
    {QStringLiteral("factor"), QStringLiteral("dxbs")},     {QStringLiteral("content"), QStringLiteral("yphl")},
    {QStringLiteral("pinyin"), QStringLiteral("yppy")},     {QStringLiteral("category"), QStringLiteral("yplb")},
    {QStringLiteral("maker"), QStringLiteral("cs")},        {QStringLiteral("approval"), QStringLiteral("pzwh")}};

// Row column ← exchange variable, for a pick confirmed in xyck.
const QList<QPair<QString, QString>> kPickFill {
    {QStringLiteral("code"), QStringLiteral("bh")},     {QStringLiteral("name"), QStringLiteral("mc")},
    {QStringLiteral("spec"), QStringLiteral("gg")},     {QStringLiteral("unit"), QStringLiteral("dw")},
    {QStringLiteral("sale"), QStringLiteral("jg")},     {QStringLiteral("purchase"), QStringLiteral("jj")},
    {QStringLiteral("factor"), QStringLiteral("bl")},   {QStringLiteral("content"), QStringLiteral("hl")},
    {QStringLiteral("pinyin"), QStringLiteral("py")},   {QStringLiteral("category"), QStringLiteral("lb")},
    {QStringLiteral("maker"), QStringLiteral("qy")},    {QStringLiteral("approval"), QStringLiteral("pzh")}};

// The same goods again keep the row's unit, prices and amounts; other goods start afresh.
GoodsRule goodsRule()
{
    return {QStringLiteral("ypbh"),
            {QStringLiteral("unit"), QStringLiteral("sale"), QStringLiteral("purchase"), QStringLiteral("factor"),
             QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("purchaseAmount")},
            {QStringLiteral("batch"), QStringLiteral("expiry")},
            {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("purchaseAmount")}};
}

// What a code box emptied by hand takes with it.
const QStringList kHeldKeys {QStringLiteral("name"), QStringLiteral("quantity"), QStringLiteral("sale"),
                             QStringLiteral("amount"), QStringLiteral("purchase")};

// A batch stock as the warning words it: a whole number right-aligned in ten characters.
QString wholeIn10(const Decimal& v)
{
    // The width only pads and never cuts: a stock of 7 becomes nine blanks and the digit, while a
    // number longer than ten characters is shown in full.
    return QStringLiteral("%1").arg(v.rounded(0).toString(0), 10);
}
}

// The order matters: build() creates the rows and buttons that connectRows() connects, and
// loadWindow() fills combos and totals that must exist by then.
Ckck::Ckck(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("调拨窗口"), parent)
    , m_posting(Database::shared())
{
    DocumentWindow::setFrame(this, QStringLiteral("pic/bg9.gif"));
    build();
    connectRows();
    load([this] { loadWindow(); });
    DocumentWindow::openIn(m_store);
}

// Defined here and not in the header, because the unique_ptr members hold types that the header
// only declares, and deleting them needs the complete types.
Ckck::~Ckck() = default;

QString Ckck::number() const
{
    // Returns what the number box shows, not m_number, which may hold no number at all.
    return m_numberBox->text();
}

void Ckck::build()
{
    m_rows = std::make_unique<EntryRows>(this, columns(), QStringList {QStringLiteral("delete"), QStringLiteral("pick")},
                                         kRows, boxName);
    m_rows->setGoodsRule(goodsRule());
    // The units are listed when the window loads.
    m_rows->addUnitSwitch({QStringLiteral("unitCombo"), QStringLiteral("unit"), QStringLiteral("factor"),
                           {QStringLiteral("sale"), QStringLiteral("purchase")},
                           {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("purchaseAmount")},
                           QString::fromUtf8(kNoGoodsToSwitch), QString::fromUtf8(kNoFactor),
                           [](const QString& t) { Messages::hint(t); },
                           [this](EntryRow& r) {
                               // The unit combo carries the window error handling, in its own words.
                               ErrorConvention::guarded(this, QString::fromUtf8(ErrorConvention::kFoundText), [this, &r] {
                                   // After a change of unit the totals are worked out afresh, and
                                   // the focus moves to the quantity, which has to be entered in
                                   // the new unit.
                                   recompute();
                                   r.box(QStringLiteral("quantity"))->setFocus();
                               });
                           },
                           false, AllocationPosting::pricePlaces()},
                          {});
    // The order of these arguments is the contract with ScreenFlow. The checks, the posting and
    // the completion report a refusal by returning false; screenEmpty() only answers a question
    // about the rows.
    m_flow = std::make_unique<ScreenFlow>(ScreenFlow::Steps {
        [this] { return saveChecks(); }, [this] { return postScreen(); }, [this] { return screenEmpty(); },
        {QString::fromUtf8(kComplete), QStringLiteral("提示"), 1}, [this] { return complete(); }, [this] { completed(); }});

    const auto label = [this](const QString& caption) { return new QLabel(caption, this); };
    const auto readOnly = [this](const char* name, int width) {
        auto* box = named<QLineEdit>(this, name);
        box->setReadOnly(true);
        // Click focus keeps these boxes out of the Tab order while their text can still be
        // selected and copied.
        box->setFocusPolicy(Qt::ClickFocus);
        box->setFixedWidth(width);
        return box;
    };
    m_numberBox = readOnly("Text2", 110);
    m_date = readOnly("Text1", 80);
    m_clerk = readOnly("Text3", 80);
    m_clerk->setVisible(false);
    const auto combo = [this](const char* name, int width) {
        auto* c = named<CodeCombo>(this, name);
        c->setFixedWidth(width);
        return c;
    };
    m_store = combo("Combo4", 110);
    m_department = combo("Combo3", 130);
    m_requester = combo("Combo1", 100);
    m_keeper = combo("Combo2", 100);
    m_pages = named<QSpinBox>(this, "Spinner2");
    m_pages->setRange(0, 100);
    m_pages->setValue(0);
    // The spinner is never shown, yet complete() stores its value as the page count, so it has to
    // exist and start at 0.
    m_pages->setVisible(false);

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    using Labelled = QList<QPair<QString, QWidget*>>;
    // Captions go into the even grid columns and their controls into the odd ones. Four pairs fill
    // columns 0 to 7, which is why the stretch below is given to column 8.
    const auto headerLine = [&](int line, const Labelled& boxes) {
        int c = 0;
        for (const auto& [caption, w] : boxes) {
            header->addWidget(label(caption), line, c++, Qt::AlignRight);
            header->addWidget(w, line, c++);
        }
    };
    headerLine(0, {{QStringLiteral("出库号"), m_numberBox}, {QStringLiteral("出库日"), m_date},
                   {QStringLiteral("仓库库别"), m_store}, {QStringLiteral("领货单位"), m_department}});
    headerLine(1, {{QStringLiteral("请领人"), m_requester}, {QStringLiteral("保管员"), m_keeper}});
    header->setColumnStretch(8, 1);

    // Entry rows under their headings; hidden boxes have no place in the grid.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    const QList<QPair<QString, int>> shown {{QStringLiteral("code"), 104}, {QStringLiteral("name"), 132},
                                            {QStringLiteral("spec"), 70},  {QStringLiteral("unit"), 40},
                                            {QStringLiteral("sale"), 66},  {QStringLiteral("quantity"), 62},
                                            {QStringLiteral("amount"), 76}};
    const QStringList headings {QStringLiteral("扫描商品条码"), QStringLiteral("商品名称"), QStringLiteral("规  格"),
                                QStringLiteral("单 位"),        QStringLiteral("销售价"),   QStringLiteral("数 量"),
                                QStringLiteral("销  额")};
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* h = label(headings[i]);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, i);
    }
    // With seven shown columns, numbered 0 to 6, the delete button stands in column 7, the unit
    // combo in 8 and the pick button in 9.
    const int deleteColumn = int(shown.size()), comboColumn = deleteColumn + 1, pickColumn = deleteColumn + 2;
    QLabel* switchHeading = label(QStringLiteral("切换"));
    switchHeading->setAlignment(Qt::AlignCenter);
    grid->addWidget(switchHeading, 0, comboColumn);
    // A child widget outside any layout would appear in the window's top left corner when the
    // window is shown, so these labels are hidden at once.
    for (const char* hidden : {"生产批号", "有效期至"})
        label(QString::fromUtf8(hidden))->setVisible(false);
    QLabel* approvalHeading = named<QLabel>(this, "Label2", QStringLiteral("批准文号"));
    approvalHeading->setVisible(false);
    approvalHeading->setEnabled(false);
    const QIcon deleteIcon = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (EntryRow* r : m_rows->all()) {
        for (int i = 0; i < shown.size(); ++i) {
            EntryBox* b = r->box(shown[i].first);
            b->setFixedWidth(shown[i].second);
            b->setFixedHeight(21);
            grid->addWidget(b, r->number(), i);
        }
        EntryButton* del = r->button(QStringLiteral("delete"));
        del->setStyleSheet(kRowButton);
        del->setIcon(deleteIcon);
        del->setFixedSize(26, 21);
        grid->addWidget(del, r->number(), deleteColumn);
        QComboBox* unit = unitCombo(*r);
        unit->setFixedSize(58, 21);
        grid->addWidget(unit, r->number(), comboColumn);
        EntryButton* pick = r->button(QStringLiteral("pick"));
        pick->setStyleSheet(kRowButton);
        pick->setText(QStringLiteral("选商品"));
        pick->setFixedSize(58, 21);
        grid->addWidget(pick, r->number(), pickColumn);
        // Only a fill writes the approval number.
        EntryBox* approval = r->box(QStringLiteral("approval"));
        approval->setReadOnly(true);
        approval->setEnabled(false);
    }
    m_rows->row(1).button(QStringLiteral("delete"))->setToolTip(QStringLiteral("点击后会删除该商品信息。"));
    unitCombo(m_rows->row(1))->setToolTip(
        QStringLiteral("选择单位后本按钮变为不可用，如错选请点击左边删除按钮后即可变为真后再录入药品信息。"));

    m_screenTotal = readOnly("Text7", 110);
    m_docTotal = readOnly("Text8", 110);
    m_purchaseTotal = readOnly("Text141", 90);
    m_purchaseTotal->setVisible(false);
    for (QLineEdit* t : {m_screenTotal, m_docTotal, m_purchaseTotal})
        t->setAlignment(Qt::AlignRight);

    m_save = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    m_save->setToolTip(QStringLiteral("如要多单录入请在最后一单才录入收款金额"));
    m_print = named<QPushButton>(this, "Command4", QStringLiteral("打印（含进价）"));
    m_exit = named<QPushButton>(this, "Command34", QStringLiteral("退出"));
    for (QPushButton* b : {m_save, m_print, m_exit}) {
        // In a dialog, Enter pressed in an entry box would trigger an auto-default button;
        // switching that off keeps Enter from saving, printing or closing by accident.
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    // Stays disabled until completed() enables it.
    m_print->setEnabled(false);

    auto* totals = new QHBoxLayout;
    totals->addWidget(label(QStringLiteral("本单金额")));
    totals->addWidget(m_screenTotal);
    totals->addSpacing(12);
    totals->addWidget(label(QStringLiteral("至本单额")));
    totals->addWidget(m_docTotal);
    totals->addStretch();
    totals->addWidget(m_save);
    totals->addWidget(m_print);
    totals->addWidget(m_exit);

    // The pinyin boxes and the goods grid take their place beside the rows.
    m_quickEntry = new QVBoxLayout;
    m_quickEntry->setSpacing(4);
    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addSpacing(8);
    body->addLayout(m_quickEntry, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addLayout(body);
    layout->addLayout(totals);
    layout->addStretch();
    resize(1000, 530);
    // Built last because it receives this window, whose rows and layout room must already be there
    // for it to use.
    m_quick = std::make_unique<CkckQuickEntry>(*this);
}

void Ckck::connectRows()
{
    const catalogue::RowPick pick {QStringLiteral("xyck"), kPickFill, QString::fromUtf8(kPickRowAboveEmpty)};
    for (EntryRow* r : m_rows->all()) {
        // The handlers capture the row object itself, which m_rows owns, and not the loop pointer,
        // which is gone after the pass.
        EntryRow& row = *r;
        // Row 1 has no row above it, and codeEdited() would ask for row 0, so it is left out.
        if (row.number() > 1)
            on(row.box(QStringLiteral("code")), &QLineEdit::textEdited, [this, &row] { codeEdited(row); });
        on(row.box(QStringLiteral("code")), &EntryBox::left, [this, &row] { lookup(row); });
        // Entering a quantity box is noticed through eventFilter(), as the line edit has no signal
        // for gaining focus.
        row.box(QStringLiteral("quantity"))->installEventFilter(this);
        // textEdited reports typing only, so a quantity set by a fill or by emptying the row does
        // not start the stock warning.
        on(row.box(QStringLiteral("quantity")), &QLineEdit::textEdited, [this, &row] { quantityEdited(row); });
        onGuarded(row.button(QStringLiteral("delete")), &QPushButton::clicked, [this, &row] { deleteRow(row); });
        on(row.button(QStringLiteral("pick")), &QPushButton::clicked, [this, &row, pick] {
            // The pick-list sees every goods item: the narrowing ends as it opens and as it closes.
            const bool opens = row.number() == 1 || !m_rows->row(row.number() - 1).isFree();
            if (opens)
                m_quick->endNarrowing();
            pick.run(this, *m_rows, row, {}, [this](EntryRow& r, const QVariantMap& v) {
                // Unlike kGoodsFill, this list also writes the code box. The fill has to come
                // first because chooseBatch() looks up the batch by the code in the row.
                m_rows->fillGoods(r, v, kPickFill);
                chooseBatch(r);
                recompute();
            });
            if (opens)
                m_quick->endNarrowing();
            // The focus has gone to the quantity box, so the button has been left: the variables
            // go back but for the pinyin and approval number of the last pick.
            catalogue::RowPick::reset({QStringLiteral("bh"), QStringLiteral("mc"), QStringLiteral("gg"), QStringLiteral("dw"),
                                       QStringLiteral("hl"), QStringLiteral("lb"), QStringLiteral("qy")},
                                      {QStringLiteral("jg"), QStringLiteral("jj"), QStringLiteral("bl")});
        });
    }
    on(m_save, &QPushButton::clicked, [this] { save(); });
    on(m_print, &QPushButton::clicked, [this] { print(); });
    on(m_exit, &QPushButton::clicked, [this] { reject(); });
}

void Ckck::loadWindow()
{
    // The pick-list hands its choice over through these exchange variables, and kPickFill and the
    // reset after a pick name them, so they are declared before any row can be used.
    exchange().declare({"bh", "mc", "gg", "dw", "hl", "lb", "jj", "jg", "bl", "ph", "sj", "py", "qy", "pzh"});
    Database& db = Database::shared();
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_department->bind(db, QStringLiteral("ypkh"), {QStringLiteral("ypkh")});
    m_department->setQuickAdd([](const QString& typed) { return catalogue::codeRow(catalogue::kDepartments, typed); });
    m_department->setRunner([this](const std::function<void()>& f) { runUnguarded(f); });
    m_requester->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    // The combos start with no text, so that saveChecks() notices one the user has not filled in
    // instead of accepting a preset first entry.
    for (CodeCombo* c : {m_store, m_department, m_requester, m_keeper})
        c->setEditText(QString());
    QStringList units;
    db.each(QStringLiteral("SELECT ypdw FROM ypdw ORDER BY recno"), {}, [&](const Row& r) { units << r.text(0); });
    for (EntryRow* r : m_rows->all()) {
        unitCombo(*r)->addItems(units);
        // Adding items to an empty combo selects the first of them; -1 takes that back, so no row
        // starts with a unit chosen.
        unitCombo(*r)->setCurrentIndex(-1);
    }

    m_day = Clock::today();
    m_date->setText(text::formatDate(m_day));
    m_clerk->setText(appState().g_uid);
    // May come back empty when no number can be had. The window still opens then, but enableSave()
    // and saveChecks() keep anything from being posted. recompute() has to follow, since it asks
    // for the totals already posted under this number.
    m_number = m_posting.openNumber();
    DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_number, QString::fromUtf8(data::kNumbersUsedUp));
    recompute();
    m_quick->load();
}

void Ckck::done(int result)
{
    DocumentWindow::close(kFilteredTables, m_number);
    WorkWindow::done(result);
}

void Ckck::clearFilters()
{
    DocumentWindow::clearFilters(kFilteredTables);
}

QComboBox* Ckck::unitCombo(const EntryRow& row) const
{
    return row.control<QComboBox>(QStringLiteral("unitCombo"));
}

void Ckck::enableSave() const
{
    // Without a document number the button stays disabled, whoever calls this.
    m_save->setEnabled(m_number.has_value());
}

// ---- rows

void Ckck::codeEdited(EntryRow& row)
{
    // Runs on each keystroke. As long as the row above is free, the character just typed is taken
    // out again and the user is told to fill the rows in order.
    if (!m_rows->row(row.number() - 1).isFree())
        return;
    hint(kRowAboveEmpty);
    row.setText(QStringLiteral("code"), QString());
}

void Ckck::emptyRow(EntryRow& row)
{
    m_rows->clear(row);
    // The batch record has to go together with the boxes; otherwise the next goods in this row
    // could be checked and posted against the previous batch. Index 0 of the array is unused, as
    // rows count from 1.
    m_batchRow[size_t(row.number())] = 0;
}

void Ckck::fillRow(EntryRow& row, const QVariantMap& goods)
{
    // Read before the fill, since the comparison below needs the code as the user entered it.
    const QString typed = row.text(QStringLiteral("code"));
    m_rows->fillGoods(row, goods, kGoodsFill);
    // A code that differs only in surrounding blanks stays as typed. Any other text, including an
    // empty box when the fill comes from the quick entry, is replaced by the goods code, on which
    // the batch lookup below depends.
    if (text::trim(typed) != text::trim(goods.value(QStringLiteral("ypbh")).toString()))
        row.setText(QStringLiteral("code"), goods.value(QStringLiteral("ypbh")).toString());
    chooseBatch(row);
}

void Ckck::chooseBatch(EntryRow& row)
{
    // Batch, expiry and record number are always replaced together, so the row never shows one
    // batch while m_batchRow points to another. A record number of 0 or less counts as no batch in
    // batchShortage().
    const ChosenBatch b = choosebatch(Database::shared(), row.text(QStringLiteral("code")));
    row.setText(QStringLiteral("batch"), b.batch);
    row.setDate(QStringLiteral("expiry"), b.expiry);
    m_batchRow[size_t(row.number())] = b.recno;
}

void Ckck::lookup(EntryRow& row)
{
    // A code emptied by hand leaves nothing of the goods behind.
    if (ScreenFlow::emptiedCode(row, kHeldKeys, [this](EntryRow& r) {
            emptyRow(r);
            recompute();
        }))
        return;
    // This runs whenever the code box is left, even if the code has not changed. Filling the same
    // goods again does not lose the quantity, because goodsRule() keeps it, but the batch is
    // chosen anew.
    if (const auto goods = catalogue::goodsByCode(Database::shared(), row.text(QStringLiteral("code")))) {
        fillRow(row, *goods);
        if (row.number() == 1)
            enableSave();
        recompute();
        return;
    }
    hint(kNotInStock);
    emptyRow(row);
    recompute();
    // The focus goes back last, after the message and the emptying, so that the user can retype
    // the code at once.
    row.box(QStringLiteral("code"))->setFocus();
}

bool Ckck::eventFilter(QObject* watched, QEvent* e)
{
    // The event is only observed and always passed on to the base class, so the box still receives
    // its focus in the usual way.
    if (e->type() == QEvent::FocusIn) {
        for (EntryRow* r : m_rows->all()) {
            if (watched == r->box(QStringLiteral("quantity"))) {
                runUnguarded([this, r] { quantityEntered(*r); });
                break;
            }
        }
    }
    return WorkWindow::eventFilter(watched, e);
}

void Ckck::quantityEntered(EntryRow& row)
{
    // Gives a filled row without a batch a second chance, for example when stock has been entered
    // since the goods were. A batch already chosen is left alone.
    if (!row.isFree() && text::trim(row.text(QStringLiteral("batch"))).isEmpty())
        chooseBatch(row);
}

// Returns the warning text when the chosen batch holds less than q, and nothing when it suffices
// or cannot be tested: a free row, no batch, or no stock value to read. It changes neither the row
// nor the stock.
std::optional<QString> Ckck::batchShortage(const EntryRow& row, const Decimal& q) const
{
    const qint64 recno = m_batchRow[size_t(row.number())];
    if (row.isFree() || recno <= 0)
        return std::nullopt;
    // The stock is read afresh on each call, since it may have changed after the batch was chosen.
    const QVariant stored = Database::shared().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE recno = ?"), {recno});
    if (stored.isNull())
        return std::nullopt;
    const Decimal stock = Decimal::fromVariant(stored);
    if (!row.smallUnit()) {
        // Goods without a stock unit get no stock-unit test.
        if (text::trim(row.text(QStringLiteral("unit"))).isEmpty())
            return std::nullopt;
        // Taking exactly what is left is allowed: with a stock of 3, a quantity of 3 passes and 5
        // gives the warning.
        if (stock < q)
            return QString::fromUtf8(kShortBatch) + wholeIn10(stock) + row.text(QStringLiteral("unit"))
                + QString::fromUtf8(kNextRowGoods);
        return std::nullopt;
    }
    // The stock is kept in stock units, so a quantity in small units is converted before the
    // comparison, while the message converts the stock the other way. With 2 in stock and a factor
    // of 10 the user reads 20 small units. Rows 1 to 8 get one wording of the advice and rows 9 to
    // 15 the other.
    if (stock < row.inStockUnits(q))
        return QString::fromUtf8(kShortBatch) + wholeIn10(stock * row.unit().factor) + row.unit().name
            + QString::fromUtf8(row.number() <= 8 ? kNextRowDrug : kNextRowGoods);
    return std::nullopt;
}

void Ckck::quantityEdited(EntryRow& row)
{
    const Decimal q = row.number(QStringLiteral("quantity"));
    // The warning only informs: the amounts follow the quantity all the same.
    if (const auto shortage = batchShortage(row, q))
        Messages::hint(*shortage);
    // Both amounts are set before recompute(), which sums these two columns. At a sale price of
    // 12.50, a quantity of 4 gives 50.00.
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("sale")) * q);
    row.setNumber(QStringLiteral("purchaseAmount"), row.number(QStringLiteral("purchase")) * q);
    recompute();
}

void Ckck::deleteRow(EntryRow& row)
{
    emptyRow(row);
    recompute();
    // The rows below do not move up, so deleting can leave a gap, and the hint asks the user to
    // fill it. The last row has nothing below it and needs no hint.
    if (row.number() < kRows)
        hint(kDeleted);
    update();
}

void Ckck::recompute()
{
    // Lines saved from earlier screens are no longer in the rows, so their sums come from the
    // posting. With 120.00 posted and 30.50 on screen, the document total is 150.50. Without a
    // number only the screen counts.
    const Totals posted = m_number ? m_posting.postedTotals(m_number->number()) : Totals {};
    m_screenSum = m_rows->total(QStringLiteral("amount"));
    // postScreen() also reads this sum, so each change to the rows must be followed by
    // recompute().
    m_docSum = m_screenSum + posted.sale;
    m_purchaseSum = m_rows->total(QStringLiteral("purchaseAmount")) + posted.purchase;
    m_screenTotal->setText(text::grouped(m_screenSum, 2));
    m_docTotal->setText(text::grouped(m_docSum, 2));
    m_purchaseTotal->setText(m_purchaseSum.toString(2));
}

// ---- save

void Ckck::save()
{
    // A completed allocation takes no more lines under its number.
    if (m_flow->completed())
        return hint(kDuplicateNumber);
    // The test above is needed although completed() disables the button, because a fill of row 1
    // in lookup() enables it again.
    m_flow->save();
}

// The save's checks before any row is posted, in their order.
bool Ckck::saveChecks()
{
    // postScreen() and complete() use m_number without testing it, so they rely on this check
    // having passed.
    if (!m_number)
        return false;
    // An existing header means the document under this number is already completed, and further
    // lines must not be added to it.
    if (m_posting.headerExists(m_number->number())) {
        hint(kDuplicateNumber);
        return false;
    }
    // A pinyin filter must not hide goods or batches from the checks and the posting.
    m_quick->endNarrowing();
    SharedFilters::instance().clear(QStringLiteral("yphb"));
    // The order of the list is the order of the messages: only the first empty box is reported and
    // receives the focus.
    const QList<QPair<CodeCombo*, const char*>> required {{m_requester, "请领人不能为空"},
                                                          {m_store, "出库不能为空"},
                                                          {m_keeper, "保管员不能为空"},
                                                          {m_department, "领货部门不能为空"}};
    for (const auto& [combo, text] : required) {
        if (text::trim(combo->currentText()).isEmpty()) {
            Messages::show(QString::fromUtf8(text), MsgIcon::None, MsgButtons::Ok, QStringLiteral("警告"));
            combo->setFocus();
            return false;
        }
    }
    return true;
}

bool Ckck::screenEmpty() const
{
    // Looks at the goods rows alone; the header boxes do not count as content.
    const QList<EntryRow*> rows = m_rows->all();
    return std::all_of(rows.begin(), rows.end(), [](const EntryRow* r) { return r->isFree(); });
}

// Checks the rows, posts them and clears the screen; false when refused.
bool Ckck::postScreen()
{
    EntryRow& first = m_rows->row(1);
    // An empty first row is always refused. A zero quantity in it is refused only while the whole
    // document has no amount: if earlier screens posted 80.00, the save goes on to the posting.
    if (first.isFree() || (first.number(QStringLiteral("quantity")).isZero() && m_docSum.isZero())) {
        Messages::show(QString::fromUtf8(kFirstRowEmpty), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("警告"));
        return false;
    }
    QList<AllocationLine> lines;
    for (EntryRow* r : m_rows->all()) {
        if (r->isFree())
            continue;
        AllocationLine l;
        // Free rows are skipped, so a line's place in the list can differ from its row on screen.
        // The row number travels along so that a refusal can point back to the right row.
        l.row = r->number();
        l.code = r->text(QStringLiteral("code"));
        l.name = r->text(QStringLiteral("name"));
        l.spec = r->text(QStringLiteral("spec"));
        l.smallUnit = r->smallUnit();
        // With a small unit chosen, name and factor come from the combo's unit; otherwise they
        // come from the row's own boxes. The two must be taken from the same source, or the
        // quantity would be converted with the wrong factor.
        l.unit = l.smallUnit ? r->unit().name : r->text(QStringLiteral("unit"));
        l.factor = l.smallUnit ? r->unit().factor : r->number(QStringLiteral("factor"));
        l.content = r->text(QStringLiteral("content"));
        l.category = r->text(QStringLiteral("category"));
        l.pinyin = r->text(QStringLiteral("pinyin"));
        l.maker = r->text(QStringLiteral("maker"));
        l.approval = r->text(QStringLiteral("approval"));
        l.quantity = r->number(QStringLiteral("quantity"));
        l.sale = r->number(QStringLiteral("sale"));
        l.purchase = r->number(QStringLiteral("purchase"));
        l.batch = r->text(QStringLiteral("batch"));
        l.expiry = r->date(QStringLiteral("expiry"));
        l.batchRecno = m_batchRow[size_t(r->number())];
        lines << l;
    }
    // Kept because postLines() may move the document to another number; comparing the two
    // afterwards lets the user be told.
    const QString before = m_number->number();
    const AllocationScreen screen {m_day, m_store->currentText(), m_department->currentText()};
    // On a refusal the function returns before the rows are emptied, so the entries stay on screen
    // to be corrected. A refusal whose row is 0 concerns no single row and moves no focus.
    if (const auto refused = m_posting.postLines(*m_number, screen, lines)) {
        if (AllocationPosting::styleOf(*refused) == RefusalStyle::Warning) {
            DocumentRefusal::show(*refused, *m_rows, QStringLiteral("quantity"));
        } else {
            Messages::hint(refused->message);
            if (refused->row > 0)
                m_rows->row(refused->row).box(QStringLiteral("quantity"))->setFocus();
        }
        return false;
    }
    DocumentRefusal::showMovedNumber(m_numberBox, QStringLiteral("出库"), before, m_number->number());
    for (EntryRow* r : m_rows->all())
        emptyRow(*r);
    // Has to follow the emptying: the lines are now part of the posted totals and would be counted
    // twice if they were still on screen.
    recompute();
    update();
    return true;
}

bool Ckck::complete()
{
    AllocationCompletion c;
    c.date = m_day;
    c.store = m_store->currentText();
    c.department = m_department->currentText();
    c.keeper = m_keeper->currentText();
    c.requester = m_requester->currentText();
    // Taken from the application state, not from the hidden clerk box, which merely shows the same
    // value.
    c.clerk = appState().g_uid;
    c.pages = m_pages->value();
    // The result is either a refusal, whose message is shown, or a success. On a refusal the lines
    // posted by earlier steps are not touched here.
    const auto result = m_posting.complete(m_number->number(), c);
    if (const auto* refused = std::get_if<Refusal>(&result)) {
        Messages::hint(refused->message);
        return false;
    }
    return true;
}

void Ckck::completed()
{
    hint(kCompleted);
    // Shared filters and the quick entry's narrowing are lifted once the document is finished, so
    // neither stays in force beyond it.
    clearFilters();
    m_quick->endNarrowing();
    m_save->setEnabled(false);
    m_print->setEnabled(true);
}

// ---- print

void Ckck::print()
{
    const QString tbdh = text::trim(m_numberBox->text());
    // The print button can be pressed again for more copies, so the variable is declared only the
    // first time and merely set after that.
    if (!exchange().declared(QStringLiteral("tbdh")))
        exchange().declare({"tbdh"});
    exchange().setText(QStringLiteral("tbdh"), tbdh);
    // The stored number is trimmed in the condition just as the box text is trimmed above, so
    // padding on either side does not hide the document. The same condition serves the shared
    // filter and the report.
    const Predicate number = Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {tbdh});
    SharedFilters::instance().set(QStringLiteral("ckzb"), number);
    ReportRequest r;
    r.layout = QStringLiteral("ck");
    r.table = QStringLiteral("ckzb");
    r.where = number;
    r.globals = {{QStringLiteral("tbdh"), tbdh}};
    // A preview that could not be shown has said why; it is not reported as printed.
    if (ReportService::preview(r))
        hint(kPrinted);
}

}
