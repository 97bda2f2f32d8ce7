/*
 * Runs the entry window of one stock adjustment document: a header, fourteen goods rows, and
 * buttons to post, preview and leave. The constructor builds the widgets from the kind's settings,
 * wires the rows, then loads the lists, today's date and a proposed document number. A typed code
 * or a choice from the pick list ends in fill(), quantities give the row amounts, and recompute()
 * sums them after each change. save() gathers the occupied rows and hands them to the posting,
 * which checks and writes them; this code writes no document rows itself. Only a successful
 * posting turns on printing and the exit button. The goods values of the pick list travel through
 * shared exchange variables, which loadWindow() declares and pickLeft() resets.
 */
#include "adjustments/AdjustmentWindow.h"
#include "allocation/BatchChoice.h"
#include "catalogue/GoodsLookup.h"
#include "catalogue/RowPick.h"
#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocumentRefusal.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace adjustments {

namespace {
// Both the number of rows and the block size in boxName(), so another value renames the Text boxes
// of every column after the first.
constexpr int kRows = 14;

// Row boxes are numbered in blocks of 14, one block per column.
const QStringList kBlocks {QStringLiteral("code"),   QStringLiteral("name"),     QStringLiteral("spec"),
                           QStringLiteral("unit"),   QStringLiteral("quantity"), QStringLiteral("content"),
                           QStringLiteral("batch"),  QStringLiteral("factor"),   QStringLiteral("price"),
                           QStringLiteral("sale"),   QStringLiteral("category"), QStringLiteral("amount"),
                           QStringLiteral("saleAmount")};

// Rows count from 1, which keeps the row controls clear of the header's: Command4 to Command17
// follow the three buttons, Combo3 to Combo16 the two header lists, and the Text boxes start at
// Text11.
QString boxName(int row, const QString& key)
{
    if (key == QLatin1String("pick"))
        return QStringLiteral("Command%1").arg(3 + row);
    if (key == QLatin1String("unitChoice"))
        return QStringLiteral("Combo%1").arg(2 + row);
    // Quantity is block 4, so its box in row 2 is 10 + 14 * 4 + 2, Text68. Each column key must
    // stand in kBlocks: an absent one has index -1, and row 5 would then get Text1, the number
    // box's name.
    return QStringLiteral("Text%1").arg(10 + kRows * int(kBlocks.indexOf(key)) + row);
}

// The hidden columns are working storage: factor, price, sale and category go into the posted
// line, and the two amounts feed the totals. The batch column exists for both kinds and is merely
// hidden for one, as build() asks each row for its box.
QList<EntryColumn> columns(bool showsBatch)
{
    const auto text = [](const char* key, bool shown = true, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, shown, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits, int places) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, places, false};
    };
    return {text("code", true, true), text("name"), text("spec"), text("unit"), number("quantity", true, true, 8, 2),
            text("content"), text("batch", showsBatch), number("factor", false, false, 8, 2),
            number("price", false, false, 8, 4), number("sale", false, false, 8, 4), text("category", false),
            number("amount", false, false, 10, 2), number("saleAmount", false, false, 10, 2)};
}

// Row column ← goods field, for a look-up: the code box keeps the code as typed.
const catalogue::RowFill& lookupFill()
{
    // Built on the first call and kept, so stockOutFill() is not called during static
    // initialization.
    static const catalogue::RowFill m = [] {
        catalogue::RowFill f = catalogue::stockOutFill();
        f.removeIf([](const auto& pair) { return pair.first == QLatin1String("code"); });
        return f;
    }();
    return m;
}

// Row column ← pick value, as the pick-list hands a goods item back.
const catalogue::RowFill kPickFill {
    {QStringLiteral("code"), QStringLiteral("bh")},    {QStringLiteral("name"), QStringLiteral("mc")},
    {QStringLiteral("spec"), QStringLiteral("gg")},    {QStringLiteral("unit"), QStringLiteral("dw")},
    {QStringLiteral("content"), QStringLiteral("hl")}, {QStringLiteral("price"), QStringLiteral("jj")},
    {QStringLiteral("sale"), QStringLiteral("jg")},    {QStringLiteral("factor"), QStringLiteral("bl")},
    {QStringLiteral("category"), QStringLiteral("lb")}};

const char* kNotFound = "无此药品编号！";

}

// The posting keeps a reference to the kind, so the kind must outlive the window. The order of the
// steps matters: connectRows() needs the controls build() makes, and loadWindow() fills them.
AdjustmentWindow::AdjustmentWindow(const AdjustmentKind& kind, QWidget* parent)
    : WorkWindow(kind.window, kind.caption, parent)
    , m_kind(kind)
    , m_posting(Database::shared(), kind)
{
    DocumentWindow::setFrame(this);
    build();
    connectRows();
    load([this] { loadWindow(); });
    DocumentWindow::openIn(m_store);
}

// Defined here because deleting the rows through m_rows needs the complete EntryRows type.
AdjustmentWindow::~AdjustmentWindow() = default;

QString AdjustmentWindow::number() const
{
    return m_numberBox->text();
}

void AdjustmentWindow::build()
{
    // Must come first: the unit switch, the layout below and connectRows() all work on these rows.
    m_rows = std::make_unique<EntryRows>(this, columns(m_kind.showsBatch), QStringList {QStringLiteral("pick")}, kRows, boxName);
    // The same goods again leave the row as it is; other goods start it afresh in their stock unit.
    m_rows->setGoodsRule({QStringLiteral("ypbh"),
                          {QStringLiteral("unit"), QStringLiteral("sale"), QStringLiteral("price"), QStringLiteral("factor"),
                           QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("saleAmount")},
                          {QStringLiteral("batch")},
                          {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("saleAmount")}});
    QStringList units;
    for (const QVariantMap& u : Database::shared().rows(QStringLiteral("SELECT ypdw FROM ypdw ORDER BY recno")))
        units << u.value(QStringLiteral("ypdw")).toString();
    m_rows->addUnitSwitch({QStringLiteral("unitChoice"), QStringLiteral("unit"), QStringLiteral("factor"),
                           {QStringLiteral("sale"), QStringLiteral("price")},
                           {QStringLiteral("quantity"), QStringLiteral("amount"), QStringLiteral("saleAmount")},
                           QStringLiteral("本行还没有商品，不能切换单位！"), QStringLiteral("该商品的大小包装单位倍数为零，不能切换单位！"),
                           [](const QString& t) { Messages::hint(t); },
                           [this](EntryRow& r) {
                               // The totals are sums of the row amounts, which belong to the old
                               // unit, so they are taken again before the cursor goes to the
                               // quantity.
                               recompute();
                               r.box(QStringLiteral("quantity"))->setFocus();
                           },
                           true},
                          units);

    const auto label = [this](const QString& caption) { return new QLabel(caption, this); };
    const auto box = [this](const char* name, int width, bool readOnly) {
        auto* b = named<QLineEdit>(this, name);
        b->setReadOnly(readOnly);
        b->setFixedWidth(width);
        return b;
    };
    m_numberBox = box("Text1", 110, true);
    m_date = box("Text2", 80, true);
    m_note = box("Text3", 520, false);
    m_clerk = box("Text4", 100, true);
    const auto list = [this](const char* name) {
        auto* c = named<CodeCombo>(this, name, CodeCombo::Listed);
        c->setFixedWidth(110);
        return c;
    };
    m_store = list("Combo1");
    m_keeper = list("Combo2");

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    const QList<QPair<QString, QWidget*>> first {{m_kind.numberLabel(), m_numberBox}, {QStringLiteral("录单日期"), m_date},
                                                 {m_kind.storeLabel(), m_store},       {QStringLiteral("保管员"), m_keeper},
                                                 {QStringLiteral("录入员"), m_clerk}};
    // Each pair takes two grid columns, so c ends at 10 and the stretch set there takes up the
    // spare width to the right of the fields.
    int c = 0;
    for (const auto& [caption, w] : first) {
        header->addWidget(label(caption), 0, c++, Qt::AlignRight);
        header->addWidget(w, 0, c++);
    }
    header->addWidget(label(m_kind.noteLabel()), 1, 0, Qt::AlignRight);
    header->addWidget(m_note, 1, 1, 1, 7, Qt::AlignLeft);
    header->setColumnStretch(c, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // shown and headings are parallel lists whose index is the grid column, so a column added to
    // one needs its heading at the same place in the other.
    QList<QPair<QString, int>> shown {{QStringLiteral("code"), 118}, {QStringLiteral("name"), 170},
                                      {QStringLiteral("spec"), 86},  {QStringLiteral("unit"), 52},
                                      {QStringLiteral("unitChoice"), 76}, {QStringLiteral("quantity"), 96},
                                      {QStringLiteral("content"), 86}};
    QStringList headings {QStringLiteral("扫描材料编号"), QStringLiteral("材料名称"), QStringLiteral("规  格"),
                          QStringLiteral("单 位"),       QStringLiteral("切换"),     QStringLiteral("数 量"),
                          QStringLiteral("含  量")};
    if (m_kind.showsBatch) {
        shown.append({QStringLiteral("batch"), 110});
        headings << QStringLiteral("生产批号");
    }
    // Grid row 0 is the headings'; the entry rows then use their own numbers, 1 to 14, as grid
    // rows.
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* h = label(headings[i]);
        h->setAlignment(Qt::AlignCenter);
        grid->addWidget(h, 0, i);
    }
    for (EntryRow* r : m_rows->all()) {
        for (int i = 0; i < shown.size(); ++i) {
            // The unit list is no text box and is fetched through control(); the cast gives both
            // branches one pointer type.
            QWidget* w = shown[i].first == QLatin1String("unitChoice") ? r->control(QStringLiteral("unitChoice"))
                                                                       : static_cast<QWidget*>(r->box(shown[i].first));
            w->setFixedSize(shown[i].second, 22);
            grid->addWidget(w, r->number(), i);
        }
        // The batch is shown for information only.
        r->box(QStringLiteral("batch"))->setEnabled(false);
        EntryButton* pick = r->button(QStringLiteral("pick"));
        pick->setText(QStringLiteral("选择商品"));
        pick->setFixedSize(76, 22);
        // The button takes the column after the last shown one: 7 without the batch, 8 with it.
        grid->addWidget(pick, r->number(), int(shown.size()));
    }
    m_rows->row(1).button(QStringLiteral("pick"))->setToolTip(QStringLiteral("点击后在弹出的窗口选择所要的商品双击可录入该商品信息"));
    grid->setColumnStretch(int(shown.size()) + 1, 1);

    m_save = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    m_save->setToolTip(QStringLiteral("回车的默认键"));
    m_print = named<QPushButton>(this, "Command2", QStringLiteral("打印预览"));
    m_exit = named<QPushButton>(this, "Command3", QStringLiteral("退出"));
    for (QPushButton* b : {m_save, m_print, m_exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(110);
    }
    // Both wait for save() to succeed. Esc goes through the exit button, so it waits too.
    m_print->setEnabled(false);
    m_exit->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({m_save, m_print, m_exit}));
    layout->addStretch();
}

void AdjustmentWindow::connectRows()
{
    for (EntryRow* r : m_rows->all()) {
        // Names the row object itself, not the loop's pointer, so the handlers may keep the
        // reference for as long as m_rows holds the row.
        EntryRow& row = *r;
        on(row.box(QStringLiteral("code")), &EntryBox::left, [this, &row] { lookup(row); });
        // textEdited reports typing only, not setText(), so filling or clearing a row from code
        // does not come back through quantityEdited().
        on(row.box(QStringLiteral("quantity")), &QLineEdit::textEdited, [this, &row] { quantityEdited(row); });
        onGuarded(row.button(QStringLiteral("pick")), &QPushButton::clicked, [this, &row] { pick(row); });
        onGuarded(row.button(QStringLiteral("pick")), &EntryButton::left, [this] { pickLeft(); });
    }
    // post() rethrows its errors after rolling back, so this choice decides how an error during
    // posting is handled.
    if (m_kind.saveGuarded)
        onGuarded(m_save, &QPushButton::clicked, [this] { save(); });
    else
        on(m_save, &QPushButton::clicked, [this] { save(); });
    onGuarded(m_print, &QPushButton::clicked, [this] { print(); });
    on(m_exit, &QPushButton::clicked, [this] { reject(); });
}

void AdjustmentWindow::loadWindow()
{
    // Includes the nine names kPickFill reads; a name added there must be declared here and reset
    // in pickLeft().
    const auto declare = [] { exchange().declare({"bh", "mc", "gg", "dw", "hl", "jj", "jg", "bl", "lb", "sl", "ph", "sj"}); };
    if (m_kind.declareIgnoring)
        runIgnoring(declare);
    else
        declare();
    Database& db = Database::shared();
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    // Leaves both lists without a choice, so a storehouse or keeper the user skipped reaches the
    // checks as blank instead of as the first entry.
    m_store->setCurrentIndex(-1);
    m_keeper->setCurrentIndex(-1);
    // Taken once and used again by save(): a window left open past midnight posts under the day it
    // was opened, the date it shows.
    m_today = Clock::today();
    m_date->setText(text::formatDate(m_today));
    m_clerk->setText(appState().g_uid);
    // Only a proposal, since post() may move to a later number. When the counter has run out it
    // stays empty, and save() then does nothing.
    m_number = m_posting.openNumber();
    DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_number, QString::fromUtf8(::data::kNumbersUsedUp));
}

void AdjustmentWindow::keyPressEvent(QKeyEvent* e)
{
    // Esc is the exit button's, and does nothing while that is disabled.
    if (e->key() == Qt::Key_Escape) {
        if (m_exit->isEnabled())
            m_exit->click();
        // Returning here keeps the key from the base class, as a Qt dialog's own Esc handling
        // would close the window while the exit button is disabled.
        e->accept();
        return;
    }
    WorkWindow::keyPressEvent(e);
}

// The filters are lifted before the base class finishes the window. Unless the kind ignores errors
// here, one raised by clearFilters() leaves before WorkWindow::done() is reached.
void AdjustmentWindow::done(int result)
{
    if (m_kind.declareIgnoring)
        runIgnoring([this] { clearFilters(); });
    else
        clearFilters();
    WorkWindow::done(result);
}

void AdjustmentWindow::clearFilters()
{
    // For a loss these are bszb, bsmx, ypb and yphb. Called after a posting and again on closing,
    // so it must stand being repeated.
    DocumentWindow::clearFilters({m_kind.headerTable(), m_kind.lineTable(), QStringLiteral("ypb"), QStringLiteral("yphb")});
}

// ---- rows

void AdjustmentWindow::lookup(EntryRow& row)
{
    // Trimmed only to test for blank; the search gets the code exactly as typed.
    const QString code = row.text(QStringLiteral("code"));
    if (text::trim(code).isEmpty()) {
        emptyRow(row);
        recompute();
        return;
    }
    if (const auto goods = catalogue::goodsByCode(Database::shared(), code)) {
        fill(row, *goods, lookupFill());
        // For information only, and only on a look-up: the batch that expires first.
        if (m_kind.showsBatch) {
            // Has to follow fill(), which puts the new goods into the row that heldGoods() is
            // asked about. AdjustmentLine has no batch field, so the text set here does not reach
            // the posting.
            const QList<allocation::BatchRow> batches = allocation::batchCandidates(Database::shared(), row.heldGoods());
            row.setText(QStringLiteral("batch"), allocation::chooseAmong(batches).batch);
        }
        return;
    }
    Messages::hint(QString::fromUtf8(kNotFound));
    emptyRow(row);
    // Clearing the row took the code with it; putting it back lets the user correct a mistyped
    // code instead of entering it again.
    row.setText(QStringLiteral("code"), code);
    recompute();
}

void AdjustmentWindow::fill(EntryRow& row, const QVariantMap& source, const catalogue::RowFill& mapping)
{
    m_rows->fillGoods(row, source, mapping);
    // New goods can wipe the row's quantity and amounts, so the totals are stale until summed
    // again.
    recompute();
}

void AdjustmentWindow::emptyRow(EntryRow& row)
{
    // Leaves the totals alone: the caller must run recompute() afterwards, as both branches of
    // lookup() do.
    m_rows->clear(row);
}

void AdjustmentWindow::quantityEdited(EntryRow& row)
{
    // Price and quantity are both in the row's current unit, so no factor enters: 3 at a price of
    // 12.5 and a sale price of 15 gives 37.50 and 45.00.
    const Decimal q = row.number(QStringLiteral("quantity"));
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("price")) * q);
    row.setNumber(QStringLiteral("saleAmount"), row.number(QStringLiteral("sale")) * q);
    recompute();
}

void AdjustmentWindow::recompute()
{
    // Totals of the rows on the screen. They are not handed to post(), which returns its own sums
    // over the posted lines.
    m_purchaseTotal = m_rows->total(QStringLiteral("amount"));
    m_saleTotal = m_rows->total(QStringLiteral("saleAmount"));
}

void AdjustmentWindow::pick(EntryRow& row)
{
    const catalogue::RowPick pick {QStringLiteral("xyck"), kPickFill, QString()};
    // Uses kPickFill rather than lookupFill(), because here the code comes from the pick list and
    // has to be written into the row as well.
    pick.run(this, *m_rows, row, {}, [this](EntryRow& r, const QVariantMap& values) { fill(r, values, kPickFill); });
}

void AdjustmentWindow::pickLeft()
{
    catalogue::RowPick::reset({QStringLiteral("bh"), QStringLiteral("mc"), QStringLiteral("gg"), QStringLiteral("dw"),
                               QStringLiteral("hl"), QStringLiteral("lb")},
                              {QStringLiteral("jj"), QStringLiteral("jg"), QStringLiteral("bl")});
}

// ---- posting and printing

void AdjustmentWindow::save()
{
    if (!m_number)
        return;
    AdjustmentHeader h {m_today, m_store->currentText(), m_keeper->currentText(), m_note->text(), m_clerk->text()};
    QList<AdjustmentLine> lines;
    for (EntryRow* r : m_rows->all()) {
        // post() expects just the occupied rows. Each line carries its own row number, so gaps
        // between them do no harm and a refusal can still point at the right row.
        if (r->isFree())
            continue;
        AdjustmentLine l;
        l.row = r->number();
        l.code = r->text(QStringLiteral("code"));
        l.name = r->text(QStringLiteral("name"));
        l.spec = r->text(QStringLiteral("spec"));
        l.content = r->text(QStringLiteral("content"));
        l.category = r->text(QStringLiteral("category"));
        l.unit = r->text(QStringLiteral("unit"));
        // Filled only for a row switched to its small unit, where the unit box is blank; otherwise
        // the unit box names the unit and this stays empty.
        l.chosenUnit = r->smallUnit() ? r->unit().name : QString();
        l.quantity = r->number(QStringLiteral("quantity"));
        l.price = r->number(QStringLiteral("price"));
        l.sale = r->number(QStringLiteral("sale"));
        l.factor = r->number(QStringLiteral("factor"));
        lines << l;
    }
    const auto result = m_posting.post(h, lines);
    // A refusal leaves the number, the entries and the buttons as they were, so the user can
    // correct the row and press the button again.
    if (const auto* refused = std::get_if<Refusal>(&result))
        return DocumentRefusal::show(*refused, *m_rows);
    const Posted& posted = std::get<Posted>(result);
    // Compares the number proposed at opening with the one posted, so it must run before m_number
    // is overwritten.
    DocumentRefusal::showMovedNumber(m_numberBox, m_kind.word, *m_number, posted.number);
    m_number = posted.number;
    Messages::hint(m_kind.posted());
    clearFilters();
    // The rows still hold the posted lines; a second click would post them again under another
    // number.
    m_save->setEnabled(false);
    m_print->setEnabled(true);
    m_exit->setEnabled(true);
}

void AdjustmentWindow::print()
{
    const QString number = text::trim(m_numberBox->text());
    setPrintValue(m_kind, number);
    ReportRequest r;
    r.layout = m_kind.layout;
    r.table = m_kind.headerTable();
    // The stored number is trimmed as well as the one from the box, so spaces around either do not
    // prevent a match.
    r.where = Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {number});
    r.globals = {{m_kind.printValue, number}};
    // A failed preview leaves this method by an exception, so the message below, which says the
    // document was printed, is not shown for it.
    r.throwsOnFailure = true;
    ReportService::preview(r);
    Messages::hint(QString::fromUtf8(kPrinted));
}

}
