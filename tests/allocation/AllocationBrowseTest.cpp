/*
 * Drives the allocation list, the allocation line list and the picker hand-over through real
 * widgets, with rows written straight into ckzb and ckmx. A typical test builds a
 * ProgramFolderFixture, inserts rows, shows the window, finds its widgets by object name and then
 * checks cells, recorded messages or recorded reports. The rows go in before the window is shown,
 * and a message or report recorder is set up before the click that needs it. The exchange
 * variables, shared filters, window registry and report layout folder are shared between tests:
 * init() empties the first, and the tests that touch the others put them back themselves.
 */
#include "receipts/SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPicker.h"
#include "allocation/AllocationWindows.h"
#include "allocation/ckln.h"
#include "allocation/ckmx.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace rsattest;

namespace {
// Compared whole with the recorded message, so a change of even one punctuation mark in the
// window's text fails the print test.
const QString kPrinted = QStringLiteral(
    "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// The issuing store, keeper and entry clerk are the same for every header. Tests that expect 西药库
// as the chosen store rely on that fixed value.
void addHeader(Database& db, const QString& dh, const QDate& day, const QString& department, double purchase,
               double sale, const QString& requester)
{
    db.insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), dh}, {QStringLiteral("ckrq"), day},
                                       {QStringLiteral("dcyk"), QStringLiteral("西药库")}, {QStringLiteral("dryh"), department},
                                       {QStringLiteral("bgy"), QStringLiteral("李保管")}, {QStringLiteral("qlr"), requester},
                                       {QStringLiteral("lry"), QStringLiteral("王录入")}, {QStringLiteral("gjje"), purchase},
                                       {QStringLiteral("xjje"), sale}, {QStringLiteral("ys"), 0}});
}

// Builds one ckmx row from defaults and lets the caller add or replace columns through more. No
// header is needed in ckzb, so a line can stand alone.
void addLine(Database& db, const QString& dh, const QString& code, const QString& name, double qty, double purchase,
             double sale, const QVariantMap& more = {})
{
    // Maker and approval number end in the last two characters of the allocation number:
    // ck0000000012 gives 厂家12 and 准字12. A printed page can thus be traced back to the allocation
    // its line came from.
    QVariantMap row {{QStringLiteral("dh"), dh},       {QStringLiteral("rq"), QDate(2026, 3, 1)},
                     {QStringLiteral("ypbh"), code},   {QStringLiteral("ypmc"), name},
                     {QStringLiteral("ypsl"), qty},    {QStringLiteral("gjdj"), purchase},
                     {QStringLiteral("xsj"), sale},    {QStringLiteral("ypdw"), QStringLiteral("盒")},
                     {QStringLiteral("cs"), QString(QStringLiteral("厂家") + dh.right(2))},
                     {QStringLiteral("pzwh"), QString(QStringLiteral("准字") + dh.right(2))}};
    // insert() replaces a value already under the key, so an entry such as ypdw = 片 wins over the
    // default 盒. Keys without a default are simply added.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    db.insert(QStringLiteral("ckmx"), row);
}

// visualRect() answers in viewport coordinates, so the click must go to the viewport and not to
// the grid itself. The grid has to be shown and the cell in view, or the rectangle gives no usable
// point.
void clickCell(QTableView* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

void doubleClickCell(QTableView* grid, int row, int column)
{
    // An item view takes a double-click only on the cell it saw pressed.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    // This press and the release after it also amount to a plain click, so whatever the window
    // does on a single click happens before the double-click arrives.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Three completed allocations, not in number order, each with one line.
void threeAllocations(Database& db)
{
    // The rows go in as 03, 01, 12, which is neither number nor date order, so a window that
    // sorted them would be noticed. Tests address them by position: row 0 is 03, row 1 is 01 and
    // row 2 is 12.
    addHeader(db, QStringLiteral("ck0000000003"), QDate(2026, 3, 3), QStringLiteral("外科"), 30, 36, QStringLiteral("赵"));
    addHeader(db, QStringLiteral("ck0000000001"), QDate(2026, 3, 1), QStringLiteral("内科"), 100.5, 120, QStringLiteral("钱"));
    addHeader(db, QStringLiteral("ck0000000012"), QDate(2026, 3, 2), QStringLiteral("儿科"), 20, 24, QStringLiteral("孙"));
    // Line amounts are not tied to the header totals: 2 at 1.25 makes 2.5, while the header of
    // ck0000000001 says 100.5. A test must not expect the two to agree.
    for (const char* dh : {"ck0000000001", "ck0000000012", "ck0000000003"}) {
        const QString n = QString::fromLatin1(dh).right(2);
        addLine(db, QString::fromLatin1(dh), QString(QStringLiteral("69000000000") + n), QString(QStringLiteral("品名") + n),
                2, 1.25, 1.5);
    }
}

// Stands for the department-return window: its "..." button opens the picker,
// and the header boxes take the choice whenever the button gets the focus.
class StandInCaller : public QDialog {
public:
    // Declares the picker's exchange variables first, because the focus handler set up below reads
    // them through chosen().
    StandInCaller()
    {
        allocation::allocationPicker::declare();
        auto* layout = new QVBoxLayout(this);
        // Looping over the addresses of the members creates and assigns the boxes in one go. The
        // nullptr initialisers below run before this body, so they do not wipe the pointers.
        for (QLineEdit** b : {&number, &requester, &store, &department, &other}) {
            *b = new QLineEdit(this);
            layout->addWidget(*b);
        }
        pick = new QPushButton(QStringLiteral("..."), this);
        layout->addWidget(pick);
        // The window is opened by its registered name, so registerAllocationWindows() must have
        // run before the button is clicked.
        connect(pick, &QPushButton::clicked, this,
                [this] { WindowRegistry::instance().open(allocation::allocationPicker::kWindow, this); });
        // The choice is read afresh at the moment of focus, not when the picker closes. The button
        // must therefore lose the focus and get it again before a new choice shows in the boxes.
        copyOnFocus(pick, [this] {
            const allocation::AllocationChoice c = allocation::allocationPicker::chosen();
            number->setText(c.number);
            requester->setText(c.requester);
            store->setText(c.store);
            department->setText(c.department);
        });
    }
    QLineEdit* number = nullptr;
    QLineEdit* requester = nullptr;
    QLineEdit* store = nullptr;
    QLineEdit* department = nullptr;
    // Receives nothing from the choice; it is a place to park the focus so that the button can
    // gain it anew.
    QLineEdit* other = nullptr;
    QPushButton* pick = nullptr;
};
}

// Qt Test runs each private slot as a test, except init() and the slots ending in _data. A _data
// slot supplies rows to the test of the same name, which then runs once per row.
class AllocationBrowseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, so a number or department chosen in one run
    // cannot be mistaken for the result of the next.
    void init() { exchange().clearAll(); }

    void opensOnEveryHeaderInStoredOrder()
    {
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        // No header has the number x, so a window that kept this filter would show an empty list.
        // The three rows expected below prove that opening drops it.
        SharedFilters::instance().set(QStringLiteral("ckzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        allocation::Ckln w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("调拨浏览"));
        QVERIFY(w.isModal());
        auto* grid = child<QTableView>(&w, QStringLiteral("grdCkzb"));
        QCOMPARE(headersOf(grid), (QStringList {"单号", "调拔日期", "调出库", "调入部门", "请领人", "保管员", "录入员",
                                                "购进金额", "销价金额"}));
        QCOMPARE(columnOf(grid, 0), (QStringList {"ck0000000003", "ck0000000001", "ck0000000012"}));
        // Dates show as two-digit year, month and day: 1 March 2026 becomes 26.03.01.
        QCOMPARE(cell(grid, 1, 1), QStringLiteral("26.03.01"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("内科"));
        QCOMPARE(cell(grid, 1, 7), QStringLiteral("100.5"));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        QVERIFY(number->isReadOnly());
        // Opening selects no number; the box stays empty until a number cell is clicked.
        QVERIFY(number->text().isEmpty());
        QStringList labels;
        // The labels are looked up by text among all labels of the window, so the test does not
        // depend on their object names.
        for (QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("选择调拨单号=》")));
        QVERIFY(labels.contains(QStringLiteral("单击选择打印调拔单号。")));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command4"))->text(), QStringLiteral("打印（含进价）"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command1"))->text(), QStringLiteral("打印（不含进价2）"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command2"))->text(), QStringLiteral("打印（不含进价1）"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command5"))->text(), QStringLiteral("退出"));
        // The filter goes at opening only.
        SharedFilters::instance().set(QStringLiteral("ckzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        w.close();
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ckzb")));
        // The filter outlives the window, as the check above shows, so it is removed here before
        // another test opens the same table.
        SharedFilters::instance().clear(QStringLiteral("ckzb"));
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
        allocation::Ckln w;
        w.show();
        // The key goes to the dialog itself, so this covers leaving by keyboard without the help
        // of the exit button.
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            child<QPushButton>(&w, QStringLiteral("Command5"))->click();
        QVERIFY(!w.isVisible());
    }

    void onlyTheNumberColumnChoosesTheNumber()
    {
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        allocation::Ckln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdCkzb"));
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        clickCell(grid, 1, 0);
        QCOMPARE(number->text(), QStringLiteral("ck0000000001"));
        // Clicks another row, but in the department column. The number must stay at ck0000000001,
        // which shows that the column decides and not just the current row.
        clickCell(grid, 2, 3);
        QCOMPARE(number->text(), QStringLiteral("ck0000000001"));
        clickCell(grid, 2, 0);
        QCOMPARE(number->text(), QStringLiteral("ck0000000012"));
    }

    void doubleClickAsksAndHandsBack_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("yes");
        QTest::newRow("number, yes") << 0 << true;
        QTest::newRow("clerk, yes") << 6 << true;
        QTest::newRow("department, no") << 3 << false;
    }
    void doubleClickAsksAndHandsBack()
    {
        QFETCH(int, column);
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        // Gives the requester a leading space before the window reads the table, so that trimming
        // anywhere on the way to the caller would show.
        fx.db().exec(QStringLiteral("UPDATE ckzb SET qlr = ' 赵' WHERE dh = 'ck0000000003'"));
        allocation::allocationPicker::declare();
        // Plants an older choice. Answering Yes must overwrite it, and answering No must leave it
        // as it was, which an empty start could not tell apart from clearing.
        exchange().setText(QStringLiteral("ckdh"), QStringLiteral("ck0000000099"));
        exchange().setText(QStringLiteral("yh"), QStringLiteral("眼科"));
        allocation::Ckln w;
        w.show();
        RecordingMessages rec;
        // The answer is queued before the double-click because the question is asked while that
        // event is being handled.
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        doubleClickCell(child<QTableView>(&w, QStringLiteral("grdCkzb")), 0, column);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该调拨单号吗？\n请确认")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // Both answers close the window; they differ only in whether the choice is handed over.
        QVERIFY(!w.isVisible());
        // Read after the window has closed, as a caller would do it.
        const allocation::AllocationChoice c = allocation::allocationPicker::chosen();
        if (yes) {
            QCOMPARE(c.number, QStringLiteral("ck0000000003"));
            QCOMPARE(c.requester, QStringLiteral(" 赵")); // as stored, not trimmed
            QCOMPARE(c.store, QStringLiteral("西药库"));
            QCOMPARE(c.department, QStringLiteral("外科"));
        } else {
            QCOMPARE(c.number, QStringLiteral("ck0000000099"));
            QCOMPARE(c.department, QStringLiteral("眼科"));
        }
    }

    void theAmountColumnsDoNotAnswerADoubleClick_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("购进金额") << 7;
        QTest::newRow("销价金额") << 8;
    }
    void theAmountColumnsDoNotAnswerADoubleClick()
    {
        QFETCH(int, column);
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        allocation::Ckln w;
        w.show();
        doubleClickCell(child<QTableView>(&w, QStringLiteral("grdCkzb")), 0, column);
        // Either answer to the question would have closed the window, so its staying open also
        // tells that the double-click was ignored.
        QVERIFY(w.isVisible()); // and no message: the strict recorder would fail the test
    }

    void printPreviewsTheExactNumber_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row"); // -1: number box left empty
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("lineText"); // what only this layout prints of a line
        QTest::addColumn<bool>("purchase");    // the layout shows purchase prices
        // Row 1 is ck0000000001, whose line has the purchase price 1.25, printed by this layout
        // with four decimals as 1.2500. The next two rows look for the maker of 12 and the
        // approval number of 03 in the same way.
        QTest::newRow("ck") << "Command4" << 1 << "ck" << "1.2500" << true;
        QTest::newRow("ck1") << "Command1" << 2 << "ck1" << "厂家12" << false;
        QTest::newRow("ck2") << "Command2" << 0 << "ck2" << "准字03" << false;
        // Without a number there is no line to look for, so lineText stays empty and is not
        // checked.
        QTest::newRow("ck2, empty number") << "Command2" << -1 << "ck2" << "" << false;
    }
    void printPreviewsTheExactNumber()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QString, layout);
        QFETCH(QString, lineText);
        QFETCH(bool, purchase);
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        // The layout folder is a setting shared by all reports, so it is pointed at the fixture's
        // folder here and set back to empty at the end.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Switched on before the click because the page texts checked below are taken from the
        // built documents, not just from the request.
        reports.buildDocuments = true;
        allocation::Ckln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdCkzb"));
        QString number;
        // The expected number is read from the clicked cell. With row -1 nothing is clicked and
        // number stays a null QString, which compares equal to the empty text expected further
        // down.
        if (row >= 0) {
            clickCell(grid, row, 0);
            number = cell(grid, row, 0);
        }
        RecordingMessages rec;
        child<QPushButton>(&w, button)->click();
        // The message appears once per click, and also when no number was chosen.
        QCOMPARE(rec.texts(), QStringList {kPrinted});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::Ok);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The window leaves the number in tbdh, and the report request must carry the same value
        // among its globals.
        QCOMPARE(exchange().text(QStringLiteral("tbdh")), number);
        QCOMPARE(grid->model()->rowCount(), 3); // printing narrows nothing
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckzb")));

        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, layout);
        QCOMPARE(reports.requests[0].table, QStringLiteral("ckzb"));
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("tbdh")).toString(), number);
        QCOMPARE(reports.documents.size(), 1);
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        if (row >= 0) {
            QVERIFY2(printed.contains(number), qPrintable(printed.join(u'|')));
            QVERIFY2(printed.contains(lineText), qPrintable(printed.join(u'|')));
            // Compares both ways: the purchase amount heading must be there in the layout with
            // purchase prices and must be missing from the other two.
            QCOMPARE(printed.contains(QStringLiteral("进价金额")), purchase);
        }
        // contains() on a string list matches whole texts, not parts of them. With an empty number
        // all three allocations count as others, so none of them may be printed.
        for (const QString& other : {QStringLiteral("ck0000000001"), QStringLiteral("ck0000000012"), QStringLiteral("ck0000000003")})
            if (other != number)
                QVERIFY(!printed.contains(other));
        ReportService::setLayoutFolder(QString());
    }

    // "ck000000000" begins ck0000000001 and ck0000000003 but is neither.
    void printTestIsExactNotPrefix()
    {
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        // Only the header is renamed; its line in ckmx keeps ck0000000012. The shortened number
        // therefore has a header but no line, and the test looks at numbers alone.
        fx.db().exec(QStringLiteral("UPDATE ckzb SET dh = 'ck000000000' WHERE dh = 'ck0000000012'"));
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        allocation::Ckln w;
        w.show();
        clickCell(child<QTableView>(&w, QStringLiteral("grdCkzb")), 2, 0);
        RecordingMessages rec;
        child<QPushButton>(&w, QStringLiteral("Command4"))->click();
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        // A whole-text match, so a printed ck0000000001 could not satisfy this check by merely
        // beginning with the same characters.
        QVERIFY(printed.contains(QStringLiteral("ck000000000")));
        QVERIFY(!printed.contains(QStringLiteral("ck0000000001")));
        QVERIFY(!printed.contains(QStringLiteral("ck0000000003")));
        ReportService::setLayoutFolder(QString());
    }

    void standInCallerTakesTheChoiceWhenItsButtonGetsFocus()
    {
        ProgramFolderFixture fx;
        threeAllocations(fx.db());
        // The registry is shared by all tests, so it is emptied before the allocation windows are
        // registered and again at the end.
        WindowRegistry::instance().clear();
        allocation::registerAllocationWindows();
        StandInCaller caller;
        caller.show();
        // Focus events reach a widget only in the active window, so without this the setFocus()
        // calls below would not trigger the copy.
        QApplication::setActiveWindow(&caller);
        QVERIFY(QTest::qWaitForWindowActive(&caller));
        caller.other->setFocus();
        // Parking the focus on other copies nothing; the boxes are still empty before the button
        // is used.
        QVERIFY(caller.number->text().isEmpty());

        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        bool picked = false;
        // Armed before the click because the picker is modal, and the handler has to act while it
        // is up.
        testsupport::onNextModal([&](QWidget* w) {
            auto* grid = w->findChild<QTableView*>(QStringLiteral("grdCkzb"));
            // Checks the object name as well, so that picked becomes true for the allocation list
            // and not for some other modal window.
            if (grid && w->objectName() == QStringLiteral("ckln")) {
                doubleClickCell(grid, 2, 4);
                picked = true;
            }
            // A picker that did not close on the double-click is closed here, so that a failed
            // choice shows as a failed check and does not leave the test waiting.
            if (w->isVisible())
                w->close();
        }, &caller);
        // The button gets its first focus before anything is chosen, so this copy does not bring
        // the new choice.
        caller.pick->setFocus();
        caller.pick->click();
        QVERIFY(picked);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该调拨单号吗？\n请确认")});
        QApplication::setActiveWindow(&caller);
        QVERIFY(QTest::qWaitForWindowActive(&caller));
        // Calling setFocus() on a widget that already has the focus sends no event. Moving to
        // other and back gives the button a new focus event, and the copy then takes row 2,
        // ck0000000012.
        caller.other->setFocus();
        caller.pick->setFocus();
        QCOMPARE(caller.number->text(), QStringLiteral("ck0000000012"));
        QCOMPARE(caller.requester->text(), QStringLiteral("孙"));
        QCOMPARE(caller.store->text(), QStringLiteral("西药库"));
        QCOMPARE(caller.department->text(), QStringLiteral("儿科"));
        WindowRegistry::instance().clear();
    }

    void lineListShowsEveryLineWithItsSeventeenColumns()
    {
        ProgramFolderFixture fx;
        // A line of an allocation never completed, an own-unit line and a small-unit line.
        addLine(fx.db(), QStringLiteral("ck0000000002"), QStringLiteral("6900000000002"), QStringLiteral("阿莫西林"), 12.5, 3.2,
                4, {{QStringLiteral("yk"), QStringLiteral("西药库")}, {QStringLiteral("yh"), QStringLiteral("内科")},
                    {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("yppy"), QStringLiteral("AMXL")},
                    {QStringLiteral("ypgg"), QStringLiteral("0.25g")}, {QStringLiteral("yphl"), QStringLiteral("24粒")},
                    {QStringLiteral("ypph"), QStringLiteral("B7")}, {QStringLiteral("ypyxq"), QDate(2028, 1, 31)}});
        // Replaces the default unit and sets dx to false, so that the two lines differ in both
        // columns checked at the end.
        addLine(fx.db(), QStringLiteral("ck0000000001"), QStringLiteral("6900000000001"), QStringLiteral("纱布"), 25, 0.9, 1.2,
                {{QStringLiteral("ypdw"), QStringLiteral("片")}, {QStringLiteral("dx"), false}});
        // A window that kept this filter would show one line instead of two.
        SharedFilters::instance().set(QStringLiteral("ckmx"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("ck0000000001")));
        allocation::Ckmx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("出库明细表"));
        QVERIFY(w.isModal());
        auto* grid = child<QTableView>(&w, QStringLiteral("grdCkmx"));
        QCOMPARE(headersOf(grid), (QStringList {"单号", "出库日期", "库别", "调入部门", "大类", "商品编号", "商品名称", "拼音",
                                                "规格", "含量", "单位", "数量", "购进单价", "销售价", "生产批号", "dx", "有效期"}));
        // No header was inserted in this test, so both lines appearing shows that the list does
        // not depend on ckzb. They come in the order stored, 02 before 01.
        QCOMPARE(columnOf(grid, 0), (QStringList {"ck0000000002", "ck0000000001"}));
        // This line was added without a value for dx, yet the column shows .T.; quantities and
        // prices show without padding, as 12.5, 3.2 and 4.
        const QStringList first {"ck0000000002", "26.03.01", "西药库", "内科", "西药", "6900000000002", "阿莫西林", "AMXL",
                                 "0.25g", "24粒", "盒", "12.5", "3.2", "4", "B7", ".T.", "28.01.31"};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(cell(grid, 0, c), first[c]);
        QCOMPARE(cell(grid, 1, 10), QStringLiteral("片"));
        QCOMPARE(cell(grid, 1, 15), QStringLiteral(".F."));
        // Asks the model itself about the quantity column, so the check does not depend on how the
        // grid is set to start editing.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 11)) & Qt::ItemIsEditable));
        // An inherited filter would hide lines without a word.
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckmx")));
    }

    // Opening without any rows must neither fail nor leave a blank row in the grid.
    void lineListOfAnEmptyTableIsEmpty()
    {
        ProgramFolderFixture fx;
        allocation::Ckmx w;
        w.show();
        QCOMPARE(child<QTableView>(&w, QStringLiteral("grdCkmx"))->model()->rowCount(), 0);
    }

    void menuCodesOpenTheWindows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::newRow("ckck") << "ckck" << "调拨窗口";
        QTest::newRow("ckln") << "ckln" << "调拨浏览";
        QTest::newRow("ckmx") << "ckmx" << "出库明细表";
    }
    void menuCodesOpenTheWindows()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        ProgramFolderFixture fx;
        WindowRegistry::instance().clear();
        allocation::registerAllocationWindows();
        // The window is created but not shown, and the test owns it: it is deleted below before
        // the registry is cleared.
        QDialog* w = WindowRegistry::instance().create(code);
        QVERIFY(w);
        // The object name must equal the menu code; the picker test above recognises the
        // allocation list by that name.
        QCOMPARE(w->objectName(), code);
        QCOMPARE(w->windowTitle(), caption);
        delete w;
        WindowRegistry::instance().clear();
    }
};

// Makes the class known to the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is declared in a .cpp file, and its generated code must be compiled here.
CLGL_TEST(AllocationBrowseTest)
#include "AllocationBrowseTest.moc"
