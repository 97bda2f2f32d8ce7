/*
 * Presses the buttons of the stock period window and checks what it shows and what it leaves
 * behind: the grid, the goods table ypb, the report tables, the spreadsheet and the messages.
 * Command1 lists the chosen period and then closes it, writing the closing figures to ypb as the
 * next opening ones, so a window opened or a list printed afterwards starts from other figures.
 * The recorders for messages, reports and folder choices must exist before the click they answer
 * or record. The tests share a fixed clock and kMarchList, the expected March rows for the grid,
 * the twin window and the export.
 */
#include "StockFixture.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "statistics/PeriodReport.h"
#include "statistics/jxc.h"
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using namespace stocktest;
using statistics::Jxc;

namespace {
// Shows up as the first value of the end box, 26.05.20, and as the 20260520 in front of the
// exported file's name; a new date here has to be carried to both.
const QDate kToday(2026, 5, 20);
const QString kPeriodRefused = QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早");

// Choosing 药库 and 西药 also brings in 药库二 with 西药类, since both begin with the chosen text. Cells 7
// to 10 are the opening quantity and amount and the closing quantity and amount, 11 and 12 the
// purchases. The closing is not worked out from the movements: 布洛芬 opens with 1, buys 3 and still
// closes at 10. Row order matters, as the list is compared whole.
const QList<QStringList> kMarchList {
    {"药库二", "西药类", "", "布洛芬", "", "盒", "3", "1", "3", "10", "30", "3", "9", "0", "0", "0", "0", "0", "0"},
    {"药库", "西药", "片剂", "阿莫西林", "0.25g", "盒", "10", "5", "50", "8", "80", "10.3", "103.3", "1", "10", "4", "48", "0", "0"},
    {"药库", "西药", "", "头孢", "", "盒", "20.15", "2", "40", "3", "60", "0", "0", "0", "0", "0", "0", "2", "44"}};

// Only fills the boxes; the test clicks the button itself. The dates go in through setDate and not
// by typing, and nothing is checked at this point, so a test can also set an end before the start.
void choose(QWidget* w, const QString& store, const QString& category, const QDate& from, const QDate& to)
{
    child<QComboBox>(w, QStringLiteral("Combo1"))->setCurrentText(store);
    child<QComboBox>(w, QStringLiteral("Combo2"))->setCurrentText(category);
    child<DateBox>(w, QStringLiteral("Text1"))->setDate(from);
    child<DateBox>(w, QStringLiteral("Text2"))->setDate(to);
}

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

// Snapshot of the opening quantity, opening amount and closing date of every goods row. The order
// by recno lets two snapshots be compared row by row, and Decimal gives the numbers one text form
// for the comparison.
QList<QStringList> goodsClosing(Database& db)
{
    QList<QStringList> out;
    db.each(QStringLiteral("SELECT qcsl, qcje, jzsj FROM ypb ORDER BY recno"), {}, [&](const Row& r) {
        out << QStringList {Decimal::fromVariant(r.value(0)).toString(), Decimal::fromVariant(r.value(1)).toString(), r.text(2)};
    });
    return out;
}

// Doubles go through Decimal so that 11.3 compares as "11.3" and does not depend on how QVariant
// would format a double; other values keep their own text.
QList<QStringList> asTexts(const QList<QVariantList>& rows)
{
    QList<QStringList> out;
    for (const QVariantList& r : rows) {
        QStringList t;
        for (const QVariant& v : r)
            t << (v.typeId() == QMetaType::Double ? Decimal::fromVariant(v).toString() : v.toString());
        out << t;
    }
    return out;
}
}

// Qt Test runs the private slots as tests and calls a slot ending in _data first, to get the rows
// for the test of the same name. Each test makes its own fixture, so a close done in one does not
// reach the goods of another. The fixture is declared ahead of the window and therefore outlives
// it.
class JxcTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so the date is in place before a
    // window is made and puts today in its end box.
    void init() { Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opensAtTheLastClosingWithTheGridHidden()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Jxc w(Jxc::Variant::Jxc);
        // Needed for the grid check below: a child of a window that is not shown is never visible,
        // so the check would pass whatever the window did.
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("进销存分类统计窗口"));
        QCOMPARE(child<DateBox>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("26.03.01"));
        QCOMPARE(child<DateBox>(&w, QStringLiteral("Text2"))->text(), QStringLiteral("26.05.20"));
        QVERIFY(!child<DateBox>(&w, QStringLiteral("Text1"))->isReadOnly());
        QCOMPARE(child<QComboBox>(&w, QStringLiteral("Combo1"))->currentText(), QString());
        QVERIFY(!child<QTableWidget>(&w, QStringLiteral("Grid1"))->isVisible());
        // Without a list there is nothing to export yet. Command4 and Command5 do not depend on
        // the grid, so they are open from the start.
        QVERIFY(!button(&w, "Command3")->isEnabled());
        QVERIFY(button(&w, "Command4")->isEnabled());
        QVERIFY(button(&w, "Command5")->isEnabled());
    }

    void neverClosedOrNoGoodsGivesAnEmptyStart()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), code(1), QStringLiteral("药库"), QStringLiteral("西药"), QStringLiteral("甲"));
        Jxc w(Jxc::Variant::Jxc);
        QVERIFY(!child<DateBox>(&w, QStringLiteral("Text1"))->date().isValid());
        // The goods row above has no closing date; now there is no row at all to take one from.
        // The first window already has its start date, so this case needs a second one.
        fx.db().exec(QStringLiteral("DELETE FROM ypb"));
        Jxc empty(Jxc::Variant::Jxc);
        QVERIFY(!child<DateBox>(&empty, QStringLiteral("Text1"))->date().isValid());
    }

    // Goods of the storehouse and category by begins-with, rows of the period only
    // (both ends), grouped by name, by storehouse descending; closing figures as they stand.
    void listThenCloseEveryGoodsRow()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        // click() returns only after the list and the close are done. The grid was read before the
        // close: 阿莫西林 still shows its opening 5 there, while ypb already holds 8.
        button(&w, "Command1")->click();
        auto* grid = child<QTableWidget>(&w, QStringLiteral("Grid1"));
        QVERIFY(grid->isVisible());
        QVERIFY(button(&w, "Command3")->isEnabled());
        QCOMPARE(headers(grid->model()), statistics::periodColumns(true));
        QCOMPARE(grid->columnCount(), 19);
        QCOMPARE(tableTexts(grid), kMarchList);
        // Every goods row is closed, listed or not.
        const QList<QStringList> closed {{"8", "80", "2026-03-31"}, {"3", "60", "2026-03-31"}, {"10", "30", "2026-03-31"},
                                         {"7", "14", "2026-03-31"}, {"4", "8", "2026-03-31"},  {"1", "10", "2026-03-31"},
                                         {"-2", "-2", "2026-03-31"}};
        // The closing pair becomes the opening pair: 8 and 80 for 阿莫西林, 3 and 60 for 头孢, 10 and 30
        // for 布洛芬. A negative closing such as -2 is carried over as it is and not cut to zero.
        QCOMPARE(goodsClosing(fx.db()), closed);
        // The start box keeps its value until the window opens again.
        QCOMPARE(child<DateBox>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("26.03.01"));
    }

    // The close takes the closing day as the next start, and both ends count:
    // the ledger rows of 31 March are in both periods.
    void closingDayCountsInTwoPeriods()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        {
            Jxc w(Jxc::Variant::Jxc);
            choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
            button(&w, "Command1")->click();
        }
        // The new window finds 31 March in ypb, written there by the close of the first one.
        Jxc w(Jxc::Variant::Jxc);
        QCOMPARE(child<DateBox>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("26.03.31"));
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 31), QDate(2026, 4, 30));
        button(&w, "Command1")->click();
        // The opening 8 and 80 are the closing figures of March. Cells 13 and 14 repeat the 1 and
        // 10 of kMarchList, which is the movement of 31 March counted a second time; the purchase
        // of 100 for 1000 belongs to this period alone.
        QCOMPARE(tableTexts(child<QTableWidget>(&w, QStringLiteral("Grid1"))),
                 (QList<QStringList> {{"药库", "西药", "片剂", "阿莫西林", "0.25g", "盒", "10", "8", "80", "8", "80", "100",
                                       "1000", "1", "10", "0", "0", "0", "0"}}));
    }

    void refusedChecksChangeNothing_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        const QDate a(2026, 3, 1), b(2026, 3, 31);
        // The plain literals arrive as QString, because QTestData converts a const char* from
        // UTF-8; that keeps them in line with the column types.
        QTest::newRow("no storehouse") << "" << "西药" << a << b << "请先选择库";
        // Wrong in all three ways, yet one message is expected: the checks run storehouse,
        // category, period and stop at the first that fails.
        QTest::newRow("no storehouse, no category, bad period") << "" << "" << b << a << "请先选择库";
        QTest::newRow("no category") << "药库" << "" << a << b << "请先选择大类";
        // The end has to be later than the start, so a period from 1 March to 1 March is refused
        // like a reversed one.
        QTest::newRow("one day") << "药库" << "西药" << a << a << kPeriodRefused;
        QTest::newRow("end before start") << "药库" << "西药" << b << a << kPeriodRefused;
    }
    void refusedChecksChangeNothing()
    {
        QFETCH(QString, store);
        QFETCH(QString, category);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        const QList<QStringList> before = goodsClosing(fx.db());
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, store, category, from, to);
        // Comparing the whole record with a single text also proves that no second message follows
        // the refusal.
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QVERIFY(!child<QTableWidget>(&w, QStringLiteral("Grid1"))->isVisible());
        QVERIFY(!button(&w, "Command3")->isEnabled());
        QCOMPARE(goodsClosing(fx.db()), before);
    }

    void twinHasOneColumnLessAndNoPrints()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        // The twin is the same class built with another variant. It lists and closes in the same
        // way, but has its own titles, a read-only start box and another wording for the missing
        // storehouse.
        Jxc w(Jxc::Variant::Jxchl);
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("jxchl"));
        QCOMPARE(w.windowTitle(), QStringLiteral("进销存统计"));
        QVERIFY(child<DateBox>(&w, QStringLiteral("Text1"))->isReadOnly());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("Command4")));
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("Command5")));
        {
            // Nothing is chosen yet, so the storehouse check refuses the click. The block ends the
            // recorder before the click that really lists and closes.
            RecordingMessages rec;
            button(&w, "Command1")->click();
            QCOMPARE(rec.texts(), QStringList {QStringLiteral("请先选择药库")});
        }
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        auto* grid = child<QTableWidget>(&w, QStringLiteral("Grid1"));
        QCOMPARE(headers(grid->model()), statistics::periodColumns(false));
        QVERIFY(!statistics::periodColumns(false).contains(QStringLiteral("小类")));
        QList<QStringList> expected = kMarchList;
        // Cell 2 is 小类, the column the twin leaves out; the cells after it move up by one and keep
        // their values.
        for (QStringList& r : expected)
            r.removeAt(2);
        QCOMPARE(tableTexts(grid), expected);
        QCOMPARE(goodsClosing(fx.db()).first(), (QStringList {"8", "80", "2026-03-31"}));
    }

    // A write that fails midway leaves every goods row as it was.
    void closeRollsBackWhenAWriteFails()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        const QList<QStringList> before = goodsClosing(fx.db());
        // Fires on an update that sets jzsj, which the close has to do. In SQLite, RAISE(ABORT)
        // undoes only the statement that failed and leaves the transaction open, so earlier
        // changes of the same close disappear only if the window rolls back. The database's own
        // text must reach the message.
        fx.db().exec(QStringLiteral("CREATE TRIGGER refuse_close BEFORE UPDATE OF jzsj ON ypb "
                                    "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("disk is full")));
        QCOMPARE(goodsClosing(fx.db()), before);
        QCOMPARE(fx.endRequests(), 0);
    }

    // The summary sums each goods item's opening and closing figures once, over
    // the goods with ledger rows in the period, and every storehouse.
    void categorySummaryFigures()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        // For 药库 with 西药 the opening amount 90 is the 50 and 40 of the two matching rows in
        // kMarchList, and the returned 2 and 44 come from 头孢. 中药 has a line too, since the
        // function takes only the two dates and no category.
        const QList<QStringList> expected {
            {"药库二", "西药类", "1", "3", "10", "30", "3", "9", "0", "0", "0", "0", "0", "0"},
            {"药库", "西药", "7", "90", "19", "164", "11.3", "105.3", "1", "10", "4", "48", "2", "44"},
            {"药库", "中药", "0", "0", "4", "8", "1", "2", "0", "0", "0", "0", "0", "0"}};
        QCOMPARE(asTexts(statistics::categorySummary(fx.db(), QDate(2026, 3, 1), QDate(2026, 3, 31))), expected);

        // Set on the class and not on an object, so the folder stays in force after this test
        // unless it is cleared at the end.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        // No check and no lists: a one-day period is taken as it is.
        choose(&w, QString(), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command5")->click();
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("进销汇总表"));
        QCOMPARE(reports.documents.size(), 1);
        // Figures with two places; the head says the summary covers everything in the period.
        QVERIFY(reports.documents[0].pages[0].texts().contains(QStringLiteral("164.00")));
        QVERIFY(reports.documents[0].pages[0].texts(report::BandType::PageHeader)
                    .contains(QStringLiteral("药库：全部　　大类：全部　　期间：26.03.01 至 26.03.31")));
        // The button also writes the figures to a table in the program folder. Its rows keep the
        // order of the expected list above, so row 1 is 药库 with 西药.
        const DbfRead file = readDbf(DBF_READER, fx.dir() + QStringLiteral("进销汇总表.dbf"));
        QCOMPARE(file.fields, schema::get(QStringLiteral("进销汇总表")).fieldNames());
        QCOMPARE(file.rows.size(), 3);
        QCOMPARE(file.rows[1].value(QStringLiteral("大类")).toString(), QStringLiteral("西药"));
        QCOMPARE(file.rows[1].value(QStringLiteral("期初金额")).toDouble(), 90.0);
        QCOMPARE(file.rows[1].value(QStringLiteral("进货总量")).toDouble(), 11.3);
        QCOMPARE(file.rows[1].value(QStringLiteral("退货总额")).toDouble(), 44.0);
        // Start after end: an empty table replaces the old one, and an empty preview.
        choose(&w, QString(), QString(), QDate(2026, 3, 31), QDate(2026, 3, 1));
        // The table must be written even without rows. If that step were skipped, the three rows
        // of the first click would still be in the file and pass for the figures of this period.
        button(&w, "Command5")->click();
        QCOMPARE(readDbf(DBF_READER, fx.dir() + QStringLiteral("进销汇总表.dbf")).rows.size(), 0);
        QCOMPARE(reports.documents.size(), 2);
        ReportService::setLayoutFolder(QString());
    }

    // 按大类打印 after 确定 reads the closed figures; empty lists take everything.
    void listPrintWritesItsTable()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        // The close has run by now, so the print finds 阿莫西林 opening with 8 and 80, equal to its
        // closing, and no longer with 5 and 50. That is why the opening and closing fields are
        // compared with each other below.
        button(&w, "Command4")->click();
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("进销存报表"));
        QVERIFY(reports.documents[0].pages[0].texts().contains(QStringLiteral("布洛芬")));
        // The head names the storehouse, the category and the period the list covers.
        QVERIFY(reports.documents[0].pages[0].texts(report::BandType::PageHeader)
                    .contains(QStringLiteral("药库：药库　　大类：西药　　期间：26.03.01 至 26.03.31")));
        QVERIFY(reports.documents[0].pages[0].texts(report::BandType::Detail).contains(QStringLiteral("103.30")));
        DbfRead file = readDbf(DBF_READER, fx.dir() + QStringLiteral("进销存报表.dbf"));
        QStringList names = statistics::periodColumns(true);
        // The file's fields follow the grid headings except for these two, which have names of
        // their own; for 阿莫西林 they hold 1 and 10.
        names[13] = QStringLiteral("进退总量");
        names[14] = QStringLiteral("进退总额");
        QCOMPARE(file.fields, names);
        QCOMPARE(file.rows.size(), 3);
        for (const QVariantMap& r : file.rows) {
            QCOMPARE(r.value(QStringLiteral("期初数量")), r.value(QStringLiteral("期末数量")));
            QCOMPARE(r.value(QStringLiteral("期初金额")), r.value(QStringLiteral("期末金额")));
        }
        QCOMPARE(file.rows[1].value(QStringLiteral("品名")).toString(), QStringLiteral("阿莫西林"));
        QCOMPARE(file.rows[1].value(QStringLiteral("进退总额")).toDouble(), 10.0);
        QCOMPARE(file.rows[1].value(QStringLiteral("进货总额")).toDouble(), 103.3);

        choose(&w, QString(), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command4")->click();
        QVERIFY(reports.documents[1].pages[0].texts(report::BandType::PageHeader)
                    .contains(QStringLiteral("药库：全部　　大类：全部　　期间：26.03.01 至 26.03.31")));
        file = readDbf(DBF_READER, fx.dir() + QStringLiteral("进销存报表.dbf"));
        QStringList listed;
        for (const QVariantMap& r : file.rows)
            listed << r.value(QStringLiteral("品名")).toString();
        // 当归 and 甘草 join the three goods of the first print, as neither storehouse nor category
        // narrows the list now. The file holds just these five, so the second print replaced the
        // first.
        QCOMPARE(listed, (QStringList {"布洛芬", "阿莫西林", "头孢", "当归", "甘草"}));
        ReportService::setLayoutFolder(QString());
    }

    void reportTableThatCannotBeWrittenIsReported()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        // A folder in the file's place: the table cannot replace it.
        QVERIFY(QDir(fx.dir()).mkdir(QStringLiteral("进销存报表.dbf")));
        RecordingReports reports;
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        RecordingMessages rec;
        // Works without a list and with nothing chosen. The table is written before the report is
        // asked for, so a failed write ends in one message and no request.
        button(&w, "Command4")->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Stop);
        QVERIFY(reports.requests.isEmpty());
    }

    void exportKeepsItsFolderToItself()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        QTemporaryDir out;
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        // Command3 is disabled until a list exists, and click() on a disabled button does nothing,
        // so the export would never start without this.
        button(&w, "Command1")->click();
        const QString dir1 = appState().dir1;
        RecordingMessages rec;
        // The replies are used up in turn: Yes to start, an empty path for no folder chosen, No to
        // giving up, then the real folder. The closing message only informs and needs no reply.
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(QString());
        rec.reply(MsgAnswer::No);
        folders.reply(out.path());
        button(&w, "Command3")->click();
        QCOMPARE(rec.texts(),
                 (QStringList {QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径"),
                               QStringLiteral("您没有选择要生成的路径。\n是否要取消生成？"),
                               QStringLiteral("已生成进销存报表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到进销存报表，"
                                              "你可对报表进行修改成你所要的报表样式。")}));
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[1].title, QStringLiteral("取消"));
        QCOMPARE(folders.prompts,
                 (QStringList {QStringLiteral("请选择要生成EXCEL进销存报表的文件夹路径："),
                               QStringLiteral("提示：要先新建生成文件夹然后再选择要生成的文件夹。\n建好了请选择要生成EXCEL报表文件夹路径：")}));
        // The folder picked for the export must not end up in the shared dir1, so the value read
        // before the click has to be there still.
        QCOMPARE(appState().dir1, dir1);
        const QList<QVariantList> sheet = readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+药品进销存报表.xls")));
        // One heading row and the three rows of the list, so sheet[2] is the second row of
        // kMarchList, and columns 12 and 18 are its cells of the same number.
        QCOMPARE(sheet.size(), 4);
        QStringList head;
        for (const QVariant& v : sheet[0])
            head << v.toString();
        QCOMPARE(head, statistics::periodColumns(true));
        QCOMPARE(sheet[2][3].toString(), QStringLiteral("阿莫西林"));
        QCOMPARE(sheet[2][12].toDouble(), 103.3);
        QCOMPARE(sheet[3][18].toDouble(), 44.0);
    }

    void failedSpreadsheetIsReported()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Jxc w(Jxc::Variant::Jxc);
        w.show();
        choose(&w, QStringLiteral("药库"), QStringLiteral("西药"), QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        // The chosen folder does not exist, so the file cannot be created. Just two messages may
        // come, the opening question and the error, and the last must not claim success.
        folders.reply(fx.dir() + QStringLiteral("no/such/folder"));
        button(&w, "Command3")->click();
        QCOMPARE(rec.shown.size(), 2);
        QCOMPARE(rec.shown[1].title, QStringLiteral("错误"));
        QVERIFY(!rec.texts().last().startsWith(QStringLiteral("已生成")));
    }
};

// The moc include that follows is needed because a Q_OBJECT class defined in a .cpp file gets its
// meta-object code only that way.
CLGL_TEST(JxcTest)
#include "JxcTest.moc"
