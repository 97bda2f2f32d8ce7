/*
 * Runs the window that lists supplier returns and the one that lists their lines against a seeded
 * database, checking what they show, print and report. A typical test seeds three returns, builds
 * and shows a window, acts on its named controls, then compares grid cells, recorded messages and
 * recorded print requests. The chosen number travels from the grid to the text box, from there to
 * the exchange variables, and on to the print request. Exchange variables, shared filters, the
 * window registry and the layout folder outlive a single window, so tests clear or restore the
 * ones they rely on.
 */
#include "ReturnsTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/ExchangeVariables.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "state/WindowRegistry.h"
#include "returns/ReturnsWindows.h"
#include "returns/ykthln.h"
#include "returns/ykthmx.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace rettest;

namespace {
// The notice expected after each press of the print button; the print test presses twice and
// expects it twice.
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// Seeds one header in tkzb and one line in tkmx for each of three returns. The supplier and goods
// names end in the last two digits of the number, so tk0000000012 gets 供商12 and 品名12 and a printed
// page can be traced back to its return.
void threeReturns(Database& db)
{
    // Deliberately out of numeric order: a grid showing 3, 1, 12 keeps the order of insertion,
    // while a sorted one would start with 1.
    const char* numbers[] = {"tk0000000003", "tk0000000001", "tk0000000012"};
    for (const char* n : numbers) {
        const QString dh = QString::fromLatin1(n);
        db.insert(QStringLiteral("tkzb"), {{QStringLiteral("dh"), dh}, {QStringLiteral("tkrq"), QDate(2026, 3, 2)},
                                           {QStringLiteral("dcyk"), QStringLiteral("西药库")}, {QStringLiteral("cgy"), QStringLiteral("张采购")},
                                           {QStringLiteral("bgy"), QStringLiteral("李保管")}, {QStringLiteral("lry"), QStringLiteral("管理员")},
                                           {QStringLiteral("tkje"), 12.5}, {QStringLiteral("tkxe"), 15},
                                           {QStringLiteral("gys"), QString(QStringLiteral("供商") + dh.right(2))}});
        db.insert(QStringLiteral("tkmx"), {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), QDate(2026, 3, 2)},
                                           {QStringLiteral("yk"), QStringLiteral("西药库")}, {QStringLiteral("yplb"), QStringLiteral("西药")},
                                           {QStringLiteral("ypbh"), code(1)}, {QStringLiteral("ypmc"), QString(QStringLiteral("品名") + dh.right(2))},
                                           {QStringLiteral("ypgg"), QStringLiteral("10g")}, {QStringLiteral("yphl"), QStringLiteral("5%")},
                                           {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("tksl"), 2.5},
                                           {QStringLiteral("gjdj"), 5}, {QStringLiteral("xsj"), 6}});
    }
}

// Clicks the middle of a cell as a user would. The window must be shown first, so that the grid is
// laid out and the cell has a visible rectangle.
void clickCell(QTableView* grid, int row, int column)
{
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the grid itself.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}
}

// Qt Test runs the private slots as tests and pairs a slot with its rows by the _data suffix, so
// the two names must be changed together.
class SupplierReturnBrowseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row too. Printing leaves ykthdh in the exchange variables, and the
    // row with nothing chosen expects it empty.
    void init() { exchange().clearAll(); }

    // The menu and the main window open them by code name.
    void registeredByCodeName()
    {
        ProgramFolderFixture fx;
        // The registry is shared by the whole process: it is emptied first so that the windows
        // found below come from this registration, and emptied again at the end so that later
        // tests do not inherit them.
        WindowRegistry::instance().clear();
        returns::registerReturnsWindows();
        const QList<QPair<QString, QString>> windows {{QStringLiteral("jhth"), QStringLiteral("进货退货")},
                                                      {QStringLiteral("ykthln"), QStringLiteral("退货浏览")},
                                                      {QStringLiteral("ykthmx"), QStringLiteral("进货退货明细")}};
        for (const auto& [code, caption] : windows) {
            // The caller owns the created dialog; the unique_ptr deletes it even when a comparison
            // leaves the function early.
            std::unique_ptr<QDialog> w(WindowRegistry::instance().create(code));
            QVERIFY(w);
            QCOMPARE(w->objectName(), code);
            QCOMPARE(w->windowTitle(), caption);
            QVERIFY(w->isModal());
        }
        WindowRegistry::instance().clear();
    }

    void browseListsEveryHeader()
    {
        ProgramFolderFixture fx;
        threeReturns(fx.db());
        // Drops one header but keeps its tkmx line. The list must then show two rows, which proves
        // it reads headers and does not gather numbers from the lines.
        fx.db().exec(QStringLiteral("DELETE FROM tkzb WHERE dh = 'tk0000000012'"));
        // A leftover filter that matches no return. The window has to ignore and remove it,
        // otherwise the grid would be empty; the last check of this test looks for the removal.
        SharedFilters::instance().set(QStringLiteral("tkzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        returns::Ykthln w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("退货浏览"));
        auto* grid = child<QTableView>(&w, QStringLiteral("grdTkzb"));
        QCOMPARE(headersOf(grid), (QStringList {"退货单号", "退货日期", "调出库", "采购员", "保管员", "录入员", "退库金额",
                                                "退库销额", "退回供应商"}));
        QCOMPARE(columnOf(grid, 0), (QStringList {"tk0000000003", "tk0000000001"}));
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("26.03.02"));
        QCOMPARE(grid->model()->index(0, 6).data().toString(), QStringLiteral("12.5"));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        QVERIFY(number->isReadOnly());
        // Rows are present but none has been chosen, so the number box starts empty.
        QVERIFY(number->text().isEmpty());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command1"))->text(), QStringLiteral("打印预览"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command2"))->text(), QStringLiteral("退出"));
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("tkzb")));
    }

    // The number box changes when the current cell is in column 0 and keeps its value when another
    // column is clicked.
    void numberFollowsTheNumberColumn()
    {
        ProgramFolderFixture fx;
        threeReturns(fx.db());
        returns::Ykthln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdTkzb"));
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        clickCell(grid, 1, 0);
        QCOMPARE(number->text(), QStringLiteral("tk0000000001"));
        // Row 2 holds tk0000000012, but column 4 is not the number column, so the box still shows
        // the number of row 1.
        clickCell(grid, 2, 4);
        QCOMPARE(number->text(), QStringLiteral("tk0000000001"));
        // Moves the current cell without a mouse: the box has to follow the current cell and not
        // just clicks.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QCOMPARE(number->text(), QStringLiteral("tk0000000012"));
    }

    void printPreviewsTheChosenReturn_data()
    {
        QTest::addColumn<int>("row"); // -1: nothing chosen
        QTest::addColumn<QStringList>("printed");
        // Row 2 is the third return inserted, tk0000000012.
        QTest::newRow("chosen") << 2 << QStringList {"tk0000000012"};
        QTest::newRow("nothing chosen: every return") << -1 << QStringList {"tk0000000003", "tk0000000001", "tk0000000012"};
    }
    void printPreviewsTheChosenReturn()
    {
        QFETCH(int, row);
        QFETCH(QStringList, printed);
        ProgramFolderFixture fx;
        threeReturns(fx.db());
        // The layout folder is a global setting. It is put back before the first comparison,
        // because a failing QCOMPARE returns at once and would leave it set for later tests.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Has the documents built as well as the requests recorded; the page texts examined below
        // come from them.
        reports.buildDocuments = true;
        returns::Ykthln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdTkzb"));
        if (row >= 0)
            clickCell(grid, row, 0);
        RecordingMessages rec;
        // Pressed twice on the same window, since printing must leave it ready for another copy:
        // two notices and two requests are expected.
        child<QPushButton>(&w, QStringLiteral("Command1"))->click();
        child<QPushButton>(&w, QStringLiteral("Command1"))->click();
        ReportService::setLayoutFolder(QString());
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // With nothing chosen the number is empty, and an empty number stands for all returns in
        // the printout.
        const QString number = row >= 0 ? printed.first() : QString();
        QCOMPARE(exchange().text(QStringLiteral("ykthdh")), number);
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("cgthd"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("tkzb"));
        // The layout gets the number through the request's globals, under the same name as the
        // exchange variable.
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("ykthdh")).toString(), number);
        QStringList texts;
        for (const report::Page& page : reports.documents[0].pages)
            texts << page.texts();
        // Header and line must agree for each return. With row 2 chosen, tk0000000012 and 品名12 are
        // on the pages while tk0000000003 and 品名03 are absent; with nothing chosen all six texts
        // appear.
        for (const QString& n : {QStringLiteral("tk0000000003"), QStringLiteral("tk0000000001"), QStringLiteral("tk0000000012")}) {
            QCOMPARE(texts.contains(n), printed.contains(n));
            QCOMPARE(texts.contains(QStringLiteral("品名") + n.right(2)), printed.contains(n));
        }
        // The grid still lists every return, and the number stays chosen.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text1"))->text(), number);
    }

    void missingLayoutEndsTheProgram()
    {
        ProgramFolderFixture fx;
        threeReturns(fx.db());
        // A folder without any layout makes the print fail; the window must then show the message,
        // ask once for the program to end, and close.
        QTemporaryDir empty;
        ReportService::setLayoutFolder(empty.path());
        returns::Ykthln w;
        w.show();
        RecordingMessages rec;
        child<QPushButton>(&w, QStringLiteral("Command1"))->click();
        ReportService::setLayoutFolder(QString());
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(fx.endRequests(), 1);
        QVERIFY(!w.isVisible());
    }

    void failedOpeningEndsTheProgram()
    {
        ProgramFolderFixture fx;
        fx.db().exec(QStringLiteral("DROP TABLE tkzb"));
        // Recording starts before the window is built, because the missing table is already
        // reported from the constructor.
        RecordingMessages rec;
        returns::Ykthln w;
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("发现操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(fx.endRequests(), 1);
        // After a failed opening exec() has to return Rejected by itself; if it waited for the
        // user, the test would hang here.
        QCOMPARE(w.exec(), int(QDialog::Rejected));
    }

    void exitAndEscapeClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("退出") << false;
        QTest::newRow("Esc") << true;
    }
    void exitAndEscapeClose()
    {
        QFETCH(bool, escape);
        ProgramFolderFixture fx;
        returns::Ykthln w;
        w.show();
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            child<QPushButton>(&w, QStringLiteral("Command2"))->click();
        QVERIFY(!w.isVisible());
    }

    void lineListShowsEveryLine()
    {
        ProgramFolderFixture fx;
        threeReturns(fx.db());
        // Matches no line, so three rows in the grid show that the window does not apply a filter
        // left by someone else.
        SharedFilters::instance().set(QStringLiteral("tkmx"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        returns::Ykthmx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("进货退货明细"));
        auto* grid = child<QTableView>(&w, QStringLiteral("grdTkmx"));
        QCOMPARE(headersOf(grid), (QStringList {"退库单号", "退库日期", "库别", "种类", "商品编号", "商品名称", "规格", "含量",
                                                "单位", "数量", "退库进额", "退库销额"}));
        QCOMPARE(columnOf(grid, 0), (QStringList {"tk0000000003", "tk0000000001", "tk0000000012"}));
        QStringList first;
        for (int c = 0; c < 12; ++c)
            first << grid->model()->index(0, c).data().toString();
        // The last two columns show gjdj and xsj as stored, 5 and 6, not multiplied by the
        // quantity 2.5.
        QCOMPARE(first, (QStringList {"tk0000000003", "26.03.02", "西药库", "西药", code(1), "品名03", "10g", "5%", "盒", "2.5",
                                      "5", "6"}));
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 9)) & Qt::ItemIsEditable));
    }
};

// The moc include must stay after the class: with Q_OBJECT in a .cpp file, the generated code
// needs the full declaration above it.
CLGL_TEST(SupplierReturnBrowseTest)
#include "SupplierReturnBrowseTest.moc"
