/*
 * Checks the posting of a supplier return directly on the database, without a window. Short texts
 * such as "1:12 4:6" are turned into rows built from the fixture's receipt lines, which go with a
 * header through opening a number, checking and posting. Successful postings are compared table by
 * table: stock, receipt lines, movements and the return's own header and lines. Refused or failed
 * ones must leave a dump of the tables unchanged. The clock and the line hook are global, so each
 * test sets them up and drops them around itself.
 */
#include "ReturnsTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "platform/ui/Clock.h"
#include "returns/SupplierReturnPosting.h"
#include <QTest>
#include <stdexcept>

using namespace rettest;
using returns::SupplierReturnHeader;
using returns::SupplierReturnPosted;
using returns::SupplierReturnPosting;
using returns::SupplierReturnRow;

namespace {
// Turns a 1-based position in kLines into the recno of the yprk row. Position 4 skips three rows
// and takes the next, so the fixture must have been inserted first.
qint64 lineRecno(Database& db, int line)
{
    return db.scalar(QStringLiteral("SELECT recno FROM yprk ORDER BY recno LIMIT 1 OFFSET ?"), {line - 1}).toLongLong();
}

// A row as the window fills it from receipt line `line` (1-based in kLines).
SupplierReturnRow rowFrom(Database& db, int row, int line, const QString& quantity)
{
    const qint64 recno = lineRecno(db, line);
    // value(0) gives an empty map when no row is found, so a wrong line position shows up as blank
    // fields instead of a crash.
    const QVariantMap l = db.rows(QStringLiteral("SELECT * FROM yprk WHERE recno = ?"), {recno}).value(0);
    SupplierReturnRow r;
    r.row = row;
    r.receiptLine = recno;
    r.code = l.value(QStringLiteral("ypbh")).toString();
    r.name = l.value(QStringLiteral("ypmc")).toString();
    r.content = l.value(QStringLiteral("yphl")).toString();
    r.spec = l.value(QStringLiteral("ypgg")).toString();
    r.unit = l.value(QStringLiteral("ypdw")).toString();
    r.price = dec(l.value(QStringLiteral("gjdj")));
    r.sale = dec(l.value(QStringLiteral("xsj")));
    r.quantity = Decimal::fromString(quantity);
    return r;
}

// "1:12 4:6": line 1 with 12, then line 4 with 6, in rows 1, 2 ...
QList<SupplierReturnRow> rowsOf(Database& db, const QString& spec)
{
    // Rows are numbered 1, 2, 3 in the order of the text, whatever receipt lines they name.
    // Quantities are passed on unchecked, so "3:0" and "3:-1" can be used to provoke refusals.
    QList<SupplierReturnRow> rows;
    int n = 0;
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList lq = part.split(QLatin1Char(':'));
        rows << rowFrom(db, ++n, lq[0].toInt(), lq[1]);
    }
    return rows;
}

// A header that passes the checks; the refusal tests spoil one field of it at a time.
SupplierReturnHeader header()
{
    SupplierReturnHeader h;
    // Four days before the fixed clock, so that the tests can tell the document date from the day
    // of posting.
    h.date = QDate(2026, 3, 1);
    h.receipt = kReceipt;
    h.store = QStringLiteral("西药库");
    h.buyer = QStringLiteral("张采购");
    h.keeper = QStringLiteral("李保管");
    h.clerk = QStringLiteral("管理员");
    h.supplier = QStringLiteral("甲供商");
    return h;
}

}

// Every data row gets its own init and cleanup, and each test builds its own database, so no row
// sees what another has posted.
class SupplierReturnPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixes the day at 2026-03-05, which the expected movement dates depend on.
    void init() { rettest::startPostingTest(); }
    // Also runs after a failed test, so a fixed clock or a throwing hook cannot reach the next
    // one.
    void cleanup() { rettest::endPostingTest(); }

    // Two prices are at work in the expected values: the stock value in ypb is the new quantity
    // times the goods' average price, while movements and totals use the price of the receipt
    // line.
    void posts_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("goods");    // ypbh|ypsl|kcje of goods 1 to 3
        QTest::addColumn<QStringList>("left");     // yprk.ypsl of lines 1 to 5
        QTest::addColumn<QStringList>("movement"); // jxc: 录单时间|ypbh|进退数量|进退金额, the other pairs empty
        QTest::addColumn<QString>("totals");       // tkje|tkxe
        const QStringList start {"100|550", "2|6", "5|12"};
        QTest::newRow("stock unit") << "1:12" << QStringList {"88|484", "2|6", "5|12"}
                                    << QStringList {"18", "10", "8", "24", "50"}
                                    << QStringList {"2026-03-05|" + code(1) + "|12|62.4"} << "62.4|74.88";
        // Received in 支, kept in 瓶 since: 6 支 are half a 瓶; the amount stays 6 × 0.25.
        QTest::newRow("other unit divided by the factor")
            << "4:6" << QStringList {"100|550", "2|6", "4.5|10.8"} << QStringList {"30", "10", "8", "18", "50"}
            << QStringList {"2026-03-05|" + code(3) + "|0.5|1.5"} << "1.5|1.8";
        // The row came from the second line of goods 1: that line is lowered, not the first.
        QTest::newRow("second line of the same goods")
            << "3:3" << QStringList {"97|533.5", "2|6", "5|12"} << QStringList {"30", "10", "5", "24", "50"}
            << QStringList {"2026-03-05|" + code(1) + "|3|17.4"} << "17.4|20.88";
        // "袋" begins "袋装": the stock unit, so factor 0 divides nothing; stock goes below 0.
        QTest::newRow("unit the beginning of the stock unit, below zero")
            << "2:4" << QStringList {"100|550", "-2|-6", "5|12"} << QStringList {"30", "6", "8", "24", "50"}
            << QStringList {"2026-03-05|" + code(2) + "|4|12.4"} << "12.4|14.88";
        QTest::newRow("two rows take the whole line")
            << "1:10 1:20" << QStringList {"70|385", "2|6", "5|12"} << QStringList {"0", "10", "8", "24", "50"}
            << QStringList {"2026-03-05|" + code(1) + "|10|52", "2026-03-05|" + code(1) + "|20|104"} << "156|187.2";
        // Mixes the cases above. Goods 1 is lowered by two different lines, 100 - 12 - 3 = 85, and
        // the total is 62.4 + 1.5 + 17.4 + 12.4 = 93.7. Movements follow the order of the rows,
        // not of the receipt lines.
        QTest::newRow("four rows")
            << "1:12 4:6 3:3 2:4" << QStringList {"85|467.5", "-2|-6", "4.5|10.8"}
            << QStringList {"18", "6", "5", "18", "50"}
            << QStringList {"2026-03-05|" + code(1) + "|12|62.4", "2026-03-05|" + code(3) + "|0.5|1.5",
                            "2026-03-05|" + code(1) + "|3|17.4", "2026-03-05|" + code(2) + "|4|12.4"}
            << "93.7|112.44";
        Q_UNUSED(start);
    }
    void posts()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, goods);
        QFETCH(QStringList, left);
        QFETCH(QStringList, movement);
        QFETCH(QString, totals);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        // Tables this posting must leave alone, among them the batches in yphb and the supplier's
        // balance in gys.
        const QStringList untouched {QStringLiteral("yphb"), QStringLiteral("jhzb"), QStringLiteral("gys"),
                                     QStringLiteral("供商往来"), QStringLiteral("yhthzb"), QStringLiteral("yhthmx")};
        const QStringList before = dump(db, untouched);
        SupplierReturnPosting posting(db);
        const auto number = posting.openNumber();
        QCOMPARE(number, std::optional<QString>(QStringLiteral("tk0000000001")));
        const QList<SupplierReturnRow> lines = rowsOf(db, rows);
        // An empty answer from check means nothing stands in the way of posting.
        QVERIFY(!posting.check(header(), lines));
        const SupplierReturnPosted p = posted(posting.post(*number, header(), lines));
        QCOMPARE(p.number, QStringLiteral("tk0000000001"));
        // The number opened was still free, so the return was posted under it.
        QVERIFY(!p.moved);

        QStringList expectedGoods;
        // The data rows give quantity and value alone; the goods code is put in front here to
        // match the query.
        for (int i = 0; i < 3; ++i)
            expectedGoods << code(i + 1) + QLatin1Char('|') + goods[i];
        QCOMPARE(column(db, QStringLiteral("SELECT ypbh, ypsl, kcje FROM ypb ORDER BY recno")), expectedGoods);
        QCOMPARE(column(db, QStringLiteral("SELECT ypsl FROM yprk WHERE recno <= 5 ORDER BY recno")), left);
        // The movement carries the day of the clock, 2026-03-05, although the header is dated
        // 2026-03-01.
        QCOMPARE(column(db, QStringLiteral("SELECT 录单时间, ypbh, 进退数量, 进退金额 FROM jxc ORDER BY recno")), movement);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jxc WHERE 进货数量 <> 0 OR 进货金额 <> 0 OR 调拨数量 <> 0 "
                                          "OR 调拨金额 <> 0 OR 退货数量 <> 0 OR 退货金额 <> 0")).toInt(), 0);
        QCOMPARE(dump(db, untouched), before);

        // The lines as the rows held them, the category from their receipt lines.
        QStringList expectedLines;
        // The return keeps the unit and quantity of the row even where stock is counted otherwise:
        // for "4:6" tkmx holds 支 and 6, while ypb and jxc move by 0.5. Its date and store come
        // from the header.
        for (const SupplierReturnRow& r : lines)
            expectedLines << QStringList {QStringLiteral("tk0000000001"), QStringLiteral("2026-03-01"), QStringLiteral("西药库"),
                                          QStringLiteral("西药"), r.code, r.name, r.content, r.spec, r.unit,
                                          r.quantity.toString(), r.price.toString(), r.sale.toString()}
                                 .join(QLatin1Char('|'));
        QCOMPARE(column(db, QStringLiteral("SELECT dh, rq, yk, yplb, ypbh, ypmc, yphl, ypgg, ypdw, tksl, gjdj, xsj "
                                           "FROM tkmx ORDER BY recno")),
                 expectedLines);
        QCOMPARE(column(db, QStringLiteral("SELECT dh, tkrq, dcyk, cgy, bgy, lry, tkje, tkxe, gys FROM tkzb")),
                 QStringList {QStringLiteral("tk0000000001|2026-03-01|西药库|张采购|李保管|管理员|") + totals
                              + QStringLiteral("|甲供商")});
        // The totals handed back to the caller must equal those stored in tkzb.
        QCOMPARE(p.purchase.toString() + QLatin1Char('|') + p.sale.toString(), totals);
    }

    // Row 0 in the expected answer means that the refusal concerns the screen as a whole and not
    // one row.
    void refusals_data()
    {
        QTest::addColumn<QString>("rows");   // as in posts(); "-" makes the row's receipt line none
        QTest::addColumn<QString>("change"); // what differs from a sound screen
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        // The keeper is set to two blanks, so blanks count as empty.
        QTest::newRow("no keeper") << "1:1" << "keeper" << "保管员不能为空" << 0;
        QTest::newRow("no supplier") << "1:1" << "supplier" << "退回单位不能为空" << 0;
        // Row 1 is removed and the other keeps its number 2. A filled later row does not make up
        // for a missing first one.
        QTest::newRow("row 1 empty") << "1:1 3:1" << "row 1 empty" << "你还没录入数量，不能进行退货操作！" << 0;
        // Rows 3 and 5 both have quantity 0; the first of them is the one reported.
        QTest::newRow("rows 3 and 5 without quantity")
            << "1:1 1:1 3:0 2:1 2:0" << "" << "你还没录入阿莫西林数量！" << 3;
        QTest::newRow("a nameless row without quantity") << "1:1 3:0" << "row 2 nameless" << "你还没录入数量！" << 2;
        QTest::newRow("negative quantity") << "1:1 3:-1" << "" << "第2行阿莫西林的退货量必须大于0，不能退货！" << 2;
        QTest::newRow("above what is left")
            << "1:31" << "" << "第1行阿莫西林的退货量超过原入库单可退数量30，不能退货！" << 1;
        // Quantities add up over rows of the same receipt line: row 1 takes 20 of 30, which leaves
        // 10, and row 3 asks for 11. The message names what is left at that row, not the original
        // 30.
        QTest::newRow("above what is left over two rows")
            << "1:20 2:1 1:11" << "" << "第3行阿莫西林的退货量超过原入库单可退数量10，不能退货！" << 3;
        QTest::newRow("line of another receipt")
            << "5:1" << "" << "第1行的商品编号0000000000001不在原入库单rk0000000007中，不能退货！" << 1;
        QTest::newRow("no receipt line") << "1:1 2:1" << "row 2 lineless"
                                         << "第2行的商品编号0000000000002不在原入库单rk0000000007中，不能退货！" << 2;
        // The reverse case: the row stays as filled and the header now names the other receipt.
        QTest::newRow("receipt number changed")
            << "1:1" << "receipt" << "第1行的商品编号0000000000001不在原入库单rk0000000008中，不能退货！" << 1;
        // Goods 4 is on the receipt but has no row in ypb, so there is no stock to lower.
        QTest::newRow("goods gone from the catalogue")
            << "6:1" << "" << "第1行的商品编号0000000000004在商品库中没有，不能退货！" << 1;
        // 包 is not the beginning of 袋装, so the quantity would have to be divided by the factor,
        // and that is 0. Row 1 is sound, yet the whole return is refused.
        QTest::newRow("other unit, factor 0")
            << "1:1 7:2" << "" << "第2行大黄的单位与商品库中的单位不同，而该商品大小包装单位的倍数为零，不能退货！" << 2;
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
        // The rows are built sound first and spoiled afterwards, so each case differs from a valid
        // return in the one thing it tests.
        QList<SupplierReturnRow> lines = rowsOf(db, rows);
        SupplierReturnHeader h = header();
        if (change == QLatin1String("keeper"))
            h.keeper = QStringLiteral("  ");
        else if (change == QLatin1String("supplier"))
            h.supplier = QString();
        else if (change == QLatin1String("row 1 empty"))
            lines.removeFirst();
        else if (change == QLatin1String("row 2 nameless"))
            lines[1].name = QStringLiteral(" ");
        else if (change == QLatin1String("row 2 lineless"))
            lines[1].receiptLine = 0;
        else if (change == QLatin1String("receipt"))
            h.receipt = kOtherReceipt;
        // Taken before both check and post, so the final comparison shows that neither of them
        // wrote to these tables.
        const QStringList before = dumpAll(db);
        SupplierReturnPosting posting(db);
        const auto checked = posting.check(h, lines);
        QVERIFY(checked);
        QCOMPARE(checked->message, message);
        QCOMPARE(checked->row, row);
        // Posting repeats the checks itself: the same input has to be refused with the same
        // message even if a caller skips check().
        const auto result = posting.post(*posting.openNumber(), h, lines);
        QVERIFY(std::holds_alternative<data::Refusal>(result));
        QCOMPARE(std::get<data::Refusal>(result).message, message);
        QCOMPARE(dumpAll(db), before);
    }

    // Another copy lowered the line after the rows were filled: checked again at posting.
    void whatIsLeftIsReadAtPosting()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        const QList<SupplierReturnRow> lines = rowsOf(db, QStringLiteral("1:25"));
        SupplierReturnPosting posting(db);
        QVERIFY(!posting.check(header(), lines));
        // Simulates the other copy: 25 was within the 30 seen by check(), but it exceeds the 20
        // left now, and the refusal must name 20.
        db.exec(QStringLiteral("UPDATE yprk SET ypsl = 20 WHERE recno = ?"), {lineRecno(db, 1)});
        const QStringList before = dumpAll(db);
        const auto result = posting.post(*posting.openNumber(), header(), lines);
        QCOMPARE(std::get<data::Refusal>(result).message,
                 QStringLiteral("第1行阿莫西林的退货量超过原入库单可退数量20，不能退货！"));
        QCOMPARE(dumpAll(db), before);
    }

    void failureHalfWayLeavesNothing()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        const QList<SupplierReturnRow> lines = rowsOf(db, QStringLiteral("1:12 4:6 3:3 2:4"));
        const QStringList before = dumpAll(db);
        // Throws when the hook is called with 2, part of the way through four rows, so that work
        // already done has to be rolled back.
        data::DocumentPosting::setLineHook([](int done) {
            if (done == 2)
                throw std::runtime_error("injected");
        });
        SupplierReturnPosting posting(db);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, posting.post(*posting.openNumber(), header(), lines));
        QCOMPARE(dumpAll(db), before);
        // A transaction left open would swallow the next posting.
        QVERIFY(!db.inTransaction());
        // The hook is static and would throw again in the second attempt. That attempt must get
        // number 1 and leave exactly four movements, so the failed one used up no number and left
        // no rows.
        data::DocumentPosting::setLineHook({});
        QCOMPARE(posted(posting.post(*posting.openNumber(), header(), lines)).number, QStringLiteral("tk0000000001"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jxc")).toInt(), 4);
    }

    void numbers_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("next");
        QTest::newRow("none yet") << QStringList {} << QStringList {} << "tk0000000001";
        // Crossing from two digits to three keeps the padding: 99 is followed by tk0000000100.
        QTest::newRow("after 99") << QStringList {"tk0000000012", "tk0000000099"} << QStringList {"tk0000000099"}
                                  << "tk0000000100";
        // The highest number counts, not the one inserted last: 31 comes before 30, and the next
        // is 32.
        QTest::newRow("highest, not last") << QStringList {"tk0000000031", "tk0000000030"} << QStringList {} << "tk0000000032";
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
        // The department returns count on their own.
        const NumberTables tables {QStringLiteral("tkzb"), QStringLiteral("tkmx"), QStringLiteral("yhthzb")};
        const auto post = [&](SupplierReturnPosting& p, const QString& number) {
            return p.post(number, header(), rowsOf(db, QStringLiteral("1:1")));
        };
        checkNextNumber<SupplierReturnPosting>(db, tables, headers, lines, next, post);
    }

    void numberTakenMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        SupplierReturnPosting posting(db);
        // Kept and used for both postings, as two copies that opened the same number would do.
        const QString shown = *posting.openNumber();
        // Another copy posts under the same number first.
        QCOMPARE(posted(posting.post(shown, header(), rowsOf(db, QStringLiteral("1:1")))).number, shown);
        const SupplierReturnPosted p = posted(posting.post(shown, header(), rowsOf(db, QStringLiteral("3:1"))));
        QCOMPARE(p.number, QStringLiteral("tk0000000002"));
        QVERIFY(p.moved);
        QCOMPARE(column(db, QStringLiteral("SELECT dh, tkje FROM tkzb ORDER BY recno")),
                 (QStringList {QStringLiteral("tk0000000001|5.2"), QStringLiteral("tk0000000002|5.8")}));
    }

    void exhaustedCounterRefuses()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fixture(db);
        const auto post = [&](SupplierReturnPosting& p, const QString& number) {
            return p.post(number, header(), rowsOf(db, QStringLiteral("1:1")));
        };
        // Compares all tables of returnTables(), since a refusal for want of a number must not
        // lower stock or receipt lines either.
        checkExhaustedCounter<SupplierReturnPosting>(db, QStringLiteral("tkzb"), returnTables(), post);
    }
};

// The moc include comes after the class for the Q_OBJECT declared in this .cpp file.
CLGL_TEST(SupplierReturnPostingTest)
#include "SupplierReturnPostingTest.moc"
