#include "support/CgrkDriver.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QLabel>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <stdexcept>

using namespace docsupport;
using receipts::ReceiptPosting;

namespace {
// Comes after the delete button, and also after goods of a wrong category reach a row through the
// pinyin box or the grid. The pick button refuses with kOther alone, because there the row is left
// untouched.
const QString kDeleted = QStringLiteral("删除后本行要求不为空,如有增加药品请重新选择否则要将最后一行药品删除并录在本行!");
const QString kOther = QStringLiteral("只能录入同类别药品，你已改变药品类别");
// Asked once the lines are already posted. No leaves them under the open number and empties the
// screen for more; Yes goes on to complete the receipt.
const QString kComplete = QStringLiteral("如本批进货全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!");
const QString kDone = QStringLiteral("本次进货录入成功!");

// A table name cannot be bound as a parameter, so it is placed in the text, quoted. The name goes
// through fromUtf8 because some tables have Chinese names.
int count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}
// Reads a sum as a decimal and prints it without padding, so expected values are written 299.5 or
// 243, while the window's boxes show 243.00.
QString money(Database& db, const QString& sql, const QVariantList& binds = {})
{
    return dec(db.scalar(sql, binds)).toString();
}
QTableView* grid(CgrkWindow& w)
{
    return child<QTableView>(&w.w, QStringLiteral("grdYpb"));
}
// Emits the view's signal directly instead of sending mouse events. The row counts within the
// model as it is filtered at that moment, so row 0 is code(1) in the full list but code(2) once
// the box holds DH.
void doubleClick(CgrkWindow& w, int gridRow)
{
    QTableView* g = grid(w);
    Q_EMIT g->doubleClicked(g->model()->index(gridRow, 1));
}
}

// QTest runs each private slot as a test, with init before and cleanup after it; a slot ending in
// _data supplies the rows for the slot of the same name.
class CgrkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Leftovers in these process-wide objects would change later results: a remaining filter
    // shortens the goods grid, and a remaining exchange value could land in a row.
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // Default dates are worked out from today, so the fixed day makes them exact: produced on
        // 5 March 2026, expiring 730 days later.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // Runs even when a check has failed. A failed QCOMPARE returns from the test at once, so a
    // reset written at the end of a test body could be skipped, and a hook left behind would throw
    // in later saves.
    void cleanup()
    {
        Clock::setFixed({});
        ReceiptPosting::setLineHook({});
    }

    void opensEmpty()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        // The next number follows the highest one stored: with 41 in the header table the window
        // must open with 42.
        fx.db().insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000041")}});
        exchange().declare({"bh"});
        // Planted before the window opens, to show that opening empties a variable left by an
        // earlier window.
        exchange().setText(QStringLiteral("bh"), QStringLiteral("left over"));
        CgrkWindow w;
        QCOMPARE(w.w.objectName(), QStringLiteral("cgrk"));
        QCOMPARE(w.w.windowTitle(), QStringLiteral("进货入库"));
        QCOMPARE(w.text(2)->text(), QStringLiteral("rk0000000042"));
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        for (const char* v : {"mc", "gg", "dw", "hl", "lb", "ph", "bm", "ccs", "pzh", "jj", "xj", "sj"})
            QVERIFY2(exchange().declared(QString::fromLatin1(v)), v);
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2028, 3, 4)); // 730 days, across a leap day
        QCOMPARE(w.row(15).date(QStringLiteral("produced")), QDate(2026, 3, 5));
        // Box numbers follow no pattern across the rows, so a few are pinned by name: the sale box
        // is Text7 in row 5 but Text170 in row 15.
        QCOMPARE(w.text(145)->objectName(), w.box(1, "expiry")->objectName());
        QCOMPARE(w.box(15, "sale")->objectName(), QStringLiteral("Text170"));
        QCOMPARE(w.box(5, "sale")->objectName(), QStringLiteral("Text7"));
        QCOMPARE(w.row(15).button(QStringLiteral("delete"))->objectName(), QStringLiteral("Command35"));
        // Saving is possible from the start, printing not until a receipt has been completed.
        QVERIFY(w.command(1)->isEnabled());
        QVERIFY(!w.command(2)->isEnabled());
        QCOMPARE(w.text(129)->text(), QStringLiteral("0.00"));
        QCOMPARE(w.text(248)->text(), QStringLiteral("0.00"));
        QVERIFY(w.box(1, "expiry")->isHidden());
        QCOMPARE(grid(w)->model()->rowCount(), 4);
        for (int r = 0; r < 4; ++r) // quantities with two places, as the goods windows show them
            QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(grid(w)->model()->index(r, 3).data().toString()).hasMatch(),
                     qPrintable(grid(w)->model()->index(r, 3).data().toString()));
    }

    void typedCodes()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        RecordingMessages rec;
        CgrkWindow w;
        // The spaces are ignored for the lookup but stay in the box exactly as typed, which the
        // last check on this row shows.
        w.typeCode(1, QStringLiteral("  ") + code(1) + QStringLiteral(" "));
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(w.row(1).text(QStringLiteral("price")), QStringLiteral("5.50"));
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("6"));
        QCOMPARE(w.row(1).text(QStringLiteral("maker")), QStringLiteral("澄岭药厂"));
        QCOMPARE(w.row(1).text(QStringLiteral("code")), QStringLiteral("  ") + code(1) + QStringLiteral(" "));
        // A goods item the pinyin filter hides is still found by its code.
        SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("yppy"), QStringLiteral("DH")));
        w.typeCode(15, code(3));
        QCOMPARE(w.row(15).text(QStringLiteral("name")), QStringLiteral("丁香"));
        // Neither the padded code nor the filtered goods may raise the unknown-goods message.
        QVERIFY(rec.shown.isEmpty());
        // The first digits of a code find nothing; the row keeps the code and nothing else.
        w.quantity(2, QStringLiteral("4"));
        w.typeCode(2, code(2).left(12));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("数据库中没有该品，您录入可能是新货，请先录入")});
        QCOMPARE(rec.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(standIns.opened(QStringLiteral("xyp")), 1);
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(2).left(12));
        QVERIFY(w.row(2).text(QStringLiteral("name")).isEmpty());
        QVERIFY(w.row(2).number(QStringLiteral("quantity")).isZero());
    }

    // Emptying the code box by hand clears the goods and takes the row's 6.00 out of the total,
    // with no message. The expiry returns to the 730-day default, unlike after the delete button.
    void clearedCodeEmptiesTheRow()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("6.00"));
        w.typeCode(1, QString());
        QVERIFY(w.row(1).text(QStringLiteral("name")).isEmpty());
        QVERIFY(w.row(1).text(QStringLiteral("alias")).isEmpty());
        QVERIFY(w.row(1).number(QStringLiteral("amount")).isZero());
        QCOMPARE(w.text(129)->text(), QStringLiteral("0.00"));
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2028, 3, 4));
        QVERIFY(rec.shown.isEmpty());
    }

    void quantityAndPrice()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        w.typeCode(1, code(1));
        // With no markup chosen the sale price cannot be worked out, so the price edit is refused
        // and the price goes to 0.
        w.price(1, QStringLiteral("8"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("请先选择加成率")});
        QCOMPARE(w.row(1).number(QStringLiteral("price")).toString(), QStringLiteral("0"));
        rec.clear();
        // Price 8 at markup 1.25 gives a sale price of 10. With quantity 3 the sale amount is 3 ×
        // 10 = 30 and the purchase amount 3 × 8 = 24.
        choose(&w.w, "Combo19", QStringLiteral("1.25"));
        w.price(1, QStringLiteral("8"));
        w.quantity(1, QStringLiteral("3"));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("10"));
        QCOMPARE(w.row(1).number(QStringLiteral("saleAmount")).toString(), QStringLiteral("30"));
        QCOMPARE(w.row(1).text(QStringLiteral("amount")), QStringLiteral("24.00"));
        QCOMPARE(child<QLabel>(&w.w, QStringLiteral("Label6"))->text(), QStringLiteral(".进价"));
        // Another factor changes nothing until the next price edit.
        choose(&w.w, "Combo19", QStringLiteral("1.15"));
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("10"));
        // One change that makes the quantity negative.
        w.box(1, "quantity")->setCursorPosition(0);
        // With the cursor in front of the 3, a single keystroke turns it into -3. Typing -3 from
        // an empty box would pass through a lone minus sign first and test something else.
        testsupport::typeText(w.box(1, "quantity"), QStringLiteral("-"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("这边不录负数，如要退货请到进货退货窗口")});
        QCOMPARE(w.row(1).number(QStringLiteral("quantity")).toString(), QStringLiteral("0"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("24.00"));
        // The quantity box takes two decimals and no more than seven digits.
        w.quantity(1, QStringLiteral("1.333"));
        QCOMPARE(w.box(1, "quantity")->text(), QStringLiteral("1.33"));
        // The third decimal is not taken, so the total is 1.33 × 8 = 10.64.
        QCOMPARE(w.text(129)->text(), QStringLiteral("10.64"));
    }

    void deleteLeavesAGap()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        // Row r gets quantity r at price 2, so the total is 2 × (1 + 2 + 3 + 4 + 5) = 30. Removing
        // row 3 takes off 6 and leaves 24.
        for (int r = 1; r <= 5; ++r)
            w.line(r, code(1 + (r - 1) % 3), QString::number(r), QStringLiteral("2"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("30.00"));
        QTest::mouseClick(w.row(3).button(QStringLiteral("delete")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kDeleted});
        QVERIFY(w.row(3).isFree());
        // Later rows do not move up to close the gap; the message asks the user to fill it.
        QVERIFY(!w.row(4).isFree());
        // The delete button sets the expiry to today, not to the 730-day default a new row has.
        QCOMPARE(w.row(3).date(QStringLiteral("expiry")), QDate(2026, 3, 5));
        QCOMPARE(w.text(129)->text(), QStringLiteral("24.00"));
        // Text129 is the total of this screen and Text120 that of the whole receipt, posted lines
        // included. Nothing is posted yet, so they agree.
        QCOMPARE(w.text(120)->text(), QStringLiteral("24.00"));
        // The gap is the next row to be filled, ahead of the empty rows after row 5.
        QCOMPARE(w.w.rows().firstFree()->number(), 3);
    }

    // The stage is the position of a check in the save's sequence. Moving a check in the window
    // means renumbering here, since both the setup and the filter check compare against the stage.
    void saveChecksInOrder_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("payment over total") << 0 << "付款额超过进货额，录错，请重录" << "提示";
        QTest::newRow("no supplier name") << 1 << "请选择供应商" << "提示";
        QTest::newRow("no buyer") << 2 << "采购员不能为空！请从下拉框选择" << "警告";
        QTest::newRow("no keeper") << 3 << "保管员不能为空！请从下拉框选择" << "警告";
        QTest::newRow("row 1 empty") << 4 << "你还没录入商品或数量，不能进行入库操作！" << "警告";
        QTest::newRow("row without quantity") << 5 << "你还没录入+丁香+数量！" << "警告";
        QTest::newRow("no markup") << 6 << "请先选择加成率" << "提示";
        QTest::newRow("no category") << 7 << "请先选择药品种类" << "提示";
        QTest::newRow("unknown code") << 8 << "第2行的商品编号999在商品库中没有，不能入库！" << "警告";
    }
    // Stages 0 to 2 leave later conditions unmet as well: at stage 0 the buyer and keeper are
    // missing too. Seeing just one message therefore proves the order of the checks and not merely
    // that each exists.
    void saveChecksInOrder()
    {
        QFETCH(int, stage);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        // Takes the messages raised while the screen is being filled, such as the one for the
        // unknown code 999, so that the recorder made later holds the save's message alone.
        RecordingMessages setup;
        CgrkWindow w;
        if (stage != 6)
            choose(&w.w, "Combo19", QStringLiteral("1.15"));
        if (stage != 4)
            w.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        if (stage == 5) {
            // Goods far down with empty rows between: the check must look past the gap and name
            // the goods it finds without a quantity.
            w.typeCode(9, code(3));
        }
        if (stage == 6)
            w.quantity(1, QStringLiteral("2"));
        if (stage == 8) {
            w.typeCode(2, QStringLiteral("999"));
            w.quantity(2, QStringLiteral("1"));
        }
        if (stage != 7)
            choose(&w.w, "Combo20", QStringLiteral("西药"));
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        if (stage != 1)
            choose(&w.w, "Combo21", QStringLiteral("000001"));
        if (stage > 2)
            choose(&w.w, "Combo2", QStringLiteral("张三"));
        if (stage > 3)
            choose(&w.w, "Combo3", QStringLiteral("李四"));
        // The total is 2 × 3 = 6.00, so 6.01 is the smallest payment that goes over it.
        if (stage == 0)
            retype(w.text(248), QStringLiteral("6.01"));
        // Set just before the click so that the end of the test can tell whether the save lifted
        // it.
        SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("yppy"), QStringLiteral("DH")));
        const QStringList before = dump(fx.db());
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown.first().title, title);
        QCOMPARE(rec.shown.first().icon, title == QStringLiteral("警告") ? MsgIcon::Exclamation : MsgIcon::None);
        // The whole database is compared, so a refused save may not leave a trace in any table.
        QCOMPARE(dump(fx.db()), before);
        // Past the first three checks the pinyin filter is lifted, refused or not.
        QCOMPARE(SharedFilters::instance().has(QStringLiteral("ypb")), stage < 2);
        QVERIFY(w.command(1)->isEnabled());
    }

    void wholeReceiptOverTwoScreens()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        StandIns standIns;
        standIns.act(QStringLiteral("xy")) = [&] { pickGoods(fx.db(), code(3)); };
        // Plays the new-goods window: it adds the goods, picks them, and hands over a batch number
        // and an expiry date, which the row must take up along with the goods.
        standIns.act(QStringLiteral("xyp")) = [&] {
            const qint64 r = addGoods(fx.db(), {code(5), QStringLiteral("新品"), QStringLiteral("西药"), QStringLiteral("XP"), 0, 0, 4, 5});
            Q_UNUSED(r);
            pickGoods(fx.db(), code(5));
            exchange().setText(QStringLiteral("ph"), QStringLiteral("P1"));
            exchange().setDate(QStringLiteral("sj"), QDate(2027, 1, 1));
        };
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        QCOMPARE(w.text(187)->text(), QStringLiteral("西药"));
        QCOMPARE(w.text(249)->text(), QStringLiteral("甲供商"));
        QCOMPARE(w.text(250)->text(), QStringLiteral("100.00"));
        // Row 1 by typed code, row 2 by the pinyin box, row 3 by the grid, row 4 by its pick button.
        w.line(1, code(1), QStringLiteral("30"), QStringLiteral("6"));
        auto* pinyin = w.text(6);
        testsupport::typeText(pinyin, QStringLiteral("D"));
        // D matches three of the four goods; DH leaves just code(2). The grid narrows at each
        // keystroke, while the row is filled when the box loses focus.
        QCOMPARE(grid(w)->model()->rowCount(), 3);
        testsupport::typeText(pinyin, QStringLiteral("H"));
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        leave(pinyin);
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(2));
        QCOMPARE(w.row(2).text(QStringLiteral("price")), QStringLiteral("3.00"));
        w.quantity(2, QStringLiteral("5"));
        // The DH filter still holds, so grid row 0 is code(2) again, and the same goods may stand
        // in two rows.
        doubleClick(w, 0);
        QCOMPARE(w.row(3).text(QStringLiteral("code")), code(2));
        // The spinner shows the number of the row just filled.
        QCOMPARE(child<QSpinBox>(&w.w, QStringLiteral("Spinner1"))->value(), 3);
        w.quantity(3, QStringLiteral("1"));
        QTest::mouseClick(w.row(4).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(standIns.opened(QStringLiteral("xy")), 1);
        QCOMPARE(w.row(4).text(QStringLiteral("name")), QStringLiteral("丁香"));
        w.quantity(4, QStringLiteral("2"));
        w.price(4, QStringLiteral("2.5"));
        QVERIFY(rec.shown.isEmpty());
        // 30 × 6 + 5 × 3 + 1 × 3 + 2 × 2.5 = 203.
        QCOMPARE(w.text(129)->text(), QStringLiteral("203.00"));
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        QCOMPARE(rec.shown.first().icon, MsgIcon::Question);
        QCOMPARE(rec.shown.first().buttons, MsgButtons::YesNo);
        QCOMPARE(count(fx.db(), "yprk"), 4);
        // After No the four lines are stored but the receipt has no header yet.
        QCOMPARE(count(fx.db(), "jhzb"), 0);
        for (int r = 1; r <= 4; ++r)
            QVERIFY(w.row(r).isFree());
        QCOMPARE(w.text(129)->text(), QStringLiteral("0.00"));
        // The screen total starts again at 0 while the receipt total keeps the posted 203.
        QCOMPARE(w.text(120)->text(), QStringLiteral("203.00"));
        // Rows 2 and 3 hold the same goods, and both quantities must reach the stock: 5 + 1 = 6.
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(2)}), QStringLiteral("6"));

        // Second screen: the new-goods button.
        rec.clear();
        QTest::mouseClick(w.command(3), Qt::LeftButton);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(5));
        QCOMPARE(w.row(1).text(QStringLiteral("batch")), QStringLiteral("P1"));
        QCOMPARE(w.row(1).date(QStringLiteral("expiry")), QDate(2027, 1, 1));
        w.quantity(1, QStringLiteral("10"));
        w.price(1, QStringLiteral("4"));
        // The posted 203 plus 10 × 4 on this screen.
        QCOMPARE(w.text(120)->text(), QStringLiteral("243.00"));
        retype(w.text(248), QStringLiteral("43.5"));
        // No answer is queued, and the recorder then answers Yes, which completes the receipt over
        // both screens.
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        QVERIFY(!w.command(1)->isEnabled());
        QVERIFY(w.command(2)->isEnabled());
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM jhzb")).value(0);
        QCOMPARE(h["dh"].toString(), w.w.number());
        QCOMPARE(dec(h["jhje"]).toString(), QStringLiteral("243"));
        // 30 × 6 × 1.15 + 5 × 3 × 1.15 + 1 × 3 × 1.15 + 2 × 2.5 × 1.15 + 10 × 4 × 1.15
        QCOMPARE(dec(h["jhxe"]).toString(), QStringLiteral("279.45"));
        QCOMPARE(h["cgy"].toString(), QStringLiteral("张三"));
        QCOMPARE(h["bgy"].toString(), QStringLiteral("李四"));
        QCOMPARE(h["rkck"].toString(), QStringLiteral("中心库"));
        QCOMPARE(h["lry"].toString(), QStringLiteral("管理员"));
        // The old balance of 100 plus the receipt's 243 less the 43.5 paid gives 299.5. The entry
        // in the supplier's account holds just this receipt's unpaid part, 243 - 43.5 = 199.5.
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT 应付余额 FROM gys WHERE 供商编号 = '000001'")), QStringLiteral("299.5"));
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT 未付金额 FROM 供商往来")), QStringLiteral("199.5"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypph FROM yphb WHERE ypbh = ?"), {code(5)}).toString(), QStringLiteral("P1"));

        // Printing.
        rec.clear();
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Without built documents there would be a request to look at but no pages, and the
        // printed text could not be checked.
        reports.buildDocuments = true;
        QTest::mouseClick(w.command(2), Qt::LeftButton);
        // Put back before the first check that could fail and return, so that the folder setting
        // cannot reach later tests.
        ReportService::setLayoutFolder(QString());
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests.first().layout, QStringLiteral("rk"));
        QCOMPARE(reports.requests.first().table, QStringLiteral("jhzb"));
        QCOMPARE(reports.requests.first().globals.value(QStringLiteral("rkdh")).toString(), w.w.number());
        QCOMPARE(reports.documents.size(), 1);
        QStringList printed;
        for (const auto& page : reports.documents.first().pages)
            printed << page.texts();
        QVERIFY2(printed.join(QLatin1Char('|')).contains(w.w.number()), qPrintable(printed.join(QLatin1Char('|'))));
        QVERIFY(printed.join(QLatin1Char('|')).contains(QStringLiteral("丁香")));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。")});
        QCOMPARE(exchange().text(QStringLiteral("rkdh")), w.w.number());
        // The header filter set for printing stays while the window is open and is lifted when it
        // closes.
        QVERIFY(SharedFilters::instance().has(QStringLiteral("jhzb")));
        w.w.reject();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("jhzb")));
    }

    // Lines of one screen are posted all or none. The hook throws at the second of four lines, and
    // the database must then equal the copy taken before the click.
    void crashInTheSaveLeavesNothing()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        for (int r = 1; r <= 4; ++r)
            w.line(r, code(1 + (r - 1) % 3), QStringLiteral("2"), QStringLiteral("3"));
        const QStringList before = dump(fx.db());
        ReceiptPosting::setLineHook([](int posted) {
            if (posted == 2)
                throw std::runtime_error("injected");
        });
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        // The completion question is missing here: the failure comes while lines are being posted,
        // before it is asked.
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown.first().icon, MsgIcon::Stop);
        QCOMPARE(dump(fx.db()), before);
        // The rows stay filled after the failure, so the user can save again without retyping.
        QVERIFY(!w.row(4).isFree());
        // The hook must be gone before the second click, or that save would throw in the same
        // place.
        ReceiptPosting::setLineHook({});
        rec.clear();
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        // One stock movement for each of the four lines; a larger number would mean that the first
        // attempt had left some behind.
        QCOMPARE(count(fx.db(), "jxc"), 4);
    }

    void numberUsedMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        QCOMPARE(w.w.number(), QStringLiteral("rk0000000001"));
        // Another copy posts lines under the same number after this window opened.
        fx.db().insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")}, {QStringLiteral("ypbh"), code(2)}});
        w.header();
        w.line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        RecordingMessages rec;
        // Two answers are queued because two messages come: the notice that the number has moved,
        // then the completion question.
        rec.reply(MsgAnswer::No);
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("入库单号rk0000000001已被其他用户使用，本单改用rk0000000002"), kComplete}));
        QCOMPARE(w.text(2)->text(), QStringLiteral("rk0000000002"));
        // This window's line goes under the new number alone. The total of 2.00 likewise leaves
        // out the line the other copy stored under the old one.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM yprk WHERE dh = 'rk0000000002'")).toInt(), 1);
        QCOMPARE(w.text(120)->text(), QStringLiteral("2.00"));
    }

    void completionWithoutSupplierRow()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        // Deleted after being chosen, so the header checks still pass and the loss is found during
        // completion.
        fx.db().exec(QStringLiteral("DELETE FROM gys WHERE 供商编号 = '000001'"));
        RecordingMessages rec;
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, QString::fromUtf8(receipts::kSupplierGone)}));
        // Neither the header nor the account entry may be written when the balance cannot be
        // charged; they stand or fall together. The line posted before the question stays.
        QCOMPARE(count(fx.db(), "jhzb"), 0);
        QCOMPARE(count(fx.db(), "供商往来"), 0);
        QVERIFY(!w.command(2)->isEnabled());
        // Another supplier, and the receipt is completed from the empty screen.
        choose(&w.w, "Combo21", QStringLiteral("000002"));
        rec.clear();
        // The screen is empty now, yet the save is accepted because a completion has failed
        // before. It completes the stored line without posting it again, so yprk still holds one.
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        QCOMPARE(count(fx.db(), "yprk"), 1);
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT jhje FROM jhzb")), QStringLiteral("2"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT gys FROM jhzb")).toString(), QStringLiteral("乙供商"));
        // The second supplier starts at 7 and is charged 1 × 2, giving 9.
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT 应付余额 FROM gys WHERE 供商编号 = '000002'")), QStringLiteral("9"));
        QVERIFY(w.command(2)->isEnabled());
    }

    // The counterpart of the case above: a line is stored, but the user answered No and no
    // completion has failed, so an empty screen is refused.
    void emptyScreenStillRefusedBeforeAnyCompletion()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        rec.clear();
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("你还没录入商品或数量，不能进行入库操作！")});
        QCOMPARE(count(fx.db(), "jhzb"), 0);
    }

    void pickButtons()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        // Row 2 needs row 1 first; nothing is copied.
        QTest::mouseClick(w.row(2).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("上行未录入数据,请先录上行,本系统要求顺序录入,不能放空上行录下行!")});
        QCOMPARE(standIns.opened(QStringLiteral("xy")), 0);
        // Even when refused, the click ends in the quantity box of the row it belongs to.
        QCOMPARE(w.w.focusWidget(), w.box(2, "quantity"));
        // A declined pick leaves the row as it was.
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        rec.clear();
        standIns.act(QStringLiteral("xy")) = [] { declinePick(); };
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(w.row(1).text(QStringLiteral("amount")), QStringLiteral("6.00"));
        // Goods of another category: refused, the row keeps its goods.
        standIns.act(QStringLiteral("xy")) = [&] { pickGoods(fx.db(), code(4)); };
        // One message and no deletion: the category is checked before anything is copied into the
        // row.
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kOther});
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("6.00"));
        // A confirmed pick; leaving the button resets the variables but alias, maker and approval.
        rec.clear();
        standIns.act(QStringLiteral("xy")) = [&] { pickGoods(fx.db(), code(2)); };
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("大黄"));
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("3.6"));
        // The exchange is reset when the button loses focus, not by the click, so the test has to
        // leave the button explicitly.
        leave(w.row(1).button(QStringLiteral("pick")));
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        QVERIFY(exchange().number(QStringLiteral("jj")).isZero());
        QCOMPARE(exchange().text(QStringLiteral("ccs")), QStringLiteral("澄岭药厂"));
    }

    // A pick of goods of another category says so and leaves the row as it was,
    // goods, quantity, prices and totals, whether it held goods or not.
    void refusedPickLeavesTheRow_data()
    {
        // Row 2 can stand for the empty row because row 1 is filled in both cases; otherwise the
        // click would be refused for its order before the goods window opened.
        QTest::addColumn<int>("picked");
        QTest::newRow("a row holding goods") << 1;
        QTest::newRow("an empty row") << 2;
    }
    void refusedPickLeavesTheRow()
    {
        QFETCH(int, picked);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        CgrkWindow w;
        w.header();
        // 4 × 3.5 = 14.00, with a typed price that differs from the catalogue's 5.50, so a row
        // reloaded from the catalogue would show up.
        w.line(1, code(1), QStringLiteral("4"), QStringLiteral("3.5"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("14.00"));
        // Collects what one row shows, plus its two sale figures, so that the row before and after
        // the refusal can be compared as a whole.
        const auto held = [&](int n) {
            QStringList out;
            for (const char* k : {"code", "name", "spec", "unit", "quantity", "price", "amount", "alias", "maker", "approval"})
                out << w.box(n, k)->text();
            out << w.row(n).number(QStringLiteral("sale")).toString() << w.row(n).number(QStringLiteral("saleAmount")).toString();
            return out;
        };
        const QStringList before = held(picked);
        const QString docTotal = w.text(120)->text();
        RecordingMessages rec;
        standIns.act(QStringLiteral("xy")) = [&] { pickGoods(fx.db(), code(4)); }; // 中成药
        QTest::mouseClick(w.row(picked).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(standIns.opened(QStringLiteral("xy")), 1);
        QCOMPARE(rec.texts(), QStringList {kOther});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(held(picked), before);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(1));
        QCOMPARE(w.text(129)->text(), QStringLiteral("14.00"));
        QCOMPARE(w.text(120)->text(), docTotal);
        QCOMPARE(w.w.focusWidget(), w.box(picked, "quantity"));
    }

    void pinyinBox_data()
    {
        QTest::addColumn<int>("missing"); // 0 none, 1 store, 2 markup, 3 category
        QTest::addColumn<QString>("message");
        QTest::newRow("no store") << 1 << "请先选择入库药库";
        QTest::newRow("no markup") << 2 << "请先选择加成率";
        QTest::newRow("no category") << 3 << "请先选择药品种类";
    }
    // One of the three choices is left out at a time. The first letter typed is refused and
    // removed, and the grid must stay unfiltered at four goods.
    void pinyinBox()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        if (missing != 1)
            choose(&w.w, "Combo1", QStringLiteral("中心库"));
        if (missing != 2)
            choose(&w.w, "Combo19", QStringLiteral("1.15"));
        if (missing != 3)
            choose(&w.w, "Combo20", QStringLiteral("西药"));
        RecordingMessages rec;
        testsupport::typeText(w.text(6), QStringLiteral("D"));
        QCOMPARE(rec.texts(), QStringList {message});
        QVERIFY(w.text(6)->text().isEmpty());
        QCOMPARE(grid(w)->model()->rowCount(), 4);
    }

    void pinyinFillsAndRefuses()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        auto* pinyin = w.text(6);
        // Lower case matches the upper-case codes; leaving twice fills two rows.
        testsupport::typeText(pinyin, QStringLiteral("dx"));
        leave(pinyin);
        // The text and its filter stay after a row is filled, so leaving again takes the next free
        // row.
        leave(pinyin);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("丁香"));
        QCOMPARE(w.row(2).text(QStringLiteral("name")), QStringLiteral("丁香"));
        QVERIFY(rec.shown.isEmpty());
        // More than eight bytes: the grid narrows, no row is filled.
        retype(pinyin, QStringLiteral("DXXXXXXXX"));
        QCOMPARE(grid(w)->model()->rowCount(), 0);
        leave(pinyin);
        QVERIFY(w.row(3).isFree());
        // Goods of another category: both messages, the row ends empty.
        retype(pinyin, QStringLiteral("DG"));
        leave(pinyin);
        // Here the row is cleared as by the delete button, which is why the second message
        // follows.
        QCOMPARE(rec.texts(), (QStringList {kOther, kDeleted}));
        QVERIFY(w.row(3).isFree());
        // Nothing matches: the row stays empty, nothing said.
        rec.clear();
        // Dropped by hand so that the filter found further down can come just from typing ZZ.
        SharedFilters::instance().clear(QStringLiteral("ypb"));
        retype(pinyin, QStringLiteral("ZZ"));
        leave(pinyin);
        QVERIFY(w.row(3).isFree());
        QVERIFY(rec.shown.isEmpty());
        // The save lifts the filter, even when it refuses.
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        QCOMPARE(grid(w)->model()->rowCount(), 4);
    }

    // Deleting the typed letters widens the grid at each keystroke; the emptied box
    // lists every goods item at once, and leaving it fills nothing.
    void emptiedPinyinBoxListsEveryGoods()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        auto* pinyin = w.text(6);
        testsupport::typeText(pinyin, QStringLiteral("DX"));
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        // DX back to D shows three goods, and the empty box all four.
        QTest::keyClick(pinyin, Qt::Key_Backspace);
        QCOMPARE(grid(w)->model()->rowCount(), 3);
        QTest::keyClick(pinyin, Qt::Key_Backspace);
        QCOMPARE(grid(w)->model()->rowCount(), 4);
        leave(pinyin);
        QCOMPARE(grid(w)->model()->rowCount(), 4);
        // An empty box means no search; without this rule, leaving it would put the first goods of
        // the full list into the row.
        QVERIFY(w.row(1).isFree());
        QVERIFY(rec.shown.isEmpty());
    }

    void goodsGrid()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        RecordingMessages rec;
        CgrkWindow w;
        // Nothing is chosen yet, so this shows that the store is asked for before the markup.
        doubleClick(w, 0);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("请先选择入库药库")});
        choose(&w.w, "Combo1", QStringLiteral("中心库"));
        doubleClick(w, 0);
        QCOMPARE(rec.lastText(), QStringLiteral("请先选择加成率"));
        QVERIFY(w.row(1).isFree());
        choose(&w.w, "Combo19", QStringLiteral("1.15"));
        choose(&w.w, "Combo20", QStringLiteral("西药"));
        rec.clear();
        doubleClick(w, 0);
        doubleClick(w, 0);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(1));
        QCOMPARE(w.row(2).text(QStringLiteral("code")), code(1));
        QCOMPARE(w.row(2).text(QStringLiteral("price")), QStringLiteral("5.50"));
        QVERIFY(rec.shown.isEmpty());
        // Grid row 3 is the goods of the other category.
        doubleClick(w, 3);
        QCOMPARE(rec.texts(), (QStringList {kOther, kDeleted}));
        QVERIFY(w.row(3).isFree());
        // A category box holding only the beginning of the goods' category refuses too.
        w.text(187)->setText(QStringLiteral("西"));
        rec.clear();
        doubleClick(w, 1);
        QCOMPARE(rec.texts(), (QStringList {kOther, kDeleted}));
        // Spaces around the category do not count, but the rest must match in full.
        w.text(187)->setText(QStringLiteral(" 西药 "));
        rec.clear();
        doubleClick(w, 1);
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.row(3).text(QStringLiteral("code")), code(2));
    }

    void newGoodsButton()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        CgrkWindow w;
        w.typeCode(1, code(1));
        w.typeCode(2, code(2));
        RecordingMessages rec;
        // Opens a gap in row 1 while row 2 is filled, so the new goods must go to the first free
        // row and not after the last filled one.
        QTest::mouseClick(w.row(1).button(QStringLiteral("delete")), Qt::LeftButton);
        standIns.act(QStringLiteral("xyp")) = [&] { pickGoods(fx.db(), code(3)); };
        QTest::mouseClick(w.command(3), Qt::LeftButton);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(3));
        // Given up: nothing is copied, the row keeps its expiry.
        standIns.act(QStringLiteral("xyp")) = [] { declinePick(); };
        QTest::mouseClick(w.command(3), Qt::LeftButton);
        // Rows 1 and 2 are filled by now, so row 3 is the target, and it must stay free after the
        // window is given up.
        QVERIFY(w.row(3).isFree());
        QCOMPARE(w.row(3).date(QStringLiteral("expiry")), QDate(2028, 3, 4));
        QCOMPARE(w.w.focusWidget(), w.box(3, "quantity"));
        QCOMPARE(standIns.opened(QStringLiteral("xyp")), 2);
    }

    void numbersUsedUp()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        // All ten digits are nines, so there is no next number of the same width.
        fx.db().insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk9999999999")}});
        // Must exist before the window, since the message comes while the window is being
        // constructed.
        RecordingMessages rec;
        CgrkWindow w;
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(data::kNumbersUsedUp)});
        QVERIFY(w.text(2)->text().isEmpty());
        // Without a number, lines would have nothing to be stored under, so saving is switched
        // off.
        QVERIFY(!w.command(1)->isEnabled());
    }

    void lastSupplierChoiceCounts()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        choose(&w.w, "Combo21", QStringLiteral("000001"));
        // The name and the balance must both follow the second choice; a mix of the two suppliers
        // would show as 100.00 here.
        choose(&w.w, "Combo21", QStringLiteral("000002"));
        QCOMPARE(w.text(249)->text(), QStringLiteral("乙供商"));
        QCOMPARE(w.text(250)->text(), QStringLiteral("7.00"));
    }

    void closingLiftsThePinyinFilter()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        {
            CgrkWindow w;
            w.header();
            testsupport::typeText(w.text(6), QStringLiteral("D"));
            QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
            // The filter is held outside the window and would outlive it, so closing has to lift
            // it, or the next user of the goods table would see a shortened list.
            w.w.reject();
        }
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
    }

    void paymentTakesTwoPlaces()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        retype(w.text(248), QStringLiteral("12.357"));
        // The extra digit is dropped, not rounded, which would give 12.36.
        QCOMPARE(w.text(248)->text(), QStringLiteral("12.35"));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
CLGL_TEST(CgrkTest)
#include "CgrkTest.moc"
