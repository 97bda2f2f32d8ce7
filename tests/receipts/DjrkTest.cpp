/*
 * Drives the receipt window djrk through its real widgets and checks the boxes, the messages and
 * the rows written to the database. Each test builds its own ProgramFolderFixture, fills it with
 * smallCatalogue and then opens a DjrkWindow on it, so database rows the window reads on opening
 * must be inserted before that. Messages, secondary windows and prints are caught by
 * RecordingMessages, StandIns and RecordingReports, which also supply the answers. State that
 * outlives a window (lifecycle, exchange, shared filters, clock, window registry) is reset by init
 * and cleanup, and the date expectations rest on the clock fixed there.
 */
#include "support/CgrkDriver.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "receipts/ReceiptWindows.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ReportService.h"
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace docsupport;
using receipts::ReceiptPosting;

namespace {
// Expected when the single goods found by the pinyin box belongs to another category than the one
// chosen in Combo20.
const QString kOther = QStringLiteral("只能录入同类别药品，你已改变药品类别");
// Asked at each successful posting of a screen. By its wording, Yes completes the receipt, while
// No means the lines are saved and the screen is cleared for more goods.
const QString kComplete = QStringLiteral("如本批进货全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!");
// Follows kComplete once the receipt is completed. The texts are compared whole, so a changed
// punctuation mark in the window breaks the tests.
const QString kDone = QStringLiteral(
    "本次进货录入成功，如有对现有商品销售价重定，如对进货销额数据不重视,请到定价窗口重新定价,但进货统计报表的销额会与重定价后不符");
const QString kNoStore = QStringLiteral("请先选择入库药库");

QTableView* grid(DjrkWindow& w)
{
    return child<QTableView>(&w.w, QStringLiteral("grdYpb"));
}
void doubleClick(DjrkWindow& w, int gridRow)
{
    // Emits the view's signal directly instead of sending mouse events, so the row need not be
    // scrolled into view. gridRow counts from 0: row 2 is code(3) and row 3 is code(4) while the
    // list is not narrowed.
    QTableView* g = grid(w);
    Q_EMIT g->doubleClicked(g->model()->index(gridRow, 2));
}
int count(Database& db, const char* table)
{
    // The table name is pasted into the statement because SQL cannot bind an identifier. Pass
    // literals from the tests here, and bind values with ? as the other queries do.
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}
}

class DjrkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before every test function and every data row, since the exchange and the shared
        // filters are process-wide and one test's leftovers would otherwise reach the next window.
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // Fixes today as 2026-03-05. The opening dates follow from it: production date today,
        // expiry 2028-03-04, which is two years less a day. Moving this date means changing those
        // expectations too.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        // QtTest calls cleanup even when a failed QVERIFY or QCOMPARE has returned early from the
        // test, so the fixed clock and the registered windows do not leak into later tests.
        Clock::setFixed({});
        WindowRegistry::instance().clear();
    }

    void opensAsTheVariant()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        // Seeds the highest receipt number before the window opens, because the window takes its
        // own number on opening: rk0000000041 stored gives rk0000000042 shown.
        fx.db().insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000041")}});
        receipts::registerReceiptWindows();
        QVERIFY(WindowRegistry::instance().has(QStringLiteral("djrk")));
        // The registration was wanted just for the check above; the window itself is built
        // directly through DjrkWindow.
        WindowRegistry::instance().clear();
        DjrkWindow w;
        QCOMPARE(w.w.objectName(), QStringLiteral("djrk"));
        QCOMPARE(w.w.windowTitle(), QStringLiteral("进货入库（调拔或销售价不是按加成方式来定价的进货入库窗口）"));
        QCOMPARE(w.text(2)->text(), QStringLiteral("rk0000000042")); // cgrk's sequence
        auto* markup = child<QComboBox>(&w.w, QStringLiteral("Combo19"));
        QCOMPARE(markup->currentText(), QStringLiteral("1.00"));
        // The markup is locked at 1.00, so the sale price equals the purchase price. wholeReceipt
        // relies on this: a price of 5.5 is stored as xsj 5.5, and jhje and jhxe agree.
        QVERIFY(!markup->isEnabled());
        QVERIFY(w.w.autoFillBackground());
        // Compared as images because QPixmap has no equality operator.
        QCOMPARE(w.w.palette().brush(QPalette::Window).texture().toImage(), ui::loadPicture(QStringLiteral("pic/bg9.gif")).toImage());
        QVERIFY(!w.w.windowIcon().isNull());
        QCOMPARE(w.command(2)->text(), QStringLiteral("含别名打印预览"));
        QVERIFY(!w.command(2)->isEnabled());
        // The variables must be declared as soon as the window is open, before a secondary window
        // hands anything back through them. The name is passed as the failure text, so a failing
        // run tells which one is absent.
        for (const char* v : {"bh", "mc", "gg", "dw", "hl", "jj", "lb", "ph", "sj", "xj", "bm", "ccs", "pzh"})
            QVERIFY2(exchange().declared(QString::fromLatin1(v)), v);
        // Batch, expiry, production date and approval shown on every row, under the rows' names.
        for (int r : {1, 15}) {
            for (const char* key : {"batch", "expiry", "produced", "approval"})
                QVERIFY2(w.box(r, key)->isVisible(), key);
            QVERIFY(!w.box(r, "batch")->isReadOnly());
            QVERIFY(!w.box(r, "alias")->isVisible());
        }
        // Ties the driver's row and key addressing to the widgets' object names at a low and a
        // high row, so a shift in the numbering shows here first.
        QCOMPARE(w.box(1, "batch")->objectName(), QStringLiteral("Text130"));
        QCOMPARE(w.box(15, "produced")->objectName(), QStringLiteral("Text202"));
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2028, 3, 4));
        QCOMPARE(w.row(1).date(QStringLiteral("produced")), QDate(2026, 3, 5));
        QStringList labels;
        // Hidden labels are left out, so a caption that exists but is not shown fails the check
        // below.
        for (auto* l : w.w.findChildren<QLabel*>())
            if (l->isVisible())
                labels << l->text();
        for (const char* t : {"入库日期", "供商编号", "供应商名", "本单金额", "生产批号", "有效期至", "生产日期", "批准文号",
                              "录首拼后到唯一个商品后回车即可录到下面"})
            QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
    }

    // The pinyin narrowing holds the text it was set for: a box emptied, or taken past
    // twelve characters by a paste, keeps the last narrowing's list, now and at the next redraw.
    void pinyinKeepsTheLastNarrowing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("pasted");
        // Typing DX and deleting twice passes through D and then the empty box. The empty box does
        // not narrow, so the list for D stays.
        QTest::newRow("emptied") << "DX" << 2 << "";
        // One D plus the twelve pasted characters makes thirteen, over the limit of twelve, so the
        // list again stays at the one for D.
        QTest::newRow("pasted past twelve") << "D" << 0 << "XXXXXXXXXXXX";
    }
    void pinyinKeepsTheLastNarrowing()
    {
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QString, pasted);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo20", QStringLiteral("西药"));
        QLineEdit* pinyin = w.text(6);
        testsupport::typeText(pinyin, typed);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(pinyin, Qt::Key_Backspace);
        // insert puts the whole text in as one change, as a paste does; typed key by key, the
        // shorter texts on the way would each narrow the list.
        if (!pasted.isEmpty())
            pinyin->insert(pasted);
        auto* goods = qobject_cast<PagedTableModel*>(grid(w)->model());
        // DGW belongs to 当归丸, which is 中成药, yet it is listed with 西药 chosen: the narrowing goes by
        // pinyin alone, and the category is checked when the box is left.
        QCOMPARE(goods->rowCount(), 3); // DH, DX, DGW
        // Reads the list again from the database, which shows that the kept narrowing lives in the
        // model's filter and not just in the rows loaded so far.
        goods->refresh();
        QCOMPARE(goods->rowCount(), 3);
        // Three goods match, so leaving the box fills no row and raises no message; a fill needs a
        // single match.
        leave(pinyin);
        QVERIFY(w.row(1).isFree());
        QVERIFY(rec.shown.isEmpty());
    }

    // The window opens in the receipt date, not in row 1, so that choosing 入何库 first
    // leaves no row behind that wants a storehouse; row 1 then takes its code.
    void choosingTheStorehouseFirstSaysNothing()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        DjrkWindow w;
        QApplication::setActiveWindow(&w.w);
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // checks below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w.w));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(&w.w, QStringLiteral("Text1")));
        auto* store = child<QComboBox>(&w.w, QStringLiteral("Combo1"));
        chooseByMouse(store, QStringLiteral("中心库"));
        QCOMPARE(store->currentText(), QStringLiteral("中心库"));
        QCOMPARE(rec.texts(), QStringList());
        QTest::mouseClick(w.box(1, "code"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.box(1, "code"));
        testsupport::typeText(w.box(1, "code"), code(1));
        // The lookup runs when the code box is left, so the name is not there until Tab has moved
        // the focus.
        QTest::keyClick(w.box(1, "code"), Qt::Key_Tab);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(rec.texts(), QStringList());
    }

    // Rows by code, pick, grid, pinyin and new goods, with no category and goods of any category;
    // the typed batch and dates reach the lines; two screens, the completion and the print.
    void wholeReceipt()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        StandIns standIns;
        // Stands in for the goods list behind the pick button. It returns code(4), whose category
        // 中成药 differs from the 西药 goods in row 1, to show that a pick is not held to one category.
        standIns.act(QStringLiteral("xy")) = [&] { pickGoods(fx.db(), code(4)); }; // 中成药
        // Stands in for the new goods window: it stores the goods first, then hands back the code,
        // and passes batch and expiry through ph and sj, which the row must take over.
        standIns.act(QStringLiteral("xyp")) = [&] {
            addGoods(fx.db(), {code(5), QStringLiteral("新品"), QStringLiteral("西药"), QStringLiteral("XP"), 0, 0, 4, 5});
            pickGoods(fx.db(), code(5));
            exchange().setText(QStringLiteral("ph"), QStringLiteral("P1"));
            exchange().setDate(QStringLiteral("sj"), QDate(2027, 1, 1));
        };
        RecordingMessages rec;
        DjrkWindow w;
        // Row 1 wants a storehouse first.
        w.typeCode(1, code(1));
        // The refusal comes from leaving the code box, before any goods are filled in, so the name
        // stays empty and row 1 can be used again.
        QCOMPARE(rec.texts(), QStringList {kNoStore});
        QVERIFY(w.row(1).text(QStringLiteral("name")).isEmpty());
        rec.clear();
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("5.5"));
        retype(w.box(1, "batch"), QStringLiteral("B7"));
        // Dates are typed as two-digit year, month and day: 27.09.30 is read as 2027-09-30 and
        // 25.10.01 as 2025-10-01, and that is how yprk stores them.
        retype(w.box(1, "expiry"), QStringLiteral("27.09.30"));
        retype(w.box(1, "produced"), QStringLiteral("25.10.01"));
        leave(w.box(1, "produced"));
        // Row 2 by its pick button: another category is taken.
        QTest::mouseClick(w.row(2).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(w.row(2).text(QStringLiteral("name")), QStringLiteral("当归丸"));
        // No price is typed, so the row keeps the 8.00 that comes with the goods; rows 3 and 4
        // likewise bring their 2 and 3 into the total.
        w.quantity(2, QStringLiteral("1"));
        // Row 3 by the grid.
        doubleClick(w, 2);
        QCOMPARE(w.row(3).text(QStringLiteral("code")), code(3));
        w.quantity(3, QStringLiteral("3"));
        // Row 4 by the pinyin box, which keeps to the header's category.
        choose(&w.w, "Combo20", QStringLiteral("西药"));
        testsupport::typeText(w.text(6), QStringLiteral("DG"));
        // DG matches 当归丸 alone, so leaving the box would fill a row, but its category 中成药 is not
        // the chosen 西药 and kOther is shown instead.
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        leave(w.text(6));
        QCOMPARE(rec.texts(), QStringList {kOther});
        // The refused goods must not use up row 4, because the next search, DH, is expected to
        // land there.
        QVERIFY(w.row(4).isFree());
        rec.clear();
        retype(w.text(6), QStringLiteral("DH"));
        leave(w.text(6));
        QCOMPARE(w.row(4).text(QStringLiteral("code")), code(2));
        w.quantity(4, QStringLiteral("1"));
        QVERIFY(rec.shown.isEmpty());
        // 2 × 5.5 + 1 × 8 + 3 × 2 + 1 × 3
        QCOMPARE(w.text(129)->text(), QStringLiteral("28.00"));

        // No keeps the receipt open after this screen is saved, which the second screen below
        // depends on.
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        // Posting drops the shared narrowing of ypb, so the DH search does not carry over to the
        // next screen.
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        QCOMPARE(count(fx.db(), "yprk"), 4);
        // value(0) yields an empty map when no row is found, so a missing line fails the
        // comparisons instead of reading past the list.
        const QVariantMap l1 = fx.db().rows(QStringLiteral("SELECT * FROM yprk WHERE ypbh = ?"), {code(1)}).value(0);
        QCOMPARE(l1["ypph"].toString(), QStringLiteral("B7"));
        QCOMPARE(l1["yxq"].toString(), QStringLiteral("2027-09-30"));
        QCOMPARE(l1["scrq"].toString(), QStringLiteral("2025-10-01"));
        QCOMPARE(dec(l1["xsj"]).toString(), QStringLiteral("5.5"));
        QCOMPARE(l1["yplb"].toString(), QStringLiteral("西药"));
        // The expiry is also kept per batch in yphb, so one posted line must write the same date
        // to two tables.
        QCOMPARE(fx.db().rows(QStringLiteral("SELECT ypyxq FROM yphb WHERE ypph = 'B7'")).value(0).value(QStringLiteral("ypyxq")).toString(),
                 QStringLiteral("2027-09-30"));
        QVERIFY(w.row(1).isFree());
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QString());
        // A cleared row gets today as expiry, not the 2028-03-04 it opened with, while the
        // production date keeps what was typed.
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2026, 3, 5));
        QCOMPARE(w.row(1).date(QStringLiteral("produced")), QDate(2025, 10, 1));

        // Second screen: new goods with the batch and expiry handed back.
        rec.clear();
        QTest::mouseClick(w.command(3), Qt::LeftButton);
        // The first screen was cleared, so the new goods go to row 1 and not to row 5.
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(5));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("P1"));
        w.quantity(1, QStringLiteral("10"));
        w.price(1, QStringLiteral("4"));
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("4"));
        // Text120 runs over the whole receipt: 28 from the posted screen plus 10 × 4 on this one.
        // Text129, checked earlier, holds the current screen's total.
        QCOMPARE(w.text(120)->text(), QStringLiteral("68.00"));
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        // No answer is set for this posting, and it runs on to kDone: the receipt is completed and
        // its header must cover both screens.
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        // A completed receipt cannot be posted a second time from the same window.
        QVERIFY(!w.command(1)->isEnabled());
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM jhzb")).value(0);
        QCOMPARE(dec(h["jhje"]).toString(), QStringLiteral("68"));
        QCOMPARE(dec(h["jhxe"]).toString(), QStringLiteral("68"));
        QCOMPARE(h["cgy"].toString(), QString());
        // The amount owed grows by the whole receipt, since no payment was entered: 168 is the 68
        // received on top of 100.
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT 应付余额 FROM gys WHERE 供商编号 = '000001'"))).toString(),
                 QStringLiteral("168"));

        rec.clear();
        RecordingReports reports;
        // The print button is disabled when the window opens, so this click also proves that
        // completing the receipt has enabled it.
        QTest::mouseClick(w.command(2), Qt::LeftButton);
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests.first().layout, QStringLiteral("rk"));
        QCOMPARE(reports.requests.first().table, QStringLiteral("jhzb"));
        // The receipt number must reach the layout as the global rkdh and also stay in the
        // exchange under the same name.
        QCOMPARE(reports.requests.first().globals.value(QStringLiteral("rkdh")).toString(), w.w.number());
        QCOMPARE(exchange().text(QStringLiteral("rkdh")), w.w.number());
        QCOMPARE(rec.texts(),
                 QStringList {QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。")});
    }

    // The grid's fill wants no header and takes any category; the focus goes to the quantity.
    void gridFillsWithoutHeader()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        DjrkWindow w;
        choose(&w.w, "Combo20", QStringLiteral("西药"));
        doubleClick(w, 3); // 当归丸, 中成药
        // The same goods twice gives two rows; the second double click does not add to the first
        // row. No storehouse is chosen either, which a typed code would have been refused for.
        doubleClick(w, 3);
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(4));
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(4));
        QCOMPARE(w.row(2).text(QStringLiteral("price")), QStringLiteral("8.00"));
        QCOMPARE(w.row(2).text(QStringLiteral("approval")), QStringLiteral("国药准字H1"));
        // Asks the window for its own focus child, which works without the window being active,
        // unlike QApplication::focusWidget.
        QCOMPARE(w.w.focusWidget(), w.box(2, "quantity"));
    }

    // A delete, and the clearing after a posted screen, leave alias, maker, approval and production date.
    void clearedRowsKeepTheirDetails_data()
    {
        QTest::addColumn<bool>("byPosting");
        QTest::newRow("delete button") << false;
        QTest::newRow("posted screen") << true;
    }
    void clearedRowsKeepTheirDetails()
    {
        QFETCH(bool, byPosting);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        // With No, the posted screen is cleared for further goods, which is the state compared
        // with a deleted row.
        rec.reply(MsgAnswer::No);
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        doubleClick(w, 3);
        w.quantity(1, QStringLiteral("2"));
        retype(w.box(1, "batch"), QStringLiteral("B1"));
        retype(w.box(1, "produced"), QStringLiteral("25.10.01"));
        // Read before the row is cleared, as the boxes are the sole source of the expected values.
        // The check that maker is not empty keeps the later comparison from passing on two empty
        // texts.
        const QString alias = w.row(1).text(QStringLiteral("alias")), maker = w.row(1).text(QStringLiteral("maker"));
        QVERIFY(!maker.isEmpty());
        if (byPosting)
            QTest::mouseClick(w.command(1), Qt::LeftButton);
        else
            QTest::mouseClick(w.row(1).button(QStringLiteral("delete")), Qt::LeftButton);
        QVERIFY(w.row(1).isFree());
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QString());
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QString());
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2026, 3, 5));
        QCOMPARE(w.row(1).date(QStringLiteral("produced")), QDate(2025, 10, 1));
        QCOMPARE(w.row(1).text(QStringLiteral("alias")), alias);
        QCOMPARE(w.row(1).text(QStringLiteral("maker")), maker);
        QCOMPARE(w.row(1).text(QStringLiteral("approval")), QStringLiteral("国药准字H1"));
        // Both ways of clearing must also take the row's 2 × 8.00 out of the screen total.
        QCOMPARE(w.text(129)->text(), QStringLiteral("0.00"));
    }

    // Row 2 finds goods by the beginning of their code, an equal code first; the other rows only by the whole code.
    void rowTwoFindsByTheBeginning_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // the name filled; empty: not found
        // 长码甲 and 长码乙 both begin with 69012345; the one stored first wins.
        QTest::newRow("row 2, beginning of two codes: the first stored") << 2 << "69012345" << "长码甲";
        // 690123 also begins both long codes, and 长码甲 is stored before 短码, so this row fails if
        // storing order is put before equality.
        QTest::newRow("row 2, a whole code beginning a longer one") << 2 << "690123" << "短码";
        QTest::newRow("row 2, whole code") << 2 << code(2) << "大黄";
        // The stored code is " 6907700000001"; the blank in front must not stop 69077 from
        // matching its beginning.
        QTest::newRow("row 2, stored with a blank in front") << 2 << "69077" << "前空码";
        QTest::newRow("row 2, beginning of no code") << 2 << "69099" << "";
        QTest::newRow("row 1, beginning") << 1 << "69012345" << "";
        QTest::newRow("row 3, beginning") << 3 << "69012345" << "";
        QTest::newRow("row 15, beginning") << 15 << "690123456" << "";
        QTest::newRow("row 3, whole code beginning a longer one") << 3 << "690123" << "短码";
    }
    void rowTwoFindsByTheBeginning()
    {
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        addGoods(fx.db(), {QStringLiteral("6901234567890"), QStringLiteral("长码甲")});
        addGoods(fx.db(), {QStringLiteral("690123"), QStringLiteral("短码")});
        addGoods(fx.db(), {QStringLiteral("6901234567891"), QStringLiteral("长码乙")});
        addGoods(fx.db(), {QStringLiteral(" 6907700000001"), QStringLiteral("前空码")});
        StandIns standIns;
        RecordingMessages rec;
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        // Typed straight into rows 3 and 15 with the rows above empty: unlike the pick button, a
        // typed code is not refused for that.
        w.typeCode(row, typed);
        QCOMPARE(w.row(row).text(QStringLiteral("name")), found);
        if (found.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList {QStringLiteral("数据库中没有该品，您录入可能是新货，请先录入")});
            QCOMPARE(standIns.opened(QStringLiteral("xyp")), 1);
            QCOMPARE(w.row(row).text(QStringLiteral("code")), typed);
        } else {
            QVERIFY(rec.shown.isEmpty());
            QCOMPARE(standIns.opened(QStringLiteral("xyp")), 0);
        }
    }

    // A row filled from the beginning of a code names the goods found, and its line posts them.
    void rowTwoByTheBeginningPostsTheGoodsFound()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        addGoods(fx.db(), {QStringLiteral("6901234567890"), QStringLiteral("长码甲")});
        RecordingMessages rec;
        rec.reply(MsgAnswer::No);
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        // Row 1 has to hold a line, because a save with row 1 empty is refused.
        w.line(1, code(2), QStringLiteral("1"), QStringLiteral("3"));
        w.line(2, QStringLiteral("690123"), QStringLiteral("2"), QStringLiteral("4"));
        // The typed 690123 is replaced by the full code. Without that, the line would be posted
        // under a code that no goods have and ypb would not receive its quantity.
        QCOMPARE(w.row(2).text(QStringLiteral("code")), QStringLiteral("6901234567890"));
        QCOMPARE(w.row(2).text(QStringLiteral("amount")), QStringLiteral("8.00"));
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(ypbh, ',') FROM yprk")).toString(),
                 code(2) + QStringLiteral(",6901234567890"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = '6901234567890'")).toDouble(), 2.0);
    }

    // A pick under an empty row is refused and changes nothing: the focus stays on the button.
    void pickUnderAnEmptyRowKeepsTheFocus()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        RecordingMessages rec;
        DjrkWindow w;
        // Puts known values into the exchange so that a pick which clears or overwrites them
        // before refusing would be noticed below.
        exchange().setText(QStringLiteral("bh"), code(2));
        exchange().setText(QStringLiteral("bm"), QStringLiteral("别名"));
        EntryButton* pick = w.row(5).button(QStringLiteral("pick"));
        pick->setFocus();
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("上行未录入数据,请先录上行,本系统要求顺序录入,不能放空上行录下行!")});
        QCOMPARE(rec.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(standIns.opened(QStringLiteral("xy")), 0);
        // The refusal must come before the goods list opens and must not send the focus to another
        // box.
        QCOMPARE(w.w.focusWidget(), pick);
        QVERIFY(w.row(5).isFree());
        QCOMPARE(exchange().text(QStringLiteral("bh")), code(2));
        QCOMPARE(exchange().text(QStringLiteral("bm")), QStringLiteral("别名"));
    }

    // A supplier code whose row has gone leaves no supplier: name empty, balance 0, the save refused.
    void aVanishedSupplierLeavesNone()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        addSupplier(fx.db(), QStringLiteral("000009"), QStringLiteral("乙供商"), 50);
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        // A supplier with a name is chosen first, so the empty name below proves that the old one
        // was cleared and not that it was never filled.
        QVERIFY(!w.text(249)->text().isEmpty());
        // Deleted after the window has opened, so the code can still be chosen in the box although
        // its row is gone.
        fx.db().exec(QStringLiteral("DELETE FROM gys WHERE 供商编号 = '000009'"));
        choose(&w.w, "Combo21", QStringLiteral("000009"));
        QCOMPARE(w.text(249)->text(), QString());
        QCOMPARE(w.text(250)->text(), QStringLiteral("0.00"));
        w.line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        // Created after the filling, so the list compared below holds the save's messages alone.
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("请选择供应商")});
    }

    // A batch the data file cannot hold that got past its box is refused at the
    // screen's posting: a warning, nothing written, the screen as it was.
    void unsavableBatchIsRefusedAndTheScreenStays()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("5.5"));
        w.line(2, code(2), QStringLiteral("1"), QStringLiteral("8"));
        // setText goes around the checks made on typed keys, which is how the character reaches
        // the posting.
        w.box(2, "batch")->setText(QStringLiteral("P€1"));
        const QStringList before = dump(fx.db());
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("字段 ypph 含有无法保存的字符“€”")});
        QCOMPARE(rec.shown.first().icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(fx.endRequests(), 0);
        // Row 1 is valid, yet its line must not be written either: the screen is posted as a whole
        // or not at all.
        QCOMPARE(dump(fx.db()), before);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(1));
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(2));
        QCOMPARE(w.row(2).text(QStringLiteral("batch")), QStringLiteral("P€1"));
        QVERIFY(w.command(1)->isEnabled());

        rec.clear();
        rec.reply(MsgAnswer::No);
        // Correcting the one box is enough to post. Two lines in yprk, not three, confirm that the
        // refused attempt left nothing of row 1 behind.
        retype(w.box(2, "batch"), QStringLiteral("P1"));
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        QCOMPARE(count(fx.db(), "yprk"), 2);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypph FROM yprk WHERE ypbh = ?"), {code(2)}).toString(), QStringLiteral("P1"));
    }

    // The save's refusals, each message exact; nothing written.
    void saveRefusals_data()
    {
        QTest::addColumn<int>("setup"); // 0 no supplier, 1 payment over, 2 row 1 empty, 3 row without quantity
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("no supplier") << 0 << "请选择供应商" << "提示";
        QTest::newRow("payment over the total") << 1 << "付款额超过进货额，录错，请重录" << "提示";
        QTest::newRow("row 1 empty") << 2 << "你还没录入数量，不能进行入库操作！" << "警告";
        QTest::newRow("a row without quantity") << 3 << "你还没录入大黄数量！" << "警告";
    }
    void saveRefusals()
    {
        QFETCH(int, setup);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        DjrkWindow w;
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        // Each setup spoils one thing and fills in the rest, so the message can have a single
        // cause.
        if (setup != 0)
            choose(&w.w, "Combo21", QStringLiteral("000001"));
        if (setup != 2)
            w.line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        // Row 2 is complete here, so the refusal comes from row 1 being empty and not from an
        // empty screen.
        if (setup == 2)
            w.line(2, code(1), QStringLiteral("1"), QStringLiteral("2"));
        // The total is 1 × 2 = 2.00, so 2.01 is over it by the smallest step.
        if (setup == 1)
            retype(w.text(248), QStringLiteral("2.01"));
        // Row 2 stays empty while row 3 has goods without a quantity. The check must look past the
        // gap, and its message names the goods of the row at fault, 大黄.
        if (setup == 3)
            w.typeCode(3, code(2));
        const QStringList before = dump(fx.db());
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown.first().title, title);
        QCOMPARE(dump(fx.db()), before);
    }
};

// Adds the class to the test registry. The moc include after it has to stay, because a Q_OBJECT
// class defined in a source file gets its slot table from there.
CLGL_TEST(DjrkTest)
#include "DjrkTest.moc"
