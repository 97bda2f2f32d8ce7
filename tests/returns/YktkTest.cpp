/*
 * Drives the department-return window and its two browse lists headless against a fixture
 * database, checking texts, totals, messages and rows written. Tests of the entry window mostly
 * follow one path: an allocation number put in its box and left lists that allocation's lines, a
 * typed code or a double-click on the list fills a row, and the first button checks and posts. The
 * picker, the shared filters, the exchange variables and the clock are program-wide state, so they
 * are reset around each test. Picker results pass through the allocation picker's hand-back, which
 * the window reads when its "..." button gets the focus.
 */
#include "DeptReturnTestSupport.h"
#include "ReturnWindowSupport.h"
#include "support/Fixture.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPicker.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ReportService.h"
#include "returns/ReturnsWindows.h"
#include "returns/yhthln.h"
#include "returns/yhthmx.h"
#include "returns/yktk.h"
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTest>

using namespace dtktest;
using rettest::doubleClickCell;
using docsupport::leave;
using docsupport::retype;

namespace {
// The texts the tests compare with what the window shows. They must match character for character,
// since QCOMPARE is exact.
const QString kPickHint = QStringLiteral("请在弹出的窗口选择相应原调拔单号双击返回退货窗口后再点一下左边原调拔单号文本框再移开鼠标可在下面显示调拔明细表选择相应商品点击即可录入");
const QString kConfirm = QStringLiteral("确实要是进行退货操作吗");
const QString kPosted = QStringLiteral("退货录入成功");
const QString kNotAllocated = QStringLiteral("没有出库过该药品，请重新录入！");
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// What ckln hands back for a confirmed allocation.
void chooseAllocation(const QString& number)
{
    // The four values the window copies into its header: allocation number, requester, storehouse
    // and department. It can be called with no dialog open, so a test may stage a pick before or
    // after the window exists.
    allocation::allocationPicker::handBack({{QStringLiteral("dh"), number}, {QStringLiteral("qlr"), QStringLiteral("王请领")},
                                            {QStringLiteral("dcyk"), QStringLiteral("西药库")},
                                            {QStringLiteral("dryh"), QStringLiteral("内科")}});
}

void registerPicker()
{
    rettest::registerPicker(QStringLiteral("ckln"));
}

// Adds to the common driver what this window has of its own: the line list, the stock-unit check
// box of a row and the allocation number box Text12.
struct Window : rettest::WindowDriver<returns::Yktk> {
    QTableView* grid() { return child<QTableView>(&w, QStringLiteral("grdCkmx")); }
    bool flag(int n) { return child<QCheckBox>(&w, QStringLiteral("Check%1").arg(n))->isChecked(); }
    void allocation(const QString& number)
    {
        // Typing alone does not list the lines; it is leaving the box that shows the grid, so both
        // steps are needed. An empty number leaves the grid hidden.
        retype(text(12), number);
        leave(text(12));
    }
    // code, name, spec, content, unit, sale, quantity, amount, category as shown; then the hidden
    // purchase price and amount, batch, expiry, pinyin.
    QStringList shown(int n)
    {
        // The order here must stay that of filled() and kEmptyRow, because rows are compared as
        // whole lists of 13 entries.
        QStringList out;
        for (const char* k : {"code", "name", "spec", "content", "unit", "sale", "quantity", "amount", "category"})
            out << box(n, k)->text();
        // The two purchase figures are read as numbers, not as box texts, so they come without
        // padding: 104 gives "104" and an empty row gives "0", where the shown amounts give
        // "0.00".
        out << row(n).number(QStringLiteral("price")).toString() << row(n).number(QStringLiteral("purchaseAmount")).toString()
            << box(n, "batch")->text() << box(n, "pinyin")->text();
        return out;
    }
};

// Builds the list shown() should return for a filled row. Spec, content and pinyin follow the
// fixture's pattern and are not passed in; goods 3, for instance, must show pinyin "PY3". Amounts
// are given as literal text so that a test states its expected rounding.
QStringList filled(int goods, const char* unit, const char* sale, const char* qty, const char* amount, const char* category,
                   const char* price, const char* purchase, const char* batch)
{
    return {code(goods), goodsName(goods), QStringLiteral("10g"), QStringLiteral("5%"), QString::fromUtf8(unit),
            QString::fromUtf8(sale), QString::fromUtf8(qty), QString::fromUtf8(amount), QString::fromUtf8(category),
            QString::fromUtf8(price), QString::fromUtf8(purchase), QString::fromUtf8(batch), QStringLiteral("PY%1").arg(goods)};
}

// What a cleared or refused row must look like: the sale price, quantity and amount fall back to
// "0.00", the hidden purchase figures to "0", and the rest is blank.
const QStringList kEmptyRow {"", "", "", "", "", "0.00", "0.00", "0.00", "", "0", "0", "", ""};
}

class YktkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each data row, so a row of a table-driven test
    // never sees the exchange values left by the one before it.
    void init()
    {
        exchange().clearAll();
        // The fixed day is what makes "26.03.05" in the date box and 2026-03-05 in the posted
        // header predictable.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed({});
        WindowRegistry::instance().clear();
        SharedFilters::instance().clearAll();
    }

    // Checks the state right after opening, with leftovers planted beforehand that the window has
    // to drop: an earlier pick and a filter on the line table.
    void opensEmpty()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        // An old line without a header is passed.
        fx.db().insert(QStringLiteral("yhthzb"), {{QStringLiteral("dh"), QStringLiteral("tk0000000002")}});
        // The next number is taken past both tables: the highest header is 2 and the highest line
        // is 4, so the window must offer 5. Looking at headers alone would give 3 and later
        // collide with the line under 4.
        fx.db().insert(QStringLiteral("yhthmx"), {{QStringLiteral("dh"), QStringLiteral("tk0000000004")}});
        // A pick of an earlier opening does not reach this one.
        allocation::allocationPicker::declare();
        chooseAllocation(kAllocation);
        // This filter matches no line. If opening did not clear it, it would still be there at the
        // end of the test and would hide the lines of a real allocation.
        SharedFilters::instance().set(QStringLiteral("ckmx"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        Window t;
        QCOMPARE(t.w.windowTitle(), QStringLiteral("调出部门退货"));
        QVERIFY(t.w.isModal());
        // One past the line number 4 inserted above, not one past the header number 2.
        QCOMPARE(t.text(2)->text(), QStringLiteral("tk0000000005"));
        QVERIFY(t.text(2)->isReadOnly());
        QCOMPARE(t.text(1)->text(), QStringLiteral("26.03.05"));
        QVERIFY(t.text(1)->isReadOnly());
        QCOMPARE(t.text(5)->text(), QStringLiteral("管理员"));
        QCOMPARE(t.text(7)->text(), QStringLiteral("0.00"));
        QVERIFY(t.text(13)->isHidden());
        QVERIFY(t.text(12)->text().isEmpty());
        QCOMPARE(t.text(12)->toolTip(),
                 QStringLiteral("一、双击旁边按钮后弹出窗口单击相应单号二、选住该文本框再移开鼠标到另外文本框即可刷新。"));
        QCOMPARE(t.command(2)->toolTip(), QStringLiteral("点击弹出窗口选中原调拔号双击即可录入原调拔号."));
        for (int c = 1; c <= 4; ++c)
            QVERIFY(t.combo(c)->currentText().isEmpty());
        // The requester comes from the picked allocation and cannot be chosen by hand.
        QVERIFY(!t.combo(3)->isEnabled());
        QCOMPARE(t.combo(4)->count(), 2);
        QVERIFY(t.grid()->isHidden());
        QCOMPARE(child<QLabel>(&t.w, QStringLiteral("Label10"))->text(), QStringLiteral("商品选择表"));
        QCOMPARE(child<QLabel>(&t.w, QStringLiteral("lbl数量"))->text(), QStringLiteral("数量"));
        // The headings of the hidden batch and expiry columns, hidden and disabled themselves.
        for (const auto& [name, caption] : {std::pair {"Label2", "生产批号"}, std::pair {"Label11", "有效期"}}) {
            // The two headings are hidden like the columns they name, but they must still exist
            // under these names with their captions.
            QLabel* heading = child<QLabel>(&t.w, QString::fromLatin1(name));
            QCOMPARE(heading->text(), QString::fromUtf8(caption));
            QVERIFY(heading->isHidden());
            QVERIFY(!heading->isEnabled());
        }
        QCOMPARE(t.command(1)->text(), QStringLiteral("确定"));
        QVERIFY(t.command(1)->isEnabled());
        QCOMPARE(t.command(3)->text(), QStringLiteral("打印预览"));
        QVERIFY(!t.command(3)->isEnabled());
        QCOMPARE(t.w.rows().count(), 14);
        for (int n = 1; n <= 14; ++n)
            QCOMPARE(t.shown(n), kEmptyRow);
        // The row map by its names: row 1, row 7 and row 14.
        for (const char* name : {"Text3", "Text15", "Text6", "Text19", "Text112", "Text140", "Text175", "Text189", "Text4",
                                 "Text49", "Text141", "Text61", "Text118", "Text147", "Text167", "Text98", "Text106",
                                 "Text161", "Text110", "Text111", "Text125", "Text139", "Text154", "Text188", "Text202",
                                 "Text174", "Check14", "Command48"})
            QVERIFY2(t.w.findChild<QWidget*>(QString::fromLatin1(name)), name);
        // The pick staged before opening is gone, so giving the "..." button the focus cannot
        // bring it into this return.
        QVERIFY(allocation::allocationPicker::chosen().number.isEmpty());
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckmx")));
    }

    // tk9999999999 is the last number ten digits can hold. With no next number the window still
    // opens, but it says so at once and keeps the posting button disabled.
    void usedUpCounterRefusesAtOpening()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("yhthzb"), {{QStringLiteral("dh"), QStringLiteral("tk9999999999")}});
        RecordingMessages rec;
        Window t;
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("单据编号已用完，无法再开新单据！")});
        QVERIFY(!t.command(1)->isEnabled());
    }

    // Both rows run the same steps; they differ in whether the picker hands anything back before
    // it closes.
    void pickerFillsTheHeaderWhenItsButtonGetsFocus_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("given up") << false;
    }
    void pickerFillsTheHeaderWhenItsButtonGetsFocus()
    {
        QFETCH(bool, confirmed);
        ProgramFolderFixture fx;
        fixture(fx.db());
        registerPicker();
        Window t;
        // Qt delivers focus events only within the active window, and this test depends on them,
        // so it waits for activation before moving the focus.
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        // Before any pick the button's focus empties what was typed or chosen. The focus stays
        // out of the number box (the window opens in it), so that no leaving shows lines yet.
        t.box(1, "code")->setFocus();
        // Typed without leaving the box. These values are there to be wiped: with nothing picked
        // yet, the button's focus copies an empty pick over them.
        retype(t.text(12), kOtherAllocation);
        t.combo(2)->setEditText(QStringLiteral("中药库"));
        t.command(2)->setFocus();
        QVERIFY(t.text(12)->text().isEmpty());
        QVERIFY(t.combo(2)->currentText().isEmpty());

        RecordingMessages rec;
        testsupport::ModalScript script;
        // In the given-up case the dialog is closed the same way but nothing is handed over, so
        // the pick stays empty. The window therefore has to go by the handed-back values, not by
        // how the dialog closed.
        script.expect(QStringLiteral("ckln"), [confirmed](QWidget* w) {
            if (confirmed)
                chooseAllocation(kAllocation);
            static_cast<QDialog*>(w)->accept();
        });
        t.command(2)->click();
        QVERIFY(script.verify());
        QCOMPARE(rec.texts(), QStringList {kPickHint});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The modal dialog took the activation away; without getting it back the focus changes
        // below would send no events.
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        // A storehouse changed since goes back to the picked one.
        t.combo(2)->setEditText(QStringLiteral("中药库"));
        // The button must lose the focus and gain it again, because gaining it is what copies the
        // pick. Going by way of the number box also sets off the leaving that lists the lines.
        t.text(12)->setFocus();
        t.command(2)->setFocus();
        QCOMPARE(t.text(12)->text(), confirmed ? kAllocation : QString());
        QCOMPARE(t.combo(3)->currentText(), confirmed ? QStringLiteral("王请领") : QString());
        // The storehouse typed a moment ago is overwritten in both cases: with the picked one when
        // confirmed, with nothing when given up.
        QCOMPARE(t.combo(2)->currentText(), confirmed ? QStringLiteral("西药库") : QString());
        QCOMPARE(t.combo(4)->currentText(), confirmed ? QStringLiteral("内科") : QString());
        // Leaving the number box on the way shows the picked allocation's lines.
        QCOMPARE(t.grid()->isVisible(), confirmed);
    }

    // A number the "..." button copies into the shown grid's box lists its lines at
    // once, before the box is left, and a double-click on them fills a row.
    void anotherPickListsItsLinesAtOnce()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        registerPicker();
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        RecordingMessages rec;
        // One whole round with the picker: click, answer, return to the window, and give the
        // button the focus again so that the number is copied. It returns whether the script ran
        // as expected, for the caller to check.
        const auto pick = [&](const QString& number) {
            testsupport::ModalScript script;
            script.expect(QStringLiteral("ckln"), [number](QWidget* w) {
                chooseAllocation(number);
                static_cast<QDialog*>(w)->accept();
            });
            t.command(2)->click();
            const bool ran = script.verify();
            QApplication::setActiveWindow(&t.w);
            // The focus comes back to the button from a row box.
            t.box(1, "quantity")->setFocus();
            // The focus is taken from a quantity box, not from the number box, so the number box
            // is not left here and cannot be what lists the lines.
            t.command(2)->setFocus();
            return ran;
        };
        QVERIFY(pick(kAllocation));
        QCOMPARE(t.text(12)->text(), kAllocation);
        // The grid is still hidden after the first pick, so the number box has to be left once to
        // show it. The second pick below does without this step.
        leave(t.text(12));
        QCOMPARE(t.grid()->model()->rowCount(), 5);
        QVERIFY(pick(kOtherAllocation));
        QCOMPARE(t.text(12)->text(), kOtherAllocation);
        // Five lines have become one with no leave() in between: once the grid is shown, copying a
        // number into the box is enough.
        QCOMPARE(t.grid()->model()->rowCount(), 1);
        QCOMPARE(t.grid()->model()->index(0, 0).data().toString(), kOtherAllocation);
        doubleClickCell(t.grid(), 0, 2);
        // The line's whole quantity is proposed as the return: 50 × 6.00 = 300.00 at sale price
        // and 50 × 5 = 250 at purchase price.
        QCOMPARE(t.shown(1), filled(1, "盒", "6.00", "50.00", "300.00", "西药", "5", "250", "B1"));
        QCOMPARE(t.text(7)->text(), QStringLiteral("300.00"));
        QCOMPARE(rec.texts(), (QStringList {kPickHint, kPickHint}));
    }

    // The grid lists the lines whose number begins with the box's text.
    void leavingTheAllocationNumberShowsItsLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("an allocation") << "ck0000000003" << true << 5;
        // Blanks around the number are dropped before it is compared; otherwise this would list
        // nothing.
        QTest::newRow("with blanks") << " ck0000000004 " << true << 1;
        // The text is a prefix, so this one takes in both allocations: 5 + 1 = 6 lines.
        QTest::newRow("the beginning of numbers") << "ck000000000" << true << 6;
        // The percent sign must not act as the SQL wildcard. If it did, "ck%" would list all six
        // lines instead of none, though the grid itself is still shown.
        QTest::newRow("a typed wildcard is a character") << "ck%" << true << 0;
        QTest::newRow("no such allocation") << "ck0000000099" << true << 0;
    }
    void leavingTheAllocationNumberShowsItsLines()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(int, lines);
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.allocation(typed);
        QCOMPARE(t.grid()->isVisible(), shown);
        if (!shown)
            return;
        QCOMPARE(t.grid()->model()->rowCount(), lines);
        QStringList headers;
        for (int c = 0; c < t.grid()->model()->columnCount(); ++c)
            headers << t.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList {"原调拨号", "商品编号", "商品名称", "规格", "含量", "单位", "数量"}));
        QCOMPARE(t.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The filter follows the box: another number typed lists its lines at the next read.
        retype(t.text(12), kOtherAllocation);
        t.grid()->model()->rowCount();
        // A plain retype sends no leaving, so the test has the model read again. It finds the new
        // number's single line, which shows that the filter is taken from the box's present text
        // and not from the text at the time it was last left.
        qobject_cast<PagedTableModel*>(t.grid()->model())->refresh();
        QCOMPARE(t.grid()->model()->rowCount(), 1);
    }

    void rowByCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<bool>("stockUnit");
        QTest::addColumn<QString>("message");
        // Goods 1 stands on two lines of this allocation; a typed code takes the first, with 20 ×
        // 6.24 = 124.80 and 20 × 5.2 = 104. The second line is reached by a double-click on the
        // grid.
        QTest::newRow("first line of the goods")
            << code(1) << filled(1, "盒", "6.24", "20.00", "124.80", "西药", "5.2", "104", "B1") << true << "";
        QTest::newRow("blanks around the code, small unit")
            << QStringLiteral(" %1 ").arg(code(3)) << filled(3, "支", "1.00", "30.00", "30.00", "西药", "0.8", "24", "B1")
            << false << "";
        // The allocation number is matched by its beginning, but a goods code must be complete: a
        // shortened one is refused and does not fall on the first goods that fits.
        QTest::newRow("beginning of a code") << code(1).left(12) << kEmptyRow << false << kNotAllocated;
        QTest::newRow("on another allocation only") << code(5) << kEmptyRow << false << kNotAllocated;
        // Blanks count as no code, so the row is emptied without the warning a wrong code brings.
        QTest::newRow("emptied by hand") << "  " << kEmptyRow << false << "";
    }
    void rowByCode()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, row);
        QFETCH(bool, stockUnit);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.allocation(kAllocation);
        // A second row that is never touched again, so the totals checked at the end show that
        // changing row 2 affects only row 2's share: 3.60 at sale price and 3 at purchase price
        // stay.
        t.typeCode(1, code(4));
        QCOMPARE(t.text(7)->text(), QStringLiteral("3.60"));
        // A refused or emptied code empties the row as a whole, and the row leaves the totals.
        t.typeCode(2, code(2));
        RecordingMessages rec;
        // Types over a row that already holds goods 2. A refused code must not leave that row's
        // name, prices or quantity behind.
        t.typeCode(2, typed);
        QCOMPARE(t.shown(2), row);
        QCOMPARE(t.flag(2), stockUnit);
        // The grid stands on the line found, or where it stood.
        QCOMPARE(t.grid()->currentIndex().row(), row == kEmptyRow ? 3 : (stockUnit ? 0 : 2));
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
            QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        }
        const Decimal rowTwo = t.row(2).number(QStringLiteral("amount"));
        // For goods 1 this is 3.6 + 124.8 = 128.40; for an emptied row the second part is zero and
        // the total falls back to 3.60.
        QCOMPARE(t.text(7)->text(), (Decimal::fromString(QStringLiteral("3.6")) + rowTwo).toString(2));
        QCOMPARE(t.text(13)->text(), (Decimal(3) + t.row(2).number(QStringLiteral("purchaseAmount"))).toString());
    }

    void quantitiesAndClearing()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.allocation(kAllocation);
        t.typeCode(1, code(1));
        t.typeCode(2, code(3));
        t.typeCode(3, code(4));
        // Goods 3 is at 1.00 sale and 0.8 purchase, so 2.5 gives 2.5 and 2. Both amounts and both
        // totals follow while the quantity is typed, before its box is left.
        t.quantity(2, QStringLiteral("2.5"));
        QCOMPARE(child<QLabel>(&t.w, QStringLiteral("lbl数量"))->text(), QStringLiteral("退货量"));
        QCOMPARE(t.row(2).number(QStringLiteral("amount")).toString(), QStringLiteral("2.5"));
        QCOMPARE(t.row(2).number(QStringLiteral("purchaseAmount")).toString(), QStringLiteral("2"));
        // 124.8 + 2.5 + 3.6, unrounded; purchase 104 + 2 + 3.
        QCOMPARE(t.text(7)->text(), QStringLiteral("130.90"));
        QCOMPARE(t.text(13)->text(), QStringLiteral("109"));
        // Leaving the code of the goods the row holds keeps the quantity typed.
        t.typeCode(2, code(3));
        // Looking the code up again would bring back the line's 30 and lose the 2.5 typed by hand.
        QCOMPARE(t.box(2, "quantity")->text(), QStringLiteral("2.5"));
        // The clearing buttons run from Command35 for row 1 to Command48 for row 14, so Command36
        // empties row 2.
        t.command(36)->click();
        QCOMPARE(t.shown(2), kEmptyRow);
        // 130.90 - 2.50 = 128.40, and on the purchase side 109 - 2 = 107.
        QCOMPARE(t.text(7)->text(), QStringLiteral("128.40"));
        QCOMPARE(t.text(13)->text(), QStringLiteral("107"));
        QCOMPARE(child<QLabel>(&t.w, QStringLiteral("lbl数量"))->text(), QStringLiteral("退货量"));
        // The total as its "999,999.99" mask shows it: 200 × 6.24 + 3.6.
        t.quantity(1, QStringLiteral("200"));
        // 200 is more than the 20 on the line, and typing it is accepted: the limit is checked
        // when posting, not at entry.
        QCOMPARE(t.text(7)->text(), QStringLiteral("1,251.60"));
        // The hidden purchase total has no mask, so it shows no thousands comma: 200 × 5.2 + 3 =
        // 1043.
        QCOMPARE(t.text(13)->text(), QStringLiteral("1043"));
    }

    // Covers where a double-clicked line goes: into the first empty row, even one between filled
    // rows, and nowhere when there is no empty row left.
    void gridPickFillsTheFirstFreeRow()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        t.allocation(kAllocation);
        t.typeCode(1, code(1));
        t.typeCode(2, code(4));
        t.typeCode(3, code(3));
        // Makes a gap at row 2 while rows 1 and 3 stay filled, so the next pick shows that gaps
        // are used before the end.
        t.command(36)->click();
        // The second line of goods 1: its batch, quantity and prices, into row 2.
        doubleClickCell(t.grid(), 1, 2);
        // The clicked line itself is taken, not the first line of the same goods: 8 × 6.96 = 55.68
        // and 8 × 5.8 = 46.4, from batch B2.
        QCOMPARE(t.shown(2), filled(1, "盒", "6.96", "8.00", "55.68", "西药", "5.8", "46.4", "B2"));
        QVERIFY(t.flag(2));
        // After a pick the quantity is what usually needs changing, so the focus is expected
        // there.
        QCOMPARE(QApplication::focusWidget(), t.box(2, "quantity"));
        // A small-unit line of another category: the flag cleared, the category taken.
        doubleClickCell(t.grid(), 3, 0);
        // Rows 1 to 3 are taken by now, so this one lands in row 4, with 10 × 0.40 = 4.00 and 10 ×
        // 0.3 = 3.
        QCOMPARE(t.shown(4), filled(2, "支", "0.40", "10.00", "4.00", "中成药", "0.3", "3", "B1"));
        QVERIFY(!t.flag(4));
        QCOMPARE(t.text(7)->text(), QStringLiteral("214.48")); // 124.8 + 55.68 + 30 + 4
        // With every row taken a pick changes nothing.
        for (int n = 5; n <= 14; ++n)
            doubleClickCell(t.grid(), 0, 0);
        // Rows 5 to 14 took the ten picks above. Row 14 and the total are kept to show that one
        // more pick neither overwrites the last row nor adds to the sum.
        const QStringList before = t.shown(14);
        const QString total = t.text(7)->text();
        doubleClickCell(t.grid(), 1, 0);
        QCOMPARE(t.shown(14), before);
        QCOMPARE(t.text(7)->text(), total);
        // A line of another allocation that the prefix lets through is not taken.
        t.command(48)->click();
        t.allocation(QStringLiteral("ck000000000"));
        doubleClickCell(t.grid(), 4, 0);
        QCOMPARE(t.shown(14), kEmptyRow);
    }

    // Walks through the checks in the order the window makes them, mending one fault at a time.
    // Each click must show exactly one message, so a failed check has to stop the ones after it,
    // and nothing may be written.
    void checksAndQuestion()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        t.allocation(kAllocation);
        const QStringList before = dumpDept(fx.db());
        RecordingMessages rec;
        t.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("保管员不能为空")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        t.combo(1)->setEditText(QStringLiteral("李保管"));
        rec.clear();
        t.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("你还没录入退货，不能进行退货操作！")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        t.typeCode(1, code(1));
        t.typeCode(2, code(3));
        // A zero quantity on a filled row is refused by the goods' name, and the focus goes to
        // that row's quantity box so that it can be corrected at once.
        t.quantity(2, QStringLiteral("0"));
        rec.clear();
        t.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("你还没录入+丁香+数量！")});
        QCOMPARE(QApplication::focusWidget(), t.box(2, "quantity"));
        // One more than the 30 on the allocation line; the message names the row, the goods and
        // the quantity that can still be returned.
        t.quantity(2, QStringLiteral("31"));
        rec.clear();
        t.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("第2行丁香的退货量超过原调拨单可退数量30，不能退货！")});
        t.quantity(2, QStringLiteral("3"));
        // Goods 2 was allocated in its small unit, while its number of small units per large one
        // is zero. The quantity cannot be turned into the stock unit, so the row is refused.
        t.typeCode(3, code(2));
        t.quantity(3, QStringLiteral("1"));
        rec.clear();
        t.command(1)->click();
        QCOMPARE(rec.texts(),
                 QStringList {QStringLiteral("第3行大黄的单位为小包装单位，而该商品大小包装单位的倍数为零，不能退货！")});
        // Empties row 3, the one that cannot be converted. The two rows left pass the checks, and
        // the question comes up.
        t.command(37)->click();
        rec.clear();
        rec.reply(MsgAnswer::No);
        t.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {kConfirm});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Question);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        // The second button, No, is the default, so pressing Enter by reflex does not post.
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // After No the tables are as they were before the first click, and the button stays
        // enabled for another try.
        QCOMPARE(dumpDept(fx.db()), before);
        QVERIFY(t.command(1)->isEnabled());
    }

    // The whole way from pick to print, with amounts in two units and two lines of the same goods,
    // checked in the header, the lines, the allocation and the stock.
    void postsThenPrints()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        registerPicker();
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        // Drops any earlier pick before the new one is staged. The window is already open here,
        // since opening it would have emptied the pick.
        allocation::allocationPicker::handBack({});
        chooseAllocation(kAllocation);
        // The button's focus copies the staged pick into the header, without the dialog being
        // opened. The requester, storehouse and department posted below come from here.
        t.command(2)->setFocus();
        t.allocation(kAllocation);
        t.combo(1)->setEditText(QStringLiteral("李保管"));
        t.typeCode(1, code(1));
        t.quantity(1, QStringLiteral("3"));
        doubleClickCell(t.grid(), 1, 0); // the second line of goods 1
        t.quantity(2, QStringLiteral("5"));
        doubleClickCell(t.grid(), 2, 0); // 丁香 in 支, kept in 瓶 of 3
        // One small unit of goods kept in a unit of three, so the stock may grow by a third only,
        // not by one.
        t.quantity(3, QStringLiteral("1"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        t.command(1)->click();
        QCOMPARE(rec.texts(), (QStringList {kConfirm, kPosted}));
        QCOMPARE(rec.shown[1].icon, MsgIcon::None);
        QCOMPARE(rec.shown[1].title, QStringLiteral("提示"));
        // Purchase 3 × 5.2 + 5 × 5.8 + 1 × 0.8 = 45.4, and sale 3 × 6.24 + 5 × 6.96 + 1 × 1 =
        // 54.52.
        QCOMPARE(column(fx.db(), QStringLiteral("SELECT dh, tkrq, yqlr, shyk, yh, bgy, lry, thje, thxe FROM yhthzb")),
                 QStringList {QStringLiteral("tk0000000001|2026-03-05|王请领|西药库|内科|李保管|管理员|45.4|54.52")});
        // The two rows of goods 1 are posted as separate lines and not added up, as each belongs
        // to its own allocation line with its own price and batch.
        QCOMPARE(column(fx.db(), QStringLiteral("SELECT ypbh, ypsl, yplb FROM yhthmx ORDER BY recno")),
                 (QStringList {code(1) + "|3|西药", code(1) + "|5|西药", code(3) + "|1|西药"}));
        // Each return is taken off the line it came from: 20 - 3 = 17, 8 - 5 = 3 and 30 - 1 = 29.
        // This is also what limits a later return of the same line. The other three lines are
        // untouched.
        QCOMPARE(column(fx.db(), QStringLiteral("SELECT ypsl FROM ckmx ORDER BY recno")),
                 (QStringList {"17", "3", "29", "10", "50", "3"}));
        // Goods 1 gains 3 + 5 = 8. Goods 3 gains 1 / 3 of its stock unit, kept to four places:
        // 5.3333.
        QCOMPARE(column(fx.db(), QStringLiteral("SELECT ypsl FROM ypb ORDER BY recno")),
                 (QStringList {"108", "2", "5.3333"}));
        // The rows stay on the screen; the grid shows what is left.
        QCOMPARE(t.box(1, "quantity")->text(), QStringLiteral("3"));
        QCOMPARE(t.grid()->model()->index(1, 6).data().toString(), QStringLiteral("3"));
        // The rows are still on the screen, so posting is switched off to keep the same return
        // from being entered twice; printing becomes possible only now.
        QVERIFY(!t.command(1)->isEnabled());
        QVERIFY(t.command(3)->isEnabled());

        rec.clear();
        RecordingReports reports;
        // Has the recorder build the pages as well as note the request; the texts checked further
        // down are read from them.
        reports.buildDocuments = true;
        t.command(3)->click();
        // Printing can be repeated for more copies, and each click brings the same message and one
        // more request.
        t.command(3)->click();
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("tbtkd"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("yhthzb"));
        // The report finds its document by this number, which is passed with the request and also
        // left in the exchange variables.
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("yhthdh")).toString(), QStringLiteral("tk0000000001"));
        QCOMPARE(exchange().text(QStringLiteral("yhthdh")), QStringLiteral("tk0000000001"));
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        for (const char* s : {"tk0000000001", "内科", "王请领", "阿莫西林", "丁香", "54.52"})
            QVERIFY2(printed.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QLatin1Char(' ') + printed.join(u'|')));
        // The layout folder is set for the whole program and not for this window, so it is put
        // back for the tests that follow.
        ReportService::setLayoutFolder(QString());
    }

    // The number shown at opening is not reserved. When another user has taken it by the time of
    // posting, the window must say so, post under the next free one and show that.
    void numberTakenMeanwhileIsShown()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.allocation(kAllocation);
        t.combo(1)->setEditText(QStringLiteral("李保管"));
        t.typeCode(1, code(1));
        // Another copy posts a return under the number this window shows.
        fx.db().insert(QStringLiteral("yhthmx"), {{QStringLiteral("dh"), QStringLiteral("tk0000000001")}});
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        t.command(1)->click();
        // The change of number is told after the question is answered and before the success
        // message, so the user knows which number the document really has.
        QCOMPARE(rec.texts(), (QStringList {kConfirm, QStringLiteral("退货单号tk0000000001已被其他用户使用，本单改用tk0000000002"),
                                            kPosted}));
        QCOMPARE(t.text(2)->text(), QStringLiteral("tk0000000002"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM yhthzb WHERE dh = 'tk0000000002'")).toInt(), 1);
    }

    // Closing has to drop the filters this window uses, or the next window reading the same tables
    // would show a cut-down list.
    void closingClearsTheFilters()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.allocation(kAllocation);
        // Without an exit button Esc closes nothing: the rows entered stay.
        t.typeCode(1, code(1));
        QTest::keyClick(t.box(1, "code"), Qt::Key_Escape);
        QVERIFY(t.w.isVisible());
        QCOMPARE(t.box(1, "name")->text(), goodsName(1));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ckmx")));
        SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("ypbh"), QStringLiteral("x")));
        SharedFilters::instance().set(QStringLiteral("ygb"), Predicate::exact(QStringLiteral("ygxm"), QStringLiteral("x")));
        // Closes the window the way a dialog is dismissed. Esc was shown above not to get this
        // far.
        t.w.reject();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckmx")));
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        // A filter on the staff table is left alone, so closing removes certain filters by name
        // and does not empty the shared set.
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ygb")));
    }

    // The menu and the main window open them by code name.
    void registeredByCodeName()
    {
        ProgramFolderFixture fx;
        // Starts from an empty registry, so that the windows created below can come only from
        // registerReturnsWindows().
        WindowRegistry::instance().clear();
        returns::registerReturnsWindows();
        const QList<QPair<QString, QString>> windows {{QStringLiteral("yktk"), QStringLiteral("调出部门退货")},
                                                      {QStringLiteral("yhthln"), QStringLiteral("退货浏览")},
                                                      {QStringLiteral("yhthmx"), QStringLiteral("退货明细")}};
        for (const auto& [code, caption] : windows) {
            // Created without a parent, so the test owns the window and must delete it. The object
            // name has to equal the code name it is opened by.
            std::unique_ptr<QDialog> w(WindowRegistry::instance().create(code));
            QVERIFY(w);
            QCOMPARE(w->objectName(), code);
            QCOMPARE(w->windowTitle(), caption);
            QVERIFY(w->isModal());
        }
    }

    void browseReprints()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        for (const char* dh : {"tk0000000001", "tk0000000002", "tk0000000003"})
            fx.db().insert(QStringLiteral("yhthzb"), {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("tkrq"), QDate(2026, 3, 2)},
                                                      {QStringLiteral("yqlr"), QStringLiteral("王请领")}, {QStringLiteral("shyk"), QStringLiteral("西药库")},
                                                      {QStringLiteral("yh"), QStringLiteral("内科")}, {QStringLiteral("bgy"), QStringLiteral("李保管")},
                                                      {QStringLiteral("lry"), QStringLiteral("管理员")}, {QStringLiteral("thje"), 5.2},
                                                      {QStringLiteral("thxe"), 6.24}});
        // A leftover filter that matches none of the three headers. The list must still show three
        // rows, so the browse has to drop it on opening.
        SharedFilters::instance().set(QStringLiteral("yhthzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        returns::Yhthln w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("退货浏览"));
        QTableView* grid = child<QTableView>(&w, QStringLiteral("grdYhthzb"));
        QCOMPARE(grid->model()->rowCount(), 3);
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList {"退库单号", "退库日期", "原请领人", "保管员", "录入员", "收货库", "退货进额", "退货销额"}));
        QLineEdit* number = child<QLineEdit>(&w, QStringLiteral("Text1"));
        QVERIFY(number->isReadOnly());
        QCOMPARE(child<QLabel>(&w, QStringLiteral("Label3"))->text(), QStringLiteral("选择退货单号=》"));
        // The frame holds the number and the buttons; the window shows its picture and icon.
        auto* frame = child<QFrame>(&w, QStringLiteral("Shape1"));
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QVERIFY(frame->isVisible());
        // Being inside the frame is a matter of parentage here, not just of position: the controls
        // must be its descendants.
        for (const char* inside : {"Label3", "Text1", "Command3", "Command5"})
            QVERIFY2(frame->isAncestorOf(child<QWidget>(&w, QString::fromLatin1(inside))), inside);
        QVERIFY(frame->geometry().bottom() < grid->geometry().top());
        QVERIFY(w.autoFillBackground());
        QCOMPARE(w.palette().brush(QPalette::Window).texture().toImage(), ui::loadPicture(QStringLiteral("pic/bg9.gif")).toImage());
        QVERIFY(!w.windowIcon().isNull());
        // The number cell of row 2 chooses; a later click on an amount cell leaves it.
        const auto click = [grid](int row, int column) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
        };
        click(1, 0);
        // Row 3, but on an amount cell: the number chosen before must stay, so a click outside the
        // number column cannot change what gets printed.
        click(2, 7);
        QCOMPARE(number->text(), QStringLiteral("tk0000000002"));
        RecordingMessages rec;
        RecordingReports reports;
        child<QPushButton>(&w, QStringLiteral("Command3"))->click();
        QCOMPARE(rec.texts(), QStringList {kPrinted});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("tbtkd"));
        // The second document is printed, the one chosen by its number cell, and not the row
        // clicked last.
        QCOMPARE(exchange().text(QStringLiteral("yhthdh")), QStringLiteral("tk0000000002"));
        QCOMPARE(child<QPushButton>(&w, QStringLiteral("Command5"))->text(), QStringLiteral("退出"));
    }

    // The browse's own handler is an empty one: an error while it opens is passed over without a word.
    void browseOpensPastAnError()
    {
        ProgramFolderFixture fx;
        // With its table gone the browse cannot read its list. It is expected to open all the
        // same, visible and without a message.
        fx.db().exec(QStringLiteral("DROP TABLE yhthzb"));
        RecordingMessages rec;
        returns::Yhthln w;
        w.show();
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(w.isVisible());
    }

    void lineListColumns()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        // The category is left out on purpose; the list must show a missing value as an empty
        // text.
        fx.db().insert(QStringLiteral("yhthmx"), {{QStringLiteral("dh"), QStringLiteral("tk0000000001")}, {QStringLiteral("rq"), QDate(2026, 3, 2)},
                                                  {QStringLiteral("yk"), QStringLiteral("西药库")}, {QStringLiteral("yh"), QStringLiteral("内科")},
                                                  {QStringLiteral("ypbh"), code(3)}, {QStringLiteral("ypmc"), QStringLiteral("丁香")},
                                                  {QStringLiteral("ypdw"), QStringLiteral("支")}, {QStringLiteral("ypsl"), 5},
                                                  {QStringLiteral("gjdj"), 0.8}, {QStringLiteral("xsj"), 1}});
        returns::Yhthmx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("退货明细"));
        QCOMPARE(w.palette().brush(QPalette::Window).texture().toImage(), ui::loadPicture(QStringLiteral("pic/bg9.gif")).toImage());
        QTableView* grid = child<QTableView>(&w, QStringLiteral("grdYhthmx"));
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList {"退货单号", "退库日期", "库别", "调出部门", "种类", "商品编号", "商品名称", "药品规格",
                                        "药品含量", "单位", "数量", "购进单价", "销售价"}));
        QCOMPARE(grid->model()->rowCount(), 1);
        // Column 4 is the category, which was not set above.
        QCOMPARE(grid->model()->index(0, 4).data().toString(), QString());
        QCOMPARE(grid->model()->index(0, 9).data().toString(), QStringLiteral("支"));
    }
};

CLGL_TEST(YktkTest)
#include "YktkTest.moc"
