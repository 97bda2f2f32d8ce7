#include "CkckDriver.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPosting.h"
#include "state/Lifecycle.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace alloctest;

namespace {
const QString kDuplicate = QStringLiteral("出库单号重复，请重新登录本窗口再录入！谢谢");

// Beside the allocation catalogue (1 AMXL 10, 2 SB 100, 3 MQ 5, 4 JB 0), goods under A and AB:
// 5 ABC without stock, 6 ABX in stock, 7 ABD in stock, 8 " ABE" in stock but stored with a leading blank.
void quickCatalogue(Database& db)
{
    allocationCatalogue(db);
    addGoods(db, {code(5), QStringLiteral("阿卡波糖"), QStringLiteral("西药"), QStringLiteral("ABC"), 0, 3, 3, 4, 1});
    addGoods(db, {code(6), QStringLiteral("氨苄西林"), QStringLiteral("西药"), QStringLiteral("ABX"), 5, 3, 3, 4, 1});
    addGoods(db, {code(7), QStringLiteral("阿司匹林"), QStringLiteral("西药"), QStringLiteral("ABD"), 2, 3, 3, 4, 1});
    addGoods(db, {code(8), QStringLiteral("奥美拉唑"), QStringLiteral("西药"), QStringLiteral(" ABE"), 4, 3, 3, 4, 1});
}

struct QuickWindow : CkckWindow {
    QLineEdit* mnemonic(const QString& name) { return child<QLineEdit>(&w, name); }
    QTableView* grid() { return child<QTableView>(&w, QStringLiteral("grdYpb")); }
    QStringList listed()
    {
        auto* m = static_cast<PagedTableModel*>(grid()->model());
        QStringList codes;
        for (int i = 0; i < m->exactRowCount(); ++i)
            codes << m->value(i, QStringLiteral("ypbh")).toString().right(1);
        return codes;
    }
    void doubleClick(int gridRow, int column = 0)
    {
        Q_EMIT grid()->doubleClicked(grid()->model()->index(gridRow, column));
    }
    // A row holding goods, set straight into its code box (no look-up runs).
    void occupy(int n)
    {
        row(n).setText(QStringLiteral("code"), code(2));
        row(n).setText(QStringLiteral("name"), QStringLiteral("纱布"));
    }
    QString held(int n) { return text::trim(row(n).text(QStringLiteral("code"))).right(1); }
};

// The goods the standing filter on ypb lets through now, by their last digit.
QStringList passing(Database& db)
{
    QVariantList binds;
    const QString where = SharedFilters::instance().whereClause(QStringLiteral("ypb"), binds);
    QStringList codes;
    db.each(QStringLiteral("SELECT ypbh FROM ypb%1 ORDER BY recno").arg(where), binds,
            [&](const Row& r) { codes << r.text(0).right(1); });
    return codes;
}

QStringList split(const char* s)
{
    return QString::fromLatin1(s).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The two boxes differ only in the rows they serve.
void ranges()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
}

}

class CkckQuickEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed({});
        WindowRegistry::instance().clear();
    }

    void controls()
    {
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        const QList<QPair<const char*, const char*>> labels {{"Label7", "助记码"},
                                                             {"Label10", "《=上7行"},
                                                             {"Label14", "《=下8行"},
                                                             {"Label15", "录首拼后到唯一个商品后回车即可录到下面"},
                                                             {"Label16", "助记码"}};
        for (const auto& [name, caption] : labels) {
            auto* l = child<QLabel>(&w.w, QString::fromLatin1(name));
            QCOMPARE(l->text(), QString::fromUtf8(caption));
            QVERIFY2(l->isVisible(), name);
        }
        QVERIFY(child<QLabel>(&w.w, QStringLiteral("Label15"))->wordWrap());
        auto* approvalHeading = child<QLabel>(&w.w, QStringLiteral("Label2"));
        QCOMPARE(approvalHeading->text(), QStringLiteral("批准文号"));
        QVERIFY(!approvalHeading->isVisible());
        QVERIFY(!approvalHeading->isEnabled());
        for (int k = 1; k <= 15; ++k) {
            QLineEdit* approval = w.text(248 + k);
            QCOMPARE(approval, static_cast<QLineEdit*>(w.box(k, "approval")));
            QVERIFY(!approval->isVisible());
            QVERIFY(!approval->isEnabled());
            QVERIFY(approval->isReadOnly());
        }
        QCOMPARE(w.mnemonic(QStringLiteral("Text13"))->toolTip(),
                 QStringLiteral("录入药品首拼后右边会显示该药品信息，但药品库存量为0时不显示。"));
        QVERIFY(w.mnemonic(QStringLiteral("Text248"))->toolTip().isEmpty());
        QVERIFY(w.mnemonic(QStringLiteral("Text13"))->text().isEmpty());
        // The grid lists every goods item from the start, read-only, under its six headings.
        QTableView* g = w.grid();
        QVERIFY(g->isVisible());
        QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        QStringList headers;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            headers << g->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"助记代码", "商品名称", "商品别名", "含量", "数量", "厂商"}));
        QCOMPARE(w.listed(), split("1,2,3,4,5,6,7,8"));
        // 退出 closes at once and asks nothing.
        w.command(34)->click();
        QCOMPARE(w.w.result(), int(QDialog::Rejected));
        QVERIFY(!w.w.isVisible());
        QVERIFY(rec.shown.isEmpty());
    }

    // Each keystroke narrows the grid under the box's text; the other box's
    // narrowing takes the place of this one's.
    void narrowsAsTyped_data() { ranges(); addRanges(); }
    void narrowsAsTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, other);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        QLineEdit* b = w.mnemonic(box);
        testsupport::typeText(b, QStringLiteral("A"));
        QCOMPARE(w.listed(), split("1,6,7"));
        testsupport::typeText(b, QStringLiteral("B"));
        QCOMPARE(w.listed(), split("6,7"));
        QTest::keyClick(b, Qt::Key_Backspace);
        QCOMPARE(w.listed(), split("1,6,7"));
        // Emptied: no new narrowing, but the filter reads the empty text, and the grid
        // at once lists every goods item in stock; leaving the empty box fills nothing.
        QTest::keyClick(b, Qt::Key_Backspace);
        QCOMPARE(w.listed(), split("1,2,3,6,7,8"));
        QCOMPARE(passing(fx.db()), split("1,2,3,6,7,8"));
        leave(b);
        QCOMPARE(w.listed(), split("1,2,3,6,7,8"));
        for (int n = 1; n <= 15; ++n)
            QVERIFY(w.row(n).isFree());
        // Eleven and twelve letters pass nothing; the thirteenth sets no filter.
        testsupport::typeText(b, QStringLiteral("ABXABXABXAB"));
        QVERIFY(w.listed().isEmpty());
        testsupport::typeText(b, QStringLiteral("XA"));
        QVERIFY(w.listed().isEmpty());
        QVERIFY(passing(fx.db()).isEmpty());
        // The other box narrows in its stead.
        testsupport::typeText(w.mnemonic(other), QStringLiteral("S"));
        QCOMPARE(w.listed(), split("2"));
        QCOMPARE(passing(fx.db()), split("2"));
        QVERIFY(rec.shown.isEmpty());
    }

    // Leaving a box fills the first free row of its range, or nothing; the target
    // row holds a stale quantity and name, which a fill or a miss takes away.
    void leaveFillsItsRange_data()
    {
        ranges();
        QTest::addColumn<QList<int>>("occupied"); // offsets into the range
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("leaves");
        QTest::addColumn<QStringList>("expected"); // per row of the range: the goods' last digit, "" free
        QTest::addColumn<bool>("staleKept");
        const QStringList free(8, QString());
        const auto with = [&](QList<QPair<int, QString>> set) {
            QStringList e = free;
            for (const auto& [at, c] : set)
                e[at] = c;
            return e;
        };
        const auto rows = [&](const char* tag, const QString& box, const QString& other, int from, int to) {
            const QString t = QString::fromLatin1(tag) + QLatin1Char(' ');
            const auto add = [&](const char* name) {
                return &(QTest::newRow(qPrintable(t + QString::fromLatin1(name))) << box << other << from << to);
            };
            const QList<int> full = to - from == 6 ? QList<int> {0, 1, 2, 3, 4, 5, 6} : QList<int> {0, 1, 2, 3, 4, 5, 6, 7};
            QStringList fullExpected(to - from + 1, QStringLiteral("2"));
            *add("first gap") << QList<int> {0, 1, 3} << QStringLiteral("AB") << 1
                              << with({{0, "2"}, {1, "2"}, {2, "6"}, {3, "2"}}).mid(0, to - from + 1) << false;
            *add("same item twice") << QList<int> {} << QStringLiteral("AB") << 2
                                    << with({{0, "6"}, {1, "6"}}).mid(0, to - from + 1) << false;
            *add("full range") << full << QStringLiteral("AB") << 1 << fullExpected << true;
            *add("nine letters") << QList<int> {} << QStringLiteral("ABXABXABX") << 1 << free.mid(0, to - from + 1) << true;
            *add("blanks") << QList<int> {} << QStringLiteral("   ") << 1 << free.mid(0, to - from + 1) << true;
            *add("no match") << QList<int> {} << QStringLiteral("ZZ") << 1 << free.mid(0, to - from + 1) << false;
        };
        rows("Text13", QStringLiteral("Text13"), QStringLiteral("Text248"), 1, 7);
        rows("Text248", QStringLiteral("Text248"), QStringLiteral("Text13"), 8, 15);
    }
    void leaveFillsItsRange()
    {
        QFETCH(QString, box);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, occupied);
        QFETCH(QString, typed);
        QFETCH(int, leaves);
        QFETCH(QStringList, expected);
        QFETCH(bool, staleKept);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        for (int at : occupied)
            w.occupy(from + at);
        EntryRow* target = w.w.rows().firstFree(from, to);
        if (target) {
            target->setText(QStringLiteral("name"), QStringLiteral("旧名"));
            target->setNumber(QStringLiteral("quantity"), Decimal::fromString(QStringLiteral("3")));
        }
        QLineEdit* b = w.mnemonic(box);
        testsupport::typeText(b, typed);
        for (int i = 0; i < leaves; ++i)
            leave(b);
        QStringList got;
        for (int n = from; n <= to; ++n)
            got << w.held(n);
        QCOMPARE(got, expected);
        // The other range is left alone.
        for (int n = 1; n <= 15; ++n)
            if (n < from || n > to)
                QVERIFY2(w.row(n).isFree(), qPrintable(QString::number(n)));
        if (target) {
            QCOMPARE(target->number(QStringLiteral("quantity")).isZero(), !staleKept);
            if (!staleKept && target->isFree())
                QVERIFY(target->text(QStringLiteral("name")).isEmpty());
        }
        QCOMPARE(b->text(), typed); // the box keeps its text
        QVERIFY(rec.shown.isEmpty());
    }

    // A filled row holds the goods as stored, in the stock unit, its batch chosen.
    void aFillTakesTheGoodsAndItsBatch_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("row");
        QTest::newRow("Text13") << QStringLiteral("Text13") << 1;
        QTest::newRow("Text248") << QStringLiteral("Text248") << 8;
        QTest::newRow("grid") << QStringLiteral("grid") << 1;
    }
    void aFillTakesTheGoodsAndItsBatch()
    {
        QFETCH(QString, way);
        QFETCH(int, row);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        // The row held other goods switched to a small unit, then given up by its code box.
        w.line(1, code(2), QStringLiteral("4"));
        w.switchUnit(1, QStringLiteral("片"));
        w.row(1).setText(QStringLiteral("code"), QString());
        rec.clear();
        if (way == QLatin1String("grid")) {
            w.doubleClick(0);
        } else {
            testsupport::typeText(w.mnemonic(way), QStringLiteral("AM"));
            leave(w.mnemonic(way));
        }
        EntryRow& r = w.row(row);
        QCOMPARE(r.text(QStringLiteral("code")), code(1));
        QCOMPARE(r.text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(r.text(QStringLiteral("unit")), QStringLiteral("盒"));
        QCOMPARE(r.number(QStringLiteral("sale")), dec("2.5"));
        QCOMPARE(r.number(QStringLiteral("purchase")), dec("2"));
        QCOMPARE(r.text(QStringLiteral("pinyin")), QStringLiteral("AMXL"));
        QCOMPARE(r.text(QStringLiteral("approval")), QStringLiteral("国药准字H1"));
        QCOMPARE(r.text(QStringLiteral("maker")), QStringLiteral("澄岭药厂"));
        QVERIFY(!r.smallUnit());
        QVERIFY(r.number(QStringLiteral("quantity")).isZero());
        QVERIFY(r.number(QStringLiteral("amount")).isZero());
        QCOMPARE(w.unitCombo(row)->currentIndex(), -1);
        // Batch A expires first; the batch choice alone sets ph and sj.
        QCOMPARE(r.text(QStringLiteral("batch")), QStringLiteral("A"));
        QCOMPARE(r.date(QStringLiteral("expiry")), Clock::today().addDays(100));
        QCOMPARE(exchange().text(QStringLiteral("ph")), QStringLiteral("A"));
        QCOMPARE(exchange().date(QStringLiteral("sj")), Clock::today().addDays(100));
        QVERIFY(rec.shown.isEmpty());
    }

    void goodsWithoutBatchGetNone()
    {
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        QuickWindow w;
        w.doubleClick(0); // 阿莫西林, batch A
        w.doubleClick(3); // 胶布: no stock, no batch rows, listed while nothing narrows
        QCOMPARE(w.held(2), QStringLiteral("4"));
        QVERIFY(w.row(2).text(QStringLiteral("batch")).isEmpty());
        QVERIFY(!w.row(2).date(QStringLiteral("expiry")).isValid());
        QCOMPARE(exchange().text(QStringLiteral("ph")), QStringLiteral("A"));
    }

    // The double-click fills the first free row of all fifteen, moves into its
    // quantity box, and enables the save for row 1 only (a leave never does).
    void doubleClickFillsTheFirstFreeRow()
    {
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        activate(&w.w);
        w.command(1)->setEnabled(false);
        testsupport::typeText(w.mnemonic(QStringLiteral("Text13")), QStringLiteral("A"));
        leave(w.mnemonic(QStringLiteral("Text13")));
        QCOMPARE(w.held(1), QStringLiteral("1"));
        QVERIFY(!w.command(1)->isEnabled());
        w.row(1).button(QStringLiteral("delete"))->click();
        rec.clear();
        w.doubleClick(1, 0);
        QCOMPARE(w.held(1), QStringLiteral("6"));
        QVERIFY(w.command(1)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box(1, "quantity")));
        // Columns alike; the same line twice gives two rows.
        w.command(1)->setEnabled(false);
        w.doubleClick(2, 4);
        w.doubleClick(2, 5);
        QCOMPARE(w.held(2), QStringLiteral("7"));
        QCOMPARE(w.held(3), QStringLiteral("7"));
        QVERIFY(!w.command(1)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.box(3, "quantity")));
        // A row emptied by its delete button is the next one filled.
        w.row(2).button(QStringLiteral("delete"))->click();
        w.doubleClick(0, 2);
        QCOMPARE(w.held(2), QStringLiteral("1"));
        QCOMPARE(w.held(4), QString());
        // All fifteen hold goods: nothing changes, nothing is said.
        for (int n = 4; n <= 15; ++n)
            w.occupy(n);
        rec.clear();
        w.doubleClick(0);
        for (int n = 4; n <= 15; ++n)
            QCOMPARE(w.held(n), QStringLiteral("2"));
        QVERIFY(rec.shown.isEmpty());
    }

    // Typed, then straight to the grid: the box's leave fills its own range first,
    // the double-click then the first row of all fifteen still free.
    void leaveThenDoubleClickFillsTwoRows_data()
    {
        ranges();
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("leaveRow");
        QTest::addColumn<int>("pickRow");
        QTest::newRow("Text13") << QStringLiteral("Text13") << QStringLiteral("Text248") << 1 << 7 << 2 << 3 << 4;
        QTest::newRow("Text248") << QStringLiteral("Text248") << QStringLiteral("Text13") << 8 << 15 << 4 << 8 << 5;
        QTest::newRow("Text13, its range full") << QStringLiteral("Text13") << QStringLiteral("Text248") << 1 << 7 << 7 << 0 << 8;
    }
    void leaveThenDoubleClickFillsTwoRows()
    {
        QFETCH(QString, box);
        QFETCH(int, filled);
        QFETCH(int, leaveRow);
        QFETCH(int, pickRow);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        activate(&w.w);
        for (int n = 1; n <= filled; ++n)
            w.occupy(n);
        QLineEdit* b = w.mnemonic(box);
        b->setFocus();
        testsupport::typeText(b, QStringLiteral("A"));
        QCOMPARE(w.listed(), split("1,6,7"));
        // The third listed goods item, by the mouse: the first click takes the focus from the box.
        QTableView* g = w.grid();
        const QPoint at = g->visualRect(g->model()->index(2, 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
        Q_EMIT g->doubleClicked(g->indexAt(at));
        if (leaveRow > 0)
            QCOMPARE(w.held(leaveRow), QStringLiteral("1"));
        QCOMPARE(w.held(pickRow), QStringLiteral("7"));
        int holding = 0;
        for (int n = 1; n <= 15; ++n)
            holding += w.row(n).isFree() ? 0 : 1;
        QCOMPARE(holding, filled + (leaveRow > 0 ? 2 : 1));
        QVERIFY(rec.shown.isEmpty());
    }

    // Every fill refreshes the totals, lines posted under the number included.
    void totalsAfterEachFill_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Text13") << QStringLiteral("Text13");
        QTest::newRow("Text248") << QStringLiteral("Text248");
        QTest::newRow("Text13 finding nothing") << QStringLiteral("Text13 miss");
        QTest::newRow("grid") << QStringLiteral("grid");
    }
    void totalsAfterEachFill()
    {
        QFETCH(QString, way);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        QuickWindow w;
        w.line(1, code(2), QStringLiteral("2"));
        QCOMPARE(w.text(8)->text(), QStringLiteral("24.00"));
        // An earlier screen of this allocation, posted meanwhile: sale 500.00, purchase 400.00.
        fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), w.w.number()}, {QStringLiteral("ypbh"), code(3)},
                                                {QStringLiteral("ypsl"), 10}, {QStringLiteral("xsj"), 50}, {QStringLiteral("gjdj"), 40}});
        if (way == QLatin1String("grid")) {
            w.doubleClick(0);
        } else {
            QLineEdit* b = w.mnemonic(way.section(QLatin1Char(' '), 0, 0));
            testsupport::typeText(b, way.endsWith(QLatin1String("miss")) ? QStringLiteral("ZZ") : QStringLiteral("AB"));
            leave(b);
        }
        QCOMPARE(w.text(7)->text(), QStringLiteral("24.00"));
        QCOMPARE(w.text(8)->text(), QStringLiteral("524.00"));
        QCOMPARE(w.text(141)->text(), QStringLiteral("418.00"));
    }

    // What ends the narrowing: the save past its duplicate-number test, the
    // pick-list as it opens and as it closes, the closing of the window.
    void whatEndsTheNarrowing_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("ended");
        QTest::newRow("save") << QStringLiteral("save") << true;
        QTest::newRow("save refused as a duplicate number") << QStringLiteral("duplicate") << false;
        QTest::newRow("xyck") << QStringLiteral("xyck") << true;
        QTest::newRow("pick refused for the row above") << QStringLiteral("row above") << false;
        QTest::newRow("close") << QStringLiteral("close") << true;
    }
    void whatEndsTheNarrowing()
    {
        QFETCH(QString, end);
        QFETCH(bool, ended);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        StandIns standIns({QStringLiteral("xyck")});
        bool liftedWhileOpen = false;
        standIns.act(QStringLiteral("xyck")) = [&] {
            liftedWhileOpen = !SharedFilters::instance().has(QStringLiteral("ypb"));
            SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("ypbh"), code(1)));
        };
        QuickWindow w;
        testsupport::typeText(w.mnemonic(QStringLiteral("Text248")), QStringLiteral("AB"));
        QCOMPARE(w.listed(), split("6,7"));
        if (end == QLatin1String("save")) {
            w.command(1)->click(); // refused at the header, after the narrowing ended
            QCOMPARE(rec.lastText(), QStringLiteral("请领人不能为空"));
        } else if (end == QLatin1String("duplicate")) {
            fx.db().insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), w.w.number()}});
            w.command(1)->click();
            QCOMPARE(rec.lastText(), kDuplicate);
        } else if (end == QLatin1String("xyck")) {
            w.row(1).button(QStringLiteral("pick"))->click();
            QCOMPARE(standIns.opened(QStringLiteral("xyck")), 1);
            QVERIFY(liftedWhileOpen);
        } else if (end == QLatin1String("row above")) {
            w.row(3).button(QStringLiteral("pick"))->click();
            QCOMPARE(standIns.opened(QStringLiteral("xyck")), 0);
        } else {
            w.command(34)->click();
        }
        QCOMPARE(SharedFilters::instance().has(QStringLiteral("ypb")), !ended);
        if (end != QLatin1String("close"))
            QCOMPARE(w.listed(), ended ? split("1,2,3,4,5,6,7,8") : split("6,7"));
        if (ended && end != QLatin1String("close")) {
            // The box's old text now finds goods whatever their stock, blanks trimmed.
            leave(w.mnemonic(QStringLiteral("Text248")));
            QCOMPARE(w.held(8), QStringLiteral("5"));
        }
    }

    // A code typed into a row finds its goods past the narrowing.
    void aCodeLookUpSearchesPastTheNarrowing()
    {
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        testsupport::typeText(w.mnemonic(QStringLiteral("Text13")), QStringLiteral("AB"));
        QCOMPARE(passing(fx.db()), split("6,7"));
        w.typeCode(1, code(2));
        w.typeCode(2, code(5)); // hidden twice over: not under AB in stock
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("纱布"));
        QCOMPARE(w.row(2).text(QStringLiteral("name")), QStringLiteral("阿卡波糖"));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.listed(), split("6,7"));
    }

    // Text13 ends the program under its own text, the grid under the window's;
    // Text248 has no handler of its own: the error is shown and the window goes on.
    void errorsInTheQuickEntry_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("ends");
        QTest::newRow("Text13") << QStringLiteral("Text13") << QStringLiteral("发现操作不当，为了保证数据安全，请先退出再登录本窗口")
                                << QStringLiteral("提示") << 1;
        QTest::newRow("grid") << QStringLiteral("grid") << QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")
                              << QStringLiteral("提示") << 1;
        QTest::newRow("Text248") << QStringLiteral("Text248") << QString() << QStringLiteral("错误") << 0;
    }
    void errorsInTheQuickEntry()
    {
        QFETCH(QString, way);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, ends);
        ProgramFolderFixture fx;
        quickCatalogue(fx.db());
        RecordingMessages rec;
        QuickWindow w;
        testsupport::typeText(w.mnemonic(QStringLiteral("Text13")), QStringLiteral("A"));
        QCOMPARE(w.listed(), split("1,6,7"));
        fx.db().exec(QStringLiteral("ALTER TABLE ypb RENAME TO ypb_gone"));
        fx.db().exec(QStringLiteral("ALTER TABLE yphb RENAME TO yphb_gone"));
        if (way == QLatin1String("grid")) {
            w.doubleClick(0, 3);
        } else {
            w.mnemonic(way)->setText(QStringLiteral("AB"));
            leave(w.mnemonic(way));
        }
        QCOMPARE(rec.shown.size(), 1);
        if (!message.isEmpty())
            QCOMPARE(rec.shown.first().text, message);
        QCOMPARE(rec.shown.first().title, title);
        QCOMPARE(fx.endRequests(), ends);
        QCOMPARE(w.w.isVisible(), ends == 0);
        fx.db().exec(QStringLiteral("ALTER TABLE ypb_gone RENAME TO ypb"));
        fx.db().exec(QStringLiteral("ALTER TABLE yphb_gone RENAME TO yphb"));
    }

private:
    static void addRanges()
    {
        QTest::newRow("Text13") << QStringLiteral("Text13") << QStringLiteral("Text248") << 1 << 7;
        QTest::newRow("Text248") << QStringLiteral("Text248") << QStringLiteral("Text13") << 8 << 15;
    }
};

CLGL_TEST(CkckQuickEntryTest)
#include "CkckQuickEntryTest.moc"
