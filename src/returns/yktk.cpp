/*
 * Runs the entry window for goods a department hands back, matched against lines of an earlier
 * allocation. The allocation number comes from the picker or is typed; leaving its box filters the
 * source grid, and a typed code or a click in that grid then copies one allocation line into an
 * entry row. Each row keeps the record number of its source line, which decides whether a repeated
 * look-up may leave the row alone and which goes along at posting. Each change to a row ends in a
 * fresh sum of the totals, and saving gathers the rows in use and hands them to the shared
 * check-and-post step. The table filters are shared with the rest of the program, so they are
 * cleared on loading and on closing.
 */
#include "returns/yktk.h"
#include "allocation/AllocationPicker.h"
#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/BrowseWindow.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DocumentRefusal.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "returns/ReturnRow.h"
#include "returns/ReturnWindow.h"
#include "returns/ReturnPrint.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace returns {

namespace {
// The box numbering below only works up to this count. A fifteenth row would put its name in
// Text113, already the price of row 2, and its code in Text105, already the content of row 6;
// kContent also needs one entry per row.
constexpr int kRows = 14;

// These narrow literals hold UTF-8 and are turned into QString with fromUtf8 where they are shown;
// a Latin-1 conversion would garble them.
const char* kPickHint = "请在弹出的窗口选择相应原调拔单号双击返回退货窗口后再点一下左边原调拔单号文本框再移开鼠标可在下面显示调拔明细表选择相应商品点击即可录入";
const char* kConfirm = "确实要是进行退货操作吗";
const char* kPosted = "退货录入成功";
const char* kNotAllocated = "没有出库过该药品，请重新录入！";

// The content boxes follow no rule.
const int kContent[kRows] = {6, 8, 9, 10, 11, 105, 141, 155, 156, 157, 158, 159, 160, 161};

// Gives the object name of the control for one column of row k, counting rows from 1. The numbers
// are irregular because the header boxes and other columns already hold some of them, so a changed
// formula has to be checked against every other branch and against the names used in build().
QString boxName(int k, const QString& key)
{
    const auto text = [](int n) { return QStringLiteral("Text%1").arg(n); };
    static const QStringList run {QStringLiteral("name"), QStringLiteral("spec"), QStringLiteral("unit"),
                                  QStringLiteral("sale"), QStringLiteral("quantity"), QStringLiteral("amount")};
    // Six neighbouring columns share a stride of seven, with the code box filling the seventh
    // place. For row 2 the quantity has index 4, so it is 7 * 2 + 8 + 4 = Text26, between the
    // row's code in Text14 and the next row's code in Text21.
    if (const int i = int(run.indexOf(key)); i >= 0)
        return text(7 * k + 8 + i);
    // By the formula row 1 would get Text7, which is the total box in the header, so it takes
    // Text3 instead.
    if (key == QLatin1String("code"))
        return text(k == 1 ? 3 : 7 * k);
    // The table is indexed from 0 while rows count from 1.
    if (key == QLatin1String("content"))
        return text(kContent[k - 1]);
    if (key == QLatin1String("price"))
        return text(111 + k);
    if (key == QLatin1String("purchaseAmount"))
        return text(125 + k);
    // Text141 is the content box of row 7, so the numbering skips it: row 1 has Text140, row 2 has
    // Text142 and row 14 ends at Text154, just before the content box of row 8.
    if (key == QLatin1String("batch"))
        return text(k == 1 ? 140 : 140 + k);
    if (key == QLatin1String("expiry"))
        return text(174 + k);
    if (key == QLatin1String("pinyin"))
        return text(188 + k);
    // The formula would give row 1 Text161, the content box of row 14, hence the separate number.
    if (key == QLatin1String("category"))
        return text(k == 1 ? 4 : 160 + k);
    if (key == QLatin1String("line"))
        return text(202 + k); // the allocation line the row came from
    if (key == QLatin1String("flag"))
        return QStringLiteral("Check%1").arg(k);
    // A key that matched nothing above ends here, so a new column without its own branch would get
    // the name of the row's clear button. Row 1 has Command35, well away from the header's
    // Command1 to Command3.
    return QStringLiteral("Command%1").arg(34 + k); // clear
}

// Describes the fields of one row, both shown and hidden. The hidden ones (price, purchase amount,
// batch, expiry, pinyin) carry data from the allocation line through to the posting or the
// purchase total. The keys must match those used in boxName, fill and save, since they are looked
// up as plain strings.
QList<EntryColumn> columns()
{
    const auto text = [](const char* key, bool shown = true, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, shown, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits, int places = 2) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, places, false};
    };
    return {text("code", true, true),
            text("name"),
            text("spec"),
            text("content"),
            text("unit"),
            number("sale", true, false, 5),
            number("quantity", true, true, 7),
            number("amount", true, false, 6),
            number("price", false, false, 5),
            number("purchaseAmount", false, false, 5),
            text("batch", false),
            EntryColumn {QStringLiteral("expiry"), EntryKind::Date, false, false, 0, 0, false},
            text("pinyin", false),
            text("category"),
            sourceLineColumn()};
}

void warn(const QString& text, const QString& title = QStringLiteral("警告"))
{
    Messages::show(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

const QStringList kFilteredTables {QStringLiteral("ckmx"), QStringLiteral("ckzb"), QStringLiteral("yhthzb"),
                                   QStringLiteral("yhthmx"), QStringLiteral("ypb"), QStringLiteral("yphb")};
}

// The controls have to exist before connectRows, which hands the pick button and the grid to the
// shared wiring and connects the save and print buttons.
Yktk::Yktk(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("调出部门退货"), parent)
    , m_posting(Database::shared())
{
    DocumentWindow::setFrame(this);
    DocumentWindow::keepOnEscape(this);
    build();
    connectRows();
    load([this] { loadWindow(); });
    DocumentWindow::openIn(m_allocation);
}

Yktk::~Yktk() = default;

QString Yktk::number() const
{
    return m_numberBox->text();
}

void Yktk::build()
{
    // The rows come first because the grid layout and the read-only loop further down work on
    // them.
    m_rows = std::make_unique<EntryRows>(this, columns(), QStringList {QStringLiteral("clear")}, kRows, boxName);
    // The flag is a hidden check box that carries the allocation line's stockUnit from fill to
    // save; the user never sees or ticks it.
    m_rows->addControls(QStringLiteral("flag"), [](QWidget* p) {
        auto* c = new QCheckBox(p);
        c->setVisible(false);
        return c;
    });

    const auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromUtf8(name));
        return l;
    };
    const auto box = [this](const char* name, int width) {
        auto* b = named<QLineEdit>(this, name);
        b->setFixedWidth(width);
        return b;
    };
    const auto combo = [this](const char* name, int width) {
        auto* c = named<CodeCombo>(this, name);
        c->setFixedWidth(width);
        return c;
    };
    m_dateBox = box("Text1", 80);
    m_dateBox->setReadOnly(true);
    m_numberBox = box("Text2", 110);
    m_numberBox->setReadOnly(true);
    m_total = box("Text7", 120);
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_purchaseTotal = box("Text13", 100);
    m_purchaseTotal->setVisible(false);
    m_allocation = box("Text12", 110);
    m_allocation->setToolTip(
        QStringLiteral("一、双击旁边按钮后弹出窗口单击相应单号二、选住该文本框再移开鼠标到另外文本框即可刷新。"));
    m_allocation->installEventFilter(this);
    m_pick = named<QPushButton>(this, "Command2", QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("点击弹出窗口选中原调拔号双击即可录入原调拔号."));
    m_pick->setFixedWidth(40);
    // In a Qt dialog an auto-default button can be pressed by the Enter key, which would open the
    // picker while someone is typing in a box.
    m_pick->setAutoDefault(false);
    // Only the allocation pick fills the requester.
    m_requester = combo("Combo3", 100);
    m_requester->setEnabled(false);
    m_store = combo("Combo2", 100);
    m_department = combo("Combo4", 110);
    m_keeper = combo("Combo1", 100);
    m_clerk = box("Text5", 80);
    m_clerk->setReadOnly(true);
    m_save = named<QPushButton>(this, "Command1", QStringLiteral("确定"));
    m_printButton = named<QPushButton>(this, "Command3", QStringLiteral("打印预览"));
    for (QPushButton* b : {m_save, m_printButton}) {
        b->setAutoDefault(false);
        b->setFixedWidth(84);
    }

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    const auto put = [&](int line, int column, const char* name, const QString& caption, QWidget* w) {
        header->addWidget(label(name, caption), line, column, Qt::AlignRight);
        header->addWidget(w, line, column + 1);
    };
    put(0, 0, "lbl录单日期", QStringLiteral("退货日期"), m_dateBox);
    put(0, 2, "lbl销货单号", QStringLiteral("退货单号"), m_numberBox);
    put(0, 4, "Label5", QStringLiteral("原调拨号"), m_allocation);
    header->addWidget(m_pick, 0, 6);
    put(0, 7, "Label3", QStringLiteral("原领货人"), m_requester);
    put(0, 9, "Label7", QStringLiteral("库别"), m_store);
    put(1, 0, "Label4", QStringLiteral("保管员"), m_keeper);
    put(1, 2, "Label12", QStringLiteral("调出部门"), m_department);
    put(1, 4, "Label6", QStringLiteral("录单员"), m_clerk);
    put(1, 7, "lbl实际金额", QStringLiteral("退货额"), m_total);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_printButton);
    buttons->addStretch();
    header->addLayout(buttons, 1, 9, 1, 3);
    header->setColumnStretch(11, 1);

    // The code must stay first in this list: the read-only loop below starts at index 1 to leave
    // it open for typing, and lets the quantity through by name.
    const QList<QPair<QString, int>> shown {{QStringLiteral("code"), 110},  {QStringLiteral("name"), 160},
                                            {QStringLiteral("spec"), 80},   {QStringLiteral("content"), 80},
                                            {QStringLiteral("unit"), 50},   {QStringLiteral("sale"), 75},
                                            {QStringLiteral("quantity"), 85}, {QStringLiteral("amount"), 100},
                                            {QStringLiteral("category"), 70}};
    const QList<QPair<const char*, QString>> headings {
        {"Label1", QStringLiteral("商品编号")}, {"Label9", QStringLiteral("商品名称")}, {"lbl规格", QStringLiteral("规  格")},
        {"Label8", QStringLiteral("含  量")},   {"lbl单位", QStringLiteral("单位")},    {"lbl售价", QStringLiteral("销货价")},
        {"lbl数量", QStringLiteral("数量")},    {"lbl销额", QStringLiteral("退货销额")}};
    QList<QLabel*> headingLabels;
    for (const auto& [name, caption] : headings)
        headingLabels << label(name, caption);
    // Found by object name, so the name in the list above has to stay the same; quantityEdited
    // writes to this label without testing the pointer.
    m_quantityHeading = findChild<QLabel*>(QStringLiteral("lbl数量"));
    // The hidden batch and expiry columns keep their headings, hidden too.
    for (const auto& [name, caption] : {std::pair {"Label2", "生产批号"}, std::pair {"Label11", "有效期"}}) {
        QLabel* h = label(name, QString::fromUtf8(caption));
        h->setVisible(false);
        h->setEnabled(false);
    }
    QGridLayout* grid = rowsGrid(this, *m_rows, shown, headingLabels, QStringLiteral("clear"));
    // Only the code and the quantity take typing.
    for (EntryRow* r : m_rows->all())
        for (int i = 1; i < shown.size(); ++i)
            if (shown[i].first != QLatin1String("quantity"))
                r->box(shown[i].first)->setReadOnly(true);

    auto* gridLabel = label("Label10", QStringLiteral("商品选择表"));
    // The call also supplies m_lines, the model behind the grid, through its last argument. The
    // filter refreshes, grid picks and row searches all go through that model.
    m_grid = sourceLinesGrid(this, "grdCkmx", QStringLiteral("ckmx"),
                             {{QStringLiteral("dh"), QStringLiteral("原调拨号"), 110},
                              {QStringLiteral("ypbh"), QStringLiteral("商品编号"), 110},
                              {QStringLiteral("ypmc"), QStringLiteral("商品名称"), 200},
                              {QStringLiteral("ypgg"), QStringLiteral("规格"), 90},
                              {QStringLiteral("yphl"), QStringLiteral("含量"), 90},
                              {QStringLiteral("ypdw"), QStringLiteral("单位"), 60},
                              {QStringLiteral("ypsl"), QStringLiteral("数量"), 90}},
                             m_lines);

    assemble(this, header, grid, gridLabel, m_grid, QSize(960, 720));
}

void Yktk::connectRows()
{
    // The qualifier is needed because this member function hides the free function of the same
    // name. The shared wiring gets the seven actions by position, so their order matters: several
    // have the same signature, and swapping look-up and clear, for instance, would still compile.
    returns::connectRows(this, *m_rows, m_pick, m_grid,
                         {QStringLiteral("clear"), [this](EntryRow& r) { lookup(r); },
                          [this](EntryRow& r) { quantityEdited(r); }, [this](EntryRow& r) { clearRow(r); },
                          [this] { copyChoice(); }, [this] { pickAllocation(); }, [this](int row) { gridPick(row); }});
    onGuarded(m_save, &QPushButton::clicked, [this] { save(); });
    onGuarded(m_printButton, &QPushButton::clicked, [this] { print(); });
}

bool Yktk::eventFilter(QObject* watched, QEvent* e)
{
    // The event is only observed here. It still goes on to the base class, so the box handles
    // losing focus or the pointer as usual.
    if (watched == m_allocation && leftByUser(e))
        runUnguarded([this] { allocationLeft(); });
    return WorkWindow::eventFilter(watched, e);
}

void Yktk::loadWindow()
{
    Database& db = Database::shared();
    // A filter left on ckmx from earlier use would otherwise narrow the source grid before an
    // allocation has been chosen.
    SharedFilters::instance().clear(QStringLiteral("ckmx"));
    m_requester->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_department->bind(db, QStringLiteral("ypkh"), {QStringLiteral("ypkh")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    // Blanked after binding, so that the window opens with no person, store or department already
    // chosen.
    for (CodeCombo* c : {m_requester, m_store, m_department, m_keeper})
        c->setEditText(QString());

    // emptyRow leaves the totals alone, so all rows are emptied first and summed once afterwards.
    for (EntryRow* r : m_rows->all())
        emptyRow(*r);
    m_date = Clock::today();
    m_dateBox->setText(text::formatDate(m_date));
    m_clerk->setText(appState().g_uid);
    recompute();
    // There is nothing posted to print yet. The button is later handed to the posting step along
    // with the save button.
    m_printButton->setEnabled(false);
    allocation::allocationPicker::declare();

    DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_posting.openNumber(), QString::fromUtf8(data::kNumbersUsedUp));
}

void Yktk::done(int result)
{
    // The ckmx filter set in allocationLeft reads this window's own box, so it is dropped before
    // the window closes and does not go on narrowing the table for others.
    clearFilters();
    WorkWindow::done(result);
}

void Yktk::clearFilters()
{
    DocumentWindow::clearFilters(kFilteredTables);
}

// ---- allocation pick

void Yktk::copyChoice()
{
    const allocation::AllocationChoice c = allocation::allocationPicker::chosen();
    // Compared before the box is overwritten; afterwards the two would always be equal and the
    // grid would not be refreshed.
    const bool another = m_allocation->text() != c.number;
    m_allocation->setText(c.number);
    // The lines' filter reads the box, so a shown grid lists the copied number's lines now.
    if (another && !m_grid->isHidden())
        m_lines->refresh();
    m_requester->setEditText(c.requester);
    m_store->setEditText(c.store);
    m_department->setEditText(c.department);
}

void Yktk::pickAllocation()
{
    WindowRegistry::instance().open(allocation::allocationPicker::kWindow, this);
    Messages::hint(QString::fromUtf8(kPickHint));
}

void Yktk::allocationLeft()
{
    // With an empty box the prefix would match every allocation line, so nothing is shown or
    // filtered.
    if (text::trim(m_allocation->text()).isEmpty())
        return;
    m_grid->setVisible(true);
    // The lines whose number begins with the box's text as it stands at each read.
    SharedFilters::instance().set(QStringLiteral("ckmx"), TableFilter::fromBox(m_allocation, [](const QString& typed) {
                                      // A prefix lets part of a number list several allocations:
                                      // 12 shows the lines of 12 and of 123. Taking a line is
                                      // stricter, since gridPick wants the whole number to match,
                                      // so with 12 in the box a click on a line of 123 does
                                      // nothing.
                                      return Predicate::prefix(QStringLiteral("dh"), text::trim(typed));
                                  }));
    // The filter has to be in place before the model is read again, or the grid would show the
    // earlier selection.
    m_lines->refresh();
    update();
}

// ---- rows

void Yktk::fill(EntryRow& row, const AllocationLine& line)
{
    // Copies the whole line into the row and proposes all that is left of it as the quantity. With
    // 5 left, a sale price of 2.50 and a price of 1.80, the row starts with an amount of 12.50 and
    // a purchase amount of 9.00; quantityEdited works both out again when the quantity changes.
    row.setText(QStringLiteral("code"), line.code);
    row.setText(QStringLiteral("name"), line.name);
    row.setText(QStringLiteral("spec"), line.spec);
    row.setText(QStringLiteral("content"), line.content);
    row.setText(QStringLiteral("unit"), line.unit);
    row.setNumber(QStringLiteral("sale"), line.sale);
    row.setNumber(QStringLiteral("quantity"), line.left);
    row.setNumber(QStringLiteral("amount"), line.left * line.sale);
    row.setNumber(QStringLiteral("price"), line.price);
    row.setNumber(QStringLiteral("purchaseAmount"), line.left * line.price);
    row.setText(QStringLiteral("batch"), line.batch);
    row.setDate(QStringLiteral("expiry"), line.expiry);
    row.setText(QStringLiteral("pinyin"), line.pinyin);
    row.setText(QStringLiteral("category"), line.category);
    // The record number ties the row to this exact line. lookup uses it to recognise goods already
    // held, and save sends it to the posting, so it must be set together with the goods.
    setSourceLine(row, line.recno);
    row.control<QCheckBox>(QStringLiteral("flag"))->setChecked(line.stockUnit);
    recompute();
}

// Clears the fields and the flag, which was added beside the columns and is reset on its own so
// that a reused row does not keep the old line's stockUnit. The totals are not touched; callers
// run recompute afterwards.
void Yktk::emptyRow(EntryRow& row)
{
    m_rows->clear(row);
    row.control<QCheckBox>(QStringLiteral("flag"))->setChecked(false);
}

void Yktk::lookup(EntryRow& row)
{
    const QString code = text::trim(row.text(QStringLiteral("code")));
    if (code.isEmpty()) {
        // A code cleared by hand takes the row's goods, quantity and amounts with it.
        emptyRow(row);
        recompute();
        return;
    }
    // The goods the row holds from this allocation stay as they are, with the quantity typed for them.
    const QString allocation = text::trim(m_allocation->text());
    // Looking up an unchanged code again must not refill the row. If 10 were left and 3 was typed,
    // a refill would put the 10 back; and a row picked from the grid could jump from its own line
    // to the first one with the same code. A changed code or allocation number falls through to a
    // new search.
    if (const qint64 held = sourceLine(row); held != 0) {
        const auto line = allocationLineAt(Database::shared(), held);
        if (line && text::trim(line->code) == code && text::trim(line->allocation) == allocation)
            return;
    }
    const auto line = firstAllocationLine(Database::shared(), allocation, code);
    if (!line) {
        warn(QString::fromUtf8(kNotAllocated));
        // The whole row is emptied, not just the code, so goods from an earlier look-up cannot
        // stay behind under a code that was refused.
        emptyRow(row);
        recompute();
        return;
    }
    fill(row, *line);
    // The grid, where it is shown, stands on the line found.
    if (m_grid->isVisible()) {
        // The line may not be among those the grid lists at the moment; the position is then
        // negative and the current grid line stays where it is.
        if (const int at = m_lines->rowOfRecno(line->recno); at >= 0)
            m_grid->setCurrentIndex(m_lines->index(at, 0));
    }
}

void Yktk::quantityEdited(EntryRow& row)
{
    m_quantityHeading->setText(QStringLiteral("退货量"));
    // Both amounts are worked out from the row's own prices, so an edit needs no database read. A
    // quantity of 3 at a sale price of 2.50 gives 7.50.
    const Decimal q = row.number(QStringLiteral("quantity"));
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("sale")) * q);
    row.setNumber(QStringLiteral("purchaseAmount"), row.number(QStringLiteral("price")) * q);
    recompute();
}

void Yktk::clearRow(EntryRow& row)
{
    emptyRow(row);
    recompute();
    update();
}

void Yktk::gridPick(int gridRow)
{
    const qint64 recno = m_lines->recnoAt(gridRow);
    // A negative record number means there is no line at that grid position.
    if (recno < 0)
        return;
    EntryRow* row = m_rows->firstFree();
    // With all fourteen rows in use the click is ignored without a message.
    if (!row)
        return;
    // The line is read again from the database by its record number instead of being taken from
    // the grid's cells, which lack the prices, batch and expiry that fill needs.
    const auto line = allocationLineAt(Database::shared(), recno);
    // The grid takes only lines of the allocation named in the box, as the code look-up does.
    if (!line || text::trim(line->allocation) != text::trim(m_allocation->text()))
        return;
    fill(*row, *line);
    // fill has proposed everything that is left, so the quantity is the field the user is most
    // likely to change next.
    row->box(QStringLiteral("quantity"))->setFocus();
}

// Sums over all rows instead of adjusting a running total, so it can be called after any change in
// any order. The two boxes are for display: save reads neither of them.
void Yktk::recompute()
{
    m_total->setText(text::grouped(m_rows->total(QStringLiteral("amount")), 2));
    m_purchaseTotal->setText(m_rows->total(QStringLiteral("purchaseAmount")).toString());
}

// ---- save and print

void Yktk::save()
{
    DeptReturnHeader h;
    // The date fixed when the window loaded, not today's, so a document kept open past midnight is
    // posted under the date shown in its box.
    h.date = m_date;
    h.requester = m_requester->currentText();
    h.store = m_store->currentText();
    h.department = m_department->currentText();
    h.keeper = m_keeper->currentText();
    h.clerk = m_clerk->text();
    QList<DeptReturnRow> rows;
    for (EntryRow* r : m_rows->all()) {
        if (r->isFree())
            continue;
        DeptReturnRow l;
        // Free rows are skipped, so a row's place in the list can differ from its place on the
        // form. With only rows 1 and 3 filled the list has two entries, and the row's own number
        // is what still points back to the form.
        l.row = r->number();
        l.allocationLine = sourceLine(*r);
        l.code = text::trim(r->text(QStringLiteral("code")));
        l.name = r->text(QStringLiteral("name"));
        l.spec = r->text(QStringLiteral("spec"));
        l.content = r->text(QStringLiteral("content"));
        l.unit = r->text(QStringLiteral("unit"));
        l.batch = r->text(QStringLiteral("batch"));
        l.pinyin = r->text(QStringLiteral("pinyin"));
        l.expiry = r->date(QStringLiteral("expiry"));
        l.quantity = r->number(QStringLiteral("quantity"));
        l.price = r->number(QStringLiteral("price"));
        l.sale = r->number(QStringLiteral("sale"));
        l.stockUnit = r->control<QCheckBox>(QStringLiteral("flag"))->isChecked();
        rows << l;
    }
    // Only the keeper is checked here, and an empty one stops the save before anything is asked or
    // posted.
    if (text::trim(h.keeper).isEmpty())
        return warn(QStringLiteral("保管员不能为空"), QStringLiteral("提示"));
    const ReturnSave s {this, m_rows.get(), m_numberBox, QStringLiteral("退货"), QString::fromUtf8(kConfirm),
                        QString::fromUtf8(kPosted), m_lines,
                        {QStringLiteral("yhthzb"), QStringLiteral("yhthmx"), QStringLiteral("ypb"), QStringLiteral("yphb")},
                        m_save, m_printButton};
    // The last argument is a callback that receives the posting's result; this window has nothing
    // further to do with it.
    checkAndPost(m_posting, h, rows, s, [](const DeptReturnPosted&) {});
}

void Yktk::print()
{
    // Previews the document whose number stands in the box and takes nothing from the entry rows.
    deptReturnPrint().preview(text::trim(m_numberBox->text()));
}

}
