/*
 * Drives the receipt-totals window through its widgets, found by object name, and checks the grid,
 * the messages and the exported sheet against totals worked out by hand from one set of receipts.
 * A test opens a ProgramFolderFixture, fills it where totals are needed, shows the window, sets
 * the period in Text1 and Text2 and clicks Command1; Command8 then exports what was found. Replies
 * to messages and to the folder chooser are queued before the click that uses them. The pinned
 * clock supplies both the opening dates and the export's file name.
 */
#include "SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "receipts/rkbb.h"
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace rsattest;

namespace {
const QDate kToday(2026, 5, 20);
const QString kRefused = QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早");
const QString kExported = QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。");

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

QDateEdit* dateBox(QWidget* w, const char* name)
{
    return child<QDateEdit>(w, QString::fromUtf8(name));
}

// Changing the dates runs no search here; the grid changes when Command1 is clicked, which the
// refusal test relies on.
void setPeriod(QWidget* w, const QDate& from, const QDate& to)
{
    dateBox(w, "Text1")->setDate(from);
    dateBox(w, "Text2")->setDate(to);
}

// Reads the cells as displayed text, so the number format is compared too. An item must exist in
// each cell, since the pointer is not tested; a grid without rows gives an empty list.
QList<QStringList> gridRows(QTableWidget* t)
{
    QList<QStringList> out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t->columnCount(); ++c)
            row << t->item(r, c)->text();
        out << row;
    }
    return out;
}

// In the period 3.1 - 3.31: 甲 twice (on both ends), 乙 once, two suppliers named 丙; outside it 甲 and 乙.
void receiptsFixture(Database& db)
{
    // The 1000s on 28 February and 1 April lie one day outside March. A bound that is off by a day
    // would turn 甲 from 100.3 into 1100.3, or 乙 from 300 into 1300.
    addReceiptHeader(db, QStringLiteral("rk0000000001"), QDate(2026, 2, 28), QStringLiteral("甲"), 1000, 1000);
    addReceiptHeader(db, QStringLiteral("rk0000000002"), QDate(2026, 3, 1), QStringLiteral("甲"), 100.1, 120.2);
    addReceiptHeader(db, QStringLiteral("rk0000000003"), QDate(2026, 3, 15), QStringLiteral("乙"), 300, 360);
    addReceiptHeader(db, QStringLiteral("rk0000000004"), QDate(2026, 3, 31), QStringLiteral("甲"), 0.2, 0.1);
    // The two 丙 receipts must come out as one row, 10 + 5 = 15 and 12 + 6 = 18, because the totals
    // are grouped by name.
    addReceiptHeader(db, QStringLiteral("rk0000000005"), QDate(2026, 3, 20), QStringLiteral("丙"), 10, 12);
    addReceiptHeader(db, QStringLiteral("rk0000000006"), QDate(2026, 3, 21), QStringLiteral("丙"), 5, 6);
    addReceiptHeader(db, QStringLiteral("rk0000000007"), QDate(2026, 4, 1), QStringLiteral("乙"), 1000, 1000);
    // Lines of a receipt never declared complete have no header and do not count.
    db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000008")}, {QStringLiteral("rq"), QDate(2026, 3, 10)},
                                       {QStringLiteral("ypsl"), 1}, {QStringLiteral("gjdj"), 999}});
}
}

class SupplierTotalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the window is built when
    // today is already 20 May 2026.
    void init() { Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opensOnTodayWithTheGridHidden()
    {
        ProgramFolderFixture fx;
        receipts::Rkbb w;
        // A child of a window that is not shown is never visible. Without this call the check that
        // Grid1 is hidden would pass whatever the window did.
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("某时段所有供应商进货报表窗口"));
        QCOMPARE(dateBox(&w, "Text1")->date(), kToday);
        QCOMPARE(dateBox(&w, "Text2")->date(), kToday);
        QVERIFY(!child<QTableWidget>(&w, QStringLiteral("Grid1"))->isVisible());
        QVERIFY(!button(&w, "Command8")->isEnabled());
        QCOMPARE(button(&w, "Command1")->toolTip(), QStringLiteral("请先选择前面时间范围"));
    }

    // Both end days count: 甲 has receipts on 1 and 31 March, giving 100.1 + 0.2 = 100.3 and 120.2
    // + 0.1 = 120.3. The row order is part of the expectation, since the lists are compared by
    // position.
    void totalsOfThePeriodBySupplierName()
    {
        ProgramFolderFixture fx;
        receiptsFixture(fx.db());
        receipts::Rkbb w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        auto* grid = child<QTableWidget>(&w, QStringLiteral("Grid1"));
        QVERIFY(grid->isVisible());
        QVERIFY(button(&w, "Command8")->isEnabled());
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("供应商"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("进额"));
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("销额"));
        // 甲: 100.1 + 0.2 exactly, not the binary 100.30000000000001.
        QCOMPARE(gridRows(grid), (QList<QStringList> {{"乙", "300", "360"}, {"甲", "100.3", "120.3"}, {"丙", "15", "18"}}));
    }

    void refusedPeriodKeepsThePreviousResult_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // A period of one single day is refused as well: the end must be later than the start, not
        // merely equal to it.
        QTest::newRow("equal dates") << QDate(2026, 3, 15) << QDate(2026, 3, 15);
        QTest::newRow("end before start") << QDate(2026, 3, 16) << QDate(2026, 3, 15);
    }
    void refusedPeriodKeepsThePreviousResult()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        ProgramFolderFixture fx;
        receiptsFixture(fx.db());
        receipts::Rkbb w;
        w.show();
        // A valid search first, so that there is a result to keep: 14 to 16 March holds just the 乙
        // receipt of the 15th.
        setPeriod(&w, QDate(2026, 3, 14), QDate(2026, 3, 16));
        button(&w, "Command1")->click();
        setPeriod(&w, from, to);
        // Created after the first search, so the list compared below holds the messages of the
        // refused click alone.
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {kRefused});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(gridRows(child<QTableWidget>(&w, QStringLiteral("Grid1"))), (QList<QStringList> {{"乙", "300", "360"}}));
    }

    // A year step is 365 days and a month step 30, whatever the calendar says. From 1 June 2027
    // the year step crosses 29 February 2028 and ends on 31 May; 30 days back from 1 March 2026 is
    // 30 January.
    void steppersMoveByFixedDays_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("year up over 29 February") << "Spinner2" << true << "Text1" << QDate(2027, 6, 1) << QDate(2028, 5, 31);
        QTest::newRow("month down") << "Spinner1" << false << "Text1" << QDate(2026, 3, 1) << QDate(2026, 1, 30);
        QTest::newRow("day up") << "Spinner3" << true << "Text1" << QDate(2026, 2, 28) << QDate(2026, 3, 1);
        QTest::newRow("end year down") << "Spinner4" << false << "Text2" << QDate(2026, 5, 20) << QDate(2025, 5, 20);
        QTest::newRow("end month up") << "Spinner5" << true << "Text2" << QDate(2026, 5, 20) << QDate(2026, 6, 19);
        QTest::newRow("end day down") << "Spinner6" << false << "Text2" << QDate(2026, 3, 1) << QDate(2026, 2, 28);
    }
    void steppersMoveByFixedDays()
    {
        QFETCH(QString, spinner);
        QFETCH(bool, up);
        QFETCH(QString, box);
        QFETCH(QDate, start);
        QFETCH(QDate, expected);
        ProgramFolderFixture fx;
        receipts::Rkbb w;
        w.show();
        auto* date = child<QDateEdit>(&w, box);
        date->setDate(start);
        auto* s = child<QSpinBox>(&w, spinner);
        up ? s->stepUp() : s->stepDown();
        // A step moves the date box by days, not the spinner's own number into it. As the same
        // count is taken off again, the way back ends exactly on the start date.
        QCOMPARE(date->date(), expected);
        // Back the other way.
        up ? s->stepDown() : s->stepUp();
        QCOMPARE(date->date(), start);
    }

    void exportWritesTheTotalsAndKeepsTheFolder()
    {
        ProgramFolderFixture fx;
        receiptsFixture(fx.db());
        QTemporaryDir out;
        receipts::Rkbb w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        RecordingMessages rec;
        // The click returns only after the whole export has run, so the answer and the folder must
        // both be waiting beforehand.
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        button(&w, "Command8")->click();
        QCOMPARE(rec.texts().last(), kExported);
        // The chosen folder is kept in the shared application state as an absolute path with a
        // closing slash.
        QCOMPARE(appState().dir1, QDir(out.path()).absolutePath() + QLatin1Char('/'));
        int rows = 0;
        const SheetCells cells = readSheet(QDir(out.path()).filePath(QStringLiteral("20260520+进货统计.xls")), &rows);
        // One header row and three suppliers. Cells are keyed by row and column from 0, so {2, 1}
        // is the purchase total of 甲 and {3, 2} the sale total of 丙.
        QCOMPARE(rows, 4);
        QCOMPARE(cells.value({0, 0}).toString(), QStringLiteral("供应商"));
        QCOMPARE(cells.value({0, 2}).toString(), QStringLiteral("销额"));
        QCOMPARE(cells.value({1, 0}).toString(), QStringLiteral("乙"));
        QCOMPARE(cells.value({2, 1}).toDouble(), 100.3);
        QCOMPARE(cells.value({3, 2}).toDouble(), 18.0);
    }

    // A search that finds nothing is still a valid result. QPushButton::click() does nothing on a
    // disabled button, so the file read below also shows that Command8 was enabled with 0 rows.
    void emptyPeriodExportsOnlyTheHeader()
    {
        ProgramFolderFixture fx;
        receiptsFixture(fx.db());
        QTemporaryDir out;
        receipts::Rkbb w;
        w.show();
        setPeriod(&w, QDate(2025, 1, 1), QDate(2025, 1, 31));
        button(&w, "Command1")->click();
        QCOMPARE(child<QTableWidget>(&w, QStringLiteral("Grid1"))->rowCount(), 0);
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        button(&w, "Command8")->click();
        int rows = 0;
        readSheet(QDir(out.path()).filePath(QStringLiteral("20260520+进货统计.xls")), &rows);
        QCOMPARE(rows, 1);
    }

    void givingUpTheFolderEmptiesDir1()
    {
        ProgramFolderFixture fx;
        receiptsFixture(fx.db());
        receipts::Rkbb w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        RecordingMessages rec;
        // Two answers, because giving up the folder brings a second message after the first. The
        // chooser gets no reply, which stands for the user choosing no folder.
        rec.reply(MsgAnswer::Yes);
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        button(&w, "Command8")->click();
        QCOMPARE(rec.texts().size(), 2);
        QVERIFY(appState().dir1.isEmpty());
    }
};

// Registers the class with the test runner. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp.
CLGL_TEST(SupplierTotalsTest)
#include "SupplierTotalsTest.moc"
