/*
 * Tests the posting of allocation lines against a database: postLines lowers stock and value in
 * ypb and the chosen batch in yphb, and adds a row to jxc and ckmx for each line; complete then
 * writes the one ckzb header. Most tests load the same four goods, build lines through line(),
 * take a number from openNumber and post under it. postLines returns a Refusal or nothing, so a
 * negated call means success. The line hook and the fixed clock are static state shared by the
 * tests, so they are reset after each one.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPosting.h"
#include "allocation/BatchChoice.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include <QTest>
#include <stdexcept>

using namespace docsupport;
using namespace allocation;

namespace {
// Goods 1 阿莫西林: stock 10 at 3.333, sale 4.5, factor 1, batches A (6, expiring later) and B (10, earlier).
// Goods 2 纱布: stock 10 at 9.00, sale 12.00, factor 10, one batch.
// Goods 3 棉签: stock 5 at 1.005, sale 2.00, factor 3, one batch.
// Goods 4 胶布: stock 3 at 6.00, sale 10.00, factor 3, one batch.
void fixture(Database& db)
{
    // The expiry dates are offsets from today, so B with 30 days stays ahead of A with 300 on
    // whatever day the tests run.
    const QDate today = Clock::today();
    addGoods(db, {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 10, 3.333, 3.5, 4.5, 1});
    addGoods(db, {code(2), QStringLiteral("纱布"), QStringLiteral("卫材"), QStringLiteral("SB"), 10, 9, 9, 12, 10, QStringLiteral("片")});
    addGoods(db, {code(3), QStringLiteral("棉签"), QStringLiteral("卫材"), QStringLiteral("MQ"), 5, 1.005, 1, 2, 3, QStringLiteral("支")});
    addGoods(db, {code(4), QStringLiteral("胶布"), QStringLiteral("卫材"), QStringLiteral("JB"), 3, 6, 6, 10, 3, QStringLiteral("卷")});
    // The batches of goods 1 add up to 16 against a stock of 10 in ypb. A refusal at 11 therefore
    // shows that the limit is the stock of the goods and not the sum of its batches.
    addBatch(db, code(1), QStringLiteral("A"), 6, QString(), today.addDays(300));
    addBatch(db, code(1), QStringLiteral("B"), 10, QString(), today.addDays(30));
    addBatch(db, code(2), QStringLiteral("S1"), 10, QString(), today.addDays(60));
    addBatch(db, code(3), QStringLiteral("M1"), 5, QString(), today.addDays(60));
    addBatch(db, code(4), QStringLiteral("J1"), 3, QString(), today.addDays(60));
}

// The tables a refused or failed posting must leave as they were; tests dump them before and after
// and compare.
QStringList allocationTables()
{
    return {QStringLiteral("ypb"), QStringLiteral("yphb"), QStringLiteral("ckmx"), QStringLiteral("ckzb"), QStringLiteral("jxc")};
}

// A screen row as the window gathers it: the goods' prices, divided by the factor for a small unit.
AllocationLine line(Database& db, int row, int goods, const char* quantity, bool small = false)
{
    // value(0) gives an empty map when the goods is missing, where first() on the empty list would
    // not be allowed.
    const QVariantMap g = db.rows(QStringLiteral("SELECT * FROM ypb WHERE ypbh = ?"), {code(goods)}).value(0);
    AllocationLine l;
    l.row = row;
    l.code = code(goods);
    l.name = g.value(QStringLiteral("ypmc")).toString();
    l.spec = g.value(QStringLiteral("ypgg")).toString();
    l.content = g.value(QStringLiteral("yphl")).toString();
    l.category = g.value(QStringLiteral("yplb")).toString();
    l.pinyin = g.value(QStringLiteral("yppy")).toString();
    l.maker = g.value(QStringLiteral("cs")).toString();
    l.approval = g.value(QStringLiteral("pzwh")).toString();
    l.quantity = dec(quantity);
    l.factor = dec(g.value(QStringLiteral("dxbs")));
    l.smallUnit = small;
    l.unit = small ? g.value(QStringLiteral("xdw")).toString() : g.value(QStringLiteral("ypdw")).toString();
    l.sale = dec(g.value(QStringLiteral("xsj")));
    l.purchase = dec(g.value(QStringLiteral("gjdj")));
    // Goods 2 sells at 12.00 and costs 9.00 with factor 10, so a line in small units carries 1.2
    // and 0.9. The quantity stays in small units; the conversion to stock units is left to the
    // posting.
    if (small) {
        l.sale = l.sale / l.factor;
        l.purchase = l.purchase / l.factor;
    }
    // The batch is fixed when the line is built, not when it is posted, so a test can change the
    // batch rows in between. The tests expect the row that expires first: B for goods 1. The recno
    // tells apart rows that share a batch number.
    const ChosenBatch b = choosebatch(db, l.code);
    l.batch = b.batch;
    l.expiry = b.expiry;
    l.batchRecno = b.recno;
    return l;
}

QVariantMap only(Database& db, const QString& sql, const QVariantList& binds = {})
{
    const QList<QVariantMap> rows = db.rows(sql, binds);
    // Both no row and a second row end the run, so a line written twice cannot pass as a single
    // one.
    if (rows.size() != 1)
        qFatal("%d rows for %s", int(rows.size()), qPrintable(sql));
    return rows.first();
}

// This date lies two days before the posting day that postsOneLine sets on the clock, so a mix-up
// of the two dates would show.
const AllocationScreen kScreen {QDate(2026, 5, 4), QStringLiteral("西药库"), QStringLiteral("内科")};
}

// Each test that needs a database builds its own ProgramFolderFixture, so it sees no rows of
// another test and the first number is ck0000000001 again.
class AllocationPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also after a failure, so a
    // throwing hook or a fixed day cannot reach the next one.
    void cleanup()
    {
        AllocationPosting::setLineHook({});
        Clock::setFixed({});
    }

    // Each line alone on a fresh fixture: stock, stock value, the chosen batch, the
    // movement row and the line as the tables hold them.
    void postsOneLine_data()
    {
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("batch");      // the batch row lowered
        QTest::addColumn<QString>("taken");      // off the goods, its batch, into jxc
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("value");      // kcje
        QTest::addColumn<QString>("amount");     // jxc 调拨金额
        QTest::addColumn<QString>("unitPrice");  // ckmx.xsj
        QTest::addColumn<QString>("unitCost");   // ckmx.gjdj
        QTest::addColumn<QString>("unit");
        // 7 left × 3.333 = 23.331, kept as 23.33, and the amount is 3 × 4.5 = 13.5. Batch B is
        // lowered because it expires before A.
        QTest::newRow("own unit, value to two places") << 1 << "3" << false << "B" << "3" << "7" << "23.33" << "13.5"
                                                        << "4.5" << "3.333" << "盒";
        // 3 left × 1.005 = 3.015, which lies exactly between two cents and must become 3.02.
        QTest::newRow("a half cent rounds away from zero") << 3 << "2" << false << "M1" << "2" << "3" << "3.02" << "4" << "2"
                                                           << "1.005" << "盒";
        // 25 small units ÷ 10 take 2.5 from the stock, and 7.5 left × 9.00 = 67.5. The amount is
        // counted in small units: 25 × 1.2 = 30.
        QTest::newRow("small unit, factor 10") << 2 << "25" << true << "S1" << "2.5" << "7.5" << "67.5" << "30" << "1.2"
                                               << "0.9" << "片";
        QTest::newRow("small unit 5 of 10") << 2 << "5" << true << "S1" << "0.5" << "9.5" << "85.5" << "6" << "1.2" << "0.9"
                                            << "片";
        // 2 ÷ 3 is rounded to 0.67 before it leaves the stock. The new value is what is left times
        // the price, 2.33 × 6.00 = 13.98; taking 2 × 2.00 off the old 18.00 would give 14 instead.
        // The amount uses the unit price at four places, 2 × 3.3333 = 6.6666.
        QTest::newRow("small unit 2 of 3, rounded") << 4 << "2" << true << "J1" << "0.67" << "2.33" << "13.98" << "6.6666"
                                                    << "3.3333" << "2" << "卷";
        // Here the rounding goes down: 1 ÷ 3 takes 0.33, and 2.67 × 6.00 = 16.02.
        QTest::newRow("small unit 1 of 3") << 4 << "1" << true << "J1" << "0.33" << "2.67" << "16.02" << "3.3333" << "3.3333"
                                           << "2" << "卷";
    }
    void postsOneLine()
    {
        QFETCH(int, goods);
        QFETCH(QString, quantity);
        QFETCH(bool, small);
        QFETCH(QString, batch);
        QFETCH(QString, taken);
        QFETCH(QString, stock);
        QFETCH(QString, value);
        QFETCH(QString, amount);
        QFETCH(QString, unitPrice);
        QFETCH(QString, unitCost);
        QFETCH(QString, unit);
        ProgramFolderFixture fx;
        fixture(fx.db());
        const QDate postingDay(2026, 5, 6);
        // The jxc row takes its date from this clock, while the ckmx row takes the date of the
        // screen; the checks below expect 2026-05-06 and 2026-05-04.
        Clock::setFixed(QDateTime(postingDay, QTime(9, 0)));
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(number);
        QCOMPARE(number->number(), QStringLiteral("ck0000000001"));
        const AllocationLine l = line(fx.db(), 1, goods, qPrintable(quantity), small);
        // All batches with another number are joined into one string before the posting, so the
        // same query afterwards shows whether any of them was touched.
        const QString batchesBefore = fx.db().scalar(QStringLiteral("SELECT group_concat(ypph || '=' || ypsl) FROM yphb WHERE ypph <> ?"), {batch}).toString();
        const Decimal batchBefore = dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE ypph = ?"), {batch}));
        QVERIFY(!posting.postLines(*number, kScreen, {l}));

        // Quantity and value are checked together, because the value must follow the new stock
        // quantity.
        const QVariantMap g = only(fx.db(), QStringLiteral("SELECT ypsl, kcje FROM ypb WHERE ypbh = ?"), {code(goods)});
        QCOMPARE(dec(g.value(QStringLiteral("ypsl"))), dec(qPrintable(stock)));
        QCOMPARE(dec(g.value(QStringLiteral("kcje"))), dec(qPrintable(value)));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE ypph = ?"), {batch})),
                 batchBefore - dec(qPrintable(taken)));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(ypph || '=' || ypsl) FROM yphb WHERE ypph <> ?"), {batch}).toString(),
                 batchesBefore);

        const QVariantMap j = only(fx.db(), QStringLiteral("SELECT * FROM jxc"));
        QCOMPARE(j.value(QStringLiteral("录单时间")).toString(), QStringLiteral("2026-05-06"));
        QCOMPARE(j.value(QStringLiteral("ypbh")).toString(), code(goods));
        QCOMPARE(dec(j.value(QStringLiteral("调拨数量"))), dec(qPrintable(taken)));
        QCOMPARE(dec(j.value(QStringLiteral("调拨金额"))), dec(qPrintable(amount)));
        // The other movement columns of the row must read as zero, otherwise the posting would
        // also count as some other kind of movement.
        for (const char* other : {"进货数量", "进货金额", "进退数量", "进退金额", "退货数量", "退货金额"})
            QVERIFY(dec(j.value(QString::fromUtf8(other))).isZero());

        const QVariantMap m = only(fx.db(), QStringLiteral("SELECT * FROM ckmx"));
        QCOMPARE(m.value(QStringLiteral("dh")).toString(), QStringLiteral("ck0000000001"));
        QCOMPARE(m.value(QStringLiteral("rq")).toString(), QStringLiteral("2026-05-04"));
        QCOMPARE(m.value(QStringLiteral("yk")).toString(), QStringLiteral("西药库"));
        QCOMPARE(m.value(QStringLiteral("yh")).toString(), QStringLiteral("内科"));
        QCOMPARE(m.value(QStringLiteral("ypdw")).toString(), unit);
        // ckmx keeps the quantity as entered, for example 25 small units, while ypb, yphb and jxc
        // work with the converted 2.5.
        QCOMPARE(dec(m.value(QStringLiteral("ypsl"))), dec(qPrintable(quantity)));
        QCOMPARE(dec(m.value(QStringLiteral("xsj"))), dec(qPrintable(unitPrice)));
        QCOMPARE(dec(m.value(QStringLiteral("gjdj"))), dec(qPrintable(unitCost)));
        // The stored flag is the reverse of smallUnit: 0 stands for a small unit and 1 for the
        // goods' own unit.
        QCOMPARE(m.value(QStringLiteral("dx")).toInt(), small ? 0 : 1);
        QCOMPARE(m.value(QStringLiteral("ypph")).toString(), batch);
        QCOMPARE(m.value(QStringLiteral("ypyxq")).toString(), text::dateToStored(l.expiry));
        QCOMPARE(m.value(QStringLiteral("yppy")).toString(), l.pinyin);
        QCOMPARE(m.value(QStringLiteral("yplb")).toString(), l.category);
        QCOMPARE(m.value(QStringLiteral("pzwh")).toString(), l.approval);
        // Posting lines writes no header; that waits for complete, so that several screens can
        // share one number.
        QVERIFY(fx.db().rows(QStringLiteral("SELECT * FROM ckzb")).isEmpty());
        QVERIFY(!number->moved());
    }

    void refusesAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("rows"); // "goods quantity [s]" per row
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("warning");
        // One bad row refuses the whole screen, although row 1 alone could be posted. A wrong
        // quantity is shown as a warning, a lack of stock is not.
        QTest::newRow("quantity 0") << QStringList {"1 2", "2 0"} << "你还没录入+纱布+数量！" << 2 << true;
        QTest::newRow("negative quantity") << QStringList {"1 -1"} << "第1行阿莫西林的数量必须大于0，不能出库！" << 1 << true;
        QTest::newRow("one row beyond stock") << QStringList {"3 5.5"} << "棉签库存数量不足请修改否则不能出库！" << 1 << false;
        // 6 + 5 = 11 goes beyond the stock of 10, although each row alone would fit. The refusal
        // names row 3, where the running sum passes the stock, and not row 1.
        QTest::newRow("two rows of one goods together") << QStringList {"1 6", "2 1", "1 5"}
                                                        << "阿莫西林库存数量不足请修改否则不能出库！" << 3 << false;
        // 101 ÷ 10 = 10.1 against a stock of 10; the check must compare converted quantities, not
        // the 101 as entered.
        QTest::newRow("small unit, converted") << QStringList {"2 101 s"} << "纱布库存数量不足请修改否则不能出库！" << 1 << false;
        // 3 small units ÷ 3 = 1, and 1 + 2.5 = 3.5 against a stock of 3, so rows in different
        // units must be converted before they are added.
        QTest::newRow("small and own unit together") << QStringList {"4 3 s", "4 2.5"}
                                                     << "胶布库存数量不足请修改否则不能出库！" << 2 << false;
    }
    void refusesAndWritesNothing()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(bool, warning);
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        QList<AllocationLine> lines;
        for (const QString& r : rows) {
            const QStringList f = r.split(u' ');
            // "4 3 s" becomes goods 4, quantity 3, small unit; without a third part the line is in
            // the goods' own unit. Rows count from 1, since the size is read before the line is
            // appended.
            lines << line(fx.db(), int(lines.size()) + 1, f[0].toInt(), qPrintable(f[1]), f.size() > 2);
        }
        // Taken after openNumber and after the lines are built, so a difference later can come
        // only from postLines.
        const QStringList before = dump(fx.db(), allocationTables());
        const std::optional<Refusal> refused = posting.postLines(*number, kScreen, lines);
        QVERIFY(refused);
        QCOMPARE(refused->message, message);
        QCOMPARE(refused->row, row);
        QCOMPARE(AllocationPosting::styleOf(*refused) == RefusalStyle::Warning, warning);
        QCOMPARE(dump(fx.db(), allocationTables()), before);
        // The number must stay unclaimed, so that the user can correct the row and post again
        // under it.
        QVERIFY(!number->claimed());
    }

    // A sum equal to the stock is allowed and leaves both quantity and value at exactly zero. Both
    // lines of goods 1 are built before the posting and so carry batch B, which holds 10 as well.
    void stockExactlyTakenPasses()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        // 9 + 1 = the whole stock of 10; 20 small units ÷ 10 = 2 of the 10.
        QVERIFY(!posting.postLines(*number, kScreen, {line(fx.db(), 1, 1, "9"), line(fx.db(), 2, 1, "1"),
                                                     line(fx.db(), 3, 2, "20", true)}));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(1)})), Decimal());
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT kcje FROM ypb WHERE ypbh = ?"), {code(1)})), Decimal());
    }

    void aCodeWithoutGoodsHasNoStock()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        AllocationLine l = line(fx.db(), 1, 1, "1");
        // The goods disappears after its line was built, as when it is deleted while the window is
        // open. The posting must look at the current table, find no stock and refuse, with the
        // name taken from the line.
        fx.db().exec(QStringLiteral("DELETE FROM ypb WHERE ypbh = ?"), {code(1)});
        const auto refused = posting.postLines(*number, kScreen, {l});
        QVERIFY(refused);
        QCOMPARE(refused->message, QStringLiteral("阿莫西林库存数量不足请修改否则不能出库！"));
    }

    // Two batch rows with the same number: the row chosen is the row lowered.
    void lowersTheChosenBatchRow()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        const QDate today = Clock::today();
        // The two M2 rows differ only in their expiry. The one with 5 days left comes before the
        // other and before M1 with 60, so it is the one chosen. Lowering by batch number alone
        // could not tell the two rows apart.
        const qint64 first = addBatch(fx.db(), code(3), QStringLiteral("M2"), 4, QString(), today.addDays(90));
        const qint64 second = addBatch(fx.db(), code(3), QStringLiteral("M2"), 4, QString(), today.addDays(5));
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        const AllocationLine l = line(fx.db(), 1, 3, "1");
        QCOMPARE(l.batchRecno, second);
        QVERIFY(!posting.postLines(*number, kScreen, {l}));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE recno = ?"), {first})), dec("4"));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE recno = ?"), {second})), dec("3"));
    }

    void aBatchRowGoneMeanwhile_data()
    {
        QTest::addColumn<bool>("anotherOfItsNumber");
        QTest::newRow("another row of its number is lowered") << true;
        QTest::newRow("no batch row changes") << false;
    }
    void aBatchRowGoneMeanwhile()
    {
        QFETCH(bool, anotherOfItsNumber);
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        const AllocationLine l = line(fx.db(), 1, 3, "1");
        // The line now holds the recno of a row that is gone. The posting is expected to fall back
        // to another row with the same batch number, here 2 − 1 = 1, and to leave the batches
        // alone if there is none.
        fx.db().exec(QStringLiteral("DELETE FROM yphb WHERE recno = ?"), {l.batchRecno});
        const qint64 other = anotherOfItsNumber ? addBatch(fx.db(), code(3), QStringLiteral("M1"), 2) : 0;
        const QString before = fx.db().scalar(QStringLiteral("SELECT group_concat(ypsl) FROM yphb")).toString();
        QVERIFY(!posting.postLines(*number, kScreen, {l}));
        if (anotherOfItsNumber)
            QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE recno = ?"), {other})), dec("1"));
        else
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(ypsl) FROM yphb")).toString(), before);
        // In both cases the stock of the goods still falls from 5 to 4; a missing batch row does
        // not stop the posting.
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(3)})), dec("4"));
    }

    void aGoodsWithoutBatchPostsItsLine()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        fx.db().exec(QStringLiteral("DELETE FROM yphb WHERE ypbh = ?"), {code(3)});
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        const AllocationLine l = line(fx.db(), 1, 3, "1");
        // Without a batch, the line carries an empty number, an invalid date and recno 0, and the
        // posting must accept all three.
        QVERIFY(l.batch.isEmpty() && !l.expiry.isValid() && l.batchRecno == 0);
        QVERIFY(!posting.postLines(*number, kScreen, {l}));
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(3)})), dec("4"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM jxc")).toInt(), 1);
        // The invalid expiry must read back as empty text; QString() compares equal to an empty
        // string here.
        QCOMPARE(only(fx.db(), QStringLiteral("SELECT ypyxq FROM ckmx")).value(QStringLiteral("ypyxq")).toString(), QString());
    }

    // Two screens under one number; the header covers both, with the persons of the completion.
    void twoScreensUnderOneHeader()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, kScreen, {line(fx.db(), 1, 1, "2"), line(fx.db(), 2, 2, "25", true)}));
        // Only store and department change. The rows of the second screen start at 1 again, so a
        // row number is unique within a screen but not within the allocation.
        const AllocationScreen second {kScreen.date, QStringLiteral("中心库"), QStringLiteral("外科")};
        QVERIFY(!posting.postLines(*number, second, {line(fx.db(), 1, 4, "2", true)}));
        // ckmx already holds rows under this number from the first screen, but they are the
        // allocation's own and must not push it on to the next number.
        QCOMPARE(number->number(), QStringLiteral("ck0000000001"));
        // 2 × 4.5 + 25 × 1.2 + 2 × 3.3333 and 2 × 3.333 + 25 × 0.9 + 2 × 2.
        const Totals posted = posting.postedTotals(number->number());
        // 9 + 30 + 6.6666: the price of goods 4 counts as the 3.3333 that ckmx holds. With the
        // unrounded third the sum would round to 45.6667.
        QCOMPARE(posted.sale, dec("45.6666"));
        QCOMPARE(posted.purchase, dec("33.166"));
        // The header takes store and department from here, so they are those of the second screen
        // although two of the three lines belong to the first.
        const AllocationCompletion c {kScreen.date, QStringLiteral("中心库"), QStringLiteral("外科"), QStringLiteral("李保管"),
                                      QStringLiteral("王请领"), QStringLiteral("管理员")};
        const auto done = posting.complete(number->number(), c);
        // complete returns a variant: the Totals it wrote to the header, or a Refusal.
        QVERIFY(std::holds_alternative<Totals>(done));
        const QVariantMap h = only(fx.db(), QStringLiteral("SELECT * FROM ckzb"));
        QCOMPARE(h.value(QStringLiteral("dh")).toString(), QStringLiteral("ck0000000001"));
        QCOMPARE(h.value(QStringLiteral("ckrq")).toString(), QStringLiteral("2026-05-04"));
        QCOMPARE(h.value(QStringLiteral("dcyk")).toString(), QStringLiteral("中心库"));
        QCOMPARE(h.value(QStringLiteral("dryh")).toString(), QStringLiteral("外科"));
        QCOMPARE(h.value(QStringLiteral("bgy")).toString(), QStringLiteral("李保管"));
        QCOMPARE(h.value(QStringLiteral("qlr")).toString(), QStringLiteral("王请领"));
        QCOMPARE(h.value(QStringLiteral("lry")).toString(), QStringLiteral("管理员"));
        QCOMPARE(dec(h.value(QStringLiteral("xjje"))), dec("45.6666"));
        QCOMPARE(dec(h.value(QStringLiteral("gjje"))), dec("33.166"));
        QCOMPARE(h.value(QStringLiteral("ys")).toInt(), 0);
        // The earlier screen's lines keep their own store and department.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(yh) FROM ckmx")).toString(), QStringLiteral("内科,内科,外科"));
        // The same number cannot be completed twice.
        const auto again = posting.complete(number->number(), c);
        QVERIFY(std::holds_alternative<Refusal>(again));
        QCOMPARE(std::get<Refusal>(again).message, QString::fromUtf8(kDuplicateNumber));
        // The refused second completion must not have added a header either.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM ckzb")).toInt(), 1);
        // The next window takes the next number.
        QCOMPARE(posting.openNumber()->number(), QStringLiteral("ck0000000002"));
    }

    void failureHalfWayLeavesTheDatabaseAsBefore()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        // The same lines are posted twice, first with a failure and then for good. That works only
        // if the first attempt gave back all the stock and the batches still match.
        const QList<AllocationLine> lines {line(fx.db(), 1, 1, "2"), line(fx.db(), 2, 2, "5", true), line(fx.db(), 3, 3, "1"),
                                           line(fx.db(), 4, 4, "1")};
        const QStringList before = dump(fx.db(), allocationTables());
        // The hook receives a line count from postLines. Throwing at 2 of 4 breaks off in the
        // middle, when there is already work to undo.
        AllocationPosting::setLineHook([](int posted) {
            if (posted == 2)
                throw std::runtime_error("failed half-way");
        });
        // The exception must reach the caller as it is and not be turned into a Refusal, which
        // stands for a fault the user can correct.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, posting.postLines(*number, kScreen, lines));
        QCOMPARE(dump(fx.db(), allocationTables()), before);
        // The claim has to be undone with the rows, since the same number object is used for the
        // retry.
        QVERIFY(!number->claimed());
        // The hook must go before the retry, or it would throw at the second line again.
        AllocationPosting::setLineHook({});
        QVERIFY(!posting.postLines(*number, kScreen, lines));
        // One row per line; a leftover from the failed attempt would raise the count above 4.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM jxc")).toInt(), 4);
    }

    void aNumberTakenMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        AllocationPosting posting(fx.db());
        auto number = posting.openNumber();
        QCOMPARE(number->number(), QStringLiteral("ck0000000001"));
        // Another copy completed an allocation under the same number meanwhile.
        fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}, {QStringLiteral("ypbh"), code(9)}});
        fx.db().insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}});
        // A number from openNumber is provisional. The clash is noticed here, when the lines are
        // posted: the number moves on to ck0000000002 and the lines are written under that one
        // instead of mixing with the foreign ones.
        QVERIFY(!posting.postLines(*number, kScreen, {line(fx.db(), 1, 1, "1")}));
        QVERIFY(number->moved());
        QCOMPARE(number->number(), QStringLiteral("ck0000000002"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM ckmx WHERE dh = 'ck0000000002'")).toInt(), 1);
        // number() is read again after the posting. The text read before it would name the other
        // allocation, whose header already exists.
        QVERIFY(std::holds_alternative<Totals>(posting.complete(number->number(), {kScreen.date, kScreen.store, kScreen.department,
                                                                                   QStringLiteral("李"), QStringLiteral("王"),
                                                                                   QStringLiteral("管理员")})));
    }

    void totalsCountOnlyTheLinesOfTheNumber()
    {
        ProgramFolderFixture fx;
        AllocationPosting posting(fx.db());
        // The third number starts with a space and counts as a different one, so the match must be
        // exact. That leaves one row: 2 × 1.5 = 3 and 2 × 2.25 = 4.5. No goods are loaded, as the
        // totals come from ckmx.
        for (const char* dh : {"ck0000000001", "ck0000000002", " ck0000000001"})
            fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("ypsl"), 2},
                                                    {QStringLiteral("gjdj"), 1.5}, {QStringLiteral("xsj"), 2.25}});
        const Totals t = posting.postedTotals(QStringLiteral("ck0000000001"));
        QCOMPARE(t.purchase, dec("3"));
        QCOMPARE(t.sale, dec("4.5"));
    }

    void stockQuantityOfALine_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("taken");
        // The factor of 10 must have no effect here, since the quantity is already in the goods'
        // own unit.
        QTest::newRow("own unit") << "3.5" << "10" << false << "3.5";
        QTest::newRow("factor 1") << "7" << "1" << true << "7";
        QTest::newRow("2 of 3") << "2" << "3" << true << "0.67";
        // 1 ÷ 8 = 0.125 lies halfway and must become 0.13; rounding halves to the even digit would
        // give 0.12.
        QTest::newRow("half away") << "1" << "8" << true << "0.13";
    }
    void stockQuantityOfALine()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, factor);
        QFETCH(bool, small);
        QFETCH(QString, taken);
        // The conversion is tested on a bare line with three fields set, so it needs neither a
        // database nor a number.
        AllocationLine l;
        l.quantity = dec(qPrintable(quantity));
        l.factor = dec(qPrintable(factor));
        l.smallUnit = small;
        QCOMPARE(AllocationPosting::stockQuantity(l), dec(qPrintable(taken)));
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this .cpp and
// not in a header.
CLGL_TEST(AllocationPostingTest)
#include "AllocationPostingTest.moc"
