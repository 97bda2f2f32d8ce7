/*
 * Runs the screen on which goods of one earlier receipt go back to the supplier. A receipt number
 * comes from the picker or is typed; leaving its box lists the receipt's lines in the grid. A row
 * is then filled from one such line, by code or by double-click, and keeps that line's recno,
 * which ties the posting to exactly that line. Edits to rows end in recompute(), so the totals
 * follow the rows. save() copies the filled rows into plain structs and leaves checking, numbering
 * and writing to the posting object. The table filters used on the way are shared with the rest of
 * the program, so closing the window lifts them.
 */
#include "returns/jhth.h"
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
#include "receipts/ReceiptPicker.h"
#include "returns/ReturnRow.h"
#include "returns/ReturnWindow.h"
#include "returns/ReturnPrint.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace returns {

namespace {
constexpr int kRows = 15;

const char* kPickHint = "请在弹出的窗口选择相应原入库单号双击返回退货窗口后再点一下左边原入库号文本框再移开鼠标可在下面显示入库明细表选择相应商品点击即可录入";
const char* kConfirm = "确认本次退货吗？确认请点击是按钮，不确认请点击否按钮返回";
const char* kPosted = "本次退货全部录入成功";

// The row's boxes, left to right; "line" holds the receipt line the row came from.
const QStringList kKeys {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("content"), QStringLiteral("spec"),
                         QStringLiteral("unit"), QStringLiteral("quantity"), QStringLiteral("price"),
                         QStringLiteral("amount"), QStringLiteral("sale"), QStringLiteral("saleAmount"),
                         QStringLiteral("line")};

// Row k: Text(10k + 10 + i) for its ten boxes, Command(k + 3) for its delete
// button; the hidden receipt-line box is Line(k), past the ten.
QString boxName(int row, const QString& key)
{
    // Row 1 has Text20 to Text29 and Command4, row 15 has Text160 to Text169 and Command18. Text1
    // to Text6 and Command1 to Command3 belong to the header, so no names collide.
    if (key == QLatin1String("delete"))
        return QStringLiteral("Command%1").arg(row + 3);
    // Without its own name this box, at index 10 in kKeys, would become Text30 in row 1, which is
    // already the code box of row 2.
    if (key == QLatin1String("line"))
        return QStringLiteral("Line%1").arg(row);
    // The number comes from the key's position in kKeys, so reordering that list renames the
    // boxes.
    return QStringLiteral("Text%1").arg(10 * row + 10 + int(kKeys.indexOf(key)));
}

QList<EntryColumn> columns()
{
    const auto text = [](const char* key, bool editable = false) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Text, true, editable, 0, 0, false};
    };
    const auto number = [](const char* key, bool shown, bool editable, int digits, int places = 2) {
        return EntryColumn {QString::fromLatin1(key), EntryKind::Number, shown, editable, digits, places, false};
    };
    // Only code and quantity can be typed; the rest comes from the receipt line. The two sale
    // columns are hidden but still needed: save() posts the sale price and recompute() adds up the
    // sale amounts.
    return {text("code", true),
            text("name"),
            text("content"),
            text("spec"),
            text("unit"),
            number("quantity", true, true, 7),
            number("price", true, false, 7),
            number("amount", true, false, 6),
            number("sale", false, false, 7),
            number("saleAmount", false, false, 7),
            sourceLineColumn()};
}

void warn(const QString& text)
{
    Messages::show(text, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("警告"));
}

QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}

const QStringList kFilteredTables {QStringLiteral("yprk"), QStringLiteral("jhzb"), QStringLiteral("tkzb"),
                                   QStringLiteral("tkmx"), QStringLiteral("ypb"), QStringLiteral("yphb")};
}

// Drops decimals until the price fits its seven characters: 3.5 becomes "3.50" padded on the left,
// and 12345.678 is too long as 12345.68, so it becomes 12345.7. A price too long even without
// decimals is returned whole, not cut.
QString Jhth::priceText(const Decimal& price)
{
    // As many decimals as seven characters hold, at most two.
    for (int places = 2; places >= 0; --places) {
        const QString s = price.rounded(places).toString(places);
        if (s.size() <= 7 || places == 0)
            return s.rightJustified(7, QLatin1Char(' '));
    }
    return {};
}

Jhth::Jhth(QWidget* parent)
    : WorkWindow(codeName(), QStringLiteral("进货退货"), parent)
    , m_posting(Database::shared())
{
    DocumentWindow::setFrame(this);
    DocumentWindow::keepOnEscape(this);
    // The order matters: build() creates the rows, buttons and grid that connectRows() attaches to
    // and that loadWindow() fills.
    build();
    connectRows();
    load([this] { loadWindow(); });
    DocumentWindow::openIn(m_receipt);
}

Jhth::~Jhth() = default;

QString Jhth::number() const
{
    return m_numberBox->text();
}

void Jhth::build()
{
    m_rows = std::make_unique<EntryRows>(this, columns(), QStringList {QStringLiteral("delete")}, kRows, boxName);

    const auto label = [this](const QString& caption) { return new QLabel(caption, this); };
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
    m_numberBox = box("Text1", 110);
    m_numberBox->setReadOnly(true);
    m_dateBox = box("Text2", 80);
    m_dateBox->setReadOnly(true);
    m_receipt = box("Text3", 110);
    m_receipt->setToolTip(QStringLiteral("双击旁边按钮选择单号后移开文本框后即可刷新原进货单有关信息。"));
    // Leaving this box is what refreshes the grid; the filter lets eventFilter() see its
    // focus-out.
    m_receipt->installEventFilter(this);
    m_pick = named<QPushButton>(this, "Command1", QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("点击后在弹出的窗口选择原入库号双击即可录入原入库号."));
    m_pick->setFixedWidth(40);
    // In a dialog Qt lets Enter press an auto-default button. With this off, Enter in an entry box
    // does not open the picker; the save and print buttons get the same setting below.
    m_pick->setAutoDefault(false);
    // Only the receipt pick fills these two.
    m_store = combo("Combo1", 100);
    m_store->setEnabled(false);
    m_buyer = combo("Combo2", 100);
    m_buyer->setEnabled(false);
    m_keeper = combo("Combo3", 100);
    m_supplier = combo("Combo4", 170);
    // A supplier can only be chosen from the list, not typed, which is why loadWindow() blanks
    // this one by index and the other combos by text.
    m_supplier->setEditable(false);
    m_clerk = box("Text4", 80);
    // Hidden but in use: loadWindow() puts the current user here and save() reads it back as the
    // clerk.
    m_clerk->setVisible(false);
    m_total = box("Text5", 100);
    m_total->setReadOnly(true);
    m_total->setAlignment(Qt::AlignRight);
    m_saleTotal = box("Text6", 100);
    m_saleTotal->setVisible(false);
    m_save = named<QPushButton>(this, "Command2", QStringLiteral("确定"));
    m_printButton = named<QPushButton>(this, "Command3", QStringLiteral("打印预览"));
    for (QPushButton* b : {m_save, m_printButton}) {
        b->setAutoDefault(false);
        b->setFixedWidth(84);
    }

    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(6);
    const auto put = [&](int line, int column, const QString& caption, QWidget* w) {
        header->addWidget(label(caption), line, column, Qt::AlignRight);
        header->addWidget(w, line, column + 1);
    };
    put(0, 0, QStringLiteral("退库单号"), m_numberBox);
    put(0, 2, QStringLiteral("退货日期"), m_dateBox);
    put(0, 4, QStringLiteral("原入库号"), m_receipt);
    header->addWidget(m_pick, 0, 6);
    put(0, 7, QStringLiteral("退货库"), m_store);
    put(0, 9, QStringLiteral("原采购员"), m_buyer);
    put(1, 0, QStringLiteral("保管员"), m_keeper);
    put(1, 2, QStringLiteral("退回单位"), m_supplier);
    header->addWidget(label(QStringLiteral("退货金额")), 1, 4, Qt::AlignRight);
    header->addWidget(m_total, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_printButton);
    header->addLayout(buttons, 1, 6, 1, 5);
    header->setColumnStretch(11, 1);

    const QList<QPair<QString, int>> shown {{QStringLiteral("code"), 110},    {QStringLiteral("name"), 170},
                                            {QStringLiteral("content"), 80},  {QStringLiteral("spec"), 80},
                                            {QStringLiteral("unit"), 50},     {QStringLiteral("quantity"), 90},
                                            {QStringLiteral("price"), 70},    {QStringLiteral("amount"), 100}};
    // The headings pair by position with the boxes in the list above, so both lists must change
    // together.
    const QStringList headings {QStringLiteral("扫描商品编号"), QStringLiteral("商品名称"), QStringLiteral("含  量"),
                                QStringLiteral("规   格"),     QStringLiteral("单位"),     QStringLiteral("数量"),
                                QStringLiteral("进价"),         QStringLiteral("金  额")};
    QList<QLabel*> headingLabels;
    for (int i = 0; i < headings.size(); ++i) {
        QLabel* h = label(headings[i]);
        h->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        headingLabels << h;
    }
    // Label6 is the sixth heading, the quantity one, named in the loop just above;
    // quantityEdited() changes its caption. Moving a column in front of it would make this find
    // another label.
    m_quantityHeading = findChild<QLabel*>(QStringLiteral("Label6"));
    QGridLayout* grid = rowsGrid(this, *m_rows, shown, headingLabels, QStringLiteral("delete"));

    auto* gridLabel = label(QStringLiteral("商品选择表"));
    gridLabel->setObjectName(QStringLiteral("Label9"));
    // The call also creates the model behind the grid and returns it through m_lines, which
    // receiptLeft(), gridPick() and save() use.
    m_grid = sourceLinesGrid(this, "grdYprk", QStringLiteral("yprk"),
                             {{QStringLiteral("dh"), QStringLiteral("原入库号"), 110},
                              {QStringLiteral("ypmc"), QStringLiteral("商品名称"), 200},
                              {QStringLiteral("ypgg"), QStringLiteral("规格"), 100},
                              {QStringLiteral("yphl"), QStringLiteral("含量"), 100},
                              {QStringLiteral("ypsl"), QStringLiteral("数量"), 100}},
                             m_lines);

    assemble(this, header, grid, gridLabel, m_grid, QSize(900, 700));
}

void Jhth::connectRows()
{
    // The qualifier is needed because the member of the same name hides the free function. The
    // handlers are matched by position to the fields of ReturnHandlers, and several share a
    // signature, so a swap would still compile.
    returns::connectRows(this, *m_rows, m_pick, m_grid,
                         {QStringLiteral("delete"), [this](EntryRow& r) { lookup(r); },
                          [this](EntryRow& r) { quantityEdited(r); }, [this](EntryRow& r) { deleteRow(r); },
                          [this] { copyChoice(); }, [this] { pickReceipt(); }, [this](int row) { gridPick(row); }});
    on(m_save, &QPushButton::clicked, [this] { save(); });
    onGuarded(m_printButton, &QPushButton::clicked, [this] { print(); });
}

bool Jhth::eventFilter(QObject* watched, QEvent* e)
{
    // Switching to another program or opening a popup does not count as leaving the box. The event
    // is passed on afterwards, so the box still handles its own focus-out.
    if (watched == m_receipt && leftByUser(e))
        runUnguarded([this] { receiptLeft(); });
    return WorkWindow::eventFilter(watched, e);
}

void Jhth::loadWindow()
{
    Database& db = Database::shared();
    // Another window may have left a filter on the receipt lines; the grid must start without it.
    SharedFilters::instance().clear(QStringLiteral("yprk"));
    m_store->bind(db, QStringLiteral("yplb"), {QStringLiteral("yplb")});
    m_buyer->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_keeper->bind(db, QStringLiteral("ygb"), {QStringLiteral("ygxm")});
    m_supplier->bind(db, QStringLiteral("gys"), {QStringLiteral("供应商")});
    for (CodeCombo* c : {m_store, m_buyer, m_keeper})
        c->setEditText(QString());
    m_supplier->setCurrentIndex(-1);

    for (EntryRow* r : m_rows->all())
        emptyRow(*r);
    // The day is fixed once at opening and kept in m_date. save() uses it, so a return saved after
    // midnight still carries the date shown in the box.
    m_date = Clock::today();
    m_dateBox->setText(text::formatDate(m_date));
    m_clerk->setText(appState().g_uid);
    showTotals(Decimal(), Decimal());
    m_printButton->setEnabled(false);
    receipts::receiptPicker::declare();

    // openNumber() gives nothing once the counter has run out; the last argument is the message
    // for that case.
    DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_posting.openNumber(), QString::fromUtf8(data::kNumbersUsedUp));
}

void Jhth::done(int result)
{
    // The filters live in one shared instance and would outlast the window: yprk would stay
    // narrowed to the receipt last entered here.
    clearFilters();
    WorkWindow::done(result);
}

void Jhth::clearFilters()
{
    DocumentWindow::clearFilters(kFilteredTables);
}

// ---- receipt pick

void Jhth::copyChoice()
{
    // This overwrites whatever was typed in the box. Setting the text is not leaving the box, so
    // the grid keeps its old lines until the user enters and leaves it, as the hint shown after
    // the picker explains.
    const receipts::ReceiptChoice c = receipts::receiptPicker::chosen();
    m_receipt->setText(c.number);
    m_buyer->setEditText(c.buyer);
    m_store->setEditText(c.store);
}

void Jhth::pickReceipt()
{
    // The focus comes back to the button after the picker and after the hint, each
    // time with the choice, whether or not the window manager gives it back at once.
    const auto back = [this] {
        m_pick->setFocus(Qt::OtherFocusReason);
        copyChoice();
    };
    WindowRegistry::instance().open(receipts::receiptPicker::kWindow, this);
    back();
    Messages::hint(QString::fromUtf8(kPickHint));
    back();
}

void Jhth::receiptLeft()
{
    const QString typed = text::trim(m_receipt->text());
    // Until a number was left here the grid stays hidden; from then on it lists
    // the lines of exactly the number in the box.
    if (typed.isEmpty() && m_grid->isHidden())
        return;
    m_grid->setVisible(true);
    // Both sides are trimmed and compared in full, so a number that merely begins with the typed
    // one does not match. Only the grid changes here; rows already filled stay as they are.
    SharedFilters::instance().set(QStringLiteral("yprk"), Predicate::raw(QStringLiteral("trim(dh, ' ') = ?"), {typed}));
    m_lines->refresh();
    update();
}

// ---- rows

bool Jhth::fill(EntryRow& row, const ReceiptLine& line)
{
    // The goods are checked before anything is written to the row. A refusal empties the row,
    // including goods it held before, and the false result keeps gridPick() from moving the focus.
    if (const auto refused = m_posting.checkGoods(row.number(), line.code)) {
        warn(refused->message);
        emptyRow(row);
        recompute();
        return false;
    }
    row.setText(QStringLiteral("code"), line.code);
    row.setText(QStringLiteral("name"), line.name);
    row.setText(QStringLiteral("content"), line.content);
    row.setText(QStringLiteral("spec"), line.spec);
    row.setText(QStringLiteral("unit"), line.unit);
    // The quantity starts at everything still returnable and the user lowers it. With 10 left at a
    // price of 2.50, the row opens with 10 and an amount of 25.00.
    row.setNumber(QStringLiteral("quantity"), line.left);
    row.setNumber(QStringLiteral("price"), line.price);
    // The box gets the padded text from priceText(), which may have fewer decimals than the price.
    // The number itself is set separately on the line above.
    row.box(QStringLiteral("price"))->setText(priceText(line.price));
    row.setNumber(QStringLiteral("amount"), line.price * line.left);
    row.setNumber(QStringLiteral("sale"), line.sale);
    row.setNumber(QStringLiteral("saleAmount"), line.sale * line.left);
    // The recno tells apart two lines of one receipt with the same goods, which the code alone
    // cannot do.
    setSourceLine(row, line.recno);
    recompute();
    return true;
}

void Jhth::emptyRow(EntryRow& row)
{
    m_rows->clear(row);
    // fill() wrote this box's text directly, past the row's own number, so it is cleared directly
    // as well.
    row.box(QStringLiteral("price"))->clear();
}

void Jhth::lookup(EntryRow& row)
{
    const QString code = text::trim(row.text(QStringLiteral("code")));
    if (code.isEmpty()) {
        // A code cleared by hand takes the row's goods, quantity and amounts with it.
        emptyRow(row);
        recompute();
        return;
    }
    // The goods the row holds from this receipt stay as they are, with the quantity typed for them.
    const QString receipt = text::trim(m_receipt->text());
    // Leaving the code box unchanged must not refill the row: with 10 left and 3 typed, a new
    // look-up would put the 10 back. It could also replace a second line of the same goods, picked
    // in the grid, with the first. If the code or the receipt number has changed, or the line is
    // gone, the look-up below runs.
    if (const qint64 held = sourceLine(row); held != 0) {
        const auto line = receiptLineAt(Database::shared(), held);
        if (line && text::trim(line->code) == code && text::trim(line->receipt) == receipt)
            return;
    }
    // A typed code reaches only the first line with those goods; a later line with the same code
    // has to be picked in the grid.
    const auto line = firstReceiptLine(Database::shared(), receipt, code);
    if (!line) {
        warn(rowText(row.number()) + QStringLiteral("的商品编号") + code + QStringLiteral("不在原入库单") + receipt
             + QStringLiteral("中，请重新录入！"));
        // The refused code is removed along with whatever the row held before, and the cursor
        // returns to the code box for another try.
        emptyRow(row);
        recompute();
        row.box(QStringLiteral("code"))->setFocus();
        return;
    }
    fill(row, *line);
}

void Jhth::quantityEdited(EntryRow& row)
{
    m_quantityHeading->setText(QStringLiteral("退货量"));
    // Both amounts are worked out again from the unit prices, so repeated edits do not build up
    // errors. The quantity is not limited here; refusals come at the save.
    const Decimal q = row.number(QStringLiteral("quantity"));
    row.setNumber(QStringLiteral("amount"), row.number(QStringLiteral("price")) * q);
    row.setNumber(QStringLiteral("saleAmount"), row.number(QStringLiteral("sale")) * q);
    recompute();
}

void Jhth::deleteRow(EntryRow& row)
{
    emptyRow(row);
    recompute();
    update();
}

void Jhth::gridPick(int gridRow)
{
    const qint64 recno = m_lines->recnoAt(gridRow);
    if (recno < 0)
        return;
    // With all fifteen rows in use there is no free one, and the double-click does nothing.
    EntryRow* row = m_rows->firstFree();
    if (!row)
        return;
    // The line is read again by its recno, not taken from the grid, so the row gets what is left
    // on it now. The receipt number is compared because the box may have changed since the grid
    // was last filled.
    const auto line = receiptLineAt(Database::shared(), recno);
    // The grid takes only lines of the receipt named in the box.
    if (!line || text::trim(line->receipt) != text::trim(m_receipt->text()))
        return;
    if (fill(*row, *line))
        row->box(QStringLiteral("quantity"))->setFocus();
}

void Jhth::recompute()
{
    // The totals are summed anew from all rows, so every path that fills, edits or empties a row
    // only has to call this afterwards.
    showTotals(m_rows->total(QStringLiteral("amount")), m_rows->total(QStringLiteral("saleAmount")));
}

void Jhth::showTotals(const Decimal& purchase, const Decimal& sale)
{
    m_total->setText(purchase.toString(2));
    m_saleTotal->setText(sale.toString());
}

// ---- save and print

void Jhth::save()
{
    SharedFilters::instance().clear(QStringLiteral("ypb"));
    SupplierReturnHeader h;
    h.date = m_date;
    h.receipt = m_receipt->text();
    h.store = m_store->currentText();
    h.buyer = m_buyer->currentText();
    h.keeper = m_keeper->currentText();
    h.clerk = m_clerk->text();
    h.supplier = m_supplier->currentText();
    QList<SupplierReturnRow> rows;
    // Free rows are skipped, but each entry keeps its screen row number. If only rows 1 and 5 are
    // filled, the second entry still says 5, and a refusal points to the right row.
    for (EntryRow* r : m_rows->all()) {
        if (r->isFree())
            continue;
        SupplierReturnRow l;
        l.row = r->number();
        l.receiptLine = sourceLine(*r);
        l.code = text::trim(r->text(QStringLiteral("code")));
        l.name = r->text(QStringLiteral("name"));
        l.content = r->text(QStringLiteral("content"));
        l.spec = r->text(QStringLiteral("spec"));
        l.unit = r->text(QStringLiteral("unit"));
        // The quantity goes over as it stands in the row, zero included; judging it is left to the
        // posting's check.
        l.quantity = r->number(QStringLiteral("quantity"));
        l.price = r->number(QStringLiteral("price"));
        l.sale = r->number(QStringLiteral("sale"));
        rows << l;
    }
    // The checks of the header are warnings too.
    const ReturnSave s {this, m_rows.get(), m_numberBox, QStringLiteral("退库"), QString::fromUtf8(kConfirm),
                        QString::fromUtf8(kPosted), m_lines,
                        {QStringLiteral("tkzb"), QStringLiteral("tkmx"), QStringLiteral("ypb")}, m_save, m_printButton};
    // This runs only after a successful posting; a refusal or the answer No leaves the rows as
    // typed.
    checkAndPost(m_posting, h, rows, s, [this](const SupplierReturnPosted& p) {
        for (EntryRow* r : m_rows->all())
            emptyRow(*r);
        // The posted sums are shown after the rows are emptied. Calling recompute() here instead
        // would show zero, because nothing is left to add up.
        showTotals(p.purchase, p.sale);
    });
}

void Jhth::print()
{
    // The number is read from the box at the click, so the print follows the number shown there.
    supplierReturnPrint().preview(text::trim(m_numberBox->text()));
}

}
