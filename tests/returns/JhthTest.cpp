/*
 * Drives the goods-return window (进货退货) as a user would, through its boxes, buttons and grid, and
 * checks what it shows, which messages it raises and what it leaves in the database. A typical
 * test fills a fresh database, opens a window on it, enters the original receipt number, fills
 * rows by code or from the grid, and then saves or prints. The window reads state that outlives
 * it: the fixed clock, the exchange values, the picked receipt, the shared filters and the report
 * layout folder. That state therefore has to be set before the step that reads it, and init and
 * cleanup reset part of it around each run.
 */
#include "JhthTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "receipts/ReceiptPicker.h"
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>

using namespace rettest;

namespace {
// These texts are compared whole with what the window raises, so changing a single character on
// either side fails the tests that use them.
const QString kPickHint = QStringLiteral("请在弹出的窗口选择相应原入库单号双击返回退货窗口后再点一下左边原入库号文本框再移开鼠标可在下面显示入库明细表选择相应商品点击即可录入");
const QString kConfirm = QStringLiteral("确认本次退货吗？确认请点击是按钮，不确认请点击否按钮返回");
const QString kPosted = QStringLiteral("本次退货全部录入成功");
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// Builds the eight texts of a row in the order shown() returns them: code, name, 规格, 含量, unit,
// quantity, price, amount. The third and fourth are fixed at 5% and 10g, so the helper suits only
// goods stored with those two values. The price must carry its leading padding, as in "   5.20".
QStringList filled(const char* code, const char* name, const char* unit, const char* qty, const char* price, const char* amount)
{
    return {QString::fromUtf8(code), QString::fromUtf8(name), QStringLiteral("5%"), QStringLiteral("10g"),
            QString::fromUtf8(unit), QString::fromUtf8(qty), QString::fromUtf8(price), QString::fromUtf8(amount)};
}

// An empty row is not blank throughout: the quantity and the amount read 0.00, while the price
// between them is an empty text.
const QStringList kEmptyRow {"", "", "", "", "", "0.00", "", "0.00"};

// The receipt picker: a stand-in registered as jhln that the script answers.
void registerPicker()
{
    // The qualification is needed: inside this unnamed namespace the function's own name hides the
    // one-argument version that the using directive brings in, so a plain call would not compile.
    rettest::registerPicker(QStringLiteral("jhln"));
}

// Label6 is the quantity heading. It reads 数量 at opening and 退货量 once a quantity has been typed,
// which is why tests look at it at different moments.
QLabel* heading(QWidget* w)
{
    return child<QLabel>(w, QStringLiteral("Label6"));
}
}

class JhthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // exchange values from the one before. The fixed day, 5 March 2026, is what the window's date
    // box shows as 26.03.05.
    void init()
    {
        exchange().clearAll();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // Runs after a failed test too. The null date-time takes back the fixed clock, and clearing
    // the registry keeps window entries from carrying over into the next test.
    void cleanup()
    {
        Clock::setFixed({});
        WindowRegistry::instance().clear();
    }

    void opensEmpty_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("number");
        QTest::newRow("first") << QStringList {} << QStringList {} << "tk0000000001";
        QTest::newRow("after 99") << QStringList {"tk0000000099"} << QStringList {"tk0000000099"} << "tk0000000100";
        QTest::newRow("past an old headerless line") << QStringList {"tk0000000002"} << QStringList {"tk0000000004"}
                                                     << "tk0000000005";
    }
    void opensEmpty()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, lines);
        QFETCH(QString, number);
        ProgramFolderFixture fx;
        fixture(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        for (const QString& n : headers)
            fx.db().insert(QStringLiteral("tkzb"), {{QStringLiteral("dh"), n}});
        for (const QString& n : lines)
            fx.db().insert(QStringLiteral("tkmx"), {{QStringLiteral("dh"), n}});
        // A pick of an earlier opening does not reach this one.
        receipts::receiptPicker::declare();
        // Both leftovers, a chosen receipt and a filter on yprk, are planted before the window is
        // built. The last two checks of this test then show that opening removed them, not that
        // they were never there.
        chooseReceipt(kReceipt, QStringLiteral("张采购"), QStringLiteral("西药库"));
        SharedFilters::instance().set(QStringLiteral("yprk"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        Window t;
        QCOMPARE(t.w.windowTitle(), QStringLiteral("进货退货"));
        QCOMPARE(t.text(1)->text(), number);
        QVERIFY(t.text(1)->isReadOnly());
        QCOMPARE(t.text(2)->text(), QStringLiteral("26.03.05"));
        QVERIFY(t.text(2)->isReadOnly());
        QVERIFY(t.text(3)->text().isEmpty());
        QCOMPARE(t.text(3)->toolTip(), QStringLiteral("双击旁边按钮选择单号后移开文本框后即可刷新原进货单有关信息。"));
        QCOMPARE(t.command(1)->text(), QStringLiteral("..."));
        QCOMPARE(t.command(1)->toolTip(), QStringLiteral("点击后在弹出的窗口选择原入库号双击即可录入原入库号."));
        for (int c = 1; c <= 4; ++c)
            QVERIFY(t.combo(c)->currentText().isEmpty());
        // Combos 1 and 2 cannot be edited by hand; the picker test shows them being filled with
        // the warehouse and the buyer of the chosen receipt.
        QVERIFY(!t.combo(1)->isEnabled());
        QVERIFY(!t.combo(2)->isEnabled());
        QVERIFY(t.combo(3)->isEditable());
        QVERIFY(!t.combo(4)->isEditable());
        // Two entries to choose from, yet the current text above is empty: the window opens with
        // no supplier selected, and saving refuses until one is.
        QCOMPARE(t.combo(4)->count(), 2);
        QCOMPARE(t.text(4)->text(), QStringLiteral("管理员"));
        QVERIFY(t.text(4)->isHidden());
        QCOMPARE(t.text(5)->text(), QStringLiteral("0.00"));
        QVERIFY(t.text(6)->isHidden());
        QVERIFY(t.grid()->isHidden());
        QCOMPARE(child<QLabel>(&t.w, QStringLiteral("Label9"))->text(), QStringLiteral("商品选择表"));
        QCOMPARE(heading(&t.w)->text(), QStringLiteral("数量"));
        QVERIFY(t.command(2)->isEnabled());
        QCOMPARE(t.command(2)->text(), QStringLiteral("确定"));
        QVERIFY(!t.command(3)->isEnabled());
        QCOMPARE(t.command(3)->text(), QStringLiteral("打印预览"));
        QCOMPARE(t.w.rows().count(), 15);
        for (int n = 1; n <= 15; ++n)
            QCOMPARE(t.shown(n), kEmptyRow);
        QVERIFY(receipts::receiptPicker::chosen().number.isEmpty());
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("yprk")));
    }

    // Each control is found by its name alone: no two share one.
    void controlNamesAreTheirOwn()
    {
        ProgramFolderFixture fx;
        Window t;
        QHash<QString, QObject*> seen;
        for (QObject* o : t.w.findChildren<QObject*>()) {
            // Qt gives its own helper widgets names starting with qt_, and these repeat from one
            // scroll area or combo to the next, so they are left out together with unnamed objects
            // and non-widgets.
            if (o->objectName().isEmpty() || !o->isWidgetType() || o->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!seen.contains(o->objectName()), qPrintable(o->objectName()));
            seen.insert(o->objectName(), o);
        }
        // The box names step by ten per row: row 1 starts at Text20 and row 2 at Text30, so row 15
        // starts at Text160 and its sale amount is Text169. The delete buttons follow the row
        // number plus three, hence Command18 for row 15 and command(4) and command(5) for rows 1
        // and 2 elsewhere.
        QCOMPARE(t.box(1, "code")->objectName(), QStringLiteral("Text20"));
        QCOMPARE(t.box(2, "code")->objectName(), QStringLiteral("Text30"));
        QCOMPARE(t.box(15, "saleAmount")->objectName(), QStringLiteral("Text169"));
        QCOMPARE(t.row(15).button(QStringLiteral("delete"))->objectName(), QStringLiteral("Command18"));
    }

    void usedUpCounterRefusesAtOpening()
    {
        ProgramFolderFixture fx;
        // All ten digits are nines, so there is no following number of the same length.
        fx.db().insert(QStringLiteral("tkzb"), {{QStringLiteral("dh"), QStringLiteral("tk9999999999")}});
        // The recorder has to exist before the window, because the refusal is raised while the
        // window is being constructed.
        RecordingMessages rec;
        Window t;
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("单据编号已用完，无法再开新单据！")});
        QVERIFY(!t.command(2)->isEnabled());
    }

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
        // Before any pick the button's focus empties what was typed. The focus stays out of
        // the number box (the window opens in it), so that no leaving shows lines yet.
        t.box(1, "code")->setFocus();
        retype(t.text(3), QStringLiteral("rk0000000008"));
        t.command(1)->setFocus();
        QVERIFY(t.text(3)->text().isEmpty());

        // The focus back on the button once the picker has closed: the header shows the pick under the hint.
        struct HeaderUnderHint : RecordingMessages {
            Window* t = nullptr;
            QStringList header;
            MsgAnswer show(const MessageSpec& spec) override
            {
                header = {t->text(3)->text(), t->combo(2)->currentText(), t->combo(1)->currentText()};
                return RecordingMessages::show(spec);
            }
        } rec;
        rec.t = &t;
        testsupport::ModalScript script;
        // The answer is prepared before the click because the picker is modal: it opens and closes
        // while click() is still running. Both cases end with accept(), so what separates them is
        // whether a receipt was chosen, not the dialog's result.
        script.expect(QStringLiteral("jhln"), [confirmed](QWidget* w) {
            if (confirmed)
                chooseReceipt(QStringLiteral("rk0000000007"), QStringLiteral("张采购"), QStringLiteral("中药库"));
            static_cast<QDialog*>(w)->accept();
        });
        t.command(1)->click();
        QVERIFY(script.verify());
        QCOMPARE(rec.texts(), QStringList {kPickHint});
        // Giving up leaves all three header fields empty; the number typed earlier does not come
        // back.
        const QStringList picked = confirmed ? QStringList {kReceipt, QStringLiteral("张采购"), QStringLiteral("中药库")}
                                             : QStringList {QString(), QString(), QString()};
        QCOMPARE(rec.header, picked);
        QCOMPARE(QStringList({t.text(3)->text(), t.combo(2)->currentText(), t.combo(1)->currentText()}), picked);
        QCOMPARE(t.w.focusWidget(), t.command(1));
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The picker may have taken the activation with it, so the window is made active again
        // before the focus moves once more.
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        // Passing through the number box fires its leaving step, and the return to the button
        // fills the header a second time from the same pick. The values must be the same as after
        // the first time.
        t.text(3)->setFocus();
        t.command(1)->setFocus();
        QCOMPARE(t.text(3)->text(), confirmed ? kReceipt : QString());
        QCOMPARE(t.combo(2)->currentText(), confirmed ? QStringLiteral("张采购") : QString());
        QCOMPARE(t.combo(1)->currentText(), confirmed ? QStringLiteral("中药库") : QString());
        // Leaving the number box on the way shows the picked receipt's lines.
        QCOMPARE(t.grid()->isVisible(), confirmed);
    }

    // The grid lists the lines of exactly the number in the box.
    void leavingTheReceiptNumberShowsItsLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("lines");
        // The shown column tells an empty box from an unknown number: nothing typed keeps the grid
        // hidden, while a number without lines shows the grid with no rows. Blanks around the
        // number are ignored. The ten characters rk00000000 begin real receipt numbers and still
        // match nothing, so the search is by the whole number.
        QTest::newRow("empty at first") << "" << false << 0;
        QTest::newRow("a receipt") << "rk0000000007" << true << 6;
        QTest::newRow("with blanks") << " rk0000000008 " << true << 1;
        QTest::newRow("the beginning of numbers") << "rk00000000" << true << 0;
        QTest::newRow("no such receipt") << "rk0000000099" << true << 0;
    }
    void leavingTheReceiptNumberShowsItsLines()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(int, lines);
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(typed);
        QCOMPARE(t.grid()->isVisible(), shown);
        // With the grid hidden there are no lines to check, and the test ends here.
        if (!shown)
            return;
        QCOMPARE(t.grid()->model()->rowCount(), lines);
        QStringList headers;
        for (int c = 0; c < t.grid()->model()->columnCount(); ++c)
            headers << t.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList {"原入库号", "商品名称", "规格", "含量", "数量"}));
        QCOMPARE(t.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        if (lines == 6) {
            // The third line holds the same goods as the first but with its own quantity of 8. The
            // grid test relies on this second line to tell a pick by line from a lookup by code.
            QCOMPARE(t.grid()->model()->index(2, 1).data().toString(), QStringLiteral("阿莫西林"));
            QCOMPARE(t.grid()->model()->index(2, 4).data().toString(), QStringLiteral("8"));
        }
    }

    void rowByCode_data()
    {
        // The message column is empty where the code is accepted. The shortened code is twelve
        // zeros, the beginning of the codes on the receipt, and must be refused rather than
        // completed. Code 4 gets past the receipt check and fails on the goods table, so its
        // message differs from that of code 5.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("first line of the goods") << code(1) << filled("0000000000001", "阿莫西林", "盒", "30.00", "   5.20", "156.00")
                                                 << "";
        QTest::newRow("blanks around the code")
            << QStringLiteral(" %1 ").arg(code(3)) << filled("0000000000003", "丁香", "支", "24.00", "   0.25", "6.00") << "";
        QTest::newRow("beginning of a code") << code(1).left(12) << kEmptyRow
                                             << "第2行的商品编号000000000000不在原入库单rk0000000007中，请重新录入！";
        QTest::newRow("not on the receipt") << code(5) << kEmptyRow
                                            << "第2行的商品编号0000000000005不在原入库单rk0000000007中，请重新录入！";
        QTest::newRow("goods gone") << code(4) << kEmptyRow << "第2行的商品编号0000000000004在商品库中没有，不能退货！";
    }
    void rowByCode()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, row);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        t.typeCode(1, code(2));
        // Row 1 holds 31.00 throughout, so the total shows whether row 2 counts.
        QCOMPARE(t.text(5)->text(), QStringLiteral("31.00"));
        // A refused code empties the row it was typed into, and the row leaves the totals.
        t.typeCode(2, code(1));
        RecordingMessages rec;
        t.typeCode(2, typed);
        QCOMPARE(t.shown(2), row);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
            QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        }
        // The expected total comes from row 2 as it now stands: an accepted code 1 gives 31 +
        // 156.00 = 187.00, a refused code gives 31 + 0 = 31.00.
        const Decimal rowTwo = t.row(2).number(QStringLiteral("amount"));
        QCOMPARE(t.text(5)->text(), (Decimal(31) + rowTwo).toString(2));
    }

    void quantityAndAmounts()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        t.typeCode(1, code(1));
        t.typeCode(2, code(2));
        // 156.00 for goods 1 plus 31.00 for goods 2. Text6 is the hidden total of the sale
        // amounts; it is shown without trailing zeros, unlike the two fixed places of Text5.
        QCOMPARE(t.text(5)->text(), QStringLiteral("187.00"));
        QCOMPARE(t.text(6)->text(), QStringLiteral("224.4"));
        // 12 at 5.20 makes 62.40, and with the 31.00 of row 2 the total is 93.40. The quantity box
        // keeps the text as typed, 12 and not 12.00.
        t.quantity(1, QStringLiteral("12"));
        QCOMPARE(heading(&t.w)->text(), QStringLiteral("退货量"));
        QCOMPARE(t.shown(1), filled("0000000000001", "阿莫西林", "盒", "12", "   5.20", "62.40"));
        QCOMPARE(t.text(5)->text(), QStringLiteral("93.40"));
        QCOMPARE(t.text(6)->text(), QStringLiteral("112.08"));
        // Leaving the code box of the goods the row holds keeps the quantity typed for them.
        t.box(1, "code")->setFocus();
        leave(t.box(1, "code"));
        QCOMPARE(t.row(1).number(QStringLiteral("quantity")).toString(), QStringLiteral("12"));
        QCOMPARE(t.text(5)->text(), QStringLiteral("93.40"));
        // Another code of the receipt replaces the row whole.
        t.typeCode(1, code(3));
        QCOMPARE(t.shown(1), filled("0000000000003", "丁香", "支", "24.00", "   0.25", "6.00"));
        // A code cleared by hand takes the row with it.
        t.typeCode(1, QStringLiteral("  "));
        QCOMPARE(t.shown(1), kEmptyRow);
        QCOMPARE(t.text(5)->text(), QStringLiteral("31.00"));
        // The delete button empties the row; the heading stays.
        t.command(5)->click();
        QCOMPARE(t.shown(2), kEmptyRow);
        QCOMPARE(t.text(5)->text(), QStringLiteral("0.00"));
        QCOMPARE(t.text(6)->text(), QStringLiteral("0"));
        QCOMPARE(heading(&t.w)->text(), QStringLiteral("退货量"));
    }

    // The goods held from another receipt are taken afresh from the one in the box.
    void anotherReceiptRefillsTheRow()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        t.typeCode(1, code(1));
        t.quantity(1, QStringLiteral("12"));
        t.receipt(kOtherReceipt);
        // The code text itself does not change here, only the receipt number does. Leaving the box
        // must notice that and load 50.00 at 5.00, giving 250.00, where the same step under an
        // unchanged receipt keeps the typed 12.
        t.box(1, "code")->setFocus();
        leave(t.box(1, "code"));
        QCOMPARE(t.shown(1), filled("0000000000001", "阿莫西林", "盒", "50.00", "   5.00", "250.00"));
        QCOMPARE(t.text(5)->text(), QStringLiteral("250.00"));
    }

    // The text is seven characters wide, padded on the left, and gives up decimals as the number
    // grows. 12345.67 with two places would need eight characters, so it becomes 12345.7. 99999.95
    // rounded to one place would be 100000.0, eight characters again, so it loses the decimals
    // altogether and is padded to " 100000". A seven-digit whole number fills the width exactly.
    void priceText_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("two places") << "3.5" << "   3.50";
        QTest::newRow("seven characters") << "1234.56" << "1234.56";
        QTest::newRow("five digits") << "12345.67" << "12345.7";
        QTest::newRow("up to 99999.94") << "99999.94" << "99999.9";
        QTest::newRow("rounds up to six digits") << "99999.95" << " 100000";
        QTest::newRow("whole") << "1234567" << "1234567";
        QTest::newRow("zero") << "0" << "   0.00";
    }
    void priceText()
    {
        QFETCH(QString, price);
        QFETCH(QString, text);
        QCOMPARE(returns::Jhth::priceText(Decimal::fromString(price)), text);
    }

    // The price text is only shown: the amounts take the stored price.
    void amountsTakeTheStoredPrice()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        // A price that the seven-character box has to round, with a quantity of one, so the amount
        // equals the price used. Had the amount been taken from the box it would be 12345.70
        // instead of 12345.67.
        fx.db().exec(QStringLiteral("UPDATE yprk SET gjdj = 12345.67, ypsl = 1 WHERE recno = 1"));
        Window t;
        t.receipt(kReceipt);
        t.typeCode(1, code(1));
        QCOMPARE(t.box(1, "price")->text(), QStringLiteral("12345.7"));
        QCOMPARE(t.row(1).number(QStringLiteral("amount")).toString(), QStringLiteral("12345.67"));
        // Typing the quantity computes the amount again, by a different way than filling the row
        // did, and must also use the stored price.
        t.quantity(1, QStringLiteral("1"));
        QCOMPARE(t.row(1).number(QStringLiteral("amount")).toString(), QStringLiteral("12345.67"));
        QCOMPARE(t.text(5)->text(), QStringLiteral("12345.67"));
    }

    void gridPicksIntoTheFirstFreeRow()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        t.receipt(kReceipt);
        t.typeCode(1, code(1));
        t.typeCode(2, code(2));
        t.typeCode(3, code(3));
        // Emptying row 2 leaves a gap between two filled rows, so the next pick shows whether the
        // first free row is taken or the one after the last filled row.
        t.command(5)->click();
        // The second line of goods 1: its own quantity and price.
        doubleClickCell(t.grid(), 2, 3);
        QCOMPARE(t.shown(2), filled("0000000000001", "阿莫西林", "盒", "8.00", "   5.80", "46.40"));
        QCOMPARE(QApplication::focusWidget(), t.box(2, "quantity"));
        // 156.00 in row 1, 46.40 in the picked row (8 at 5.80) and 6.00 in row 3.
        QCOMPARE(t.text(5)->text(), QStringLiteral("208.40"));
        // The same line again: another row with its whole quantity.
        doubleClickCell(t.grid(), 2, 0);
        // Row 3 is still filled, so the second pick goes to row 4. A line already entered is not
        // refused at this point.
        QCOMPARE(t.shown(4), t.shown(2));
        // Leaving the picked row's code box keeps its line, not the receipt's first.
        leave(t.box(2, "code"));
        // Looking the code up again would find the receipt's first line for these goods, priced
        // 5.20.
        QCOMPARE(t.box(2, "price")->text(), QStringLiteral("   5.80"));
        // Rows 1 to 4 are taken, so these eleven picks fill the remaining ones. The pick after the
        // loop finds no free row and is ignored without a message.
        for (int n = 5; n <= 15; ++n)
            doubleClickCell(t.grid(), 0, 1);
        const QStringList before = t.shown(15);
        RecordingMessages rec;
        doubleClickCell(t.grid(), 1, 1);
        QCOMPARE(t.shown(15), before);
        QVERIFY(rec.texts().isEmpty());
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focusRow"); // 0: none
        QTest::newRow("no keeper") << "keeper" << "保管员不能为空" << 0;
        QTest::newRow("no supplier") << "supplier" << "退回单位不能为空" << 0;
        // Row 2 is still filled in this case: an empty row 1 is enough to refuse the save.
        QTest::newRow("row 1 empty") << "row 1" << "你还没录入数量，不能进行退货操作！" << 0;
        QTest::newRow("no quantity") << "quantity 0" << "你还没录入大黄数量！" << 2;
        // One above the 10 left on the receipt line for goods 2, the smallest whole quantity that
        // must be refused.
        QTest::newRow("above what is left") << "quantity 11" << "第2行大黄的退货量超过原入库单可退数量10，不能退货！" << 2;
        // The rows were entered from one receipt and the box now names another. The first row that
        // does not belong to it is reported, so the message and the focus concern row 1.
        QTest::newRow("receipt number changed")
            << "receipt" << "第1行的商品编号0000000000001不在原入库单rk0000000008中，不能退货！" << 1;
    }
    void saveRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, focusRow);
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        t.receipt(kReceipt);
        t.header();
        t.typeCode(1, code(1));
        t.typeCode(2, code(2));
        // Each case spoils one thing in an otherwise complete entry, so the single expected
        // message can come from that change alone. A blank keeper counts as empty.
        if (change == QLatin1String("keeper"))
            t.combo(3)->setEditText(QStringLiteral(" "));
        else if (change == QLatin1String("supplier"))
            t.combo(4)->setCurrentIndex(-1);
        else if (change == QLatin1String("row 1"))
            t.command(4)->click();
        else if (change == QLatin1String("quantity 0"))
            t.quantity(2, QStringLiteral("0"));
        else if (change == QLatin1String("quantity 11"))
            t.quantity(2, QStringLiteral("11"));
        else if (change == QLatin1String("receipt"))
            t.receipt(kOtherReceipt);
        // Taken after the change and just before the click, so any difference found later was
        // written by the save.
        const QStringList before = dumpAll(fx.db());
        RecordingMessages rec;
        t.command(2)->click();
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        if (focusRow > 0)
            QCOMPARE(QApplication::focusWidget(), t.box(focusRow, "quantity"));
        QCOMPARE(dumpAll(fx.db()), before);
        // A refusal must leave the save button usable, so that the user can correct the entry and
        // try again.
        QVERIFY(t.command(2)->isEnabled());
    }

    void confirmationNoWritesNothing()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        t.header();
        t.typeCode(1, code(1));
        const QStringList before = dumpAll(fx.db());
        RecordingMessages rec;
        // The reply has to be queued before the click, since the question is asked and answered
        // within it.
        rec.reply(MsgAnswer::No);
        t.command(2)->click();
        QCOMPARE(rec.texts(), QStringList {kConfirm});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Question);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        // The second of the Yes and No buttons is the default, so pressing Enter without reading
        // declines the return.
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(dumpAll(fx.db()), before);
        QCOMPARE(t.shown(1), filled("0000000000001", "阿莫西林", "盒", "30.00", "   5.20", "156.00"));
    }

    void postsThenPrints()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        Window t;
        QApplication::setActiveWindow(&t.w);
        QVERIFY(QTest::qWaitForWindowActive(&t.w));
        t.receipt(kReceipt);
        t.header();
        t.typeCode(1, code(1));
        t.quantity(1, QStringLiteral("12"));
        // The pick lands in row 2, the first free one, and brings the line's whole quantity with
        // it; the next line reduces it to 6.
        doubleClickCell(t.grid(), 3, 0); // 丁香 in 支, kept in 瓶
        t.quantity(2, QStringLiteral("6"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        t.command(2)->click();
        QCOMPARE(rec.texts(), (QStringList {kConfirm, kPosted}));
        QCOMPARE(rec.shown[1].icon, MsgIcon::None);
        QCOMPARE(rec.shown[1].title, QStringLiteral("提示"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM tkmx WHERE dh = 'tk0000000001'")).toInt(), 2);
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM tkzb")).value(0);
        // 12 at 5.20 is 62.40 and 6 at 0.25 is 1.50, together 63.90. The decimal read back from
        // the database prints without the trailing zero, while the total box below shows two
        // places.
        QCOMPARE(dec(h[QStringLiteral("tkje")]).toString(), QStringLiteral("63.9"));
        QCOMPARE(h[QStringLiteral("gys")].toString(), QStringLiteral("甲供商"));
        QCOMPARE(h[QStringLiteral("bgy")].toString(), QStringLiteral("李保管"));
        QCOMPARE(h[QStringLiteral("lry")].toString(), QStringLiteral("管理员"));
        // The receipt line counts in 支 but the stock in 瓶, so the returned quantity is converted
        // before it leaves the stock, and the result can be a fraction.
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE recno = 3"))).toString(), QStringLiteral("4.5"));
        // Rows empty, totals as posted, the grid shows what is left.
        for (int n = 1; n <= 15; ++n)
            QCOMPARE(t.shown(n), kEmptyRow);
        QCOMPARE(t.text(5)->text(), QStringLiteral("63.90"));
        // The first line had 30 and 12 of it went back. The grid must be read again after posting,
        // or it would still offer 30.
        QCOMPARE(t.grid()->model()->index(0, 4).data().toString(), QStringLiteral("18"));
        // Posting swaps the two buttons: the same return cannot be saved twice, and printing
        // becomes possible.
        QVERIFY(!t.command(2)->isEnabled());
        QVERIFY(t.command(3)->isEnabled());

        // Drops the messages of the save, so that the list checked below holds those of printing
        // alone.
        rec.clear();
        RecordingReports reports;
        // Asks the recorder to build the pages as well, not just to note the request; without them
        // there would be no texts to search further down.
        reports.buildDocuments = true;
        t.command(3)->click();
        // Printing again is allowed and gives a second request with the same message, as the hint
        // to the user promises.
        t.command(3)->click();
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("cgthd"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("tkzb"));
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("ykthdh")).toString(), QStringLiteral("tk0000000001"));
        QCOMPARE(exchange().text(QStringLiteral("ykthdh")), QStringLiteral("tk0000000001"));
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        for (const char* s : {"tk0000000001", "甲供商", "阿莫西林", "丁香", "62.40", "1.50", "63.90"})
            QVERIFY2(printed.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QLatin1Char(' ') + printed.join(u'|')));
        // The layout folder is not held by the window and would otherwise stay set for the tests
        // that follow.
        ReportService::setLayoutFolder(QString());
    }

    void numberTakenMeanwhileIsShown()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        t.header();
        t.typeCode(1, code(1));
        // Another copy posts a return under the number this window shows.
        fx.db().insert(QStringLiteral("tkzb"), {{QStringLiteral("dh"), QStringLiteral("tk0000000001")}});
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        t.command(2)->click();
        QCOMPARE(rec.texts(), (QStringList {kConfirm, QStringLiteral("退库单号tk0000000001已被其他用户使用，本单改用tk0000000002"),
                                            kPosted}));
        QCOMPARE(t.text(1)->text(), QStringLiteral("tk0000000002"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM tkmx WHERE dh = 'tk0000000002'")).toInt(), 1);
    }

    void missingLayoutEndsTheProgram()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        QTemporaryDir empty;
        // The folder exists but holds no layout, so posting works as usual and the failure shows
        // up on printing.
        ReportService::setLayoutFolder(empty.path());
        Window t;
        t.receipt(kReceipt);
        t.header();
        t.typeCode(1, code(1));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        t.command(2)->click();
        rec.clear();
        t.command(3)->click();
        // Set back before the checks, because a failing QCOMPARE leaves the function at once and
        // would skip it.
        ReportService::setLayoutFolder(QString());
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")});
        // The fixture counts the request to end the program, so the test itself keeps running and
        // can look at the closed window.
        QCOMPARE(fx.endRequests(), 1);
        QVERIFY(!t.w.isVisible());
    }

    void closingClearsTheFilters()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        Window t;
        t.receipt(kReceipt);
        // No button of its own closes the window: Esc closes nothing, the rows entered stay.
        t.typeCode(1, code(1));
        const QStringList entered = t.shown(1);
        // Qt dialogs close on Esc by default, which here would lose the rows entered so far.
        QTest::keyClick(t.box(1, "code"), Qt::Key_Escape);
        QVERIFY(t.w.isVisible());
        QCOMPARE(t.shown(1), entered);
        // These five filters are set by hand. The one on yprk is left out because entering the
        // receipt number has already set it, as the check after the loop confirms; closing must
        // remove all six.
        for (const char* table : {"jhzb", "tkzb", "tkmx", "ypb", "yphb"})
            SharedFilters::instance().set(QString::fromLatin1(table), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("yprk")));
        t.w.close();
        for (const char* table : {"yprk", "jhzb", "tkzb", "tkmx", "ypb", "yphb"})
            QVERIFY(!SharedFilters::instance().has(QString::fromLatin1(table)));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the class definition it refers to.
CLGL_TEST(JhthTest)
#include "JhthTest.moc"
