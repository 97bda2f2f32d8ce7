/*
 * Tests the quick entry of goods into document rows, from typed pinyin in two boxes or from a
 * double-click in a grid. Typing narrows the goods in the grid; leaving a box writes the first
 * match into the next free row of that box's range. A small harness wires the boxes, rows and grid
 * together and logs what the hooks report as short texts, so a test can compare both the rows
 * filled and the order of events. The narrowing is shared state, cleared before and after each
 * test.
 */
#include "support/DocumentWindowSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "catalogue/QuickEntry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/WorkWindow.h"
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace docsupport;
using catalogue::QuickEntry;
using catalogue::TypedFilter;

namespace {
// Six rows, two boxes on the stock-out preset (rows 1-3 and 4-6), a grid filling rows 2 to 6.
struct Quick {
    // Declared first so that it is built before and destroyed after the other members: rows holds
    // its address, and the boxes and the grid are its children, which it deletes.
    WorkWindow w {QStringLiteral("qe"), QStringLiteral("qe")};
    EntryRows rows {&w,
                    {{QStringLiteral("code"), EntryKind::Text, true, true, 0, 0, false},
                     {QStringLiteral("name"), EntryKind::Text, true, false, 0, 0, false},
                     {QStringLiteral("price"), EntryKind::Number, true, false, 5, 2, false},
                     {QStringLiteral("quantity"), EntryKind::Number, true, true, 7, 2, false}},
                    {},
                    6,
                    [](int row, const QString& key) -> QString { return key + QString::number(row); }};
    QLineEdit* first = new QLineEdit(&w);
    QLineEdit* second = new QLineEdit(&w);
    QTableView* grid = new QTableView(&w);
    QuickEntry* quick = nullptr;
    // The hook reads this flag whenever it is called, so a test can forbid narrowing halfway
    // through.
    bool narrowing = true;
    QStringList events;

    Quick()
    {
        QuickEntry::Setup s;
        s.mapping = {{QStringLiteral("code"), QStringLiteral("ypbh")},
                     {QStringLiteral("name"), QStringLiteral("ypmc")},
                     {QStringLiteral("price"), QStringLiteral("gjdj")}};
        // This field fills no column of the row. It is asked for so that the filled hook can read
        // the category.
        s.extraFields = {QStringLiteral("yplb")};
        s.gridFrom = 2;
        // The hooks capture this, so a Quick must stay where it was built and not be copied or
        // moved.
        s.mayNarrow = [this] { return narrowing; };
        s.filled = [this](EntryRow& r, const QVariantMap& g, QuickEntry::Source src) {
            events << QStringLiteral("%1 %2 %3 %4")
                          .arg(src == QuickEntry::Source::Grid ? QStringLiteral("grid") : QStringLiteral("leave"))
                          .arg(r.number())
                          .arg(g.value(QStringLiteral("ypmc")).toString(), g.value(QStringLiteral("yplb")).toString());
        };
        s.missed = [this](EntryRow& r) { events << QStringLiteral("missed %1").arg(r.number()); };
        quick = new QuickEntry(&w, rows, grid,
                               {{QStringLiteral("yppy"), QStringLiteral("助记代码")}, {QStringLiteral("ypmc"), QStringLiteral("商品名称")}},
                               s);
        quick->addBox(first, {TypedFilter::stockOutPinyin(), 1, 3});
        quick->addBox(second, {TypedFilter::stockOutPinyin(), 4, 6});
        // Loads the grid with no narrowing in force, so goods out of stock are among the rows a
        // test starts with.
        quick->goods()->refresh();
    }
    int shown() const { return quick->goods()->rowCount(); }
    QStringList codes() const
    {
        QStringList c;
        for (EntryRow* r : rows.all())
            c << r->text(QStringLiteral("code"));
        return c;
    }
};

// Goods 1 to 3 all begin with A, but goods 3 has no stock, so a typed A shows two goods and not
// three.
void catalogueInStock(Database& db)
{
    addGoods(db, {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 10, 5, 5.5, 6});
    addGoods(db, {code(2), QStringLiteral("安眠酮"), QStringLiteral("西药"), QStringLiteral("AMT"), 2, 4, 4, 5});
    addGoods(db, {code(3), QStringLiteral("氨茶碱"), QStringLiteral("西药"), QStringLiteral("ACJ"), 0, 3, 3, 4});
    addGoods(db, {code(4), QStringLiteral("当归丸"), QStringLiteral("中成药"), QStringLiteral("DGW"), 1, 8, 8, 10});
}
}

class QuickEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { SharedFilters::instance().clearAll(); }
    void cleanup() { SharedFilters::instance().clearAll(); }

    // The grid after each keystroke of either box; the second box's narrowing replaces the first's.
    void narrowsLive_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("shown"); // after each character
        QTest::newRow("first, in stock only") << 1 << "AM" << QList<int> {2, 2};
        QTest::newRow("second, to one") << 2 << "AMX" << QList<int> {2, 2, 1};
        QTest::newRow("lower case means the same letters") << 1 << "am" << QList<int> {2, 2};
        QTest::newRow("other goods") << 2 << "DG" << QList<int> {1, 1};
    }
    void narrowsLive()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QList<int>, shown);
        ProgramFolderFixture fx;
        catalogueInStock(fx.db());
        Quick q;
        QCOMPARE(q.shown(), 4);
        QLineEdit* b = box == 1 ? q.first : q.second;
        QLineEdit* other = box == 1 ? q.second : q.first;
        // The other box narrows first, to the single DGW. If the two boxes were combined, a typed
        // A would then leave nothing; the expected 2 shows that the last box typed in takes over.
        testsupport::typeText(other, QStringLiteral("D"));
        QCOMPARE(q.shown(), 1);
        // One character at a time, because the grid has to be right after each of them: A and AM
        // leave two goods, AMX one.
        for (int i = 0; i < typed.size(); ++i) {
            testsupport::typeText(b, typed.mid(i, 1));
            QCOMPARE(q.shown(), shown.at(i));
        }
        // An emptied box passes every goods item in stock.
        retype(b, QString());
        q.quick->goods()->refresh();
        QCOMPARE(q.shown(), 3);
        // Ending the narrowing lifts the stock condition too, so the goods without stock are back
        // and the count is four.
        q.quick->endNarrowing();
        QCOMPARE(q.shown(), 4);
    }

    void leaveFillsItsRange()
    {
        ProgramFolderFixture fx;
        catalogueInStock(fx.db());
        Quick q;
        testsupport::typeText(q.first, QStringLiteral("AM"));
        // AM matches goods 1 and 2, and the first match is taken on each leave. Goods 1 therefore
        // fills rows 1, 2 and 3, and a fourth leave neither spills into row 4 nor raises an event.
        leave(q.first);
        leave(q.first);
        leave(q.first);
        leave(q.first); // rows 1 to 3 full: nothing more
        QCOMPARE(q.codes(), (QStringList {code(1), code(1), code(1), QString(), QString(), QString()}));
        // The 5 is the gjdj of goods 1, carried over by the mapping, and not its 5.5 or 6.
        QCOMPARE(q.rows.row(1).number(QStringLiteral("price")).toString(), QStringLiteral("5"));
        testsupport::typeText(q.second, QStringLiteral("D"));
        leave(q.second);
        QCOMPARE(q.codes().at(3), code(4));
        // Out of stock, the narrowed search finds nothing: the hook hears of the row.
        retype(q.second, QStringLiteral("ACJ"));
        // Goods 3 is in the catalogue but has stock 0. Row 5, the next free one after row 4, is
        // reported as missed and stays free.
        leave(q.second);
        QCOMPARE(q.events, (QStringList {QStringLiteral("leave 1 阿莫西林 西药"), QStringLiteral("leave 2 阿莫西林 西药"),
                                         QStringLiteral("leave 3 阿莫西林 西药"), QStringLiteral("leave 4 当归丸 中成药"),
                                         QStringLiteral("missed 5")}));
        QVERIFY(q.rows.row(5).isFree());
    }

    void gridFillsItsRange()
    {
        ProgramFolderFixture fx;
        catalogueInStock(fx.db());
        Quick q;
        testsupport::typeText(q.first, QStringLiteral("D"));
        // The signal is sent directly, first for column 1 and then for column 0, since the column
        // clicked makes no difference. Row 1 is free as well but lies before the grid's range.
        Q_EMIT q.grid->doubleClicked(q.grid->model()->index(0, 1));
        Q_EMIT q.grid->doubleClicked(q.grid->model()->index(0, 0));
        QCOMPARE(q.codes(), (QStringList {QString(), code(4), code(4), QString(), QString(), QString()}));
        QCOMPARE(q.events, (QStringList {QStringLiteral("grid 2 当归丸 中成药"), QStringLiteral("grid 3 当归丸 中成药")}));
        // A box that may not narrow is emptied and leaves the narrowing standing.
        q.narrowing = false;
        testsupport::typeText(q.second, QStringLiteral("A"));
        QVERIFY(q.second->text().isEmpty());
        // A typed A would have shown two goods; the count of one is still the D from the first
        // box.
        QCOMPARE(q.shown(), 1);
    }
};

CLGL_TEST(QuickEntryTest)
#include "QuickEntryTest.moc"
