/*
 * Tests how a receipt is posted and completed, working directly on the database without a window.
 * The order is openNumber(), then postLines() once per screen under the same number, then
 * complete() once. Posting updates the goods in ypb and the batches in yphb and adds rows to yprk
 * and jxc; completion adds the jhzb header and the 供商往来 entry and raises the supplier's balance.
 * An empty result from postLines() means success, and a refusal or an exception must leave the
 * database exactly as it was.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "receipts/ReceiptPosting.h"
#include "platform/ui/Clock.h"
#include "platform/text/Text.h"
#include <QTest>
#include <stdexcept>

using namespace docsupport;
using receipts::ReceiptLine;
using receipts::ReceiptPosting;
using receipts::ReceiptScreen;

namespace {
// Builds amounts from text, so that a value such as 1.15 is not first turned into an inexact
// double.
Decimal D(const char* s)
{
    return Decimal::fromString(QString::fromUtf8(s));
}

// The receipt date of 1 March deliberately differs from the posting day that init() sets to 5
// March.
ReceiptScreen screen(const char* markup = "1.15")
{
    return {QDate(2026, 3, 1), QStringLiteral("中心库"), QStringLiteral("西药"), D(markup)};
}

// The name comes from the row number, so row 2 is 商品2, which is the name the refusal messages
// quote. The batch is empty unless a test gives one.
ReceiptLine line(int row, const QString& c, const char* qty, const char* price, const QString& batch = QString())
{
    ReceiptLine l;
    l.row = row;
    l.code = c;
    l.name = QStringLiteral("商品%1").arg(row);
    l.unit = QStringLiteral("盒");
    l.quantity = D(qty);
    l.price = D(price);
    l.batch = batch;
    l.expiry = QDate(2028, 3, 1);
    l.produced = QDate(2026, 3, 1);
    return l;
}

// value(0) returns an empty map when no row is found, so a missing record shows up as a failed
// comparison and not as an index out of range.
QVariantMap goodsRow(Database& db, qint64 recno)
{
    return db.rows(QStringLiteral("SELECT * FROM ypb WHERE recno = ?"), {recno}).value(0);
}

// A table name cannot be bound as a parameter, so it is put into the text in quotes. It has to
// come from the tests themselves.
int count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}
}

class ReceiptPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        // The posting day differs from the receipt date in screen(), which lets the tests tell
        // which of the two is stored.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed({});
        // The hook is static and would otherwise go on throwing in the tests that follow.
        ReceiptPosting::setLineHook({});
    }

    void stockAndPrices_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("newStock");
        QTest::addColumn<QString>("newAverage");
        QTest::addColumn<QString>("newSale");
        QTest::addColumn<QString>("newValue");
        // Old and new value over the new stock: (10 × 5 + 30 × 6) / 40 = 5.75. The sale price is
        // 5.75 × 1.15 = 6.6125, stored as 6.61, and the stock value is 40 × 5.75 = 230.
        QTest::newRow("weighted") << 10.0 << 5.0 << "30" << "6" << "1.15" << "40" << "5.75" << "6.61" << "230";
        // With nothing in stock the receipt's price becomes the average. The sale price 3.33 × 1.2
        // = 3.996 rounds to 4.
        QTest::newRow("no old stock") << 0.0 << 0.0 << "7" << "3.33" << "1.2" << "7" << "3.33" << "4" << "23.31";
        // Negative stock enters the average with its sign: (-4 × 2 + 10 × 3) / 6 = 3.666…, stored
        // as 3.67. The stock value uses the rounded average, 6 × 3.67 = 22.02, and not the 22 from
        // the sum.
        QTest::newRow("old stock below zero") << -4.0 << 2.0 << "10" << "3" << "1" << "6" << "3.67" << "3.67" << "22.02";
        // Stock plus quantity 0: the receipt's own price, no division.
        QTest::newRow("back to zero") << -10.0 << 2.0 << "10" << "3" << "1.1" << "0" << "3" << "3.3" << "0";
        // The sale price is the unrounded average times the markup.
        QTest::newRow("sale from unrounded average") << 1.0 << 1.0 << "2" << "1.01" << "3" << "3" << "1.01" << "3.02" << "3.03";
    }
    void stockAndPrices()
    {
        QFETCH(double, stock);
        QFETCH(double, average);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, markup);
        ProgramFolderFixture fx;
        const qint64 g = addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"),
                                            stock, average, average, average});
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(number);
        // postLines() returns a refusal or nothing, so the negation reads as "was not refused".
        QVERIFY(!posting.postLines(*number, screen(markup.toUtf8().constData()),
                                   {line(1, code(1), qty.toUtf8().constData(), price.toUtf8().constData())}));
        const QVariantMap r = goodsRow(fx.db(), g);
        QFETCH(QString, newStock);
        QFETCH(QString, newAverage);
        QFETCH(QString, newSale);
        QFETCH(QString, newValue);
        // Compared as text, which also fixes the form of the number: "4" and not "4.00".
        QCOMPARE(dec(r["ypsl"]).toString(), newStock);
        QCOMPARE(dec(r["gjdj"]).toString(), newAverage);
        QCOMPARE(dec(r["xsj"]).toString(), newSale);
        QCOMPARE(dec(r["kcje"]).toString(), newValue);
        // zjjj takes the price of this receipt as entered, whatever the average becomes.
        QCOMPARE(dec(r["zjjj"]), Decimal::fromString(price));
    }

    void linesKeepWhatTheScreenHeld()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 0, 0, 0, 0});
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        // The code is given with blanks around it; it must still find the goods and be stored
        // without them.
        ReceiptLine l = line(1, QStringLiteral("  ") + code(1) + QStringLiteral(" "), "3", "8");
        l.batch = QStringLiteral("B7");
        QVERIFY(!posting.postLines(*number, screen("1.25"), {l}));
        const QVariantMap y = fx.db().rows(QStringLiteral("SELECT * FROM yprk")).value(0);
        // The first number drawn in a new database.
        QCOMPARE(y["dh"].toString(), QStringLiteral("rk0000000001"));
        QCOMPARE(y["rq"].toString(), QStringLiteral("2026-03-01"));
        QCOMPARE(y["yk"].toString(), QStringLiteral("中心库"));
        QCOMPARE(y["yplb"].toString(), QStringLiteral("西药"));
        QCOMPARE(y["ypbh"].toString(), code(1));
        // Price 8 times the markup 1.25.
        QCOMPARE(dec(y["xsj"]).toString(), QStringLiteral("10"));
        QCOMPARE(y["ypph"].toString(), QStringLiteral("B7"));
        QCOMPARE(y["yxq"].toString(), QStringLiteral("2028-03-01"));
        QCOMPARE(y["scrq"].toString(), QStringLiteral("2026-03-01"));
        // The movement row carries the posting day, not the receipt's date.
        const QVariantMap j = fx.db().rows(QStringLiteral("SELECT * FROM jxc")).value(0);
        // The fixed clock supplies this date, while rq in yprk above keeps the 1 March of the
        // screen.
        QCOMPARE(j["录单时间"].toString(), QStringLiteral("2026-03-05"));
        QCOMPARE(j["ypbh"].toString(), code(1));
        QCOMPARE(dec(j["进货数量"]).toString(), QStringLiteral("3"));
        // 3 × 8 = 24. The transfer quantity of the same row must be 0 and not empty text.
        QCOMPARE(dec(j["进货金额"]).toString(), QStringLiteral("24"));
        QCOMPARE(dec(j["调拨数量"]).toString(), QStringLiteral("0"));
    }

    void movementAmountRounded()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 0, 0, 0, 0});
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        // 1.33 × 2.57 = 3.4181, so the stored amount must be rounded to 3.42.
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(1), "1.33", "2.57")}));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT 进货金额 FROM jxc"))).toString(), QStringLiteral("3.42"));
    }

    void batchAddOrCreate_data()
    {
        QTest::addColumn<QString>("batchBox");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("batchRows");
        QTest::addColumn<QString>("b1Qty");
        QTest::addColumn<QString>("b1Pinyin");
        // An empty batch box counts as a batch of its own: the 5 received go onto the 10 of the
        // batch without a number, giving 15, and no third row appears.
        QTest::newRow("empty matches empty") << "" << 1 << 2 << "15" << "AMXL";
        QTest::newRow("trimmed batch matches") << " B1 " << 3 << 2 << "10" << "OLD";
        // Same input as the first case except for the screen row. Here the batch keeps its empty
        // pinyin, whereas from row 1 it takes AMXL from the goods.
        QTest::newRow("row 7 keeps pinyin") << "" << 7 << 2 << "15" << "";
        QTest::newRow("new batch") << "B9" << 1 << 3 << "10" << "OLD";
    }
    void batchAddOrCreate()
    {
        QFETCH(QString, batchBox);
        QFETCH(int, row);
        QFETCH(int, batchRows);
        QFETCH(QString, b1Qty);
        QFETCH(QString, b1Pinyin);
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 15, 2, 2, 2});
        // Together the two batches hold 10 + 5, the same 15 as the goods record above.
        const qint64 empty = addBatch(fx.db(), code(1), QString(), 10);
        const qint64 b1 = addBatch(fx.db(), code(1), QStringLiteral("B1"), 5, QStringLiteral("OLD"));
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen(), {line(row, code(1), "5", "4", batchBox)}));
        QCOMPARE(count(fx.db(), "yphb"), batchRows);
        // Sorted by recno so that the positions are known: 0 is the batch without a number, 1 is
        // B1 and 2 is a newly created one.
        const auto batches = fx.db().rows(QStringLiteral("SELECT * FROM yphb ORDER BY recno"));
        const QVariantMap e = batches[0], b = batches[1];
        if (text::trim(batchBox).isEmpty()) {
            QCOMPARE(dec(e["ypsl"]).toString(), b1Qty);
            QCOMPARE(e["yppy"].toString(), b1Pinyin);
            // A batch takes the receipt's own price of 4, not the weighted average of the goods,
            // which would be (15 × 2 + 5 × 4) / 20 = 2.5.
            QCOMPARE(dec(e["gjdj"]).toString(), QStringLiteral("4"));
        } else if (batchRows == 2) {
            QCOMPARE(dec(b["ypsl"]).toString(), b1Qty);
            // Adding to B1 replaces its old pinyin OLD with that of the goods.
            QCOMPARE(b["yppy"].toString(), QStringLiteral("AMXL"));
        } else {
            // The new batch starts with the 5 of the line and takes its expiry date, while B1 must
            // stay at its 5.
            const QVariantMap n = batches[2];
            QCOMPARE(n["ypph"].toString(), QStringLiteral("B9"));
            QCOMPARE(dec(n["ypsl"]).toString(), QStringLiteral("5"));
            QCOMPARE(n["yppy"].toString(), QStringLiteral("AMXL"));
            QCOMPARE(n["ypyxq"].toString(), QStringLiteral("2028-03-01"));
            QCOMPARE(dec(b["ypsl"]).toString(), QStringLiteral("5"));
        }
        Q_UNUSED(empty);
        Q_UNUSED(b1);
    }

    void sameGoodsOnTwoRows()
    {
        ProgramFolderFixture fx;
        const qint64 g = addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 10, 5, 5, 5});
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen("1"), {line(1, code(1), "30", "6"), line(2, code(1), "10", "1")}));
        const QVariantMap r = goodsRow(fx.db(), g);
        QCOMPARE(dec(r["ypsl"]).toString(), QStringLiteral("50"));
        // (40 × 5.75 + 10 × 1) / 50
        QCOMPARE(dec(r["gjdj"]).toString(), QStringLiteral("4.8"));
        // Lines with the same goods are not merged; each gets its own movement row.
        QCOMPARE(count(fx.db(), "jxc"), 2);
    }

    void refusedScreensWriteNothing_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        // Row 0 marks a refusal that concerns the whole screen; a positive row names the line at
        // fault.
        QTest::newRow("no markup") << "0" << "西药" << code(1) << "1" << "1" << "请先选择加成率" << 0;
        QTest::newRow("no category") << "1.1" << " " << code(1) << "1" << "1" << "请先选择药品种类" << 0;
        QTest::newRow("unknown code") << "1.1" << "西药" << code(9)
                                      << "1" << "1" << "第2行的商品编号0000000000009在商品库中没有，不能入库！" << 2;
        // Twelve zeros are the beginning of an existing code but not a whole one, so the lookup
        // has to be exact.
        QTest::newRow("prefix of a code") << "1.1" << "西药" << QStringLiteral("000000000000")
                                          << "1" << "1" << "第2行的商品编号000000000000在商品库中没有，不能入库！" << 2;
        QTest::newRow("zero quantity") << "1.1" << "西药" << code(1) << "0" << "1" << "第2行商品2的数量必须大于0，不能入库！" << 2;
        QTest::newRow("negative quantity") << "1.1" << "西药" << code(1) << "-1" << "1" << "第2行商品2的数量必须大于0，不能入库！" << 2;
        // The smallest step below zero; the message speaks of negative prices only.
        QTest::newRow("negative price") << "1.1" << "西药" << code(1) << "1" << "-0.01" << "第2行商品2的进价不能为负数，不能入库！" << 2;
    }
    void refusedScreensWriteNothing()
    {
        QFETCH(QString, markup);
        QFETCH(QString, category);
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(int, row);
        ProgramFolderFixture fx;
        // The fetched variable code hides the helper function of the same name, so the helper is
        // called with its namespace.
        addGoods(fx.db(), {docsupport::code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 1, 1, 1, 1});
        // A copy of the contents taken before the number is opened, so the comparison below also
        // covers anything openNumber() might write.
        const QStringList before = dump(fx.db());
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        ReceiptScreen s = screen();
        s.markup = Decimal::fromString(markup);
        s.category = category;
        const auto refused = posting.postLines(
            *number, s,
            {line(1, docsupport::code(1), "1", "1"), line(2, code, qty.toUtf8().constData(), price.toUtf8().constData())});
        QVERIFY(refused);
        QCOMPARE(refused->message, message);
        QCOMPARE(refused->row, row);
        QCOMPARE(dump(fx.db()), before);
        // A refused screen must not use up the number; the user can correct the entry and post
        // under the same one.
        QVERIFY(!number->claimed());
    }

    void crashHalfWayLeavesNothing()
    {
        ProgramFolderFixture fx;
        QList<ReceiptLine> lines;
        for (int i = 1; i <= 6; ++i) {
            addGoods(fx.db(), {code(i), QStringLiteral("商品%1").arg(i), QStringLiteral("西药"), QStringLiteral("SP"), 2, 1, 1, 1});
            addBatch(fx.db(), code(i), QString(), 2);
            lines << line(i, code(i), "3", "2");
        }
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲供商"), 10);
        const QStringList before = dump(fx.db());
        // The hook receives the count of lines posted so far and breaks off after the third of
        // six, when goods, batches and movements are partly written.
        ReceiptPosting::setLineHook([](int posted) {
            if (posted == 3)
                throw std::runtime_error("injected");
        });
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        // The exception must reach the caller, with everything written so far rolled back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, posting.postLines(*number, screen(), lines));
        QCOMPARE(dump(fx.db()), before);
        // An open transaction would hide the problem here and disturb the next posting.
        QVERIFY(!fx.db().inTransaction());
        QVERIFY(!number->claimed());
        ReceiptPosting::setLineHook({});
        // The same number object and the same lines must work on a second try.
        QVERIFY(!posting.postLines(*number, screen(), lines));
        // Six movements and not nine: nothing of the three lines from the broken attempt is left.
        QCOMPARE(count(fx.db(), "jxc"), 6);
    }

    // Purchase total 25 × 10 = 250, old balance 100. The new balance is 100 + 250 − paid, and the
    // unpaid part is 250 − paid: for 12.35 this gives 337.65 and 237.65.
    void completionChargesTheSupplier_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("unpaid");
        QTest::newRow("part paid") << "50" << "300" << "200";
        QTest::newRow("all paid") << "250" << "100" << "0";
        QTest::newRow("two places") << "12.35" << "337.65" << "237.65";
    }
    void completionChargesTheSupplier()
    {
        QFETCH(QString, paid);
        QFETCH(QString, balance);
        QFETCH(QString, unpaid);
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 0, 0, 0, 0});
        const qint64 s = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲供商"), 100);
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen("1.2"), {line(1, code(1), "25", "10")}));
        // The supplier code has a leading blank and must still find supplier 000001.
        receipts::ReceiptCompletion c {QDate(2026, 3, 1), QStringLiteral("中心库"), QStringLiteral("张三"),
                                       QStringLiteral("李四"), QStringLiteral("管理员"), QStringLiteral(" 000001"),
                                       QStringLiteral("甲供商"), Decimal::fromString(paid), 0};
        // Completion gets only the number, not the lines; the totals come from what was posted
        // under it.
        const auto result = posting.complete(number->number(), c);
        QVERIFY(std::holds_alternative<receipts::CompletionResult>(result));
        QCOMPARE(std::get<receipts::CompletionResult>(result).balance.toString(), balance);
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT 应付余额 FROM gys WHERE recno = ?"), {s})).toString(), balance);
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM jhzb")).value(0);
        QCOMPARE(h["dh"].toString(), QStringLiteral("rk0000000001"));
        QCOMPARE(dec(h["jhje"]).toString(), QStringLiteral("250"));
        // The sale total: each piece sells at 10 × 1.2 = 12, and 25 × 12 = 300.
        QCOMPARE(dec(h["jhxe"]).toString(), QStringLiteral("300"));
        QCOMPARE(h["gys"].toString(), QStringLiteral("甲供商"));
        QCOMPARE(h["lry"].toString(), QStringLiteral("管理员"));
        const QVariantMap l = fx.db().rows(QStringLiteral("SELECT * FROM 供商往来")).value(0);
        // The supplier entry carries the posting day from the fixed clock, not the receipt date
        // passed in c.
        QCOMPARE(l["进货日期"].toString(), QStringLiteral("2026-03-05"));
        QCOMPARE(l["进货单号"].toString(), QStringLiteral("rk0000000001"));
        QCOMPARE(dec(l["进货金额"]).toString(), QStringLiteral("250"));
        QCOMPARE(dec(l["付款金额"]).toString(), Decimal::fromString(paid).toString());
        QCOMPARE(dec(l["未付金额"]).toString(), unpaid);
        QCOMPARE(dec(l["应付余额"]).toString(), balance);
    }

    void threeScreensOneHeader()
    {
        ProgramFolderFixture fx;
        for (int i = 1; i <= 3; ++i)
            addGoods(fx.db(), {code(i), QStringLiteral("商品%1").arg(i), QStringLiteral("西药"), QStringLiteral("SP"), 0, 0, 0, 0});
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲供商"), 0);
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        // Three separate screens under one number, each with its line on row 1, so lines are not
        // told apart by their row.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(!posting.postLines(*number, screen("1.5"), {line(1, code(i), "2", "10.5")}));
        // Another copy changed the balance meanwhile: the completion adds to it.
        fx.db().exec(QStringLiteral("UPDATE gys SET 应付余额 = 40"));
        // Nothing is paid. The supplier started with 0 and now stands at 40, so the balance must
        // be read at completion: 40 + 63 = 103.
        const auto result = posting.complete(number->number(),
                                             {QDate(2026, 3, 1), {}, {}, {}, {}, QStringLiteral("000001"),
                                              QStringLiteral("甲供商"), Decimal(), 0});
        QVERIFY(std::holds_alternative<receipts::CompletionResult>(result));
        QCOMPARE(count(fx.db(), "jhzb"), 1);
        QCOMPARE(count(fx.db(), "供商往来"), 1);
        // 3 × 2 × 10.5 = 63 over all three screens; with the markup of 1.5 the sale total is 94.5.
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT jhje FROM jhzb"))).toString(), QStringLiteral("63"));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT jhxe FROM jhzb"))).toString(), QStringLiteral("94.5"));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT 应付余额 FROM gys"))).toString(), QStringLiteral("103"));
        // A second completion of the same number is a duplicate.
        const auto again = posting.complete(number->number(), {QDate(2026, 3, 1), {}, {}, {}, {}, QStringLiteral("000001"),
                                                               QStringLiteral("甲供商"), Decimal(), 0});
        // std::get throws if the second completion succeeded, so the test fails in that case too.
        QCOMPARE(std::get<receipts::Refusal>(again).message, QStringLiteral("入库单号重复，请重新登录本窗口再录入！谢谢"));
    }

    void completionRefusals_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("message");
        // Only the code is wrong, as the supplier's name passed below does exist: the lookup goes
        // by code.
        QTest::newRow("supplier gone") << "000002" << "0" << QString::fromUtf8(receipts::kSupplierGone);
        // The total is 2 × 10 = 20, so this payment is over it by the smallest amount.
        QTest::newRow("paid over total") << "000001" << "20.01" << QString::fromUtf8(receipts::kPaymentOverTotal);
    }
    void completionRefusals()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, paid);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 0, 0, 0, 0});
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲供商"), 5);
        ReceiptPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(1), "2", "10")}));
        // Taken after the lines were posted. A refused completion leaves those lines in place and
        // adds no header, supplier entry or balance change.
        const QStringList before = dump(fx.db());
        const auto result = posting.complete(number->number(), {QDate(2026, 3, 1), {}, {}, {}, {}, supplier,
                                                                QStringLiteral("甲供商"), Decimal::fromString(paid), 0});
        QVERIFY(std::holds_alternative<receipts::Refusal>(result));
        QCOMPARE(std::get<receipts::Refusal>(result).message, message);
        QCOMPARE(dump(fx.db()), before);
    }
};

CLGL_TEST(ReceiptPostingTest)
#include "ReceiptPostingTest.moc"
