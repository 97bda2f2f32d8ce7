/*
 * Exercises the receipt browser Jhln, the line list Jhmx and the way a chosen receipt travels back
 * to the window that asked for it. A click in the number column fills the number box; a confirmed
 * double-click writes the choice to the exchange variables, which a caller reads through
 * receiptPicker::chosen(). The print buttons store the number as rkdh, narrow the jhzb grid
 * through SharedFilters and then request a layout. Exchange variables and filters are shared by
 * the whole program, so the tests start from cleared variables and check which filters remain.
 */
#include "SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "receipts/ReceiptPicker.h"
#include "receipts/ReceiptSatellites.h"
#include "receipts/jhln.h"
#include "receipts/jhmx.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace rsattest;

namespace {
// Expected after Command4 and Command1. It sends the user back into the window to pick a number
// again before another copy.
const QString kPrinted = QStringLiteral(
    "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请重新进入窗口选单号再点击打印按钮直至所要份数。");
// Expected after Command36. It lets the user press the print button again straight away, which
// fits a grid that stays narrowed after that button.
const QString kPrintedAgain = QStringLiteral(
    "单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// Stores the receipts as 03, 01, 12, which is neither number order nor date order, so a sorted
// grid cannot pass for one in stored order.
void threeReceipts(Database& db)
{
    // Only this receipt names its own buyer and store. The other two keep the helper's values,
    // which a later test expects as 张采购 and 西药库.
    addReceiptHeader(db, QStringLiteral("rk0000000003"), QDate(2026, 3, 3), QStringLiteral("丙公司"), 30, 36,
                     {{QStringLiteral("cgy"), QStringLiteral("赵")}, {QStringLiteral("rkck"), QStringLiteral("中药库")}});
    addReceiptHeader(db, QStringLiteral("rk0000000001"), QDate(2026, 3, 1), QStringLiteral("甲公司"), 100.5, 120);
    addReceiptHeader(db, QStringLiteral("rk0000000012"), QDate(2026, 3, 2), QStringLiteral("乙公司"), 20, 24);
    for (const char* dh : {"rk0000000001", "rk0000000012", "rk0000000003"}) {
        // The last two digits mark the texts of each line: receipt rk0000000012 gets 厂家12, 别名12
        // and 准字12, so a printed text shows which receipt it came from.
        const QString n = QString::fromLatin1(dh).right(2);
        db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QString::fromLatin1(dh)},
                                           {QStringLiteral("ypbh"), QString(QStringLiteral("69000000000") + n)},
                                           {QStringLiteral("ypmc"), QString(QStringLiteral("品名") + n)},
                                           {QStringLiteral("ypsl"), 2}, {QStringLiteral("gjdj"), 1.5},
                                           {QStringLiteral("cs"), QString(QStringLiteral("厂家") + n)},
                                           {QStringLiteral("ypbm"), QString(QStringLiteral("别名") + n)},
                                           {QStringLiteral("pzwh"), QString(QStringLiteral("准字") + n)}});
    }
}

// visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid.
// The window has to be shown first, or the cells have no useful position.
void clickCell(QTableView* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

void doubleClickCell(QTableView* grid, int row, int column)
{
    // An item view takes a double-click only on the cell it saw pressed.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    // The press and release also count as an ordinary click, so a double-click in column 0 passes
    // through the single-click handling too.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

int shownRows(QTableView* grid)
{
    return grid->model()->rowCount();
}

// Stands for the return-to-supplier window: its "..." button opens the picker,
// and the header boxes take the choice whenever the button gets the focus.
class StandInCaller : public QDialog {
public:
    // Nothing is copied when the picker returns. The boxes change only when the button gains
    // focus, so a test has to move the focus to see a choice arrive.
    StandInCaller()
    {
        // Declares the exchange variables of the choice before the focus handler can read them.
        receipts::receiptPicker::declare();
        auto* layout = new QVBoxLayout(this);
        // Walks over the addresses of the four members, so each pointer is set in the loop. The
        // dialog is the parent of the boxes and deletes them.
        for (QLineEdit** b : {&number, &buyer, &store, &other}) {
            *b = new QLineEdit(this);
            layout->addWidget(*b);
        }
        pick = new QPushButton(QStringLiteral("..."), this);
        layout->addWidget(pick);
        // The picker is opened by its registered name, so the receipt windows must be registered
        // before this button is pressed.
        connect(pick, &QPushButton::clicked, this, [this] { WindowRegistry::instance().open(receipts::receiptPicker::kWindow, this); });
        copyOnFocus(pick, [this] {
            const receipts::ReceiptChoice c = receipts::receiptPicker::chosen();
            number->setText(c.number);
            buyer->setText(c.buyer);
            store->setText(c.store);
        });
    }
    QLineEdit* number = nullptr;
    QLineEdit* buyer = nullptr;
    QLineEdit* store = nullptr;
    // Never filled by the choice; it gives the focus somewhere to go so that the button can gain
    // it again.
    QLineEdit* other = nullptr;
    QPushButton* pick = nullptr;
};
}

class ReceiptBrowseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The variables are global, so a choice or print number from an earlier test would otherwise
    // still be set.
    void init() { exchange().clearAll(); }

    void opensOnEveryHeaderInStoredOrder()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        // A leftover filter that matches no receipt. The three rows expected below show that
        // opening the window discards it.
        SharedFilters::instance().set(QStringLiteral("jhzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        receipts::Jhln w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("进货浏览"));
        auto* grid = child<QTableView>(&w, QStringLiteral("grdJhzb"));
        // Column numbers in these tests count from this list: 0 is the number, 3 the supplier, 4
        // the buyer, 5 the keeper, 7 the purchase total and 9 the pages.
        QCOMPARE(headersOf(grid), (QStringList {"入库单号", "入库日期", "入库药房", "供货商", "采购员", "保管员", "录入员",
                                                "进额", "销额", "页数"}));
        QCOMPARE(columnOf(grid, 0), (QStringList {"rk0000000003", "rk0000000001", "rk0000000012"}));
        // Row 1 is receipt 01: its date appears with a two-digit year, and its total of 100.5
        // without padding.
        QCOMPARE(cell(grid, 1, 1), QStringLiteral("26.03.01"));
        QCOMPARE(cell(grid, 1, 7), QStringLiteral("100.5"));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        // The box starts empty and cannot be typed into, so a click in the grid is the way to fill
        // it.
        QVERIFY(number->isReadOnly());
        QVERIFY(number->text().isEmpty());
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command4"))->text(), QStringLiteral("含厂家打印"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command1"))->text(), QStringLiteral("含别名打印"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command36"))->text(), QStringLiteral("含批准号打印"));
    }

    // The purchasing list closes on Escape, but this window has to stay open under the same key.
    void escapeDoesNotCloseTheBrowse()
    {
        ProgramFolderFixture fx;
        receipts::Jhln w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
    }

    void onlyTheNumberColumnChoosesTheNumber()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        receipts::Jhln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdJhzb"));
        auto* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        clickCell(grid, 1, 0);
        QCOMPARE(number->text(), QStringLiteral("rk0000000001"));
        // A click in the supplier column of another row must leave the earlier number standing,
        // even though the clicked row differs.
        clickCell(grid, 2, 3);
        QCOMPARE(number->text(), QStringLiteral("rk0000000001"));
        clickCell(grid, 2, 0);
        QCOMPARE(number->text(), QStringLiteral("rk0000000012"));
    }

    // The columns are spread over the grid because a double-click, unlike a single click, must
    // work outside the number column too.
    void doubleClickAsksAndHandsBack_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("yes");
        QTest::newRow("number, yes") << 0 << true;
        QTest::newRow("purchase total, yes") << 7 << true;
        QTest::newRow("pages, yes") << 9 << true;
        QTest::newRow("buyer, no") << 4 << false;
    }
    void doubleClickAsksAndHandsBack()
    {
        QFETCH(int, column);
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        receipts::receiptPicker::declare();
        // Plays an earlier choice: Yes must overwrite it, and No must leave it as it was.
        exchange().setText(QStringLiteral("jhdh"), QStringLiteral("rk0000000099"));
        receipts::Jhln w;
        w.show();
        RecordingMessages rec;
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        doubleClickCell(child<QTableView>(&w, QStringLiteral("grdJhzb")), 0, column);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该进货单号吗？\n请确认")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        // The second button is the default, so on this Yes/No question pressing Enter does not
        // confirm the choice.
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // Both answers close the window; the answer decides only whether the choice is written.
        QVERIFY(!w.isVisible());
        const receipts::ReceiptChoice c = receipts::receiptPicker::chosen();
        if (yes) {
            QCOMPARE(c.number, QStringLiteral("rk0000000003"));
            QCOMPARE(c.buyer, QStringLiteral("赵"));
            QCOMPARE(c.store, QStringLiteral("中药库"));
        } else {
            // After No the earlier number is still there, and the buyer is empty because init()
            // cleared it and nothing has set it since.
            QCOMPARE(c.number, QStringLiteral("rk0000000099"));
            QVERIFY(c.buyer.isEmpty());
        }
    }

    // Each print button has its own layout and adds its own kind of text: maker, alias or approval
    // number. For example, Command1 on grid row 2 prints receipt 12 with layout rk1 and must show
    // 别名12.
    void printNarrowsToTheExactNumber_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");      // -1: number box left empty
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("lineText"); // what the layout adds to a line
        QTest::newRow("rk") << "Command4" << 1 << kPrinted << 1 << "rk" << "厂家01";
        QTest::newRow("rk1") << "Command1" << 2 << kPrinted << 1 << "rk1" << "别名12";
        QTest::newRow("rk2") << "Command36" << 0 << kPrintedAgain << 1 << "rk2" << "准字03";
        // An empty number is an exact test as well: it matches no receipt, so the grid ends up
        // with 0 rows instead of all three. The report is still requested and the message still
        // shown.
        QTest::newRow("rk2, empty number") << "Command36" << -1 << kPrintedAgain << 0 << "rk2" << "";
    }
    void printNarrowsToTheExactNumber()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QString, message);
        QFETCH(int, listed);
        QFETCH(QString, layout);
        QFETCH(QString, lineText);
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        receipts::Jhln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdJhzb"));
        QString number;
        if (row >= 0) {
            clickCell(grid, row, 0);
            // Read before printing, because the grid is narrowed by the click and the row index
            // then points elsewhere.
            number = cell(grid, row, 0);
        }
        RecordingMessages rec;
        child<QPushButton>(&w, button)->click();
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(exchange().text(QStringLiteral("rkdh")), number);
        // The grid itself is narrowed by printing, not only the data handed to the report.
        QCOMPARE(shownRows(grid), listed);
        if (listed)
            QCOMPARE(cell(grid, 0, 0), number);

        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, layout);
        QCOMPARE(reports.requests[0].table, QStringLiteral("jhzb"));
        // The layout receives the number as a global too, so it must agree with the exchange
        // variable set by the same click.
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("rkdh")).toString(), number);
        QCOMPARE(reports.documents.size(), 1);
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        if (listed) {
            QVERIFY2(printed.contains(number), qPrintable(printed.join(u'|')));
            QVERIFY2(printed.contains(lineText), qPrintable(printed.join(u'|')));
        }
        // No other receipt may reach the pages. With an empty number, all three have to be absent.
        for (const QString& other : {QStringLiteral("rk0000000001"), QStringLiteral("rk0000000012"), QStringLiteral("rk0000000003")})
            if (other != number)
                QVERIFY(!printed.contains(other));
        // This class has no cleanup(), so the test resets the static layout folder itself.
        ReportService::setLayoutFolder(QString());
    }

    // "rk000000000" begins rk0000000001 and rk0000000003 but is neither.
    void printTestIsExactNotPrefix()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        receipts::Jhln w;
        w.show();
        auto* grid = child<QTableView>(&w, QStringLiteral("grdJhzb"));
        // Puts a leading blank before a number of nine zeros. As a prefix it would also match
        // receipts 01 and 03, which continue with a tenth digit.
        fx.db().exec(QStringLiteral("UPDATE jhzb SET dh = ' rk000000000' WHERE dh = 'rk0000000012'"));
        // The update went past the model, so the grid has to be read again before the changed row
        // can be clicked.
        w.model()->refresh();
        clickCell(grid, 2, 0);
        RecordingMessages rec;
        RecordingReports reports;
        child<QPushButton>(&w, QStringLiteral("Command4"))->click();
        // The exchange variable gets the number without the blank, while the grid still finds the
        // stored value that has it: blanks are ignored in the comparison, but a longer number is
        // not accepted.
        QCOMPARE(exchange().text(QStringLiteral("rkdh")), QStringLiteral("rk000000000"));
        QCOMPARE(columnOf(grid, 0), QStringList {QStringLiteral(" rk000000000")});
    }

    void leavingTheFirstTwoPrintButtonsShowsAllAgain()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        receipts::Jhln w;
        w.show();
        QApplication::setActiveWindow(&w);
        // Focus changes reach the widgets only in an active window, and this test depends on them.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* grid = child<QTableView>(&w, QStringLiteral("grdJhzb"));
        auto* rk2 = child<QPushButton>(&w, QStringLiteral("Command36"));
        auto* rk = child<QPushButton>(&w, QStringLiteral("Command4"));
        RecordingMessages rec;
        RecordingReports reports;
        // No number has been chosen, so printing narrows the grid to 0 rows, which makes a
        // restored grid easy to tell apart.
        rk2->setFocus();
        rk2->click();
        QCOMPARE(shownRows(grid), 0);
        grid->setFocus();
        // Leaving Command36 keeps the narrowed grid.
        QCOMPARE(shownRows(grid), 0);
        // Gaining the focus changes nothing. Leaving Command4 brings back all 3 rows, even though
        // the filter came from Command36 and Command4 was never pressed.
        rk->setFocus();
        QCOMPARE(shownRows(grid), 0);
        grid->setFocus();
        QCOMPARE(shownRows(grid), 3);
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("jhzb")));
    }

    void missingLayoutEndsTheProgramWithoutSayingPrinted()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        // An empty folder stands for the missing layout, so the print click fails before it can
        // report success.
        QTemporaryDir empty;
        ReportService::setLayoutFolder(empty.path());
        int ends = 0;
        ErrorConvention::setFatalHook([&ends] { ++ends; });
        receipts::Jhln w;
        w.show();
        RecordingMessages rec;
        child<QPushButton>(&w, QStringLiteral("Command1"))->click();
        // Both settings are reset before the checks, because a failed QCOMPARE leaves the function
        // at once and the hook refers to a local variable.
        ReportService::setLayoutFolder(QString());
        ErrorConvention::setFatalHook(nullptr);
        // The handler's text alone: no refusal of the report first, no "printed".
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(ends, 1);
        QVERIFY(!w.isVisible());
    }

    void closingClearsThePrintFilter()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        receipts::Jhln w;
        w.show();
        RecordingMessages rec;
        RecordingReports reports;
        // Command36 is used because its filter survives the loss of focus, so its removal below is
        // due to closing the window.
        child<QPushButton>(&w, QStringLiteral("Command36"))->click();
        QVERIFY(SharedFilters::instance().has(QStringLiteral("jhzb")));
        w.close();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("jhzb")));
    }

    void standInCallerTakesTheChoiceWhenItsButtonGetsFocus()
    {
        ProgramFolderFixture fx;
        threeReceipts(fx.db());
        // Starts from an empty registry, so that the windows registered next are the ones the
        // caller can open.
        WindowRegistry::instance().clear();
        receipts::registerReceiptSatellites();
        StandInCaller caller;
        caller.show();
        QApplication::setActiveWindow(&caller);
        QVERIFY(QTest::qWaitForWindowActive(&caller));
        // Moves the focus away from the button first; the later setFocus() on it is then a real
        // change of focus.
        caller.other->setFocus();
        QVERIFY(caller.number->text().isEmpty());

        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        bool picked = false;
        // Has to be set up before the click, since the picker is modal and the click does not
        // return until it is closed.
        testsupport::onNextModal([&](QWidget* w) {
            auto* grid = w->findChild<QTableView*>(QStringLiteral("grdJhzb"));
            if (grid && w->objectName() == QStringLiteral("jhln")) {
                // Row 2 is receipt 12, and column 5 is again not the number column. The answer Yes
                // was queued above.
                doubleClickCell(grid, 2, 5);
                picked = true;
                if (w->isVisible())
                    w->close();
            } else {
                // Closes an unexpected dialog so that the test fails at the check of picked
                // instead of waiting for ever.
                w->close();
            }
        }, &caller);
        // This focus copies a choice that is still empty, so the number seen at the end must come
        // from a later focus.
        caller.pick->setFocus();
        caller.pick->click();
        QVERIFY(picked);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该进货单号吗？\n请确认")});
        QCOMPARE(receipts::receiptPicker::chosen().number, QStringLiteral("rk0000000012"));
        // The modal window took the activation, so the caller must be active again before focus
        // events arrive.
        QApplication::setActiveWindow(&caller);
        QVERIFY(QTest::qWaitForWindowActive(&caller));
        // Off the button and back on: only this gain of focus copies the choice into the boxes.
        caller.other->setFocus();
        caller.pick->setFocus();
        QCOMPARE(caller.number->text(), QStringLiteral("rk0000000012"));
        // These two values come from addReceiptHeader, since receipt 12 was added without its own
        // buyer or store.
        QCOMPARE(caller.buyer->text(), QStringLiteral("张采购"));
        QCOMPARE(caller.store->text(), QStringLiteral("西药库"));

        // Each focus copies afresh; the variables stay set.
        exchange().setText(QStringLiteral("cg"), QStringLiteral("钱"));
        // The buyer variable cg was changed directly, without opening the picker. The box must
        // follow it at the next focus, and reading the choice must not clear the number.
        caller.other->setFocus();
        caller.pick->setFocus();
        QCOMPARE(caller.buyer->text(), QStringLiteral("钱"));
        QCOMPARE(exchange().text(QStringLiteral("jhdh")), QStringLiteral("rk0000000012"));
    }

    void lineListShowsEveryLineWithItsSixteenColumns()
    {
        ProgramFolderFixture fx;
        // Lines of a receipt never declared complete, and of one that was.
        fx.db().insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000002")},
                                               {QStringLiteral("rq"), QDate(2026, 4, 2)},
                                               {QStringLiteral("ypbh"), QStringLiteral("6900000000002")},
                                               {QStringLiteral("ypmc"), QStringLiteral("阿莫西林")},
                                               {QStringLiteral("ypsl"), 12.5}, {QStringLiteral("gjdj"), 3.2},
                                               {QStringLiteral("ypbm"), QStringLiteral("别名")},
                                               {QStringLiteral("pzwh"), QStringLiteral("国药准字")},
                                               {QStringLiteral("yxq"), QDate(2028, 1, 31)}});
        // Neither line has a row in jhzb, so the list cannot depend on receipt headers. This one
        // also leaves most fields unset and must still be listed.
        fx.db().insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")},
                                               {QStringLiteral("ypbh"), QStringLiteral("6900000000001")}});
        // Would hide the first line if it survived. Both numbers are expected below, and the
        // filter itself must be gone after opening.
        SharedFilters::instance().set(QStringLiteral("yprk"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("rk0000000001")));
        receipts::Jhmx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("进货明细"));
        auto* grid = child<QTableView>(&w, QStringLiteral("grdYprk"));
        QCOMPARE(headersOf(grid), (QStringList {"入库单号", "入库日期", "库别", "大类", "商品编号", "商品名称", "规格", "单位",
                                                "含量", "数量", "生产批号", "购进单价", "销售价", "生产厂家", "生产日期", "有效期限"}));
        QCOMPARE(columnOf(grid, 0), (QStringList {"rk0000000002", "rk0000000001"}));
        // Column 9 is the quantity and column 15, the last of the sixteen, the expiry date with a
        // two-digit year.
        QCOMPARE(cell(grid, 0, 9), QStringLiteral("12.5"));
        QCOMPARE(cell(grid, 0, 15), QStringLiteral("28.01.31"));
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 9)) & Qt::ItemIsEditable));
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("yprk")));
    }

    // With no lines at all the window must still open, showing no placeholder row.
    void lineListOfAnEmptyTableIsEmpty()
    {
        ProgramFolderFixture fx;
        receipts::Jhmx w;
        w.show();
        QCOMPARE(shownRows(child<QTableView>(&w, QStringLiteral("grdYprk"))), 0);
    }
};

CLGL_TEST(ReceiptBrowseTest)
#include "ReceiptBrowseTest.moc"
