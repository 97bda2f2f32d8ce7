/*
 * Drives a browse window over a small table of three headers and checks how its prints, number box
 * and exit button obey the BrowseSpec. Each test opens a fresh program folder, fills the table
 * where it needs rows, and only then builds the window. Messages and report requests are caught by
 * recorders that live in the test's scope; a caught request is run against the database to see
 * which headers it would print.
 */
#include "platform/db/SharedFilters.h"
#include "platform/ui/BrowseWindow.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The browse configured as other document kinds need it: an exit button that
// answers Esc, prints that select by a number's beginning, a number box that
// follows the current cell, prints that set no filter.
namespace {
const QString kTable = QStringLiteral("ckzb");

// The numbers are chosen for prefix tests: nine zeros after "ck" begin the first two but not the
// third, which has a 1 in ninth place.
void headers(Database& db)
{
    for (const char* dh : {"ck0000000001", "ck0000000002", "ck0000000010"})
        db.insert(kTable, {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("qlr"), QStringLiteral("张")},
                           {QStringLiteral("gjje"), 10}});
}

// Only the match and the number of followed columns vary; everything else is the same for all
// tests. The object names set here are the ones the tests search for.
BrowseSpec spec(BrowseSpec::Match match, int follows)
{
    BrowseSpec s;
    s.code = QStringLiteral("browseStandIn");
    s.caption = QStringLiteral("浏览");
    s.table = kTable;
    s.gridName = QStringLiteral("grdHeaders");
    s.columns = {{QStringLiteral("dh"), QStringLiteral("单号"), false}, {QStringLiteral("qlr"), QStringLiteral("请领人"), false},
                 {QStringLiteral("gjje"), QStringLiteral("购进金额"), false}};
    s.prints = {{QStringLiteral("Command3"), QStringLiteral("打印预览"), QStringLiteral("layoutA"), QStringLiteral("好了"), false}};
    s.printMatch = match;
    s.numberFollowsColumns = follows;
    s.pickColumns = 2;
    s.exitName = QStringLiteral("Command5");
    s.exitCaption = QStringLiteral("退出");
    return s;
}

QLineEdit* numberBox(QWidget* w)
{
    return w->findChild<QLineEdit*>(QStringLiteral("Text1"));
}

// Runs the request's condition as a query. where() is appended straight after the table name, so
// it must bring its own WHERE with a leading blank, or be empty; its placeholders are filled from
// binds().
QStringList printedNumbers(const ReportRequest& r)
{
    QStringList out;
    Database::shared().each(QStringLiteral("SELECT dh FROM ckzb%1 ORDER BY recno").arg(r.where.where()), r.where.binds(),
                            [&](const Row& row) { out << row.text(0); });
    return out;
}
}

class BrowseWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printSelectsByTheChosenMatch_data()
    {
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("printed");
        // The enum travels through the table as int, a type QTest columns know already, and is
        // cast back when the window is built.
        const int equal = int(BrowseSpec::Match::TrimmedEqual);
        const int prefix = int(BrowseSpec::Match::Prefix);
        QTest::newRow("equal, full number") << equal << "ck0000000001" << QStringList {"ck0000000001"};
        // Equality needs the whole number, so a beginning selects nothing.
        QTest::newRow("equal, beginning only") << equal << "ck000000000" << QStringList {};
        QTest::newRow("prefix, full number") << prefix << "ck0000000001" << QStringList {"ck0000000001"};
        QTest::newRow("prefix, beginning") << prefix << "ck000000000" << QStringList {"ck0000000001", "ck0000000002"};
        // Every number begins with the empty text, so an empty box prints all the headers.
        QTest::newRow("prefix, empty box") << prefix << "" << QStringList {"ck0000000001", "ck0000000002", "ck0000000010"};
        // Passed on unescaped to LIKE, "ck%" would select all three headers.
        QTest::newRow("prefix, wildcard is a character") << prefix << "ck%" << QStringList {};
    }
    void printSelectsByTheChosenMatch()
    {
        QFETCH(int, match);
        QFETCH(QString, box);
        QFETCH(QStringList, printed);
        ProgramFolderFixture fx;
        headers(fx.db());
        BrowseWindow w(spec(BrowseSpec::Match(match), 0));
        w.show();
        numberBox(&w)->setText(box);
        RecordingMessages rec;
        RecordingReports reports;
        w.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        // A selection without any header is still sent as a request, and the finishing text below
        // still appears.
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(printedNumbers(reports.requests[0]), printed);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("好了")});
        // No narrowing asked for: the grid keeps every header.
        QVERIFY(!SharedFilters::instance().has(kTable));
        QCOMPARE(w.model()->rowCount(), 3);
    }

    // The setting counts columns from the left: the box takes the row's number when the current
    // cell enters one of them, and otherwise keeps its text. With 2, row 3 column 1 gives
    // ck0000000010, row 1 column 2 gives ck0000000001, and row 2 column 3 lies outside and changes
    // nothing.
    void numberBoxFollowsTheCurrentCellOnlyWhenAsked_data()
    {
        QTest::addColumn<int>("follows");
        QTest::addColumn<QString>("onNumber");   // current cell moved to row 3, column 1
        QTest::addColumn<QString>("onSecond");   // then to row 1, column 2
        QTest::addColumn<QString>("onThird");    // then to row 2, column 3
        QTest::newRow("click only") << 0 << "" << "" << "";
        QTest::newRow("number column") << 1 << "ck0000000010" << "ck0000000010" << "ck0000000010";
        QTest::newRow("first two columns") << 2 << "ck0000000010" << "ck0000000001" << "ck0000000001";
    }
    void numberBoxFollowsTheCurrentCellOnlyWhenAsked()
    {
        QFETCH(int, follows);
        QFETCH(QString, onNumber);
        QFETCH(QString, onSecond);
        QFETCH(QString, onThird);
        ProgramFolderFixture fx;
        headers(fx.db());
        BrowseWindow w(spec(BrowseSpec::Match::TrimmedEqual, follows));
        w.show();
        auto* grid = w.findChild<QTableView*>(QStringLiteral("grdHeaders"));
        // Model indexes count from 0, so this is row 3, column 1 of the table above.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QCOMPARE(numberBox(&w)->text(), onNumber);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(numberBox(&w)->text(), onSecond);
        grid->setCurrentIndex(grid->model()->index(1, 2));
        QCOMPARE(numberBox(&w)->text(), onThird);
    }

    // Without an error handler on the prints, the report's refusal is the only word, and no "printed".
    void unguardedPrintOfAMissingLayoutSaysWhyAndGoesOn()
    {
        ProgramFolderFixture fx;
        headers(fx.db());
        QTemporaryDir empty;
        // No report recorder is set up here, so the real service looks for layoutA in a folder
        // that holds nothing.
        ReportService::setLayoutFolder(empty.path());
        BrowseWindow w(spec(BrowseSpec::Match::TrimmedEqual, 0));
        w.show();
        RecordingMessages rec;
        w.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        // The layout folder is global. It is reset before the checks because a failing QCOMPARE
        // returns from the test at once and would leave it set for later ones.
        ReportService::setLayoutFolder(QString());
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(rec.shown[0].title, QStringLiteral("错误"));
        QVERIFY(rec.shown[0].text.contains(QStringLiteral("layoutA")));
        // The refusal neither asks the program to end nor closes the window.
        QCOMPARE(fx.endRequests(), 0);
        QVERIFY(w.isVisible());
    }

    void escapeAndTheExitButtonClose()
    {
        ProgramFolderFixture fx;
        BrowseWindow w(spec(BrowseSpec::Match::TrimmedEqual, 0));
        w.show();
        // The key goes to the window itself, not to the button, so Esc must work wherever it
        // arrives.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        BrowseWindow again(spec(BrowseSpec::Match::TrimmedEqual, 0));
        again.show();
        again.findChild<QPushButton*>(QStringLiteral("Command5"))->click();
        QVERIFY(!again.isVisible());
    }
};

CLGL_TEST(BrowseWindowTest)
#include "BrowseWindowTest.moc"
