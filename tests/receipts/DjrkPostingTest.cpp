/*
 * Posts receipt lines through ReceiptPosting into a fresh database and checks the rows that
 * result. A test adds goods, opens a number, passes it with the screen and lines to postLines(),
 * and then may call complete() for the header and supplier balance. postLines() returns a refusal
 * or nothing, which is why success is written as a negated QVERIFY. The clock and the line hook
 * are static state, set and cleared around each test.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "receipts/ReceiptPosting.h"
#include "platform/ui/Clock.h"
#include <QTest>
#include <stdexcept>

using namespace docsupport;
using receipts::ReceiptLine;
using receipts::ReceiptPosting;
using receipts::ReceiptScreen;

// The receipt without markup: markup 1.00 and no category required.
namespace {
// Amounts are given as text so that a figure such as 1.01 does not pass through a binary double on
// its way in.
Decimal D(const QString& s)
{
    return Decimal::fromString(s);
}

ReceiptScreen screen(const QString& category = QString())
{
    return {QDate(2026, 3, 1), QString(), category, D(QStringLiteral("1.00"))};
}

ReceiptLine line(int row, const QString& c, const QString& qty, const QString& price, const QString& batch = QString())
{
    ReceiptLine l;
    l.row = row;
    l.code = c;
    l.name = QStringLiteral("商品%1").arg(row);
    l.quantity = D(qty);
    l.price = D(price);
    l.batch = batch;
    // Differs from the 2026-12-31 that typedBatch() gives the existing batch, so the test can tell
    // which expiry was stored.
    l.expiry = QDate(2027, 9, 30);
    l.produced = QDate(2025, 10, 1);
    l.alias = QStringLiteral("别名");
    l.approval = QStringLiteral("国药准字H2");
    return l;
}

QVariantMap one(Database& db, const QString& sql)
{
    // Only the first row counts. With no rows the map is empty and its fields read as empty text,
    // so a check that expects empty text does not prove that a row exists.
    return db.rows(sql).value(0);
}
}

class DjrkPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row as well, so rows do not inherit state from one
    // another. The fixed day, 5 March, differs from the 1 March on the screen.
    void init()
    {
        Lifecycle::resetForTests();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed({});
        // Runs after a failed test too. A throwing hook left in place would break later tests that
        // post enough lines to reach it.
        ReceiptPosting::setLineHook({});
    }

    // Goods figures after one line: stock, latest, average (2 places, half away from zero),
    // sale at 1.00 from the unrounded average, stock value from the rounded average.
    void goodsFigures_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("newStock");
        QTest::addColumn<QString>("newAverage");
        QTest::addColumn<QString>("newValue");
        // (10 × 2 + 5 × 2.60) / 15 = 33 / 15 = 2.2, and 15 × 2.2 = 33.
        QTest::newRow("weighted") << 10.0 << 2.0 << "5" << "2.60" << "15" << "2.2" << "33";
        // (2 × 1 + 1 × 2) / 3 = 1.333…, kept as 1.33. The value is 3 × 1.33 = 3.99; taken from the
        // unrounded average it would be 4.
        QTest::newRow("value from rounded average") << 2.0 << 1.0 << "1" << "2" << "3" << "1.33" << "3.99";
        // (1 + 1.01) / 2 = 1.005 is an exact tie and goes up to 1.01. Rounding half to even, or a
        // double just below 1.005, would give 1.00.
        QTest::newRow("half away from zero") << 1.0 << 1.0 << "1" << "1.01" << "2" << "1.01" << "2.02";
        QTest::newRow("no stock before") << 0.0 << 0.0 << "4" << "1.50" << "4" << "1.5" << "6";
        // −4 + 4 leaves no stock to divide by, so the average falls back to the line's price, 3.1,
        // and the value is 0.
        QTest::newRow("stock plus quantity 0") << -4.0 << 2.0 << "4" << "3.10" << "0" << "3.1" << "0";
    }
    void goodsFigures()
    {
        QFETCH(double, stock);
        QFETCH(double, average);
        QFETCH(QString, qty);
        QFETCH(QString, price);
        ProgramFolderFixture fx;
        // The goods start with sale price 9, which no data row expects, so the xsj check passes
        // only if posting has rewritten it.
        const qint64 g = addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"),
                                            stock, average, average, 9});
        ReceiptPosting posting(fx.db(), false);
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(1), qty, price)}));
        const QVariantMap r = fx.db().rows(QStringLiteral("SELECT * FROM ypb WHERE recno = ?"), {g}).value(0);
        QFETCH(QString, newStock);
        QFETCH(QString, newAverage);
        QFETCH(QString, newValue);
        QCOMPARE(dec(r["ypsl"]).toString(), newStock);
        // Compared as Decimal because the input may carry a trailing zero, as in "2.60", while the
        // expected texts above are written without one.
        QCOMPARE(dec(r["zjjj"]), D(price));
        QCOMPARE(dec(r["gjdj"]).toString(), newAverage);
        QCOMPARE(dec(r["xsj"]).toString(), newAverage);
        QCOMPARE(dec(r["kcje"]).toString(), newValue);
        // The line's sale price is its price × 1.00; the movement row has the amount.
        const QVariantMap y = one(fx.db(), QStringLiteral("SELECT * FROM yprk"));
        // In the weighted row the line keeps 2.60 while the goods record gets 2.2.
        QCOMPARE(dec(y["xsj"]), D(price));
        // For 5 at 2.60 the amount is 13.
        QCOMPARE(dec(one(fx.db(), QStringLiteral("SELECT 进货金额 FROM jxc"))["进货金额"]), (D(qty) * D(price)).rounded(2));
    }

    // The typed batch and dates reach the line; a new batch row takes them, an existing one is raised.
    void typedBatch_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<int>("batchRows");
        QTest::addColumn<QString>("qtyOfB1");
        QTest::addColumn<QString>("expiryOfB1");
        // The leading space is deliberate input: " B1" must find batch B1 and raise it from 5 to
        // 8, while the yprk row keeps the text as typed.
        QTest::newRow("existing batch raised, expiry kept") << " B1" << 1 << "8" << "2026-12-31";
        QTest::newRow("new batch with the typed expiry") << "B2" << 2 << "5" << "2026-12-31";
    }
    void typedBatch()
    {
        QFETCH(QString, batch);
        QFETCH(int, batchRows);
        QFETCH(QString, qtyOfB1);
        QFETCH(QString, expiryOfB1);
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 5, 2, 2, 2});
        addBatch(fx.db(), code(1), QStringLiteral("B1"), 5, QStringLiteral("AMXL"), QDate(2026, 12, 31));
        ReceiptPosting posting(fx.db(), false);
        auto number = posting.openNumber();
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(1), QStringLiteral("3"), QStringLiteral("2.5"), batch)}));
        const QVariantMap y = one(fx.db(), QStringLiteral("SELECT * FROM yprk"));
        QCOMPARE(y["ypph"].toString(), batch);
        QCOMPARE(y["yxq"].toString(), QStringLiteral("2027-09-30"));
        QCOMPARE(y["scrq"].toString(), QStringLiteral("2025-10-01"));
        QCOMPARE(y["ypbm"].toString(), QStringLiteral("别名"));
        QCOMPARE(y["pzwh"].toString(), QStringLiteral("国药准字H2"));
        // Ordering by recno puts the batch added in the setup first and a newly created one
        // second.
        const auto batches = fx.db().rows(QStringLiteral("SELECT * FROM yphb ORDER BY recno"));
        // A mismatch ends the test here, so batches[1] below is read only when there are two rows.
        QCOMPARE(batches.size(), batchRows);
        QCOMPARE(dec(batches[0]["ypsl"]).toString(), batchRows == 1 ? QStringLiteral("8") : QStringLiteral("5"));
        QCOMPARE(batches[0]["ypyxq"].toString(), expiryOfB1);
        if (batchRows == 1) {
            // The batch takes the line's price as it is; a weighted average of 5 at 2 and 3 at 2.5
            // would be 2.1875.
            QCOMPARE(dec(batches[0]["gjdj"]).toString(), QStringLiteral("2.5"));
        } else {
            QCOMPARE(batches[1]["ypph"].toString(), QStringLiteral("B2"));
            QCOMPARE(dec(batches[1]["ypsl"]).toString(), QStringLiteral("3"));
            QCOMPARE(batches[1]["ypyxq"].toString(), QStringLiteral("2027-09-30"));
            // The line carries no such text, so posting must have taken it from the goods record.
            QCOMPARE(batches[1]["yppy"].toString(), QStringLiteral("AMXL"));
        }
        Q_UNUSED(qtyOfB1);
    }

    // Without a category the receipt without markup posts; the purchase receipt refuses it.
    void categoryOptional_data()
    {
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("without markup") << false << "";
        QTest::newRow("purchase receipt") << true << "请先选择药品种类";
    }
    void categoryOptional()
    {
        QFETCH(bool, required);
        QFETCH(QString, refusal);
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 0, 0, 0, 0});
        ReceiptPosting posting(fx.db(), required);
        auto number = posting.openNumber();
        // screen() leaves the category empty, so the flag given to the constructor alone decides
        // between posting and refusal.
        const auto refused = posting.postLines(*number, screen(), {line(1, code(1), QStringLiteral("1"), QStringLiteral("1"))});
        QCOMPARE(refused ? refused->message : QString(), refusal);
        // A refusal must also leave no line behind, not just return a message.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM yprk")).toInt(), required ? 0 : 1);
        // The stored category stays empty even though the goods item itself has 西药.
        if (!required)
            QCOMPARE(one(fx.db(), QStringLiteral("SELECT yplb, yk FROM yprk")).value(QStringLiteral("yplb")).toString(), QString());
    }

    // Balance 200.00, running total 350.50, payment 100.00.
    void completion()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 0, 0, 0, 0});
        addGoods(fx.db(), {code(2), QStringLiteral("乙"), QStringLiteral("西药"), QStringLiteral("Y"), 0, 0, 0, 0});
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲供商"), 200);
        ReceiptPosting posting(fx.db(), false);
        auto number = posting.openNumber();
        // 10 × 30.05 = 300.50. The next call adds 50 under the same number, so the total of 350.50
        // has to build up across calls, even though both lines use row 1.
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(1), QStringLiteral("10"), QStringLiteral("30.05"))}));
        QVERIFY(!posting.postLines(*number, screen(), {line(1, code(2), QStringLiteral("1"), QStringLiteral("50"))}));
        const auto result = posting.complete(number->number(), {QDate(2026, 3, 1), {}, {}, {}, QStringLiteral("管理员"),
                                                                QStringLiteral("000001"), QStringLiteral("甲供商"),
                                                                D(QStringLiteral("100")), 0});
        // complete() returns a variant; holding CompletionResult is the successful outcome.
        QVERIFY(std::holds_alternative<receipts::CompletionResult>(result));
        const QVariantMap h = one(fx.db(), QStringLiteral("SELECT * FROM jhzb"));
        QCOMPARE(dec(h["jhje"]).toString(), QStringLiteral("350.5"));
        QCOMPARE(dec(h["jhxe"]).toString(), QStringLiteral("350.5"));
        QCOMPARE(h["cgy"].toString(), QString());
        QCOMPARE(h["rkck"].toString(), QString());
        // 200 + 350.50 − 100 = 450.50.
        QCOMPARE(dec(fx.db().scalar(QStringLiteral("SELECT 应付余额 FROM gys"))).toString(), QStringLiteral("450.5"));
        const QVariantMap l = one(fx.db(), QStringLiteral("SELECT * FROM 供商往来"));
        QCOMPARE(dec(l["进货金额"]).toString(), QStringLiteral("350.5"));
        QCOMPARE(dec(l["付款金额"]).toString(), QStringLiteral("100"));
        // This is the unpaid part of this receipt alone, 350.50 − 100; the earlier 200 appears
        // only in the balance below.
        QCOMPARE(dec(l["未付金额"]).toString(), QStringLiteral("250.5"));
        QCOMPARE(dec(l["应付余额"]).toString(), QStringLiteral("450.5"));
    }

    void failureHalfWayLeavesNothing()
    {
        ProgramFolderFixture fx;
        QList<ReceiptLine> lines;
        for (int i = 1; i <= 4; ++i) {
            addGoods(fx.db(), {code(i), QStringLiteral("商品%1").arg(i), QStringLiteral("西药"), QStringLiteral("SP"), 2, 1, 1, 1});
            lines << line(i, code(i), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("N%1").arg(i));
        }
        // Taken before the number is opened, so the later comparison also covers anything
        // openNumber() might have written.
        const QStringList before = dump(fx.db());
        // With four lines, throwing at 2 stops the work after some rows have been written and
        // before the rest, so the test depends on a real rollback.
        ReceiptPosting::setLineHook([](int posted) {
            if (posted == 2)
                throw std::runtime_error("injected");
        });
        ReceiptPosting posting(fx.db(), false);
        auto number = posting.openNumber();
        // The exception must come out of postLines() with its own type, not be turned into a
        // refusal.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, posting.postLines(*number, screen(), lines));
        QCOMPARE(dump(fx.db()), before);
        // The number object must agree with the rolled-back database and not count as claimed.
        QVERIFY(!number->claimed());
    }
};

// Because the Q_OBJECT class is defined in a .cpp, the .moc include has to follow it here, or its
// meta-object code is not built in.
CLGL_TEST(DjrkPostingTest)
#include "DjrkPostingTest.moc"
