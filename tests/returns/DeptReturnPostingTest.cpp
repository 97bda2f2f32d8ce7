/*
 * Posts department returns into a fixture database and compares the resulting tables, row by row,
 * as text joined with bars. Rows are built from allocation lines as the window would build them,
 * then go through openNumber(), check() and post(). A good posting raises goods and batches,
 * lowers the allocation lines and writes a movement per row plus the return's own lines and
 * header. Refused or failed postings must leave the dumped tables exactly as they were. Numbering
 * is tested apart, through helpers shared with the other return tests.
 */
#include "DeptReturnTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "platform/ui/Clock.h"
#include <QTest>
#include <stdexcept>

using namespace dtktest;
using returns::DeptReturnHeader;
using returns::DeptReturnPosted;
using returns::DeptReturnPosting;
using returns::DeptReturnRow;

namespace {
// A row as the window fills it from allocation line `line` (1-based in kLines).
DeptReturnRow rowFrom(Database& db, int row, int line, const QString& quantity)
{
    // Goes from the position in kLines to the real recno and reads the line from the database, so
    // fixture() must have run and any change a test makes to ckmx must come first.
    const auto l = returns::allocationLineAt(db, lineRecno(db, line));
    // A wrong line number is a mistake in the test data, so the run is aborted instead of
    // reporting a failed posting.
    if (!l)
        qFatal("no line %d", line);
    DeptReturnRow r;
    r.row = row;
    r.allocationLine = l->recno;
    r.code = l->code;
    r.name = l->name;
    r.spec = l->spec;
    r.content = l->content;
    r.unit = l->unit;
    r.batch = l->batch;
    r.pinyin = l->pinyin;
    r.expiry = l->expiry;
    r.price = l->price;
    r.sale = l->sale;
    r.stockUnit = l->stockUnit;
    // Parsed from text, so a quantity such as 12.5 never passes through a double.
    r.quantity = Decimal::fromString(quantity);
    return r;
}

// "1:12 3:6": line 1 with 12, then line 3 with 6, in rows 1, 2 ...
QList<DeptReturnRow> rowsOf(Database& db, const QString& spec)
{
    // An empty spec gives an empty list, which the "nothing entered" refusal uses.
    QList<DeptReturnRow> rows;
    int n = 0;
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList lq = part.split(QLatin1Char(':'));
        rows << rowFrom(db, ++n, lq[0].toInt(), lq[1]);
    }
    return rows;
}

DeptReturnHeader header()
{
    DeptReturnHeader h;
    // Differs on purpose from the 2026-03-05 expected in jxc: the return carries the date on the
    // screen, the movement the day of posting.
    h.date = QDate(2026, 3, 1);
    h.requester = QStringLiteral("王请领");
    h.store = QStringLiteral("西药库");
    h.department = QStringLiteral("内科");
    h.keeper = QStringLiteral("李保管");
    h.clerk = QStringLiteral("管理员");
    return h;
}


QString g(int n, const char* rest)
{
    return code(n) + QLatin1Char('|') + QString::fromUtf8(rest);
}
}

class DeptReturnPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { rettest::startPostingTest(); }
    void cleanup() { rettest::endPostingTest(); }

    void posts_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("goods");    // ypbh|ypsl|kcje|dxbs
        QTest::addColumn<QStringList>("batches");  // ypbh|ypph|ypsl|bz
        QTest::addColumn<QStringList>("left");     // ckmx.ypsl of lines 1 to 6
        QTest::addColumn<QStringList>("movement"); // ypbh|退货数量|退货金额
        QTest::addColumn<QString>("totals");       // thje|thxe
        // Stock before posting; kcje is quantity times the catalogue price, as in 100 × 5.5 = 550.
        // Results keep four decimals: 1 支 of goods 3 adds 1 / 3 = 0.3333 瓶, and 5.3333 × 2.4 gives
        // 12.7999.
        const QStringList goods {g(1, "100|550|10"), g(2, "2|6|0"), g(3, "5|12|3")};
        const QStringList batches {g(1, "B1|100|入库"), g(2, "B1|2|入库"), g(3, "B1|5|入库")};
        const QStringList left {"20", "8", "30", "10", "50", "3"};
        // The list is taken by value, so each case changes its own copy and the starting lists
        // stay intact for the next one.
        const auto with = [](QStringList l, int i, const QString& v) {
            l[i] = v;
            return l;
        };
        // Two prices are at work. Stock value grows by the catalogue price, 3 × 5.5 = 16.5, while
        // the return's totals use the allocation line's prices: 3 × 5.2 = 15.6 and 3 × 6.24 =
        // 18.72.
        QTest::newRow("stock unit") << "1:3" << with(goods, 0, g(1, "103|566.5|10"))
                                    << with(batches, 0, g(1, "B1|103|退 3.00盒")) << with(left, 0, "17")
                                    << QStringList {g(1, "3|18.72")} << "15.6|18.72";
        // The row came from the second line of goods 1: that line is lowered, its batch (new) raised.
        QTest::newRow("second line of the same goods")
            << "2:5" << with(goods, 0, g(1, "105|577.5|10")) << (batches + QStringList {g(1, "B2|5|退货")})
            << with(left, 1, "3") << QStringList {g(1, "5|34.8")} << "29|34.8";
        // 1 支 of goods kept in 瓶 of 3: a third of a 瓶, not 0.33; the line falls by 1 支.
        QTest::newRow("small unit, unrounded")
            << "3:1" << with(goods, 2, g(3, "5.3333|12.7999|3")) << with(batches, 2, g(3, "B1|5.3333|退 1.00支"))
            << with(left, 2, "29") << QStringList {g(3, "0.3333|1")} << "0.8|1";
        // Goods 4 has no ypb row, so one is added with the returned quantity, as is batch B9. A
        // batch created by a return gets the remark 退货, without a quantity.
        QTest::newRow("goods gone from the catalogue")
            << "6:2" << (goods + QStringList {g(4, "2|2|1")}) << (batches + QStringList {g(4, "B9|2|退货")})
            << with(left, 5, "1") << QStringList {g(4, "2|2.4")} << "2|2.4";
        QTest::newRow("two rows from one line")
            << "1:3 1:4" << with(goods, 0, g(1, "107|588.5|10")) << with(batches, 0, g(1, "B1|107|退 4.00盒"))
            << with(left, 0, "13") << QStringList {g(1, "3|18.72"), g(1, "4|24.96")} << "36.4|43.68";
        QTest::newRow("remark of 12.5")
            << "1:12.5" << with(goods, 0, g(1, "112.5|618.75|10")) << with(batches, 0, g(1, "B1|112.5|退12.50盒"))
            << with(left, 0, "7.5") << QStringList {g(1, "12.5|78")} << "65|78";
        QTest::newRow("four rows")
            << "1:3 3:3 2:8 6:3"
            << QStringList {g(1, "111|610.5|10"), g(2, "2|6|0"), g(3, "6|14.4|3"), g(4, "3|3|1")}
            << QStringList {g(1, "B1|103|退 3.00盒"), g(2, "B1|2|入库"), g(3, "B1|6|退 3.00支"), g(1, "B2|8|退货"),
                            g(4, "B9|3|退货")}
            << QStringList {"17", "0", "27", "10", "50", "0"}
            << QStringList {g(1, "3|18.72"), g(3, "1|3"), g(1, "8|55.68"), g(4, "3|3.6")} << "67.4|81";
    }
    void posts()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, goods);
        QFETCH(QStringList, batches);
        QFETCH(QStringList, left);
        QFETCH(QStringList, movement);
        QFETCH(QString, totals);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        // The allocation header and the supplier-return tables must not change, although supplier
        // returns are stored in a similar pair of header and line tables.
        const QStringList untouched {QStringLiteral("ckzb"), QStringLiteral("tkzb"), QStringLiteral("tkmx")};
        const QStringList before = dump(db, untouched);
        DeptReturnPosting posting(db);
        const auto number = posting.openNumber();
        QCOMPARE(number, std::optional<QString>(QStringLiteral("tk0000000001")));
        const QList<DeptReturnRow> lines = rowsOf(db, rows);
        QVERIFY(!posting.check(header(), lines));
        const DeptReturnPosted p = posted(posting.post(*number, header(), lines));
        QCOMPARE(p.number, QStringLiteral("tk0000000001"));
        // False because the number was still free when the posting was written.
        QVERIFY(!p.moved);

        QCOMPARE(column(db, QStringLiteral("SELECT ypbh, ypsl, kcje, dxbs FROM ypb ORDER BY recno")), goods);
        QCOMPARE(column(db, QStringLiteral("SELECT ypbh, ypph, ypsl, bz FROM yphb ORDER BY recno")), batches);
        QCOMPARE(column(db, QStringLiteral("SELECT ypsl FROM ckmx ORDER BY recno")), left);
        QStringList dated;
        for (const QString& m : movement)
            dated << QStringLiteral("2026-03-05|") + m;
        QCOMPARE(column(db, QStringLiteral("SELECT 录单时间, ypbh, 退货数量, 退货金额 FROM jxc ORDER BY recno")), dated);
        // A department return fills just the return columns of jxc; a figure in the purchase,
        // transfer or supplier-return columns would count the goods twice.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jxc WHERE 进货数量 <> 0 OR 进货金额 <> 0 OR 调拨数量 <> 0 "
                                          "OR 调拨金额 <> 0 OR 进退数量 <> 0 OR 进退金额 <> 0")).toInt(), 0);
        QCOMPARE(dump(db, untouched), before);

        // The lines as the rows held them, the category from their allocation lines.
        QStringList expectedLines;
        // Quantity, unit and prices are stored as entered, not converted: 1 支 stays 1 支 here while
        // the stock moved by 0.3333. The category is looked up after posting, which works because
        // a line lowered to 0 is still there.
        for (const DeptReturnRow& r : lines)
            expectedLines << QStringList {QStringLiteral("tk0000000001"), QStringLiteral("2026-03-01"), QStringLiteral("西药库"),
                                          QStringLiteral("内科"),
                                          returns::allocationLineAt(db, r.allocationLine)->category, r.code, r.name,
                                          r.spec, r.content, r.unit, r.quantity.toString(), r.sale.toString(),
                                          r.price.toString()}
                                 .join(QLatin1Char('|'));
        QCOMPARE(column(db, QStringLiteral("SELECT dh, rq, yk, yh, yplb, ypbh, ypmc, ypgg, yphl, ypdw, ypsl, xsj, gjdj "
                                           "FROM yhthmx ORDER BY recno")),
                 expectedLines);
        QCOMPARE(column(db, QStringLiteral("SELECT dh, tkrq, yqlr, shyk, yh, bgy, lry, thje, thxe FROM yhthzb")),
                 QStringList {QStringLiteral("tk0000000001|2026-03-01|王请领|西药库|内科|李保管|管理员|") + totals});
        // The totals handed back to the caller must agree with those stored in yhthzb.
        QCOMPARE(p.purchase.toString() + QLatin1Char('|') + p.sale.toString(), totals);
    }

    // The recreated goods row, in full: the line's unit and prices, factor 1, nothing else.
    void goodsRowRecreated()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        DeptReturnPosting posting(db);
        posted(posting.post(*posting.openNumber(), header(), rowsOf(db, QStringLiteral("6:2"))));
        // Two pieces at price 1 give a stock value of 2. yplb and xdw stay empty, even though the
        // allocation line has a category.
        QCOMPARE(column(db, QStringLiteral("SELECT yppy, ypbh, ypmc, ypgg, yphl, ypdw, ypsl, gjdj, xsj, kcje, dxbs, yplb, xdw "
                                           "FROM ypb WHERE ypbh = '") + code(4) + QStringLiteral("'")),
                 QStringList {QStringLiteral("PY4|") + code(4) + QStringLiteral("|当归丸|10g|5%|个|2|1|1.2|2|1||")});
        QCOMPARE(column(db, QStringLiteral("SELECT ypyxq, yppy, gjdj FROM yphb WHERE ypph = 'B9'")),
                 QStringList {QStringLiteral("2028-06-30|PY4|1")});
    }

    // A header also when the sale total is 0.
    void headerWhenSaleIsZero()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        // Must come before rowsOf(), because the rows copy the sale price when they are filled.
        db.exec(QStringLiteral("UPDATE ckmx SET xsj = 0"));
        DeptReturnPosting posting(db);
        posted(posting.post(*posting.openNumber(), header(), rowsOf(db, QStringLiteral("1:2"))));
        QCOMPARE(column(db, QStringLiteral("SELECT dh, thje, thxe FROM yhthzb")), QStringList {QStringLiteral("tk0000000001|10.4|0")});
        QCOMPARE(column(db, QStringLiteral("SELECT 退货数量, 退货金额 FROM jxc")), QStringList {QStringLiteral("2|0")});
    }

    // Row 0 marks a fault of the whole screen; otherwise it is the 1-based row at fault. The
    // quantities refer to what the fixture's lines still hold.
    void refusals_data()
    {
        QTest::addColumn<QString>("rows");   // as in posts()
        QTest::addColumn<QString>("change"); // what differs from a sound screen
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::newRow("no keeper") << "1:1" << "keeper" << "保管员不能为空" << 0;
        QTest::newRow("nothing entered") << "" << "" << "你还没录入退货，不能进行退货操作！" << 0;
        // Rows 2 and 4 are both at fault; the first is reported.
        QTest::newRow("rows 2 and 4 without quantity") << "1:1 3:0 2:1 2:0" << "" << "你还没录入+丁香+数量！" << 2;
        QTest::newRow("negative quantity") << "1:1 3:-1" << "" << "第2行丁香的退货量必须大于0，不能退货！" << 2;
        QTest::newRow("above what is left") << "1:21" << "" << "第1行阿莫西林的退货量超过原调拨单可退数量20，不能退货！" << 1;
        // Rows on the same line are added up: after 15 of 20 are taken by row 1, row 3 may return
        // 5 and asks for 6. Row 2 does not count, being the same goods on another line.
        QTest::newRow("above what is left over two rows")
            << "1:15 2:1 1:6" << "" << "第3行阿莫西林的退货量超过原调拨单可退数量5，不能退货！" << 3;
        QTest::newRow("goods not on the allocation")
            << "1:1 2:1" << "row 2 lineless" << "第2行的商品编号0000000000001不在原调拨单中，不能退货！" << 2;
        // The line exists but holds goods 1, so a row must match its allocation line in code as
        // well.
        QTest::newRow("code overtyped")
            << "1:1" << "row 1 recoded" << "第1行的商品编号0000000000003不在原调拨单中，不能退货！" << 1;
        // With factor 0 a quantity in 支 cannot be divided into 盒, so the return is refused before
        // the calculation.
        QTest::newRow("small unit, factor 0")
            << "1:1 4:2" << "" << "第2行大黄的单位为小包装单位，而该商品大小包装单位的倍数为零，不能退货！" << 2;
    }
    void refusals()
    {
        QFETCH(QString, rows);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, row);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        QList<DeptReturnRow> lines = rowsOf(db, rows);
        DeptReturnHeader h = header();
        // Two blanks, since a keeper made of spaces counts as empty.
        if (change == QLatin1String("keeper"))
            h.keeper = QStringLiteral("  ");
        else if (change == QLatin1String("row 2 lineless"))
            lines[1].allocationLine = 0;
        else if (change == QLatin1String("row 1 recoded"))
            lines[0].code = code(3);
        const QStringList before = dumpDept(db);
        DeptReturnPosting posting(db);
        const auto checked = posting.check(h, lines);
        QVERIFY(checked);
        QCOMPARE(checked->message, message);
        QCOMPARE(checked->row, row);
        // post() checks for itself, so it refuses with the same message even if a caller skipped
        // check(). The refusal is returned, not thrown.
        const auto result = posting.post(*posting.openNumber(), h, lines);
        QVERIFY(std::holds_alternative<data::Refusal>(result));
        QCOMPARE(std::get<data::Refusal>(result).message, message);
        QCOMPARE(dumpDept(db), before);
    }

    void failureHalfWayLeavesNothing()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        const QList<DeptReturnRow> lines = rowsOf(db, QStringLiteral("1:3 3:3 2:8 6:3"));
        const QStringList before = dumpDept(db);
        // Throws when two of the four lines are done, at a point where stock has already been
        // changed and only a rollback can restore it.
        data::DocumentPosting::setLineHook([](int done) {
            if (done == 2)
                throw std::runtime_error("injected");
        });
        DeptReturnPosting posting(db);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, posting.post(*posting.openNumber(), header(), lines));
        QCOMPARE(dumpDept(db), before);
        QVERIFY(!db.inTransaction());
        // The hook is static and outlives the posting object, so it must be cleared before the
        // same return is tried again.
        data::DocumentPosting::setLineHook({});
        // The failed attempt used up no number, and the 4 movements counted below show that none
        // of its lines survived.
        QCOMPARE(posted(posting.post(*posting.openNumber(), header(), lines)).number, QStringLiteral("tk0000000001"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jxc")).toInt(), 4);
    }

    void numbers_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("next");
        QTest::newRow("none yet") << QStringList {} << QStringList {} << "tk0000000001";
        QTest::newRow("after 99") << QStringList {"tk0000000012", "tk0000000099"} << QStringList {"tk0000000099"}
                                  << "tk0000000100";
        QTest::newRow("after tk0999999999") << QStringList {"tk0999999999"} << QStringList {} << "tk1000000000";
        // Lines left without a header by an old posting are never joined by a new return.
        QTest::newRow("old headerless line") << QStringList {"tk0000000003"} << QStringList {"tk0000000003", "tk0000000005"}
                                             << "tk0000000006";
    }
    void numbers()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, lines);
        QFETCH(QString, next);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        // The returns to suppliers count on their own.
        const NumberTables tables {QStringLiteral("yhthzb"), QStringLiteral("yhthmx"), QStringLiteral("tkzb")};
        // The rows are built anew for each posting, from the database as it then stands.
        const auto post = [&](DeptReturnPosting& p, const QString& number) {
            return p.post(number, header(), rowsOf(db, QStringLiteral("1:1")));
        };
        checkNextNumber<DeptReturnPosting>(db, tables, headers, lines, next, post);
    }

    void numberTakenMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        DeptReturnPosting posting(db);
        const QString shown = *posting.openNumber();
        // Another copy posts under the same number first.
        QCOMPARE(posted(posting.post(shown, header(), rowsOf(db, QStringLiteral("1:1")))).number, shown);
        const DeptReturnPosted p = posted(posting.post(shown, header(), rowsOf(db, QStringLiteral("2:1"))));
        QCOMPARE(p.number, QStringLiteral("tk0000000002"));
        QVERIFY(p.moved);
        QCOMPARE(column(db, QStringLiteral("SELECT dh, thje FROM yhthzb ORDER BY recno")),
                 (QStringList {QStringLiteral("tk0000000001|5.2"), QStringLiteral("tk0000000002|5.8")}));
    }

    void exhaustedCounterRefuses()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        const auto post = [&](DeptReturnPosting& p, const QString& number) {
            return p.post(number, header(), rowsOf(db, QStringLiteral("1:1")));
        };
        checkExhaustedCounter<DeptReturnPosting>(db, QStringLiteral("yhthzb"), deptReturnTables(), post);
    }

    // The quantity takes five characters: padded on the left for 5.00, cut to one decimal for
    // 123.5, without decimals for 12345. A longer number is written in full rather than shortened.
    void remark_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("remark");
        QTest::newRow("5") << "5" << "退 5.00支";
        QTest::newRow("12.5") << "12.5" << "退12.50支";
        QTest::newRow("123.5") << "123.5" << "退123.5支";
        QTest::newRow("12345") << "12345" << "退12345支";
        QTest::newRow("wider than five") << "1234567" << "退1234567支";
    }
    void remark()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, remark);
        // The blanks around the unit must be gone from the remark.
        QCOMPARE(DeptReturnPosting::remark(Decimal::fromString(quantity), QStringLiteral(" 支 ")), remark);
    }
};

CLGL_TEST(DeptReturnPostingTest)
#include "DeptReturnPostingTest.moc"
