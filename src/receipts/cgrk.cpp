/*
 * Runs the goods-receipt entry window: a header, fifteen goods rows, a quick search by mnemonic
 * code and totals, with differences between document kinds read from a ReceiptVariant. Goods reach
 * a row by typed code, pick window, quick search or new-goods window, and several of these hand
 * their values over through the shared exchange variables. Edits to a row refresh its amounts, and
 * recompute() then adds the screen rows to what is already posted under the document number.
 * Saving goes through m_flow, which is given the checks, the posting of rows and the completion of
 * the header as separate steps. m_number ties these together: without it the totals count nothing
 * as posted and the save is refused.
 */
#include "receipts/cgrk.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "catalogue/GoodsLookup.h"
#include "catalogue/QuickEntry.h"
#include "catalogue/RowPick.h"
#include "catalogue/GoodsPlaces.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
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
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace receipts {

using catalogue::goodsByCode;
using catalogue::goodsByCodeBeginning;
using catalogue::goodsFill;
using catalogue::ofCategory;

namespace {
// boxName() gives the fifteenth row numbers of its own and packs the other rows' numbers tightly,
// so another row count would make box names collide or leave gaps.
constexpr int kRows = 15;

const char* kNoStore = "请先选择入库药库";
const char* kOtherCategory = "只能录入同类别药品，你已改变药品类别";
const char* kDeleted = "删除后本行要求不为空,如有增加药品请重新选择否则要将最后一行药品删除并录在本行!";
const char* kNotInMaster = "数据库中没有该品，您录入可能是新货，请先录入";
const char* kNoNegative = "这边不录负数，如要退货请到进货退货窗口";
const char* kRowAboveEmpty = "上行未录入数据,请先录上行,本系统要求顺序录入,不能放空上行录下行!";
const char* kComplete = "如本批进货全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!";
const char* kPrinted = "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。";

// The message constants are plain char strings, so they are decoded as UTF-8 here; this source has
// to stay saved in that encoding for the Chinese text to display.
void hint(const char* text)
{
    Messages::hint(QString::fromUtf8(text));
}

void warn(const QString& text)
{
    Messages::show(text, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("警告"));
}

// Maps a row and column key to the widget's object name. Most numbers follow a formula in the row
// number, and row 15 has a separate block: the code box is Text8 in row 1, Text86 in row 14 and
// Text121 in row 15. The gaps are taken by header and total boxes made in build(), so a changed
// formula can give two widgets one name.
QString boxName(int row, const QString& key)
{
    const int k = row;
    const bool last = k == kRows;
    int n = 0;
    // Six boxes per row run in sequence from code to quantity. Row 1 takes 8 to 13 and row 2 takes
    // 14 to 19, up to 91 for the quantity of row 14, after which the prices start at 92. The sale
    // column is the irregular one: rows 1 to 6 give 169, 3, 4, 5, 7 and 160, passing over Text6,
    // the pinyin box. The delete buttons likewise pass over Command22, the exit button.
    if (key == QLatin1String("code")) n = last ? 121 : 2 + 6 * k;
    else if (key == QLatin1String("name")) n = last ? 122 : 3 + 6 * k;
    else if (key == QLatin1String("content")) n = last ? 123 : 4 + 6 * k;
    else if (key == QLatin1String("spec")) n = last ? 124 : 5 + 6 * k;
    else if (key == QLatin1String("unit")) n = last ? 125 : 6 + 6 * k;
    else if (key == QLatin1String("quantity")) n = last ? 126 : 7 + 6 * k;
    else if (key == QLatin1String("price")) n = last ? 127 : 91 + k;
    else if (key == QLatin1String("amount")) n = last ? 128 : 105 + k;
    else if (key == QLatin1String("batch")) n = 129 + k;
    else if (key == QLatin1String("expiry")) n = 144 + k;
    else if (key == QLatin1String("sale")) n = last ? 170 : k == 1 ? 169 : k <= 4 ? k + 1 : k == 5 ? 7 : 154 + k;
    else if (key == QLatin1String("saleAmount")) n = last ? 185 : k == 1 ? 184 : 169 + k;
    else if (key == QLatin1String("produced")) n = 187 + k;
    else if (key == QLatin1String("alias")) n = 202 + k;
    else if (key == QLatin1String("maker")) n = 217 + k;
    else if (key == QLatin1String("approval")) n = 232 + k;
    else if (key == QLatin1String("pick")) return QStringLiteral("Command%1").arg(4 + k);
    else if (key == QLatin1String("delete")) return QStringLiteral("Command%1").arg(k == 1 ? 20 : k == 2 ? 21 : 20 + k);
    return QStringLiteral("Text%1").arg(n);
}

// Both layouts declare the same sixteen columns and differ in which are shown and editable. Code
// that reads a row can therefore ask for batch or maker in either layout without testing the
// variant. A new key also needs a branch in boxName().
QList<EntryColumn> columns(bool batchBoxes)
{
    const auto text = [](const char* key, bool shown = true, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, shown, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, 2, false};
    };
    return {text("code", true, true),
            text("name"),
            text("content", false),
            text("spec"),
            text("unit"),
            number("quantity", true, true, 7),
            number("price", true, true, 5),
            number("amount", true, false, 7),
            text("alias", !batchBoxes),
            text("maker", !batchBoxes),
            text("batch", batchBoxes, batchBoxes),
            EntryColumn {QStringLiteral("expiry"), EntryKind::Date, batchBoxes, batchBoxes, 0, 0, false},
            number("sale", false, false, 5),
            number("saleAmount", false, false, 7),
            EntryColumn {QStringLiteral("produced"), EntryKind::Date, batchBoxes, batchBoxes, 0, 0, true},
            text("approval", batchBoxes)};
}

// The number a factor's text begins with; 0 when it begins with none.
Decimal leadingNumber(const QString& s)
{
    // The pattern is anchored at the start and takes an optional sign and decimals, so "1.15
    // retail" gives 1.15 and ".5x" gives 0.5, while "retail 1.15" has no match and gives the
    // default Decimal.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const auto m = re.match(s);
    return m.hasMatch() ? Decimal::fromString(m.captured(1)) : Decimal();
}

void showMoney(QLineEdit* box, const Decimal& v)
{
    box->setText(v.toString(2));
}

// Row column ← exchange variable: what a confirmed pick and the new-goods window hand over.
const QList<QPair<QString, QString>> kPickFill {
    {QStringLiteral("code"), QStringLiteral("bh")},     {QStringLiteral("name"), QStringLiteral("mc")},
    {QStringLiteral("spec"), QStringLiteral("gg")},     {QStringLiteral("unit"), QStringLiteral("dw")},
    {QStringLiteral("content"), QStringLiteral("hl")},  {QStringLiteral("price"), QStringLiteral("jj")},
    {QStringLiteral("sale"), QStringLiteral("xj")},     {QStringLiteral("alias"), QStringLiteral("bm")},
    {QStringLiteral("maker"), QStringLiteral("ccs")},   {QStringLiteral("approval"), QStringLiteral("pzh")}};
// Built from kPickFill during static initialisation, so it has to stay below that list in the same
// source file, where initialisation follows the order of definition.
const QList<QPair<QString, QString>> kNewGoodsFill = kPickFill + QList<QPair<QString, QString>> {
    {QStringLiteral("batch"), QStringLiteral("ph")}, {QStringLiteral("expiry"), QStringLiteral("sj")}};

// A fill with the goods the row holds keeps what the user typed; other goods start the row again.
GoodsRule receiptGoodsRule()
{
    // The rule is handed to m_rows once in build(). Price and sale are in the kept list but not in
    // the zeroed one, because pick and new-goods fills bring the other goods' own prices, while a
    // quantity and its amounts mean nothing for different goods.
    GoodsRule r;
    r.keptForSameGoods = {QStringLiteral("price"), QStringLiteral("sale"), QStringLiteral("quantity"), QStringLiteral("amount"),
                          QStringLiteral("saleAmount")};
    r.zeroedForOtherGoods = {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("saleAmount")};
    return r;
}

// The boxes whose value an emptied code box takes with it.
const QStringList kGoodsValues {QStringLiteral("name"), QStringLiteral("quantity"), QStringLiteral("price"),
                                QStringLiteral("amount")};

// Tables whose shared filters are dropped together, both by clearFilters() and when the window
// closes. print() sets one on jhzb, so a table filtered by new code here belongs in this list too.
const QStringList kFilteredTables {QStringLiteral("jhzb"), QStringLiteral("yprk"), QStringLiteral("ypb"), QStringLiteral("yphb")};
}

// Sets the captions and messages of the ordinary purchase receipt. The behaviour switches, such as
// batchBoxes or categoryRequired, are not touched and keep the defaults of the struct.
ReceiptVariant ReceiptVariant::purchase()
{
    ReceiptVariant v;
    v.code = Cgrk::codeName();
    v.caption = QStringLiteral("进货入库");
    v.dateCaption = QStringLiteral("入库日");
    v.supplierCodeCaption = QStringLiteral("供商号");
    v.supplierNameCaption = QStringLiteral("供应商");
    v.screenTotalCaption = QStringLiteral("本单额");
    v.printCaption = QStringLiteral("含厂家打印预览");
    v.noRowsText = QStringLiteral("你还没录入商品或数量，不能进行入库操作！");
    // Before and after text enclose the trimmed goods name in postScreen(), and the plus signs are
    // part of the message, not concatenation.
    v.noQuantityBefore = QStringLiteral("你还没录入+");
    v.noQuantityAfter = QStringLiteral("+数量！");
    v.doneText = QStringLiteral("本次进货录入成功!");
    return v;
}

Cgrk::Cgrk(QWidget* parent)
    : Cgrk(ReceiptVariant::purchase(), parent)
{
}

// build() has to run first, since connectRows() and loadWindow() both use the rows and widgets it
// creates. The variant is copied into m_variant, which the handlers go on reading for as long as
// the window lives.
Cgrk::Cgrk(const ReceiptVariant& variant, QWidget* parent)
    : WorkWindow(variant.code, variant.caption, parent)
    , m_variant(variant)
    , m_posting(Database::shared(), variant.categoryRequired)
{
    DocumentWindow::setFrame(this, m_variant.background);
    build();
    connectRows();
    load([this] { loadWindow(); });
    DocumentWindow::openIn(m_date);
}

Cgrk::~Cgrk() = default;

// Returns what the number box displays, which postScreen() has brought up to date if posting moved
// the document to another number.
QString Cgrk::number() const
{
    return m_numberBox->text();
}

void Cgrk::build()
{
    // The rows come before the rest of the window because the grid layout and QuickEntry below
    // take their boxes from m_rows. The goods rule is set straight after, ahead of any fill.
    m_rows = std::make_unique<EntryRows>(this, columns(m_variant.batchBoxes), QStringList {QStringLiteral("pick"), QStringLiteral("delete")},
                                         kRows, boxName);
    m_rows->setGoodsRule(receiptGoodsRule());
    // The save is split into callbacks so that rows can be posted several times before the header
    // is completed. Each lambda reads the window's current state when it is called, not when it is
    // made here.
    m_flow = std::make_unique<ScreenFlow>(ScreenFlow::Steps {
        [this] { return saveChecks(); }, [this] { return postScreen(); }, [this] { return screenEmpty(); },
        {QString::fromUtf8(kComplete), QStringLiteral("提示"), 1}, [this] { return complete(); }, [this] { completed(); }});

    const auto label = [this](const QString& caption) { return new QLabel(caption, this); };
    m_numberBox = named<QLineEdit>(this, "Text2");
    m_numberBox->setReadOnly(true);
    m_numberBox->setFixedWidth(110);
    m_date = named<QDateEdit>(this, "Text1");
    m_date->setDisplayFormat(QStringLiteral("yy.MM.dd"));
    m_date->setFixedWidth(90);
    const auto combo = [this](const char* name, int width) {
        auto* c = named<CodeCombo>(this, name);
        c->setFixedWidth(width);
        return c;
    };
    m_store = combo("Combo1", 100);
    m_markup = combo("Combo19", 80);
    m_categoryList = combo("Combo20", 90);
    m_category = named<QLineEdit>(this, "Text187");
    m_category->setFixedWidth(80);
    m_buyer = combo("Combo2", 100);
    m_keeper = combo("Combo3", 100);
    m_supplier = combo("Combo21", 90);
    m_supplierName = named<QLineEdit>(this, "Text249");
    m_supplierName->setReadOnly(true);
    m_supplierName->setFixedWidth(150);
    m_supplierBalance = named<QLineEdit>(this, "Text250");
    m_supplierBalance->setVisible(false);
    m_supplierBalance->setEnabled(false);
    m_payment = named<QLineEdit>(this, "Text248");
    m_payment->setAlignment(Qt::AlignRight);
    m_payment->setFixedWidth(90);
    // Allows up to seven digits with up to two decimals and no sign: 1234567.89 can be typed, -5
    // cannot. Empty text also matches, so the box may be cleared while editing.
    m_payment->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}(\\.\\d{0,2})?")), m_payment));

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    using Labelled = QList<QPair<QString, QWidget*>>;
    const auto headerLine = [&](int line, const Labelled& boxes) {
        int c = 0;
        for (const auto& [caption, w] : boxes) {
            header->addWidget(label(caption), line, c++, Qt::AlignRight);
            header->addWidget(w, line, c++);
        }
        return c;
    };
    const int afterCategory = headerLine(0, {{QStringLiteral("入库单号"), m_numberBox}, {m_variant.dateCaption, m_date},
                                             {QStringLiteral("入何库"), m_store},     {QStringLiteral("加成率"), m_markup},
                                             {QStringLiteral("商品种类"), m_categoryList}});
    header->addWidget(m_category, 0, afterCategory);
    headerLine(1, {{QStringLiteral("采购员"), m_buyer},        {QStringLiteral("保管员"), m_keeper},
                   {m_variant.supplierCodeCaption, m_supplier}, {m_variant.supplierNameCaption, m_supplierName},
                   {QStringLiteral("付款额"), m_payment}});
    header->setColumnStretch(11, 1);

    // Entry rows under their headings; hidden columns have no place in the grid.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // The lists shown and headings run in parallel: entry i of both describes grid column i. A
    // column added to one must be added at the same place in the other, in both layouts.
    QList<QPair<QString, int>> shown {{QStringLiteral("code"), 108}, {QStringLiteral("name"), 150},
                                      {QStringLiteral("spec"), 70},  {QStringLiteral("unit"), 40},
                                      {QStringLiteral("quantity"), 80}, {QStringLiteral("price"), 68},
                                      {QStringLiteral("amount"), 116}, {QStringLiteral("alias"), 120},
                                      {QStringLiteral("maker"), 126}};
    QStringList headings {QStringLiteral("扫描商品编号"), QStringLiteral("商品名称"), QStringLiteral("规  格"),
                          QStringLiteral("单位"),         QStringLiteral("数 量"),   QStringLiteral("进价"),
                          QStringLiteral("金  额"),       QStringLiteral("别名"),    QStringLiteral("生产厂家")};
    const QStringList batchHeadings {QStringLiteral("生产批号"), QStringLiteral("有效期至"), QStringLiteral("生产日期"),
                                     QStringLiteral("批准文号")};
    if (m_variant.batchBoxes) {
        shown = {{QStringLiteral("code"), 116},    {QStringLiteral("name"), 114},  {QStringLiteral("spec"), 62},
                 {QStringLiteral("unit"), 36},     {QStringLiteral("quantity"), 72}, {QStringLiteral("price"), 62},
                 {QStringLiteral("amount"), 84},   {QStringLiteral("batch"), 80},  {QStringLiteral("expiry"), 70},
                 {QStringLiteral("produced"), 70}, {QStringLiteral("approval"), 86}};
        // The first seven headings are common to both layouts. Four batch headings follow them,
        // giving eleven columns in the same order as the keys in shown.
        headings = headings.mid(0, 7) + batchHeadings;
    }
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* h = label(headings[i]);
        h->setAlignment(Qt::AlignCenter);
        // Index 5 is the purchase price in either layout. The label is kept because priceEdited()
        // changes its text.
        if (i == 5) {
            h->setObjectName(QStringLiteral("Label6"));
            m_priceHeading = h;
        }
        grid->addWidget(h, 0, i);
    }
    // These labels are children of the window but sit in no layout, so if left visible they would
    // be drawn over its top left corner.
    if (!m_variant.batchBoxes)
        for (const QString& hidden : batchHeadings)
            label(hidden)->setVisible(false);
    const QIcon deleteIcon = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    // Headings occupy grid row 0, so the one-based row number serves directly as the grid row. The
    // pick and delete buttons follow the last shown column: 9 and 10 with nine columns, 11 and 12
    // with eleven.
    for (EntryRow* r : m_rows->all()) {
        for (int i = 0; i < shown.size(); ++i) {
            EntryBox* b = r->box(shown[i].first);
            b->setFixedWidth(shown[i].second);
            b->setFixedHeight(21);
            grid->addWidget(b, r->number(), i);
        }
        EntryButton* pick = r->button(QStringLiteral("pick"));
        pick->setText(QStringLiteral("选商品"));
        pick->setFixedSize(62, 21);
        grid->addWidget(pick, r->number(), int(shown.size()));
        EntryButton* del = r->button(QStringLiteral("delete"));
        del->setIcon(deleteIcon);
        del->setFixedSize(26, 21);
        grid->addWidget(del, r->number(), int(shown.size()) + 1);
    }
    grid->setColumnStretch(int(shown.size()) + 2, 1);

    m_pinyin = named<QLineEdit>(this, "Text6");
    m_pinyin->setToolTip(QStringLiteral("录入药品首拼后显示药品信息点击相应药品可自动在上面录入。"));
    m_pinyin->setFixedWidth(110);
    m_grid = named<QTableView>(this, "grdYpb");
    catalogue::QuickEntry::Setup quick;
    quick.extraFields = {QStringLiteral("yplb")};
    // The callbacks keep the header rules in this class and leave searching to QuickEntry. Quick
    // is filled in completely before it is passed to the constructor below.
    quick.mayNarrow = [this] { return mayNarrow(); };
    if (m_variant.gridNeedsHeader)
        quick.mayPick = [this] { return mayPick(); };
    // Without a category rule the pinyin box alone still keeps to the header's category, before the fill.
    if (!m_variant.categoryRequired)
        quick.accept = [this](EntryRow&, const QVariantMap& goods, catalogue::QuickEntry::Source source) {
            // Goods chosen in the grid are accepted here without comparing categories; for goods
            // from the pinyin box a different category refuses the fill, so the row is not
            // touched.
            if (source == catalogue::QuickEntry::Source::Grid
                || ofCategory(goods.value(QStringLiteral("yplb")).toString(), m_category->text()))
                return true;
            hint(kOtherCategory);
            return false;
        };
    quick.fill = [](EntryRow& row, const QVariantMap& goods) { EntryRows::fill(row, goods, goodsFill()); };
    quick.filled = [this](EntryRow& row, const QVariantMap& goods, catalogue::QuickEntry::Source source) {
        if (source == catalogue::QuickEntry::Source::Grid)
            m_rowMarker->setValue(row.number());
        // acceptCategory() runs after the fill and empties the row again if the category does not
        // fit. The cursor goes to the quantity only when the goods stayed and came from the grid.
        if (acceptCategory(row, goods.value(QStringLiteral("yplb")).toString()) && source == catalogue::QuickEntry::Source::Grid)
            row.box(QStringLiteral("quantity"))->setFocus();
    };
    quick.missed = [this](EntryRow& row) {
        clearGoods(row);
        recompute();
    };
    m_quick = new catalogue::QuickEntry(this, *m_rows, m_grid,
                                        {{QStringLiteral("yppy"), QStringLiteral("助记代码")},
                                         {QStringLiteral("ypmc"), QStringLiteral("商品名称")},
                                         {QStringLiteral("ypgg"), QStringLiteral("规格")},
                                         {QStringLiteral("ypsl"), QStringLiteral("数量")},
                                         {QStringLiteral("cs"), QStringLiteral("厂商")}},
                                        quick);
    catalogue::QuickEntry::Box pinyinRule;
    pinyinRule.readsAfresh = m_variant.pinyinReadsAfresh;
    m_quick->addBox(m_pinyin, pinyinRule);
    // m_goods belongs to the quick entry and is what the rest of the class refreshes after filters
    // or stock may have changed, so it has to be set before loadWindow() runs.
    m_goods = m_quick->goods();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->setFixedHeight(170);
    for (const auto& [col, w] : QList<QPair<int, int>> {{0, 80}, {1, 170}, {2, 90}, {3, 70}, {4, 150}})
        m_grid->setColumnWidth(col, w);

    m_screenTotal = named<QLineEdit>(this, "Text129");
    m_docTotal = named<QLineEdit>(this, "Text120");
    for (QLineEdit* t : {m_screenTotal, m_docTotal}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setFixedWidth(140);
    }
    m_saleTotal = named<QLineEdit>(this, "Text186");
    m_saleTotal->setVisible(false);
    m_saleTotal->setEnabled(false);
    m_rowMarker = named<QSpinBox>(this, "Spinner1");
    // Hidden spin box holding the number of the row last filled from the grid or the new-goods
    // button.
    m_rowMarker->setRange(0, kRows);
    m_rowMarker->setValue(1);
    m_rowMarker->setVisible(false);
    m_pages = named<QSpinBox>(this, "Spinner2");
    m_pages->setRange(0, 50);
    m_pages->setValue(0);
    m_pages->setVisible(false);

    m_save = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    m_print = named<QPushButton>(this, "Command2", m_variant.printCaption);
    m_newGoods = named<QPushButton>(this, "Command3", QStringLiteral("录新品"));
    m_newGoods->setToolTip(QStringLiteral("点击后可录入新增商品品种信息。"));
    m_exit = named<QPushButton>(this, "Command22", QStringLiteral("退出"));
    for (QPushButton* b : {m_save, m_print, m_newGoods, m_exit}) {
        // In a Qt dialog, Enter presses an auto-default button. Turning that off keeps Enter in an
        // entry box from starting a save or closing the window.
        b->setAutoDefault(false);
        b->setMinimumWidth(120);
    }
    // Printing stays locked until completed() enables it, so that a receipt is printed only after
    // its header was written.
    m_print->setEnabled(false);

    auto* pinyinRow = new QHBoxLayout;
    pinyinRow->addWidget(label(QStringLiteral("输助记码")));
    pinyinRow->addWidget(m_pinyin);
    if (!m_variant.entryHint.isEmpty())
        pinyinRow->addWidget(label(m_variant.entryHint));
    pinyinRow->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(pinyinRow);
    left->addWidget(m_grid);

    auto* totals = new QGridLayout;
    totals->addWidget(label(m_variant.screenTotalCaption), 0, 0, Qt::AlignRight);
    totals->addWidget(m_screenTotal, 0, 1);
    totals->addWidget(label(QStringLiteral("至本单")), 1, 0, Qt::AlignRight);
    totals->addWidget(m_docTotal, 1, 1);
    totals->addWidget(m_save, 2, 0);
    totals->addWidget(m_print, 2, 1);
    totals->addWidget(m_newGoods, 3, 0);
    totals->addWidget(m_exit, 3, 1);
    totals->setRowStretch(4, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(left, 1);
    bottom->addSpacing(16);
    bottom->addLayout(totals);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addLayout(bottom);
}

void Cgrk::connectRows()
{
    for (EntryRow* r : m_rows->all()) {
        // The lambdas capture the row object behind this reference, not the loop pointer, so they
        // stay valid after the loop for as long as m_rows keeps its rows.
        EntryRow& row = *r;
        on(row.box(QStringLiteral("code")), &EntryBox::left, [this, &row] { lookup(row); });
        // textEdited is sent for typing but not for setText(), so a fill by code does not run
        // these handlers and a handler can write to boxes without calling itself.
        on(row.box(QStringLiteral("quantity")), &QLineEdit::textEdited, [this, &row] { quantityEdited(row); });
        on(row.box(QStringLiteral("price")), &QLineEdit::textEdited, [this, &row] { priceEdited(row); });
        onGuarded(row.button(QStringLiteral("delete")), &QPushButton::clicked, [this, &row] { deleteRow(row); });
        on(row.button(QStringLiteral("pick")), &QPushButton::clicked, [this, &row] { pick(row); });
        on(row.button(QStringLiteral("pick")), &EntryButton::left, [this] { pickLeft(); });
    }
    on(m_supplier, &CodeCombo::chosen, [this](int index) { supplierChosen(index); });
    // Only an entry chosen from the list names the supplier; typing over it leaves none chosen.
    on(m_supplier->lineEdit(), &QLineEdit::textEdited, [this](const QString& typed) {
        // With "007" chosen, typing "07" clears the supplier. Typing "007" again does not bring it
        // back, because m_supplierCode is empty by then; the entry has to be chosen from the list.
        if (text::trim(typed) != m_supplierCode)
            supplierCleared();
    });
    onGuarded(m_newGoods, &QPushButton::clicked, [this] {
        openNewGoods();
        newGoodsAfterClick();
    });
    on(m_save, &QPushButton::clicked, [this] { m_flow->save(); });
    onGuarded(m_print, &QPushButton::clicked, [this] { print(); });
    on(m_exit, &QPushButton::clicked, [this] { reject(); });
}

void Cgrk::loadWindow()
{
    // The exchange variables shared with the pick and new-goods windows are declared before
    // anything can read or set them.
    exchange().declare({"bh", "mc", "gg", "dw", "hl", "jj", "lb", "ph", "sj", "xj", "bm", "ccs", "pzh"});
    Database& db = Database::shared();
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_markup->bind(db, QStringLiteral("jcl"), {QStringLiteral("jcl"), QStringLiteral("ypzl")}, {70, 60});
    m_categoryList->bind(db, QStringLiteral("ypzl"), {QStringLiteral("ypzl")});
    m_categoryList->setTarget(m_category);
    m_buyer->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_supplier->bind(db, QStringLiteral("gys"), {QStringLiteral("供商编号"), QStringLiteral("供应商")}, {60, 70});
    // The combos start blank, because blank text is what mayPick() and saveChecks() take to mean
    // that nothing was chosen.
    for (CodeCombo* c : {m_store, m_markup, m_categoryList, m_buyer, m_keeper, m_supplier})
        c->setEditText(QString());
    // Has to follow the loop above, which would otherwise wipe the fixed markup. The combo is
    // disabled so the user cannot change it, yet markup() still reads its text.
    if (m_variant.fixedMarkup) {
        m_markup->setEditText(*m_variant.fixedMarkup);
        m_markup->setEnabled(false);
    }

    const QDate today = Clock::today();
    m_date->setDate(today);
    for (EntryRow* r : m_rows->all()) {
        r->setDate(QStringLiteral("expiry"), today.addDays(730));
        r->setDate(QStringLiteral("produced"), today);
    }
    showMoney(m_supplierBalance, Decimal());
    showMoney(m_payment, Decimal());
    for (QLineEdit* t : {m_screenTotal, m_docTotal, m_saleTotal})
        showMoney(t, Decimal());

    // The result may be empty when no number could be opened. Other methods test m_number for
    // this: recompute() then counts nothing as posted and saveChecks() refuses.
    m_number = m_posting.openNumber();
    DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_number, QString::fromUtf8(data::kNumbersUsedUp));
    m_goods->refresh();
}

// In a Qt dialog reject() ends up here, so the exit button also passes through this cleanup. The
// goods list is refreshed after the filters are gone and before the base class closes the window.
void Cgrk::done(int result)
{
    DocumentWindow::close(kFilteredTables, m_number);
    m_goods->refresh();
    WorkWindow::done(result);
}

void Cgrk::clearFilters()
{
    DocumentWindow::clearFilters(kFilteredTables);
    m_goods->refresh();
}

// ---- rows

void Cgrk::lookup(EntryRow& row)
{
    // The check applies to row 1 alone, and only in variants that ask for it; returning hint() is
    // just a void return.
    if (m_variant.storeBeforeFirstLookup && row.number() == 1 && text::trim(m_store->currentText()).isEmpty())
        return hint(kNoStore);
    // A cleared code leaves no goods, quantity or amount behind.
    if (ScreenFlow::emptiedCode(row, kGoodsValues, [this](EntryRow& r) {
            clearGoods(r);
            recompute();
        }))
        return;
    // Read into a local because clearGoods() further down empties the code box, and the typed text
    // is needed again afterwards.
    const QString code = row.text(QStringLiteral("code"));
    const bool byBeginning = m_variant.rowTwoByBeginning && row.number() == 2;
    if (const auto goods = byBeginning ? goodsByCodeBeginning(Database::shared(), code) : goodsByCode(Database::shared(), code)) {
        // A copy of the fill list, whose first pair has to be the code column, as removeFirst()
        // drops it by position. With "12" typed and "1234" found by its beginning, the pair stays
        // and the box changes to "1234"; with an exact match the box keeps what was typed.
        QList<QPair<QString, QString>> fill = goodsFill();
        // The code box keeps the text as typed, unless that is only the beginning of the
        // code found: the row then names the goods it shows, so that its line posts them.
        if (text::trim(goods->value(QStringLiteral("ypbh")).toString()) == text::trim(code))
            fill.removeFirst();
        m_rows->fillGoods(row, *goods, fill);
        recompute();
        return;
    }
    hint(kNotInMaster);
    clearGoods(row);
    // Clearing wipes the code as well, so it is put back. The row then still shows what was typed
    // if the user gives up in the new-goods window.
    row.setText(QStringLiteral("code"), code);
    recompute();
    openNewGoods();
    // The goods the new-goods window created fill the row; given up, the row keeps only the code.
    const QString created = text::trim(exchange().text(QStringLiteral("bh")));
    if (created.isEmpty())
        return;
    // The goods are read back from the database by the code they were created with, which may
    // differ from the typed one, so the full fill list is used here and the code box is
    // overwritten.
    if (const auto goods = goodsByCode(Database::shared(), created)) {
        m_rows->fillGoods(row, *goods, goodsFill());
        recompute();
    }
}

void Cgrk::quantityEdited(EntryRow& row)
{
    const Decimal q = row.number(QStringLiteral("quantity"));
    if (q.isNegative()) {
        hint(kNoNegative);
        row.setNumber(QStringLiteral("quantity"), Decimal());
        return;
    }
    // Works from the price already in the row: price 10, sale 11.5 and quantity 3 give an amount
    // of 30 and a sale amount of 34.5. The totals are added up from these boxes, so recompute()
    // comes last.
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("price")) * q);
    row.setNumber(QStringLiteral("saleAmount"), row.number(QStringLiteral("sale")) * q);
    recompute();
}

void Cgrk::priceEdited(EntryRow& row)
{
    // The sale price is derived from the markup, so a price is not accepted before a markup is
    // chosen.
    if (!markupChosen()) {
        hint(kNoMarkup);
        row.setNumber(QStringLiteral("price"), Decimal());
        return;
    }
    const Decimal q = row.number(QStringLiteral("quantity")), p = row.number(QStringLiteral("price"));
    row.setNumber(QStringLiteral("amount"), q * p);
    // The markup is a factor, not a percentage: 1.15 on a price of 10 gives a sale price of 11.5.
    // The sale amount is then taken from the sale price stored in the row, so this line must come
    // before the next.
    row.setNumber(QStringLiteral("sale"), markup() * p);
    row.setNumber(QStringLiteral("saleAmount"), row.number(QStringLiteral("sale")) * q);
    recompute();
    m_priceHeading->setText(QStringLiteral(".进价"));
}

// Goods, quantity, prices and amounts go; batch, expiry and production date stay with the row.
void Cgrk::clearGoods(EntryRow& row)
{
    m_rows->clear(row, {{QStringLiteral("batch"), row.text(QStringLiteral("batch"))},
                        {QStringLiteral("expiry"), row.date(QStringLiteral("expiry"))}});
}

void Cgrk::emptyRow(EntryRow& row)
{
    // Used for a deleted row and for all rows after posting. With keepsRowDetails set, alias,
    // maker and approval are read before the clear and written back by it.
    QVariantMap kept {{QStringLiteral("expiry"), Clock::today()}};
    if (m_variant.keepsRowDetails)
        for (const QString& key : {QStringLiteral("alias"), QStringLiteral("maker"), QStringLiteral("approval")})
            kept.insert(key, row.text(key));
    m_rows->clear(row, kept);
}

// Empties the row in place; the rows below do not move up. The totals are refreshed before the
// hint is shown, so they already match the screen behind it.
void Cgrk::deleteRow(EntryRow& row)
{
    emptyRow(row);
    recompute();
    hint(kDeleted);
    update();
}

// Has to be called after any change to the rows' amounts, since the payment check and postScreen()
// rely on m_docSum. With 150 on the screen and 200 already posted under this number, the screen
// total is 150 and the document total 350. The sums are kept apart from the boxes, which show two
// decimals.
void Cgrk::recompute()
{
    const Totals posted = m_number ? m_posting.postedTotals(m_number->number()) : Totals {};
    m_screenSum = m_rows->total(QStringLiteral("amount"));
    m_docSum = m_screenSum + posted.purchase;
    m_saleSum = m_rows->total(QStringLiteral("saleAmount")) + posted.sale;
    showMoney(m_screenTotal, m_screenSum);
    showMoney(m_docTotal, m_docSum);
    showMoney(m_saleTotal, m_saleSum);
}

// Only tests and hints, changing nothing in the row, which is why pick() can use it to refuse
// goods before they are copied. Variants without a category rule accept whatever category comes.
bool Cgrk::ofDocumentCategory(const QString& goodsCategory)
{
    if (!m_variant.categoryRequired || ofCategory(goodsCategory, m_category->text()))
        return true;
    hint(kOtherCategory);
    return false;
}

// For goods that are already in the row: a mismatch removes them again through deleteRow(), which
// also corrects the totals and shows its own hint.
bool Cgrk::acceptCategory(EntryRow& row, const QString& goodsCategory)
{
    if (ofDocumentCategory(goodsCategory))
        return true;
    deleteRow(row);
    return false;
}

void Cgrk::pick(EntryRow& row)
{
    catalogue::RowPick pick {QStringLiteral("xy"), kPickFill, QString::fromUtf8(kRowAboveEmpty)};
    pick.refusalKeepsFocus = m_variant.pickRefusalKeepsFocus;
    // A pick refused for its category leaves the row as it was.
    pick.run(this, *m_rows, row,
             [this](EntryRow&, const QVariantMap&) { return ofDocumentCategory(exchange().text(QStringLiteral("lb"))); });
    // Done whether or not goods were taken, so the list and the totals are current once the pick
    // returns.
    m_goods->refresh();
    recompute();
}

void Cgrk::pickLeft()
{
    catalogue::RowPick::reset({QStringLiteral("bh"), QStringLiteral("mc"), QStringLiteral("gg"), QStringLiteral("dw"),
                               QStringLiteral("hl"), QStringLiteral("lb")},
                              {QStringLiteral("jj"), QStringLiteral("xj")});
}

// ---- header, pinyin box, goods grid

void Cgrk::supplierChosen(int index)
{
    const QString code = text::trim(m_supplier->entry(index));
    // Both sides are compared without surrounding blanks. If several suppliers share a code, the
    // one with the lowest recno is used.
    const auto rows = Database::shared().rows(
        QStringLiteral("SELECT \"供应商\", \"应付余额\" FROM gys WHERE trim(\"供商编号\", ' ') = ? ORDER BY recno LIMIT 1"), {code});
    if (rows.isEmpty())
        return supplierCleared(); // no row, no supplier: the save asks for one
    // Code, name and balance are set together here and emptied together in supplierCleared(), so
    // the save can treat an empty m_supplierCode as no supplier chosen.
    m_supplierCode = code;
    m_supplierName->setText(rows.first().value(QStringLiteral("供应商")).toString());
    showMoney(m_supplierBalance, Decimal::fromVariant(rows.first().value(QStringLiteral("应付余额"))));
}

void Cgrk::supplierCleared()
{
    m_supplierCode.clear();
    m_supplierName->clear();
    showMoney(m_supplierBalance, Decimal());
}

bool Cgrk::markupChosen() const
{
    return !text::trim(m_markup->currentText()).isEmpty();
}

// Text without a leading number counts as chosen for markupChosen() but yields zero here, and the
// sale prices worked out from it are then zero as well.
Decimal Cgrk::markup() const
{
    return leadingNumber(m_markup->currentText());
}

// Stops at the first missing item, store before markup, so the user sees one hint at a time.
bool Cgrk::mayPick() const
{
    if (text::trim(m_store->currentText()).isEmpty()) {
        hint(kNoStore);
        return false;
    }
    if (!markupChosen()) {
        hint(kNoMarkup);
        return false;
    }
    return true;
}

// Narrowing the goods list needs the category on top of what mayPick() asks for.
bool Cgrk::mayNarrow() const
{
    if (!mayPick())
        return false;
    if (text::trim(m_category->text()).isEmpty()) {
        hint(kNoCategory);
        return false;
    }
    return true;
}

// ---- new goods

void Cgrk::openNewGoods()
{
    // Emptied before the window opens so that an empty code afterwards means nothing was created.
    // Without this, the code of an earlier pick would be taken for new goods by lookup() and
    // newGoodsAfterClick().
    exchange().setText(QStringLiteral("bh"), QString());
    WindowRegistry::instance().open(QStringLiteral("xyp"), this);
    m_goods->refresh();
}

void Cgrk::newGoodsAfterClick()
{
    // The new goods go to the first free row, not the row with the cursor. With all rows in use
    // there is nowhere to put them and the method ends.
    EntryRow* row = m_rows->firstFree();
    if (!row)
        return;
    // Given up in the new-goods window: nothing to copy, the row stays as it is.
    if (!text::trim(exchange().text(QStringLiteral("bh"))).isEmpty()) {
        m_rows->fillGoods(*row, catalogue::RowPick::values(kNewGoodsFill), kNewGoodsFill);
        m_rowMarker->setValue(row->number());
    }
    // Reached after giving up as well, so the cursor moves to the quantity of the first free row
    // in both cases.
    row->box(QStringLiteral("quantity"))->setFocus();
}

// ---- save and print

// The save's checks before any row is posted, in their order.
bool Cgrk::saveChecks()
{
    // complete() and postScreen() dereference m_number without testing it, so this check has to
    // run ahead of them in the flow.
    if (!m_number)
        return false;
    const auto refuse = [](const char* text) {
        hint(text);
        return false;
    };
    // Measured against the whole document, including lines posted earlier: with 200 posted and 150
    // on the screen, a payment of 350 passes and 351 is refused.
    if (Decimal::fromString(m_payment->text()) > m_docSum)
        return refuse(kPaymentOverTotal);
    if (m_supplierCode.isEmpty() || text::trim(m_supplierName->text()).isEmpty())
        return refuse("请选择供应商");
    // The database is asked only when the number counts as claimed, because of the short-circuit;
    // an unclaimed number goes on without the query.
    if (m_number->claimed() && m_posting.headerExists(m_number->number()))
        return refuse("入库单号重复，请重新登录本窗口再录入！谢谢");
    // Happens after the header checks but before the staff checks, so a refusal for a missing
    // buyer or keeper leaves the filters already cleared.
    clearFilters();
    const auto required = [this](QWidget* box, const QString& text) {
        warn(text);
        box->setFocus();
        return false;
    };
    if (!m_variant.staffRequired)
        return true;
    if (text::trim(m_buyer->currentText()).isEmpty())
        return required(m_buyer, QStringLiteral("采购员不能为空！请从下拉框选择"));
    if (text::trim(m_keeper->currentText()).isEmpty())
        return required(m_keeper, QStringLiteral("保管员不能为空！请从下拉框选择"));
    if (text::trim(m_supplier->currentText()).isEmpty())
        return required(m_supplier, QStringLiteral("供应商不能为空！请从下拉框选择"));
    return true;
}

// Writes the document header from the boxes as they stand at this moment. A refusal is shown and
// reported as false; true means the posting accepted it.
bool Cgrk::complete()
{
    ReceiptCompletion c;
    c.date = m_date->date();
    c.store = m_store->currentText();
    c.buyer = m_buyer->currentText();
    c.keeper = m_keeper->currentText();
    c.clerk = appState().g_uid;
    c.supplierCode = m_supplierCode;
    c.supplierName = m_supplierName->text();
    c.payment = Decimal::fromString(m_payment->text());
    c.pages = m_pages->value();
    // The result is a variant, and only its Refusal alternative stops the flow; the other outcome
    // needs no further data here.
    const auto result = m_posting.complete(m_number->number(), c);
    if (const auto* refused = std::get_if<Refusal>(&result)) {
        Messages::hint(refused->message);
        return false;
    }
    return true;
}

void Cgrk::completed()
{
    Messages::hint(m_variant.doneText);
    // Nothing in this class enables the save button again, so a completed receipt cannot be saved
    // a second time from the same window.
    m_save->setEnabled(false);
    m_print->setEnabled(true);
    clearFilters();
}

// Checks the rows, posts them and clears the screen; false when refused.
bool Cgrk::postScreen()
{
    EntryRow& first = m_rows->row(1);
    // A first row with goods but no quantity is refused here only if the document total is zero
    // too. If earlier lines add up to 200, the loop below catches the row and names the goods
    // instead. An empty first row is refused even when later rows are filled.
    if (first.isFree() || (first.number(QStringLiteral("quantity")).isZero() && m_docSum.isZero())) {
        warn(m_variant.noRowsText);
        return false;
    }
    // All rows are checked before a single line is built, so one missing quantity stops the whole
    // screen and nothing is posted in part.
    for (EntryRow* r : m_rows->all()) {
        if (!r->isFree() && r->number(QStringLiteral("quantity")).isZero()) {
            warn(m_variant.noQuantityBefore + text::trim(r->text(QStringLiteral("name"))) + m_variant.noQuantityAfter);
            return false;
        }
    }

    QList<ReceiptLine> lines;
    for (EntryRow* r : m_rows->all()) {
        if (r->isFree())
            continue;
        ReceiptLine l;
        // The screen row number, not the position in the list: with row 2 free, rows 1 and 3 give
        // lines numbered 1 and 3, so a line can still be matched to its row.
        l.row = r->number();
        l.code = r->text(QStringLiteral("code"));
        l.name = r->text(QStringLiteral("name"));
        l.content = r->text(QStringLiteral("content"));
        l.spec = r->text(QStringLiteral("spec"));
        l.unit = r->text(QStringLiteral("unit"));
        l.quantity = r->number(QStringLiteral("quantity"));
        l.price = r->number(QStringLiteral("price"));
        l.batch = r->text(QStringLiteral("batch"));
        l.expiry = r->date(QStringLiteral("expiry"));
        l.produced = r->date(QStringLiteral("produced"));
        l.alias = r->text(QStringLiteral("alias"));
        l.maker = r->text(QStringLiteral("maker"));
        l.approval = r->text(QStringLiteral("approval"));
        lines << l;
    }
    // Taken before posting, because postLines() receives the number object itself and may leave it
    // with a different number, which the user is then shown.
    const QString before = m_number->number();
    const ReceiptScreen screen {m_date->date(), m_store->currentText(), m_category->text(), markup()};
    // On refusal the rows are left as typed, so the user can correct them and save again.
    if (const auto refused = m_posting.postLines(*m_number, screen, lines)) {
        DocumentRefusal::show(*refused, *m_rows);
        return false;
    }
    DocumentRefusal::showMovedNumber(m_numberBox, QStringLiteral("入库"), before, m_number->number());
    for (EntryRow* r : m_rows->all())
        emptyRow(*r);
    // Runs once the rows are empty: the posted lines now come from the database, and counting them
    // on the screen as well would double them. After posting 150 on top of 200, the screen total
    // is 0 and the document total 350.
    recompute();
    m_goods->refresh();
    update();
    return true;
}

// Tells the flow that no row holds goods, which is also the state postScreen() leaves behind after
// a successful posting.
bool Cgrk::screenEmpty() const
{
    const QList<EntryRow*> rows = m_rows->all();
    return std::all_of(rows.begin(), rows.end(), [](const EntryRow* r) { return r->isFree(); });
}

// Prints the number in the box and can be repeated for more copies. The filter it sets on jhzb
// stays until clearFilters() or the closing of the window removes it.
void Cgrk::print()
{
    const QString rkdh = text::trim(m_numberBox->text());
    exchange().declare({"rkdh"});
    exchange().setText(QStringLiteral("rkdh"), rkdh);
    SharedFilters::instance().set(QStringLiteral("jhzb"), Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {rkdh}));
    // A preview that could not be shown has said why; it is not reported as printed.
    if (previewReceipt(rkdh))
        hint(kPrinted);
}

// The number has to arrive trimmed, as print() passes it, because the query trims only the stored
// column. It is also handed to the layout as the global rkdh.
bool Cgrk::previewReceipt(const QString& number)
{
    ReportRequest r;
    r.layout = QStringLiteral("rk");
    r.table = QStringLiteral("jhzb");
    r.where = Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {number});
    r.globals = {{QStringLiteral("rkdh"), number}};
    return ReportService::preview(r);
}

}
