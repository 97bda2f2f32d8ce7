/*
 * Tests the ckck allocation window from the outside: CkckWindow types, picks and clicks, and the
 * checks read back its boxes, the recorded messages and the database tables. Nearly every test
 * builds a ProgramFolderFixture and its catalogue before the window, because the window takes its
 * number and lists from that database as it opens. A save posts the rows first and then asks
 * whether the allocation is complete: Yes writes the ckzb header, No clears the rows and keeps the
 * number open. The exchange variables, shared filters, clock, line hook and window registry
 * outlive a single window, so init and cleanup reset them around each test.
 */
#include "CkckDriver.h"
#include "support/Fixture.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPosting.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <stdexcept>

using namespace alloctest;
using allocation::AllocationPosting;

namespace {
// Expected when a filled row is deleted with its button; row 15 is the exception and is emptied
// without a message.
const QString kDeleted = QStringLiteral("删除后本行要求不为空,如有增加药品请重新选择否则要将最后一行药品删除并录在本行!");
// The question after the rows are posted. Yes closes the allocation with a header; No leaves the
// posted lines without one, so that a further screen can go under the same number.
const QString kComplete = QStringLiteral("如本批调拨全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!");
const QString kDone = QStringLiteral("该笔业务录入成功");
const QString kDuplicate = QStringLiteral("出库单号重复，请重新登录本窗口再录入！谢谢");
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");
const QString kNotInStock = QStringLiteral("库存没有该品，请查明原因或重新录入");
// Raised by typing a code below an empty row. The pick button has its own longer wording,
// kPickRowAbove, so the two texts are not interchangeable in the checks.
const QString kRowAbove = QStringLiteral("上行未录入数据,请先录上行,本系统要求顺序录入!");
const QString kPickRowAbove = QStringLiteral("上行未录入数据,请先录上行,本系统要求顺序录入,不能放空上行录下行!");
// Only the start of the warning. The checks append the batch quantity right-aligned to ten
// characters, then the unit, then kNextGoods or kNextDrug: 20片 gets eight spaces in front, 5盒 gets
// nine.
const QString kShort = QStringLiteral("该品该批号库存数量不足，库存数量仅余");
// Differs from kNextDrug by one word. The tests expect this one for stock units in row 1 and for
// small units in row 9, and kNextDrug for small units in rows 1, 2 and 8.
const QString kNextGoods = QStringLiteral("请在下一行再录入该品后将批号改成有库存的批号");
const QString kNextDrug = QStringLiteral("请在下一行再录入药品后将批号改成有库存的批号");

// The tables compared before and after a refused or failed save. A table that a save writes but
// that is not listed here could change without those tests noticing.
QStringList tables()
{
    return {QStringLiteral("ypb"), QStringLiteral("yphb"), QStringLiteral("ckmx"), QStringLiteral("ckzb"), QStringLiteral("jxc"),
            QStringLiteral("ypkh")};
}

// The table name is put into the SQL text as a quoted identifier because SQL parameters can stand
// for values only, not for names.
int count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}

// Reads one number through dec, so that it is compared as a decimal and not as a rounded double.
// Expected values are written in their short form, 36.5 and not 36.50.
QString stored(Database& db, const QString& sql, const QVariantList& binds = {})
{
    return dec(db.scalar(sql, binds)).toString();
}


// A stand-in for the goods pick-list xyck, known to ModalScript by its name.
void registerPickList()
{
    // The dialog has no content of its own. Whatever is picked comes from the script's callback,
    // which calls pickGoods and then closes the dialog.
    WindowRegistry::instance().add(QStringLiteral("xyck"), [](QWidget* parent) -> QDialog* {
        auto* d = new QDialog(parent);
        d->setObjectName(QStringLiteral("xyck"));
        return d;
    });
}
}

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data, which supply the rows for the test of the same name.
class CkckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and before every data row, so no row sees exchange variables or
    // filters left by the one before.
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // The fixed day is behind several expected values: the date box 26.03.05, the header date
        // 2026-03-05 and the expiry 100 days later. Changing it means changing those too.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // Qt Test calls this even when a check has failed and returned early, so a throwing line hook
    // or a registered pick-list cannot reach the next test.
    void cleanup()
    {
        Clock::setFixed({});
        AllocationPosting::setLineHook({});
        WindowRegistry::instance().clear();
    }

    void opensEmpty()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        // The next number is one above the highest header: 41 stored gives 42 in the window, with
        // the ten-digit padding kept. With no allocation stored, the other tests start at
        // ck0000000001.
        fx.db().insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), QStringLiteral("ck0000000041")}});
        exchange().declare({"bh"});
        // A value left by another window. The check on bh further down shows that opening this
        // window empties it.
        exchange().setText(QStringLiteral("bh"), QStringLiteral("left over"));
        CkckWindow w;
        QCOMPARE(w.w.objectName(), QStringLiteral("ckck"));
        QCOMPARE(w.w.windowTitle(), QStringLiteral("调拨窗口"));
        QVERIFY(w.w.isModal());
        QCOMPARE(w.text(2)->text(), QStringLiteral("ck0000000042"));
        QVERIFY(w.text(2)->isReadOnly());
        QCOMPARE(w.text(1)->text(), QStringLiteral("26.03.05"));
        QCOMPARE(w.text(3)->text(), QStringLiteral("管理员"));
        QVERIFY(!w.text(3)->isVisible());
        // Text7 is the amount of the rows on the screen, Text8 the amount of the whole allocation
        // so far. They part as soon as a screen has been posted with No.
        for (int t : {7, 8})
            QCOMPARE(w.text(t)->text(), QStringLiteral("0.00"));
        // The hidden box keeps the purchase total that runs beside the sale total in Text8; later
        // tests read it to check purchase amounts the user does not see.
        QVERIFY(!w.text(141)->isVisible());
        QCOMPARE(child<QSpinBox>(&w.w, QStringLiteral("Spinner2"))->value(), 0);
        QVERIFY(w.command(1)->isEnabled());
        QCOMPARE(w.command(1)->text(), QStringLiteral("确定"));
        QCOMPARE(w.command(1)->toolTip(), QStringLiteral("如要多单录入请在最后一单才录入收款金额"));
        QVERIFY(!w.command(4)->isEnabled());
        QCOMPARE(w.command(4)->text(), QStringLiteral("打印（含进价）"));
        QCOMPARE(w.command(34)->text(), QStringLiteral("退出"));
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        for (const char* v : {"mc", "gg", "dw", "hl", "lb", "jj", "jg", "bl", "ph", "sj", "py", "qy", "pzh"})
            QVERIFY2(exchange().declared(QString::fromLatin1(v)), v);
        // The row map, rows 7 and 8 with their exchanged purchase-price boxes.
        const QList<QPair<QString, QString>> names {
            {w.box(1, "code")->objectName(), "Text15"},       {w.box(1, "amount")->objectName(), "Text21"},
            {w.box(15, "amount")->objectName(), "Text119"},   {w.box(7, "purchase")->objectName(), "Text127"},
            {w.box(8, "purchase")->objectName(), "Text126"},  {w.box(7, "purchaseAmount")->objectName(), "Text142"},
            {w.box(6, "purchaseAmount")->objectName(), "Text140"}, {w.box(9, "category")->objectName(), "Text151"},
            {w.box(15, "category")->objectName(), "Text217"}, {w.box(15, "approval")->objectName(), "Text263"},
            {w.box(1, "expiry")->objectName(), "Text197"},    {w.unitCombo(15)->objectName(), "Combo20"},
            {w.row(1).button(QStringLiteral("delete"))->objectName(), "Command2"},
            {w.row(3).button(QStringLiteral("delete"))->objectName(), "Command6"},
            {w.row(15).button(QStringLiteral("delete"))->objectName(), "Command18"},
            {w.row(15).button(QStringLiteral("pick"))->objectName(), "Command33"}};
        // The numbering is not regular, so a box cannot be found by adding the row to a base. Row
        // 7 has purchase box 127 and row 8 has 126, and the purchase amounts go from Text140 in
        // row 6 to Text142 in row 7, passing over the total in Text141.
        for (const auto& [actual, expected] : names)
            QCOMPARE(actual, expected);
        QCOMPARE(w.row(1).button(QStringLiteral("pick"))->text(), QStringLiteral("选商品"));
        QCOMPARE(w.row(1).button(QStringLiteral("delete"))->toolTip(), QStringLiteral("点击后会删除该商品信息。"));
        QVERIFY(w.row(2).button(QStringLiteral("delete"))->toolTip().isEmpty());
        QCOMPARE(w.unitCombo(1)->toolTip(),
                 QStringLiteral("选择单位后本按钮变为不可用，如错选请点击左边删除按钮后即可变为真后再录入药品信息。"));
        QCOMPARE(w.unitCombo(1)->count(), 3);
        // Index -1 means that no other unit has been chosen and the row is in its stock unit.
        // Later tests use this, together with the combo being enabled, as the sign of a reset row.
        QCOMPARE(w.unitCombo(1)->currentIndex(), -1);
        QVERIFY(w.unitCombo(1)->isEnabled());
        QCOMPARE(child<CodeCombo>(&w.w, QStringLiteral("Combo3"))->entryCount(), 2);
        QCOMPARE(child<CodeCombo>(&w.w, QStringLiteral("Combo4"))->entry(1), QStringLiteral("中心库"));
        QStringList labels;
        for (QLabel* l : w.w.findChildren<QLabel*>())
            labels << l->text();
        for (const char* l : {"出库号", "出库日", "仓库库别", "领货单位", "请领人", "保管员", "本单金额", "至本单额",
                              "扫描商品条码", "商品名称", "规  格", "单 位", "数 量", "销售价", "销  额", "切换"})
            QVERIFY2(labels.contains(QString::fromUtf8(l)), l);
    }

    // Header, rows by code and by pick, a unit switch, a deletion, the department
    // quick add, 确定 with No and then Yes, printing.
    void wholeAllocationOverTwoScreens()
    {
        // Goods 1 starts with 10 盒 in stock and 5 in batch A, bought at 2.00 and sold at 2.50.
        // Goods 2 starts with 100 in stock and 2 in batch S, at 9.00 and 12.00, with 10 片 to the
        // stock unit.
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        registerPickList();
        RecordingMessages rec;
        CkckWindow w;
        activate(&w.w);
        testsupport::ModalScript script;
        // The answer to the pick-list has to be in place before the pick button is clicked, since
        // the dialog opens during that click. verify at the end checks the script.
        script.expect(QStringLiteral("xyck"), [&](QWidget* list) {
            pickGoods(fx.db(), code(2), catalogue::PickKind::Outgoing);
            list->close();
        });
        w.header();
        // A department typed in and taken with Enter joins the list at once.
        auto* department = child<CodeCombo>(&w.w, QStringLiteral("Combo3"));
        // header() has already filled this combo, so it is emptied first; otherwise the typed name
        // would be joined to the old one.
        department->setEditText(QString());
        testsupport::typeText(department->lineEdit(), QStringLiteral("儿科"));
        QTest::keyClick(department->lineEdit(), Qt::Key_Return);
        QCOMPARE(count(fx.db(), "ypkh"), 3);
        QCOMPARE(department->entry(2), QStringLiteral("儿科"));
        QCOMPARE(department->currentText(), QStringLiteral("儿科"));

        // Row 1 by its code.
        w.line(1, code(1), QStringLiteral("4"));
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(w.row(1).text(QStringLiteral("unit")), QStringLiteral("盒"));
        QCOMPARE(w.box(1, "sale")->text(), QStringLiteral("2.50"));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("A"));
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2026, 3, 5).addDays(100));
        // 4 盒 at 2.50 make 10.00. Being the only row so far, it is also the screen total and the
        // allocation total, while the hidden purchase total is 4 × 2.00 = 8.00.
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("10.00"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("10.00"));
        QCOMPARE(w.text(8)->text(), QStringLiteral("10.00"));
        QCOMPARE(w.text(141)->text(), QStringLiteral("8.00"));

        // Row 2 by its pick button; the exchange variables go when the button is left.
        QTest::mouseClick(w.row(2).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(2));
        QCOMPARE(w.row(2).text(QStringLiteral("name")), QStringLiteral("纱布"));
        QCOMPARE(w.box(2, "sale")->text(), QStringLiteral("12.00"));
        QCOMPARE(w.row(2).text(QStringLiteral("batch")), QStringLiteral("S"));
        QCOMPARE(w.w.focusWidget(), w.box(2, "quantity"));
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        QVERIFY(exchange().number(QStringLiteral("jg")).isZero());
        // Not all exchange variables are emptied on leaving the button: bh and jg are, but py
        // still holds the picked goods' value.
        QCOMPARE(exchange().text(QStringLiteral("py")), QStringLiteral("SB"));

        // Row 2 in 片: prices ÷ 10; 25 片 are more than batch S holds, 20 are not.
        w.switchUnit(2, QStringLiteral("片"));
        // Choosing a unit locks the combo, so the prices cannot be divided a second time. Deleting
        // the row, entering other goods or clearing the screen frees it again.
        QVERIFY(!w.unitCombo(2)->isEnabled());
        QCOMPARE(w.unitCombo(2)->currentText(), QStringLiteral("片"));
        QVERIFY(w.row(2).text(QStringLiteral("unit")).isEmpty());
        QCOMPARE(w.box(2, "sale")->text(), QStringLiteral("1.20"));
        QCOMPARE(w.w.focusWidget(), w.box(2, "quantity"));
        w.quantity(2, QStringLiteral("25"));
        // Batch S holds 2 stock units of 10 片 each, so the warning gives the remainder as 20 in
        // the chosen unit, not as 2.
        QCOMPARE(rec.texts(), QStringList {kShort + QStringLiteral("        20片") + kNextDrug});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        w.quantity(2, QStringLiteral("20"));
        QCOMPARE(w.box(2, "amount")->text(), QStringLiteral("24.00"));

        // Row 3 entered and deleted again.
        w.line(3, code(3), QStringLiteral("1"));
        rec.clear();
        QTest::mouseClick(w.command(6), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kDeleted});
        QVERIFY(w.row(3).isFree());
        // 10.00 from row 1 and 24.00 from row 2. The deleted row's 1.50 is gone from this total,
        // and the purchase total is back to 8.00 + 18.00 = 26.00.
        QCOMPARE(w.text(7)->text(), QStringLiteral("34.00"));
        QCOMPARE(w.text(141)->text(), QStringLiteral("26.00"));

        // 确定, No: the screen is posted and cleared, the number stays.
        rec.clear();
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Question);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].defaultButton, 1);
        // The two lines are already in ckmx although no header exists. This is the state of an
        // open allocation, from which a later window can resume.
        QCOMPARE(count(fx.db(), "ckmx"), 2);
        QCOMPARE(count(fx.db(), "ckzb"), 0);
        for (int r = 1; r <= 3; ++r)
            QVERIFY(w.row(r).isFree());
        QVERIFY(w.unitCombo(2)->isEnabled());
        QCOMPARE(w.unitCombo(2)->currentIndex(), -1);
        QCOMPARE(w.text(2)->text(), QStringLiteral("ck0000000001"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        // The posted screen stays in the allocation total while the screen total beside it returns
        // to zero.
        QCOMPARE(w.text(8)->text(), QStringLiteral("34.00"));
        // Stock is kept in stock units whatever unit was issued: 20 片 ÷ 10 = 2, so 100 becomes 98.
        // The line itself keeps 片 as its unit, with dx 0.
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(2)}), QStringLiteral("98"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT dx FROM ckmx WHERE ypbh = ?"), {code(2)}).toInt(), 0);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypdw FROM ckmx WHERE ypbh = ?"), {code(2)}).toString(),
                 QStringLiteral("片"));

        // A second screen, then Yes: one header over both.
        w.line(1, code(1), QStringLiteral("1"));
        // 34.00 already posted and 1 × 2.50 on the new screen.
        QCOMPARE(w.text(8)->text(), QStringLiteral("36.50"));
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        QCOMPARE(rec.shown[1].icon, MsgIcon::None);
        QVERIFY(!w.command(1)->isEnabled());
        QVERIFY(w.command(4)->isEnabled());
        // value(0) gives an empty map when there is no header, so a missing row fails the checks
        // below and does not crash the test.
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM ckzb")).value(0);
        QCOMPARE(h["dh"].toString(), QStringLiteral("ck0000000001"));
        QCOMPARE(h["ckrq"].toString(), QStringLiteral("2026-03-05"));
        QCOMPARE(h["dcyk"].toString(), QStringLiteral("西药库"));
        QCOMPARE(h["dryh"].toString(), QStringLiteral("儿科"));
        QCOMPARE(h["qlr"].toString(), QStringLiteral("张三"));
        QCOMPARE(h["bgy"].toString(), QStringLiteral("李四"));
        QCOMPARE(h["lry"].toString(), QStringLiteral("管理员"));
        QCOMPARE(dec(h["gjje"]).toString(), QStringLiteral("28")); // 4 × 2 + 20 × 0.9 + 1 × 2
        QCOMPARE(dec(h["xjje"]).toString(), QStringLiteral("36.5"));
        // Both screens count: 10 - 4 - 1 = 5 盒, worth 5 × 2.00 = 10 at purchase price. Batch A
        // held exactly those 5 and ends at zero.
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(1)}), QStringLiteral("5"));
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT kcje FROM ypb WHERE ypbh = ?"), {code(1)}), QStringLiteral("10"));
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT ypsl FROM yphb WHERE ypph = 'A'")), QStringLiteral("0"));
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT ypsl FROM yphb WHERE ypph = 'S'")), QStringLiteral("0"));
        // One jxc row for each of the three posted lines, two from the first screen and one from
        // the second.
        QCOMPARE(count(fx.db(), "jxc"), 3);

        // Printing, twice.
        rec.clear();
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Needed for the page texts read below; the request list alone would not show that the
        // goods and the department reach the paper.
        reports.buildDocuments = true;
        QTest::mouseClick(w.command(4), Qt::LeftButton);
        QTest::mouseClick(w.command(4), Qt::LeftButton);
        // Put back before the first check, because a failing QCOMPARE returns from the test at
        // once and cleanup does not reset the layout folder.
        ReportService::setLayoutFolder(QString());
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("ck"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("ckzb"));
        QCOMPARE(reports.requests[0].globals.value(QStringLiteral("tbdh")).toString(), QStringLiteral("ck0000000001"));
        QStringList printed;
        for (const auto& page : reports.documents.first().pages)
            printed << page.texts();
        QVERIFY2(printed.contains(QStringLiteral("ck0000000001")), qPrintable(printed.join(u'|')));
        QVERIFY(printed.contains(QStringLiteral("纱布")));
        QVERIFY(printed.contains(QStringLiteral("儿科")));
        // Printing leaves the number in tbdh and a filter on ckzb. The filter lasts until the
        // window closes, which the reject at the end of this test confirms.
        QCOMPARE(exchange().text(QStringLiteral("tbdh")), QStringLiteral("ck0000000001"));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ckzb")));

        // Row 1 filled again enables the save, which the number's header refuses.
        rec.clear();
        w.typeCode(1, code(1));
        QVERIFY(w.command(1)->isEnabled());
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kDuplicate});
        // Still the three lines of the finished allocation: the duplicate number is refused before
        // anything is posted, and the question about completion is not asked.
        QCOMPARE(count(fx.db(), "ckmx"), 3);
        w.w.reject();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckzb")));
        QVERIFY(script.verify());
    }

    // A small unit whose prices do not divide out in four places: the totals the
    // window shows before the save are those the header stores and the window
    // shows afterwards.
    void smallUnitTotalsAreThoseStored()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        // Factor 7 is chosen because neither 15 nor 12 divides by it evenly, which makes the
        // rounding of the unit price visible in the total.
        addGoods(fx.db(), {code(5), QStringLiteral("敷贴"), QStringLiteral("卫材"), QStringLiteral("FT"), 100, 12, 12, 15, 7,
                           QStringLiteral("片")});
        // 100 stock units are 700 片, so the 333 typed below stay within the batch and no shortage
        // warning mixes with the save's messages.
        addBatch(fx.db(), code(5), QStringLiteral("F"), 100, QStringLiteral("FT"), Clock::today().addDays(90));
        RecordingMessages rec;
        CkckWindow w;
        w.header();
        w.typeCode(1, code(5));
        w.switchUnit(1, QStringLiteral("片"));
        w.quantity(1, QStringLiteral("333"));
        // 333 片 at 15 / 7 and 12 / 7, as the line keeps the prices: 2.1429 and 1.7143.
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("713.59"));
        QCOMPARE(w.text(8)->text(), QStringLiteral("713.59"));
        QCOMPARE(w.text(141)->text(), QStringLiteral("570.86"));
        const QString sale = w.text(8)->text();
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT gjje, xjje FROM ckzb")).value(0);
        // The header stores the amount to four places, while the window shows the same figure to
        // two. Rounding the stored value to 713.59 would break agreement with the jxc row.
        QCOMPARE(dec(h["xjje"]).toString(), QStringLiteral("713.5857"));
        QCOMPARE(dec(h["gjje"]).toString(), QStringLiteral("570.8619"));
        QCOMPARE(w.text(8)->text(), sale);
        QCOMPARE(stored(fx.db(), QStringLiteral("SELECT 调拨金额 FROM jxc")), QStringLiteral("713.5857"));
    }

    // In the first four cases a filled first row is combined with one empty header combo, so the
    // message can come only from that combo.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<QString>("empty"); // the header combo left empty
        QTest::addColumn<QStringList>("rows"); // "row goods quantity", or "clear row"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning"); // exclamation icon
        QTest::addColumn<QString>("title");
        const QStringList one {"1 1 1"};
        QTest::newRow("requester") << "Combo1" << one << "请领人不能为空" << false << "警告";
        QTest::newRow("store") << "Combo4" << one << "出库不能为空" << false << "警告";
        QTest::newRow("keeper") << "Combo2" << one << "保管员不能为空" << false << "警告";
        QTest::newRow("department") << "Combo3" << one << "领货部门不能为空" << false << "警告";
        // Row 2 has to be filled before row 1 is cleared, as a code is not accepted below an empty
        // row. A filled second row does not make up for an empty first one.
        QTest::newRow("row 1 empty") << "" << QStringList {"1 1 1", "2 3 1", "clear 1"}
                                     << "你还没录入商品或数量，不能进行出库操作！" << true << "警告";
        QTest::newRow("row 1 without quantity") << "" << QStringList {"1 1 0"} << "你还没录入商品或数量，不能进行出库操作！"
                                                << true << "警告";
        // From row 2 on, the message names the goods whose quantity is missing; goods 3 is 棉签.
        QTest::newRow("row 2 without quantity") << "" << QStringList {"1 1 1", "2 3 0"} << "你还没录入+棉签+数量！" << true
                                                << "警告";
        QTest::newRow("beyond stock") << "" << QStringList {"1 3 6"} << "棉签库存数量不足请修改否则不能出库！" << false
                                      << "提示";
        // 6 + 5 = 11 against a stock of 10. Each row alone would pass, so the check has to add up
        // the rows that hold the same goods.
        QTest::newRow("two rows together") << "" << QStringList {"1 1 6", "2 1 5"} << "阿莫西林库存数量不足请修改否则不能出库！"
                                           << false << "提示";
    }
    void saveChecksInOrder()
    {
        QFETCH(QString, empty);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        QFETCH(QString, title);
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        w.header();
        if (!empty.isEmpty())
            child<CodeCombo>(&w.w, empty)->setEditText(QString());
        for (const QString& r : rows) {
            const QStringList f = r.split(u' ');
            if (f[0] == QLatin1String("clear"))
                w.typeCode(f[1].toInt(), QString());
            else
                w.line(f[0].toInt(), code(f[1].toInt()), f[2]);
        }
        // Taken after the rows are typed and just before the click, so the comparison covers the
        // refused save alone.
        const QStringList before = dump(fx.db(), tables());
        // Typing can already have raised a batch warning, for example 6 盒 against the 5 in batch
        // A. Only what the save says is to be compared.
        rec.clear();
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].icon, warning ? MsgIcon::Exclamation : MsgIcon::None);
        QCOMPARE(rec.shown[0].title, title);
        QCOMPARE(dump(fx.db(), tables()), before);
        // A refused save keeps the entered rows. The three-entry case has cleared row 1 itself, so
        // row 2 is looked at there.
        QVERIFY(!w.row(rows.size() > 2 ? 2 : 1).isFree());
    }

    void codesAreEnteredInOrder()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        // A single digit is enough: the order is checked while typing, before any look-up, and the
        // digit is taken out again.
        testsupport::typeText(w.box(3, "code"), QStringLiteral("6"));
        QCOMPARE(rec.texts(), QStringList {kRowAbove});
        QVERIFY(w.box(3, "code")->text().isEmpty());
        // Only the row directly above counts.
        w.typeCode(1, code(1));
        w.typeCode(2, code(3));
        // Leaves row 1 empty with row 2 still filled. Row 3 then accepts a code, so gaps further
        // up do not block entry.
        w.typeCode(1, QString());
        rec.clear();
        w.typeCode(3, code(1));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.row(3).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
    }

    void lookUpKeepsOrResetsTheRow()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        // hasFocus is true only inside an active window, so the focus check below would fail
        // without this.
        activate(&w.w);
        // An unknown code leaves nothing behind and keeps the focus.
        w.typeCode(1, QStringLiteral("9999"));
        QCOMPARE(rec.texts(), QStringList {kNotInStock});
        QVERIFY(w.row(1).isFree());
        QVERIFY(w.box(1, "code")->hasFocus());

        // The same goods again keep the small unit, its prices and quantity; the batch is chosen again.
        rec.clear();
        w.typeCode(1, code(2));
        w.switchUnit(1, QStringLiteral("片"));
        w.quantity(1, QStringLiteral("15"));
        // Renaming the batch between two look-ups tells a batch that is read again from one that
        // is merely kept; the row must then show S2.
        fx.db().exec(QStringLiteral("UPDATE yphb SET ypph = 'S2' WHERE ypph = 'S'"));
        w.typeCode(1, code(2));
        QVERIFY(!w.unitCombo(1)->isEnabled());
        QCOMPARE(w.box(1, "sale")->text(), QStringLiteral("1.20"));
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("18.00"));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("S2"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("18.00"));

        // Other goods: back to their stock unit, nothing issued yet.
        w.typeCode(1, code(1));
        QVERIFY(w.unitCombo(1)->isEnabled());
        QCOMPARE(w.unitCombo(1)->currentIndex(), -1);
        QCOMPARE(w.row(1).text(QStringLiteral("unit")), QStringLiteral("盒"));
        QCOMPARE(w.box(1, "sale")->text(), QStringLiteral("2.50"));
        // The earlier 15 was counted in 片 of other goods, so it is not carried over to the new
        // stock unit.
        QCOMPARE(w.box(1, "quantity")->text(), QStringLiteral("0.00"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("A"));

        // An unknown code over a filled row, or a code emptied by hand, empties it as a whole.
        w.quantity(1, QStringLiteral("2"));
        w.typeCode(1, QStringLiteral("9999"));
        QVERIFY(w.row(1).text(QStringLiteral("name")).isEmpty());
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        w.line(1, code(1), QStringLiteral("2"));
        w.typeCode(1, QString());
        QVERIFY(w.row(1).text(QStringLiteral("name")).isEmpty());
        QVERIFY(w.row(1).number(QStringLiteral("sale")).isZero());
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        // One message for the whole section: the unknown code reports, while emptying the code by
        // hand clears the row silently.
        QCOMPARE(rec.texts(), QStringList {kNotInStock});
        // A quantity typed into an empty row makes no amount.
        w.quantity(1, QStringLiteral("3"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
    }

    void quantityWarnsOfTheBatchStock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("unit"); // "" for the stock unit
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message"); // "" for none
        QTest::addColumn<QString>("amount");
        // 3 × 2.50 with 5 in the batch. The following case types 30 and still gets its amount of
        // 75.00, since the shortage only warns and does not refuse the quantity.
        QTest::newRow("within") << 1 << 1 << "" << "3" << "" << "7.50";
        QTest::newRow("beyond, the amount follows") << 1 << 1 << "" << "30"
                                                    << kShort + QStringLiteral("         5盒") + kNextGoods << "75.00";
        QTest::newRow("small unit, all the batch") << 1 << 2 << "片" << "20" << "" << "24.00";
        // Rows 8 and 9 sit on either side of the change in wording, so these two cases pin the
        // boundary.
        QTest::newRow("small unit beyond, rows 1-8") << 8 << 2 << "片" << "25"
                                                     << kShort + QStringLiteral("        20片") + kNextDrug << "30.00";
        QTest::newRow("small unit beyond, rows 9-15") << 9 << 2 << "支" << "25"
                                                      << kShort + QStringLiteral("        20支") + kNextGoods << "30.00";
        // Goods 4 have no batch to compare with, so there is no warning, and 7 × 4.00 make 28.00.
        QTest::newRow("no batch row") << 1 << 4 << "" << "7" << "" << "28.00";
    }
    void quantityWarnsOfTheBatchStock()
    {
        QFETCH(int, row);
        QFETCH(int, goods);
        QFETCH(QString, unit);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(QString, amount);
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        // Rows must be filled from the top, so the ones above the tested row get goods 3 without a
        // quantity, which raises no message.
        for (int r = 1; r < row; ++r)
            w.typeCode(r, code(3));
        w.typeCode(row, code(goods));
        if (!unit.isEmpty())
            w.switchUnit(row, unit);
        w.quantity(row, quantity);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        QCOMPARE(w.box(row, "amount")->text(), amount);
    }

    void anOverdrawnBatchWarnsAtEveryQuantity()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        fx.db().exec(QStringLiteral("UPDATE yphb SET ypsl = -2 WHERE ypph = 'A'"));
        RecordingMessages rec;
        CkckWindow w;
        w.typeCode(1, code(1));
        // Zero is still more than -2, so even an issue of nothing warns, and the remainder is
        // shown with its sign.
        w.quantity(1, QStringLiteral("0"));
        QVERIFY(!rec.shown.isEmpty());
        QCOMPARE(rec.lastText(), kShort + QStringLiteral("        -2盒") + kNextGoods);
    }

    void aSwitchNeedsGoodsWithAFactor_data()
    {
        QTest::addColumn<int>("goods"); // 0: an empty row
        QTest::addColumn<QString>("message");
        QTest::newRow("empty row") << 0 << "本行还没有录入商品，不能切换单位！";
        // Dividing the price by a factor of zero is impossible, so the switch is refused, the
        // combo returns to no choice and the price stays 1.50.
        QTest::newRow("factor 0") << 3 << "该商品的大小包装倍数为零，不能按小单位出库！";
    }
    void aSwitchNeedsGoodsWithAFactor()
    {
        QFETCH(int, goods);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        if (goods)
            w.typeCode(1, code(goods));
        w.switchUnit(1, QStringLiteral("片"));
        QCOMPARE(rec.texts(), QStringList {message});
        QVERIFY(w.unitCombo(1)->isEnabled());
        QCOMPARE(w.unitCombo(1)->currentIndex(), -1);
        if (goods)
            QCOMPARE(w.box(1, "sale")->text(), QStringLiteral("1.50"));
    }

    // A failure while a row switches its unit ends the program under the unit combo's words.
    void aFailedSwitchEndsTheProgram()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        w.typeCode(1, code(2));
        // The totals that follow the switch can no longer be read.
        fx.db().exec(QStringLiteral("DROP TABLE ckmx"));
        w.switchUnit(1, QStringLiteral("片"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("发现操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The failure asks the program to end exactly once, selects OnQuit2 as the shutdown
        // handler and closes the window, unlike a failed save, which keeps the rows on the screen.
        QCOMPARE(fx.endRequests(), 1);
        QVERIFY(appState().shutdownHandler == ShutdownHandler::OnQuit2);
        QVERIFY(!w.w.isVisible());
    }

    // A goods item without a stock unit: no stock-unit test, so no warning however much is typed.
    void goodsWithoutAUnitGetNoBatchWarning()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        fx.db().exec(QStringLiteral("UPDATE ypb SET ypdw = '' WHERE ypbh = ?"), {code(1)});
        RecordingMessages rec;
        CkckWindow w;
        w.typeCode(1, code(1));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("A"));
        // 30 is far above the 5 in batch A, so only the empty unit can explain why nothing is
        // said.
        w.quantity(1, QStringLiteral("30"));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("75.00"));
    }

    void deletingARow()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        for (int r = 1; r <= 15; ++r)
            w.typeCode(r, code(1));
        // Choosing the stock unit itself leaves the price alone: 2 at 2.50 make the 5.00 checked
        // below. It still locks the combo, which the deletion has to undo.
        w.switchUnit(15, QStringLiteral("盒"));
        w.quantity(15, QStringLiteral("2"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("5.00"));
        QVERIFY(rec.shown.isEmpty());
        // Row 15 asks nothing; its unit combo is free again.
        QTest::mouseClick(w.command(18), Qt::LeftButton);
        QVERIFY(rec.shown.isEmpty());
        QVERIFY(w.row(15).isFree());
        QVERIFY(w.unitCombo(15)->isEnabled());
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        // The others remind; a row never filled is emptied all the same.
        QTest::mouseClick(w.command(2), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kDeleted});
        QVERIFY(w.row(1).isFree());
        // Deleting row 1 does not move the rows below it up; row 2 keeps its goods.
        QVERIFY(!w.row(2).isFree());
    }

    void pickButtons()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        // Takes the place of the pick-list and counts its openings. With no action set it closes
        // without a pick, which is the declined case below.
        StandIns standIns({QStringLiteral("xyck")});
        RecordingMessages rec;
        CkckWindow w;
        activate(&w.w);
        // Row 2 with row 1 empty: no pick-list.
        QTest::mouseClick(w.row(2).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kPickRowAbove});
        QCOMPARE(standIns.opened(QStringLiteral("xyck")), 0);
        QVERIFY(w.row(2).isFree());
        QCOMPARE(w.w.focusWidget(), w.box(2, "quantity"));

        // A declined pick leaves the row as it was.
        w.line(1, code(1), QStringLiteral("3"));
        rec.clear();
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(standIns.opened(QStringLiteral("xyck")), 1);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(1));
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("7.50"));

        // A confirmed pick of other goods: their stock unit, nothing issued, their batch.
        standIns.act(QStringLiteral("xyck")) = [&] { pickGoods(fx.db(), code(3), catalogue::PickKind::Outgoing); };
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("棉签"));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("M"));
        // The earlier quantity of 3 does not pass to the new goods, so the amount starts again
        // from nothing.
        QCOMPARE(w.box(1, "amount")->text(), QStringLiteral("0.00"));
        QCOMPARE(w.text(7)->text(), QStringLiteral("0.00"));
        QCOMPARE(exchange().text(QStringLiteral("pzh")), QStringLiteral("国药准字H1"));
        QVERIFY(exchange().text(QStringLiteral("qy")).isEmpty());
        QVERIFY(rec.shown.isEmpty());
    }

    void failureHalfWayLeavesTheDatabaseAndTheScreen()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("1"));
        w.line(2, code(3), QStringLiteral("1"));
        const QStringList before = dump(fx.db(), tables());
        // Throws once the posting reports one line, while two rows are on the screen, so the save
        // breaks off with part of its work done and has something to take back.
        AllocationPosting::setLineHook([](int posted) {
            if (posted == 1)
                throw std::runtime_error("failed half-way");
        });
        rec.clear();
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        // Only the stop message appears. The question about completion comes after a successful
        // posting, so it is not reached here.
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(dump(fx.db(), tables()), before);
        QCOMPARE(w.row(2).text(QStringLiteral("name")), QStringLiteral("棉签"));
        // The hook would throw again on the next attempt, so it is lifted before checking that the
        // kept rows can be saved unchanged.
        AllocationPosting::setLineHook({});
        rec.clear();
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        QCOMPARE(count(fx.db(), "ckmx"), 2);
    }

    void aNumberUsedMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        CkckWindow w;
        QCOMPARE(w.text(2)->text(), QStringLiteral("ck0000000001"));
        // Another copy posted lines under it since the window opened.
        fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}, {QStringLiteral("ypbh"), code(9)}});
        w.header();
        w.line(1, code(1), QStringLiteral("1"));
        // Replies are used in the order the messages come: first the notice of the new number,
        // then the question, answered with No.
        rec.reply(MsgAnswer::Ok);
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("出库单号ck0000000001已被其他用户使用，本单改用ck0000000002"), kComplete}));
        QCOMPARE(w.text(2)->text(), QStringLiteral("ck0000000002"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM ckmx WHERE dh = 'ck0000000002'")).toInt(), 1);
    }

    // An incomplete allocation belongs to its live window; once that closes, the next window resumes it.
    void anOpenNumberBelongsToItsWindow()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        RecordingMessages rec;
        // Held by pointer so that this window can be destroyed within the test while the later
        // windows are still to be opened.
        auto first = std::make_unique<CkckWindow>();
        first->header();
        first->line(1, code(1), QStringLiteral("2"));
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(first->command(1), Qt::LeftButton);
        QCOMPARE(count(fx.db(), "ckmx"), 1);
        {
            CkckWindow second;
            // The first window is still alive, so its open number is passed over even though its
            // posted line has no header.
            QCOMPARE(second.text(2)->text(), QStringLiteral("ck0000000002"));
        }
        first->w.reject();
        first.reset();
        CkckWindow third;
        // With its window gone, the open number is offered again in place of a new one.
        QCOMPARE(third.text(2)->text(), QStringLiteral("ck0000000001"));
        QCOMPARE(third.text(7)->text(), QStringLiteral("0.00"));
        // The totals are read back from the posted line, 2 × 2.50 and 2 × 2.00, while the screen
        // total is zero because the rows themselves do not return.
        QCOMPARE(third.text(8)->text(), QStringLiteral("5.00"));
        QCOMPARE(third.text(141)->text(), QStringLiteral("4.00"));
    }

    void closingLiftsTheFilters()
    {
        ProgramFolderFixture fx;
        allocationCatalogue(fx.db());
        CkckWindow w;
        // Sets the filters directly and not through the window, which shows that closing lifts
        // filters on these four tables whoever set them.
        for (const char* t : {"ckzb", "ckmx", "ypb", "yphb"})
            SharedFilters::instance().set(QString::fromLatin1(t), Predicate::exact(QStringLiteral("dh"), QStringLiteral("x")));
        QTest::mouseClick(w.command(34), Qt::LeftButton);
        QVERIFY(!w.w.isVisible());
        for (const char* t : {"ckzb", "ckmx", "ypb", "yphb"})
            QVERIFY2(!SharedFilters::instance().has(QString::fromLatin1(t)), t);
    }
};

// The .moc include that follows has to stay: the Q_OBJECT class is declared in this source file,
// so its generated meta-object code must be compiled along with it or linking fails.
CLGL_TEST(CkckTest)
#include "CkckTest.moc"
