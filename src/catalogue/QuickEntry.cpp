/*
 * Fills a document's entry rows with goods, either from a mnemonic typed in a box or from a
 * double-clicked grid line. Each keystroke passes through edited(), which sets the shared filter
 * on the goods table and rereads the grid. Losing the focus passes through left(), which looks up
 * the first goods item under that same filter. A double-click passes through picked(), and both
 * ways meet in fill(), where the hooks of the setup may refuse, replace or follow the copy. The
 * filter outlives a fill, so the owner must call endNarrowing() when the entry is over.
 */
#include "catalogue/QuickEntry.h"
#include "catalogue/GoodsPlaces.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/WorkWindow.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTableView>

namespace catalogue {

namespace {
const QString kGoods = QStringLiteral("ypb");
}

QuickEntry::QuickEntry(WorkWindow* window, EntryRows& rows, QTableView* grid,
                       const QList<PagedTableModel::Column>& columns, Setup setup)
    : QObject(window)
    , m_window(window)
    , m_rows(rows)
    , m_grid(grid)
    , m_setup(std::move(setup))
{
    m_goods = new PagedTableModel(Database::shared(), kGoods, grid);
    m_goods->setColumns(columns);
    m_goods->setMinimumPlaces(goodsPlaces());
    // Fields that the mapping or the hooks need but no column shows are loaded as extra fields,
    // since picked() reads them from the model by name.
    QStringList extra;
    const auto add = [&](const QString& f) {
        const bool shown = std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.field == f; });
        if (!shown && !extra.contains(f))
            extra << f;
    };
    for (const auto& pair : m_setup.mapping)
        add(pair.second);
    for (const QString& f : m_setup.extraFields)
        add(f);
    m_goods->setExtraFields(extra);
    grid->setModel(m_goods);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    window->onGuarded(grid, &QTableView::doubleClicked, [this](const QModelIndex& index) { picked(index.row()); });
}

void QuickEntry::addBox(QLineEdit* box, const Box& rule)
{
    m_boxes.append(Bound {box, rule, 0});
    // The rule is looked up by box at each event. A captured pointer into m_boxes could dangle
    // once a further addBox() makes the list reallocate.
    connect(box, &QLineEdit::textEdited, this, [this, box] {
        if (Bound* b = bound(box))
            run(*b, [this, box] { edited(box); });
    });
    box->installEventFilter(this);
}

QuickEntry::Bound* QuickEntry::bound(QObject* box)
{
    for (Bound& b : m_boxes)
        if (b.box == box)
            return &b;
    return nullptr;
}

void QuickEntry::run(const Bound& b, const std::function<void()>& handler)
{
    if (b.rule.errorText)
        ErrorConvention::guarded(m_window, *b.rule.errorText, handler);
    else
        ErrorConvention::unguarded(handler);
}

bool QuickEntry::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the box for another window or a popup is no leave.
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            if (Bound* b = bound(watched)) {
                QLineEdit* box = b->box;
                run(*b, [this, box] { left(box); });
            }
    }
    return QObject::eventFilter(watched, e);
}

void QuickEntry::endNarrowing()
{
    SharedFilters::instance().clear(kGoods);
    m_goods->refresh();
}

void QuickEntry::edited(QLineEdit* box)
{
    Bound* b = bound(box);
    if (!b)
        return;
    // clear() does not emit textEdited, so emptying the box here does not start this handler
    // again.
    if (m_setup.mayNarrow && !m_setup.mayNarrow()) {
        box->clear();
        return;
    }
    const QString typed = text::trim(box->text());
    const int bytes = text::gbkWidth(typed);
    // An emptied or overlong text sets no narrowing. Emptied, the grid shows at once
    // what the standing narrowing lets through now.
    if (bytes < 1) {
        m_goods->refresh();
        return;
    }
    if (bytes > b->rule.narrowBytes)
        return;
    // The limits count GBK bytes but the filter length counts characters: two Chinese characters
    // are 4 bytes and give a length of 2.
    b->length = int(typed.size());
    const TypedFilter rule = b->rule.filter;
    const int n = b->length;
    // Read afresh, the filter gets the box's current text with the length n fixed at this edit.
    // Otherwise the predicate is built now and returned unchanged at each read.
    if (b->rule.readsAfresh)
        SharedFilters::instance().set(kGoods, TableFilter::fromBox(box, [rule, n](const QString& t) {
                                          return typedFilter(rule, n, t);
                                      }));
    else
        SharedFilters::instance().set(kGoods, TableFilter::whileAlive(box, [p = typedFilter(rule, n, typed)] { return p; }));
    m_grid->show();
    m_goods->refresh();
}

void QuickEntry::left(QLineEdit* box)
{
    Bound* b = bound(box);
    if (!b)
        return;
    const QString typed = text::trim(box->text());
    if (typed.isEmpty())
        return;
    // With the default limits, a text of 10 bytes still narrows the grid (up to 12) but fills
    // nothing on leaving (up to 8).
    EntryRow* row = m_rows.firstFree(b->rule.from, b->rule.to);
    if (!row || text::gbkWidth(typed) > b->rule.leaveBytes)
        return;
    // The look-up gets the standing filter as well, so it searches within what the boxes have
    // narrowed.
    const Predicate standing = SharedFilters::instance().predicate(kGoods);
    const auto goods = m_setup.first ? m_setup.first(typed, standing) : firstByPinyin(Database::shared(), typed, standing);
    if (!goods) {
        if (m_setup.missed)
            m_setup.missed(*row);
        return;
    }
    fill(*row, *goods, Source::Leave);
}

void QuickEntry::picked(int gridRow)
{
    if (m_setup.mayPick && !m_setup.mayPick())
        return;
    EntryRow* row = m_rows.firstFree(m_setup.gridFrom, m_setup.gridTo);
    if (!row || gridRow < 0)
        return;
    // Keyed by goods field rather than row key, as fill() applies the mapping itself.
    QVariantMap goods;
    for (const auto& pair : m_setup.mapping)
        goods.insert(pair.second, m_goods->value(gridRow, pair.second));
    for (const QString& f : m_setup.extraFields)
        goods.insert(f, m_goods->value(gridRow, f));
    fill(*row, goods, Source::Grid);
}

void QuickEntry::fill(EntryRow& row, const QVariantMap& goods, Source source)
{
    // A refusal stops before the row is touched, and the filled hook runs only after a completed
    // fill.
    if (m_setup.accept && !m_setup.accept(row, goods, source))
        return;
    if (m_setup.fill)
        m_setup.fill(row, goods);
    else
        m_rows.fillGoods(row, goods, m_setup.mapping);
    if (m_setup.filled)
        m_setup.filled(row, goods, source);
}

}
