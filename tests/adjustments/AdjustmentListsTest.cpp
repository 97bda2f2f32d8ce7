/*
 * Tests the browse windows and the line lists of stock losses and overages by driving the widgets
 * with clicks and keys and reading what the grids show. Both kinds run through the same test
 * bodies: AdjustmentKind supplies table names, window names and words, and the data rows state
 * where the two differ. threeDocuments() fills the tables, while browse(), lineList() and
 * browseGrid() pick the window and grid for a kind. Exchange variables and standing filters
 * outlive a window, so init() empties them before each run.
 */
#include "AdjustmentTestSupport.h"
#include "receipts/SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "adjustments/AdjustmentWindows.h"
#include "adjustments/bsln.h"
#include "adjustments/bsmx.h"
#include "adjustments/byln.h"
#include "adjustments/bymx.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

using namespace adjtest;
using rsattest::cell;
using rsattest::child;
using rsattest::columnOf;
using rsattest::headersOf;

namespace {
// Expected after each successful press of the print button.
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// Three saved documents, in stored order 3, 1, 12.
void threeDocuments(Database& db, const AdjustmentKind& k)
{
    // Neither the numbers (3, 1, 12) nor the dates (3rd, 1st, 2nd of March) are sorted, so a
    // window that sorted by either would fail the stored-order checks. Document 1 alone has two
    // lines, which the line list and print tests use to recognise it.
    const QString p = k.prefix;
    addDocument(db, k, p + QStringLiteral("0000000003"), QDate(2026, 3, 3), QStringLiteral("中药库"), 30, 36,
                QStringLiteral("过期"), {QStringLiteral("6900000000003")});
    addDocument(db, k, p + QStringLiteral("0000000001"), QDate(2026, 3, 1), QStringLiteral("西药库"), 100.5, 120,
                QStringLiteral("破损"), {QStringLiteral("6900000000001"), QStringLiteral("6900000000011")});
    addDocument(db, k, p + QStringLiteral("0000000012"), QDate(2026, 3, 2), QStringLiteral("西药库"), 20, 24,
                QStringLiteral("盘点"), {QStringLiteral("6900000000012")});
}

// A negative direction means a loss. The tests declare the returned window after the fixture, so
// it is destroyed first, while the database still exists.
std::unique_ptr<BrowseWindow> browse(const AdjustmentKind& k)
{
    if (k.direction < 0)
        return std::make_unique<adjustments::Bsln>();
    return std::make_unique<adjustments::Byln>();
}

// Same choice as browse(), for the windows that list lines instead of headers.
std::unique_ptr<LineListWindow> lineList(const AdjustmentKind& k)
{
    if (k.direction < 0)
        return std::make_unique<adjustments::Bsmx>();
    return std::make_unique<adjustments::Bymx>();
}

// The two windows give their grids different object names, so the lookup goes by the kind's
// prefix.
QTableView* browseGrid(QWidget* w, const AdjustmentKind& k)
{
    return child<QTableView>(w, k.prefix == QLatin1String("bs") ? QStringLiteral("grdBszb") : QStringLiteral("grdByzb"));
}

// visualRect() is in viewport coordinates, so the click goes to the viewport and not to the view.
// The window must have been shown before, or the cells have no usable place on screen.
void clickCell(QTableView* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Data rows for the tests whose expectations are the same for both kinds.
void kinds()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("loss") << "bs";
    QTest::newRow("overage") << "by";
}
}

class AdjustmentListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, not just once per test. Without it the number left by a print
    // test, or the filter set by a list test, would reach the next row.
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
    }

    // The same document is expected in two column orders: a loss shows both totals before the
    // explanation (30, 36, 过期), an overage shows the explanation first (过期, 30, 36).
    void browseShowsEveryHeaderInStoredOrder_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("loss") << "bs" << "报损浏览" << "选择报损单号=》"
                              << QStringList {"报损单号", "报损日期", "报损库", "报损进额", "报损销额", "报损说明", "保管员", "录入员"}
                              << QStringList {"bs0000000003", "26.03.03", "中药库", "30", "36", "过期", "李四", "王录入"};
        QTest::newRow("overage") << "by" << "报溢浏览" << "选择报溢单号=》"
                                 << QStringList {"报溢单号", "报溢日期", "报溢库", "报溢说明", "报溢进额", "报溢销额", "保管员", "录入员"}
                                 << QStringList {"by0000000003", "26.03.03", "中药库", "过期", "30", "36", "李四", "王录入"};
    }
    void browseShowsEveryHeaderInStoredOrder()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, firstRow);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        threeDocuments(fx.db(), k);
        // A header that was added and then deleted must leave no trace in the list.
        fx.db().insert(k.headerTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("0000000020"))}});
        fx.db().exec(QStringLiteral("DELETE FROM %1 WHERE dh = ?").arg(k.headerTable()), {QString(prefix + QStringLiteral("0000000020"))});
        // This filter fits none of the documents. All three must still appear, so the window may
        // not open under a filter someone else left standing.
        SharedFilters::instance().set(k.headerTable(), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        auto w = browse(k);
        w->show();
        QCOMPARE(w->objectName(), k.browse);
        QCOMPARE(w->windowTitle(), caption);
        QTableView* grid = browseGrid(w.get(), k);
        QCOMPARE(headersOf(grid), headers);
        // Cells are compared as displayed, so 2026-03-03 is expected as 26.03.03 and a total of 30
        // without decimals.
        QStringList first;
        for (int c = 0; c < headers.size(); ++c)
            first << cell(grid, 0, c);
        QCOMPARE(first, firstRow);
        QCOMPARE(columnOf(grid, 0), (QStringList {prefix + "0000000003", prefix + "0000000001", prefix + "0000000012"}));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The number box can't be typed into and starts empty although the grid has rows; nothing
        // counts as chosen before a click. Printing depends on this, as an empty box means all
        // documents.
        auto* number = child<QLineEdit>(w.get(), QStringLiteral("Text1"));
        QVERIFY(number->isReadOnly());
        QVERIFY(number->text().isEmpty());
        // The label is looked for by its text among all labels of the window, so its object name
        // does not matter.
        bool labelled = false;
        for (QLabel* l : w->findChildren<QLabel*>())
            labelled = labelled || l->text() == label;
        QVERIFY(labelled);
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("Command1"))->text(), QStringLiteral("打印预览"));
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("Command2"))->text(), QStringLiteral("退出"));
    }

    // Loss: only the number column sets the number. Overage: the first seven columns do, 录入员 does not.
    void whichCellsChooseTheNumber_data()
    {
        // Columns are counted from 0. Column 7 is 录入员 in both kinds and column 1 the date, which
        // chooses for an overage but not for a loss.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("loss, number") << "bs" << 0 << true;
        QTest::newRow("loss, date") << "bs" << 1 << false;
        QTest::newRow("loss, clerk") << "bs" << 7 << false;
        QTest::newRow("overage, number") << "by" << 0 << true;
        QTest::newRow("overage, date") << "by" << 1 << true;
        QTest::newRow("overage, purchase total") << "by" << 4 << true;
        QTest::newRow("overage, keeper") << "by" << 6 << true;
        QTest::newRow("overage, clerk") << "by" << 7 << false;
    }
    void whichCellsChooseTheNumber()
    {
        QFETCH(QString, prefix);
        QFETCH(int, column);
        QFETCH(bool, chooses);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        threeDocuments(fx.db(), k);
        auto w = browse(k);
        w->show();
        QTableView* grid = browseGrid(w.get(), k);
        auto* number = child<QLineEdit>(w.get(), QStringLiteral("Text1"));
        // Sets a known number first. The next click lands on another row, so a column that does
        // not choose shows itself by the number staying at 1 instead of moving to 12.
        clickCell(grid, 1, 0);
        QCOMPARE(number->text(), prefix + QStringLiteral("0000000001"));
        clickCell(grid, 2, column);
        QCOMPARE(number->text(), prefix + (chooses ? QStringLiteral("0000000012") : QStringLiteral("0000000001")));
        // Moving by the arrow keys counts as a choice in the same columns.
        grid->setFocus();
        // The current cell is in row 2 of the tested column. The first Up reaches row 1, where 1
        // is expected either way; the second reaches row 0 and tells the cases apart: 3 where the
        // column chooses, still 1 where it does not.
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(number->text(), prefix + QStringLiteral("0000000001"));
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(number->text(), prefix + (chooses ? QStringLiteral("0000000003") : QStringLiteral("0000000001")));
    }

    void printPreviewsTheChosenDocument_data()
    {
        // The printed list gives the document numbers in page order, which for an empty box is
        // again the stored order 3, 1, 12.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("row"); // -1: the number box left empty
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("loss, one") << "bs" << 1 << QStringList {"bs0000000001"};
        QTest::newRow("loss, empty box: all") << "bs" << -1 << QStringList {"bs0000000003", "bs0000000001", "bs0000000012"};
        QTest::newRow("overage, one") << "by" << 2 << QStringList {"by0000000012"};
        QTest::newRow("overage, empty box: all") << "by" << -1 << QStringList {"by0000000003", "by0000000001", "by0000000012"};
    }
    void printPreviewsTheChosenDocument()
    {
        QFETCH(QString, prefix);
        QFETCH(int, row);
        QFETCH(QStringList, printed);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        threeDocuments(fx.db(), k);
        // The folder name is appended directly, so the fixture's dir() has to end with a
        // separator.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        // Must exist before the button is pressed. buildDocuments is needed as well, because the
        // page checks below read the finished documents and not only the requests.
        RecordingReports reports;
        reports.buildDocuments = true;
        auto w = browse(k);
        w->show();
        QTableView* grid = browseGrid(w.get(), k);
        // Read from the grid before the click, so the expected number does not come from the box
        // under test.
        const QString number = row >= 0 ? cell(grid, row, 0) : QString();
        if (row >= 0)
            clickCell(grid, row, 0);
        RecordingMessages rec;
        // Pressed twice, since the message invites further copies: the second press must print
        // again and show the same message, with the chosen number still in the box.
        for (int press = 0; press < 2; ++press)
            child<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The chosen number travels two ways, as an exchange variable and as a global of the
        // report request, and both must agree with the box.
        QCOMPARE(exchange().text(k.printValue), number);
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, k.layout);
        QCOMPARE(reports.requests[0].table, k.headerTable());
        QCOMPARE(reports.requests[0].globals.value(k.printValue).toString(), number);
        QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("Text1"))->text(), number);
        // Each document starts on its own page with its own header and lines.
        QStringList numbers;
        QStringList texts;
        // Texts that begin with the prefix are taken as document numbers. Together with the page
        // count below, the comparison shows one number per page, for instance three pages for an
        // empty box and one for a chosen row.
        for (const report::Page& page : reports.documents[0].pages) {
            texts << page.texts();
            for (const QString& t : page.texts())
                if (t.startsWith(prefix))
                    numbers << t;
        }
        QCOMPARE(numbers, printed);
        QCOMPARE(reports.documents[0].pages.size(), printed.size());
        QVERIFY2(texts.contains(k.word + QStringLiteral("日期：")), qPrintable(texts.join(u'|')));
        // 品11 belongs to the second line of document 1. It must be printed when all documents are
        // printed or when document 1 is chosen, and must be absent when document 12 is chosen, so
        // lines do not stray between documents.
        QCOMPARE(texts.contains(QStringLiteral("品11")), row < 0 || printed.first().endsWith(QStringLiteral("01")));
        ReportService::setLayoutFolder(QString());
    }

    void printOfAMissingLayoutEndsTheProgram_data() { kinds(); }
    // An empty folder takes the place of the layouts, so the preview can't find one. Expected are
    // a single message and one request to end the program, which the fixture counts.
    void printOfAMissingLayoutEndsTheProgram()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        threeDocuments(fx.db(), k);
        QTemporaryDir empty;
        ReportService::setLayoutFolder(empty.path());
        auto w = browse(k);
        w->show();
        RecordingMessages rec;
        child<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(fx.endRequests(), 1);
        ReportService::setLayoutFolder(QString());
    }

    void escapeAndExitClose_data() { kinds(); }
    // The same window object is shown again after Escape, so closing must hide it without making
    // it unusable for the second half.
    void escapeAndExitClose()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        auto w = browse(k);
        w->show();
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        w->show();
        child<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
        QVERIFY(!w->isVisible());
    }

    // The two lists differ in the order of unit and content: 盒 before 5% for a loss, 5% before 盒
    // for an overage. The third heading differs too, 库别 against 报溢库.
    void lineListShowsEveryLine_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("loss") << "bs" << "报损明细"
                              << QStringList {"报损单号", "报损日期", "库别", "种类", "材料编号", "材料名称", "规格", "单位",
                                              "含量", "数量", "购进单价", "销售价"}
                              << QStringList {"bs0000000003", "26.03.03", "中药库", "西药", "6900000000003", "品03", "10g",
                                              "盒", "5%", "2", "1.5", "1.8"};
        QTest::newRow("overage") << "by" << "报溢明细"
                                 << QStringList {"报溢单号", "报溢日期", "报溢库", "种类", "材料编号", "材料名称", "规格", "含量",
                                                 "单位", "数量", "购进单价", "销售价"}
                                 << QStringList {"by0000000003", "26.03.03", "中药库", "西药", "6900000000003", "品03", "10g",
                                                 "5%", "盒", "2", "1.5", "1.8"};
    }
    void lineListShowsEveryLine()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, caption);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, firstRow);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        threeDocuments(fx.db(), k);
        // Lines without a header are listed too.
        fx.db().insert(k.lineTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("0000000013"))}});
        // As in the browse test, a foreign filter that fits no line must not shorten the list.
        SharedFilters::instance().set(k.lineTable(), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        auto w = lineList(k);
        w->show();
        QCOMPARE(w->objectName(), k.lineList);
        QCOMPARE(w->windowTitle(), caption);
        auto* grid = child<QTableView>(w.get(), k.prefix == QLatin1String("bs") ? QStringLiteral("grdBsmx") : QStringLiteral("grdBymx"));
        QCOMPARE(headersOf(grid), headers);
        QStringList first;
        for (int c = 0; c < headers.size(); ++c)
            first << cell(grid, 0, c);
        QCOMPARE(first, firstRow);
        // Five rows: one line of document 3, two of document 1, one of document 12, and the line
        // added above without a header. A document's number repeats once per line.
        QCOMPARE(columnOf(grid, 0), (QStringList {prefix + "0000000003", prefix + "0000000001", prefix + "0000000001",
                                                  prefix + "0000000012", prefix + "0000000013"}));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // This list is for looking only; it offers no button at all.
        QVERIFY(w->findChildren<QPushButton*>().isEmpty());
    }

    // The registry is emptied first, so that the four codes can only come from the call under
    // test, and again at the end, so that later tests don't find them.
    void windowsAreRegistered()
    {
        WindowRegistry::instance().clear();
        adjustments::registerAdjustmentWindows();
        for (const char* code : {"bsln", "byln", "bsmx", "bymx"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromLatin1(code)), code);
        WindowRegistry::instance().clear();
    }
};

// Q_OBJECT stands in a source file here, so the generated moc file has to be included after the
// class.
CLGL_TEST(AdjustmentListsTest)
#include "AdjustmentListsTest.moc"
