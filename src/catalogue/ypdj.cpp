/*
 * Prices one goods item together with its batches, shown in a grid under the goods record. Cell
 * edits do not go straight to the batch table: holdBatch() keeps them in m_batch, a buffer for one
 * row at a time, which is committed when another row is edited or entered, before a move to other
 * goods, or with the goods row in commitAll(). Meanwhile a typed batch price is carried into the
 * goods field zjjj, and the batch quantities are summed into ypsl. shownChanged() must follow each
 * change of the goods shown, because it drops the buffer and points the grid at the new goods.
 */
#include "catalogue/ypdj.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsPick.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/RowBuffer.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordBinder.h"
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

// The batch price is handed on at every keystroke, not only when the cell is left;
// the window also hears when a price editor opens and when it is gone.
class PriceTyping : public GridTextDelegate {
public:
    // Each hook may be empty and is tested before its call, which is what lets detach() silence
    // the delegate.
    struct Hooks {
        std::function<void()> opened;
        // The price the cell would take from the text typed so far; none when the
        // cell refuses the text.
        std::function<void(const std::optional<Decimal>&)> typed;
        std::function<void()> closed;
    };
    PriceTyping(const PagedTableModel* model, Hooks hooks, Refusal refusal, QObject* parent)
        : GridTextDelegate(model, parent, std::move(refusal))
        , m_hooks(std::move(hooks))
    {
    }
    // Editors can be destroyed after the window's own members are gone; with the hooks emptied,
    // destroyEditor() then calls nothing back.
    void detach() { m_hooks = {}; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    Hooks m_hooks;
};

namespace {
// The order must match the setColumns() list and the widths in the Ypdj constructor, as the code
// compares column numbers with these names.
enum BatchColumn { ColCode, ColPinyin, ColPrice, ColQuantity, ColBatch, ColExpiry, ColRemark };

void warnOf(const char* text)
{
    Messages::warn(QString::fromUtf8(text));
}

// A price below zero is refused as a letter is: the cell keeps its price.
QString priceRefusal(int, const QString& field, const QString& typed)
{
    if (field != QLatin1String("gjdj"))
        return QString();
    // Only a text that parses as a number below zero is refused here: "-5" gives the message,
    // while "5" and "abc" give an empty string.
    Decimal price;
    return GridTextDelegate::numberOf(typed, price) && price.isNegative() ? QStringLiteral("这一列不能输入负数！") : QString();
}
}

QWidget* PriceTyping::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = GridTextDelegate::createEditor(parent, option, index);
    // Only the price column reports its typing. The editor is also the context of the connection,
    // so the connection ends with it.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == ColPrice) {
        if (m_hooks.opened)
            m_hooks.opened();
        // Only what the cell would take goes on: a box shown from under a keystroke
        // would take the focus, and the grid would delete the editor beneath it.
        connect(line, &QLineEdit::textEdited, line, [this, row = index.row()](const QString& t) {
            if (!m_hooks.typed)
                return;
            Decimal price;
            if (refusalOf(row, QStringLiteral("gjdj"), t).isEmpty() && numberOf(t, price))
                m_hooks.typed(price);
            else
                m_hooks.typed(std::nullopt);
        });
    }
    return editor;
}

// Called once the edit is over: after the cell took the value, refused it, or was given up.
void PriceTyping::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == ColPrice && m_hooks.closed)
        m_hooks.closed();
    GridTextDelegate::destroyEditor(editor, index);
}

Ypdj::Ypdj(QWidget* parent)
    : GoodsRecord(Kind::Pricing, parent)
{
    m_batches = new PagedTableModel(Database::shared(), QStringLiteral("yphb"), this);
    // Filters set on yphb elsewhere must not hide batches here.
    m_batches->setUseSharedFilter(false);
    m_batches->setOrder({QStringLiteral("ypbh")});
    m_batches->setColumns({{QStringLiteral("ypbh"), QStringLiteral("商品编号")}, {QStringLiteral("yppy"), QStringLiteral("拼音")},
                           {QStringLiteral("gjdj"), QStringLiteral("进价"), true}, {QStringLiteral("ypsl"), QStringLiteral("数量"), true},
                           {QStringLiteral("ypph"), QStringLiteral("批号")}, {QStringLiteral("ypyxq"), QStringLiteral("有效期"), true},
                           {QStringLiteral("bz"), QStringLiteral("备注"), true}});
    // Edits go to the buffer through holdBatch() instead of to the table, so they can be written
    // together with the goods row.
    m_batches->setWriter([this](qint64 recno, const QString& field, const QVariant& v) { return holdBatch(recno, field, v); });
    m_batches->setEditable(editing()); // cells take values only while pricing
    // The condition 0 is false for every row, so the grid starts empty until shownChanged() sets
    // the goods code.
    m_batches->setFilter(Predicate::raw(QStringLiteral("0")));
    m_batches->refresh(); // from here on a new filter reads the rows at once
    m_grid = named<QTableView>(this, "grdYphb");
    m_grid->setModel(m_batches);
    m_priceTyping = new PriceTyping(m_batches,
                                    {[this] { runUnguarded([this] { priceOpened(); }); },
                                     [this](const std::optional<Decimal>& price) { runUnguarded([&] { priceTyped(price); }); },
                                     [this] { runUnguarded([this] { priceClosed(); }); }},
                                    priceRefusal, m_grid);
    m_grid->setItemDelegate(m_priceTyping);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setMinimumHeight(150);
    const int widths[] = {110, 80, 80, 80, 100, 80, 150};
    for (int i = 0; i < 7; ++i)
        m_grid->setColumnWidth(i, widths[i]);
    // Connected after setModel(), because that call gives the view a new selection model and a
    // connection to the earlier one would hear nothing.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& c, const QModelIndex& p) { runUnguarded([&] { cellEntered(c, p); }); });
    // A quantity cell is left also when the focus leaves the grid from it (to 保存,
    // a box), not only when another cell becomes current. The editor has handed
    // its value over by the time the focus change is told.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A cell editor is a descendant of the grid, so moving the focus between editor and grid
        // does not count as leaving.
        const auto inGrid = [this](const QWidget* w) { return w && (w == m_grid || m_grid->isAncestorOf(w)); };
        if (editing() && inGrid(old) && !inGrid(now) && m_grid->currentIndex().column() == ColQuantity)
            runUnguarded([this] { stockFromBatches(); });
    });

    auto* searchRow = new QHBoxLayout;
    const auto list = [&](const char* name, const char* caption, const CodeTable& t) {
        auto* c = named<CodeCombo>(this, name);
        c->bind(Database::shared(), QString::fromLatin1(t.table), {QString::fromLatin1(t.field)});
        c->setMinimumWidth(110);
        searchRow->addWidget(new QLabel(QString::fromUtf8(caption), this));
        searchRow->addWidget(c);
        // search() reads these lists by position: 0 major class, 1 minor class, 2 storehouse.
        m_searchLists << c;
    };
    list("Combo8", "商品大类", kMajors);
    list("Combo9", "商品小类", kMinors);
    list("Combo10", "商品库别", kStores);
    auto* find = named<QPushButton>(this, "Command1", QStringLiteral("搜索"));
    auto* reset = named<QPushButton>(this, "Command8", QStringLiteral("重置"));
    for (QPushButton* b : {find, reset}) {
        b->setAutoDefault(false);
        searchRow->addWidget(b);
    }
    searchRow->addStretch();
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) {
        // The search row takes place 1 first, so the grid inserted at 2 lands directly below it.
        outer->insertLayout(1, searchRow);
        outer->insertWidget(2, m_grid, 1);
    }
    resize(900, 640);

    on(find, &QPushButton::clicked, [this] { search(); });
    on(reset, &QPushButton::clicked, [this] { resetSearch(); });
    // The stock value follows the sale price as it is typed: with ypsl 10 and xsj 2.50, kcje
    // becomes 25.
    on(box(QStringLiteral("xsj")), &QLineEdit::textEdited, [this] {
        setHeld(QStringLiteral("kcje"), number(QStringLiteral("ypsl")) * number(QStringLiteral("xsj")));
    });
    box(QStringLiteral("yppy"))->installEventFilter(this);
    // The batch edits are committed before the record moves. If that fails, leaveTo() is not
    // called, the same goods stay shown and the buffer is kept.
    navigation()->setMover([this](qint64 recno) {
        bool moved = false;
        runUnguarded([&] {
            moved = commitBatch() && leaveTo(recno);
            if (moved)
                shownChanged();
        });
        return moved;
    });
    // Needed here because a virtual call made inside the base constructor reaches the GoodsRecord
    // version, not this class's override.
    runUnguarded([this] { shownChanged(); });
}

// Child widgets are deleted by the base destructors, after the members of this class are gone, so
// whatever calls back into them is cut off first.
Ypdj::~Ypdj()
{
    // The boxes and the grid go after this; their focus changes and editors are not ours to hear.
    disconnect(qApp, nullptr, this, nullptr);
    m_priceTyping->detach();
}

QString Ypdj::goodsText(const QString& field) const
{
    return binder()->shown(field).toString();
}

void Ypdj::setEditing(bool editing)
{
    // The model's flag decides whether cells take values and the grid's triggers decide whether an
    // editor opens, so both change together. Either pointer may still be null.
    GoodsRecord::setEditing(editing);
    if (m_batches)
        m_batches->setEditable(editing);
    if (m_grid)
        m_grid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
}

void Ypdj::shownChanged()
{
    // Uncommitted batch edits are lost here; a caller that wants them kept must commit first, as
    // the navigation mover does.
    m_batch.reset();
    m_priceBefore.reset(); // an editor closed by the new rows belongs to the goods left
    const QString code = text::trim(goodsText(QStringLiteral("ypbh")));
    m_batches->setFilter(shownRow() < 0 ? Predicate::raw(QStringLiteral("0")) : trimmedEquals(QStringLiteral("ypbh"), code));
}

bool Ypdj::holdBatch(qint64 recno, const QString& field, const QVariant& value)
{
    // Returning false refuses the edit. With row 7 held and an edit arriving for row 9, row 7 is
    // committed first; if that fails, row 9 is refused and the edits of row 7 stay in the buffer.
    if (!editing() || recno < 0)
        return false;
    if (m_batch && m_batch->recno() != recno && !leaveBatch())
        return false;
    if (!m_batch) {
        m_batch = std::make_unique<RowBuffer>(Database::shared(), QStringLiteral("yphb"));
        m_batch->load(recno);
    }
    m_batch->set(field, value);
    // Tells priceClosed() that the cell accepted the price, so zjjj keeps the typed value.
    if (field == QLatin1String("gjdj"))
        m_priceTaken = true;
    return true;
}

// Commits the held batch row and lets it go: the next row's edits need a buffer of their own.
bool Ypdj::leaveBatch()
{
    if (!commitBatch())
        return false;
    m_batch.reset();
    return true;
}

void Ypdj::priceOpened()
{
    // The value to return to if the typing is refused or given up.
    m_priceBefore = number(QStringLiteral("zjjj"));
    m_priceTaken = false;
}

// 最近进价 follows the typing as far as the cell would take the text.
void Ypdj::priceTyped(const std::optional<Decimal>& price)
{
    if (!m_priceBefore)
        return;
    // Starting from 12.00, typing "15" shows 1 and then 15; a further "x" makes the text
    // unacceptable and brings back 12.00.
    setHeld(QStringLiteral("zjjj"), price.value_or(*m_priceBefore));
}

void Ypdj::priceClosed()
{
    // Puts zjjj back when the cell took no price. After shownChanged() there is no remembered
    // value, so an editor closing late cannot write one goods item's price into another.
    if (m_priceBefore && !m_priceTaken)
        setHeld(QStringLiteral("zjjj"), *m_priceBefore);
    m_priceBefore.reset();
}

bool Ypdj::commitBatch()
{
    // No buffer or no pending change counts as success, so callers can go on. The buffer itself
    // stays loaded; leaveBatch() is what releases it.
    if (!m_batch || !m_batch->pending())
        return true;
    if (!m_batch->commit()) {
        Messages::show(QStringLiteral("批号信息更新失败"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    return true;
}

void Ypdj::cellEntered(const QModelIndex& current, const QModelIndex& previous)
{
    // Browsing through the grid changes nothing: the cells take values only while pricing.
    if (!editing())
        return;
    // Leaving a quantity cell renews the stock total, even when the next cell is in the same row.
    if (previous.isValid() && previous.column() == ColQuantity)
        stockFromBatches();
    // If this commit fails, the buffer stays, and the next edit in another row tries it again
    // through holdBatch().
    if (previous.isValid() && current.isValid() && previous.row() != current.row())
        leaveBatch();
    if (!current.isValid())
        return;
    // Entering the code or pinyin cell copies the goods' own value into the batch, though neither
    // column is open to typing.
    if (current.column() == ColCode)
        m_batches->write(current, text::trim(goodsText(QStringLiteral("ypbh"))));
    else if (current.column() == ColPinyin)
        m_batches->write(current, box(QStringLiteral("yppy"))->text());
}

void Ypdj::stockFromBatches()
{
    Decimal sum;
    // The held row counts with its buffered quantity, since the table still has the old one. With
    // stored quantities 10, 5 and 3 and the 5 edited to 8, the sum is 21. Without a buffer, -1 is
    // meant to match no row.
    const qint64 held = m_batch ? m_batch->recno() : -1;
    const QString code = text::trim(goodsText(QStringLiteral("ypbh")));
    for (const auto& r : Database::shared().rows(QStringLiteral("SELECT recno, ypsl FROM yphb WHERE trim(ypbh, ' ') = ?"), {code})) {
        const qint64 recno = r.value(QStringLiteral("recno")).toLongLong();
        sum += Decimal::fromVariant(recno == held ? m_batch->value(QStringLiteral("ypsl")) : r.value(QStringLiteral("ypsl")));
    }
    setHeld(QStringLiteral("ypsl"), sum);
}

bool Ypdj::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the pinyin box leads into the pinyin cell of the current batch, or of the first one
    // if none is current; when that changes the current cell, cellEntered() copies the new text.
    // The visibility test keeps a closing window from pulling the focus back.
    if (watched == box(QStringLiteral("yppy")) && e->type() == QEvent::FocusOut && isVisible() && m_batches->rowCount() > 0) {
        const int row = qMax(0, m_grid->currentIndex().row());
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_batches->index(row, ColPinyin));
    }
    return GoodsRecord::eventFilter(watched, e);
}

bool Ypdj::checked()
{
    // The tests run in order and stop at the first failure, so the user sees one message at a
    // time. The comma operator shows the message and then yields false.
    const auto blank = [this](const char* f) { return text::trim(goodsText(QString::fromLatin1(f))).isEmpty(); };
    if (blank("ypbh"))
        return warnOf("药品编号不能为空，请录入编号！"), false;
    if (blank("ypk"))
        return warnOf("药品库不能为空！"), false;
    if (blank("yplb"))
        return warnOf("药品种类不能为空！"), false;
    if (blank("ypxf"))
        return warnOf("药品细类不能为空！"), false;
    // The factor between the units matters only when both are filled in: 盒 and 支 with dxbs 0 are
    // refused, while 盒 alone passes.
    if (!blank("ypdw") && !blank("xdw") && number(QStringLiteral("dxbs")).isZero())
        return warnOf("请录入大小倍数如一盒装十支。！"), false;
    return true;
}

bool Ypdj::commitAll()
{
    // Checked before the transaction opens, so no message box about a missing field waits with the
    // database held.
    if (!checked())
        return false;
    Database& db = Database::shared();
    // The goods row and its batch row are written together or not at all.
    std::unique_ptr<RowBuffer> before = m_batch ? std::make_unique<RowBuffer>(*m_batch) : nullptr;
    Transaction tx(db);
    if (m_batch && !m_batch->commit()) {
        Messages::show(QStringLiteral("批号信息更新失败"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    if (!binder()->commit()) {
        // The batch commit had succeeded inside a transaction that will not be completed. The copy
        // taken beforehand still has its changes pending, so the next save writes them again.
        if (before)
            m_batch = std::move(before);
        Messages::show(QStringLiteral("更新失败"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    tx.commit();
    return true;
}

void Ypdj::removeMore(const QString& code)
{
    // The buffer goes first, so that no later commit aims at a deleted batch row.
    m_batch.reset();
    Database::shared().exec(QStringLiteral("DELETE FROM yphb WHERE trim(ypbh, ' ') = ?"), {code});
}

void Ypdj::discardMore()
{
    m_batch.reset();
    shownChanged();
}

void Ypdj::search()
{
    const QString c = text::trim(m_searchLists[0]->currentText()), s = text::trim(m_searchLists[1]->currentText()),
                  k = text::trim(m_searchLists[2]->currentText());
    // With all three lists empty, the restriction in force stays as it is and nothing is reread.
    if (!c.isEmpty() || !s.isEmpty() || !k.isEmpty()) {
        Predicate p;
        // The filled lists are joined with "and", and each matches by prefix, so a major class "1"
        // also finds goods whose yplb is "12".
        if (!c.isEmpty())
            p = p && Predicate::prefix(QStringLiteral("yplb"), c);
        if (!s.isEmpty())
            p = p && Predicate::prefix(QStringLiteral("ypxf"), s);
        if (!k.isEmpty())
            p = p && Predicate::prefix(QStringLiteral("ypk"), k);
        // The lambda owns a copy of the predicate, so later changes in the lists do not alter the
        // restriction.
        setRestriction([p] { return p; });
        reread();
    }
    // Locked until resetSearch(), so the lists go on showing what was searched for.
    for (CodeCombo* l : m_searchLists)
        l->setEnabled(false);
}

void Ypdj::resetSearch()
{
    // An empty function makes restriction() return an empty Predicate, which walks all goods
    // again.
    setRestriction({});
    // These filters are shared beyond this window, so narrowings set elsewhere on both tables are
    // lifted too.
    SharedFilters::instance().clear(QStringLiteral("ypb"));
    SharedFilters::instance().clear(QStringLiteral("yphb"));
    for (CodeCombo* l : m_searchLists) {
        l->setEnabled(true);
        l->setCurrentIndex(-1);
        l->setEditText(QString());
    }
    // The rows are reread first, because shownChanged() takes the goods code from the record then
    // shown.
    reread();
    shownChanged();
}

}
