#pragma once
// Quick entry of a document window: a goods grid over ypb and one or more
// mnemonic boxes bound to ranges of the entry rows. Typing in a box narrows the
// shared goods table (SharedFilters, the box's TypedFilter on its text, read
// afresh or held as typed); leaving the box fills the first free row of its range
// with the first goods item under the narrowing; a double-click on the grid fills
// the first free row of the grid's range with the goods under the line. A code
// look-up in a row is not touched by any of this: it searches the whole goods master.
//
//   QuickEntry::Setup s;                          // goodsFill(), rows 1-15
//   s.mayNarrow = [this] { return storeChosen(); }; // false: the box is emptied
//   s.filled = [this](EntryRow& r, const QVariantMap& g, QuickEntry::Source) { accept(r, g); };
//   m_quick = new QuickEntry(this, *m_rows, m_grid, columns, s);
//   m_quick->addBox(m_pinyin, {TypedFilter::receiptPinyin(), 1, 15});
//   m_quick->endNarrowing();                      // at the save, on close
#include "catalogue/GoodsLookup.h"
#include "platform/db/PagedTableModel.h"
#include "platform/ui/ErrorConvention.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class EntryRow;
class EntryRows;
class QLineEdit;
class QTableView;
class WorkWindow;

namespace catalogue {

class QuickEntry : public QObject {
    Q_OBJECT
public:
    enum class Source { Leave, Grid };

    struct Setup {
        RowFill mapping = goodsFill(); // row key ← goods field
        QStringList extraFields;       // further goods fields the hooks read (the category ...)
        int gridFrom = 1, gridTo = 0;  // the rows a double-click fills (0: to the last)
        // Before a narrowing: false empties the box and narrows nothing (the hook said why).
        std::function<bool()> mayNarrow;
        // Before a double-click's fill: false fills nothing.
        std::function<bool()> mayPick;
        // Before a fill: false leaves the row as it is (the hook said why).
        std::function<bool(EntryRow& row, const QVariantMap& goods, Source source)> accept;
        // The fill itself; by default EntryRows::fillGoods with the mapping.
        std::function<void(EntryRow& row, const QVariantMap& goods)> fill;
        // After a fill (category test, focus, totals).
        std::function<void(EntryRow& row, const QVariantMap& goods, Source source)> filled;
        // A leave that found nothing for the first free row.
        std::function<void(EntryRow& row)> missed;
        // The first goods item a leave takes; by default firstByPinyin under the standing filter.
        std::function<std::optional<QVariantMap>(const QString& typed, const Predicate& standing)> first;
    };

    struct Box {
        TypedFilter filter = TypedFilter::receiptPinyin();
        int from = 1, to = 0;   // the rows a leave fills
        int narrowBytes = 12;   // a text of 1 to this many GBK bytes narrows
        int leaveBytes = 8;     // a leave with more fills nothing
        // The narrowing reads the box's text afresh at each read; false: it keeps the
        // text of the edit that set it, so an emptied or overlong box changes nothing.
        bool readsAfresh = true;
        // The box's handlers run under the error convention with this text; none: unguarded.
        std::optional<QString> errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    };

    QuickEntry(WorkWindow* window, EntryRows& rows, QTableView* grid, const QList<PagedTableModel::Column>& columns,
               Setup setup);

    void addBox(QLineEdit* box, const Box& rule);
    PagedTableModel* goods() const { return m_goods; }

    // The narrowing ends: the goods table's filter lifted, the grid listing all again.
    void endNarrowing();

    // The handlers, as the box and grid run them.
    void edited(QLineEdit* box);
    void left(QLineEdit* box);
    void picked(int gridRow);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Bound {
        QLineEdit* box;
        Box rule;
        int length = 0; // the characters the standing filter was set for
    };
    Bound* bound(QObject* box);
    void run(const Bound& b, const std::function<void()>& handler);
    void fill(EntryRow& row, const QVariantMap& goods, Source source);

    WorkWindow* m_window;
    EntryRows& m_rows;
    QTableView* m_grid;
    PagedTableModel* m_goods;
    Setup m_setup;
    QList<Bound> m_boxes;
};

}
