/*
 * Drives the stock service against a freshly built program folder and then reads the tables with
 * plain SQL, so what was written is judged apart from what the service reports. A goods record
 * found by code is handed to the change call, which must update both the ypb row and the record in
 * memory. Batch rows in yphb are found, added to or created, and ledger rows go to jxc. The clock
 * and the shared filters outlive a fixture, so they are set or cleared around each case.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/Stock.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include <QTest>

using namespace docsupport;
using data::Movement;
using data::Stock;
using data::StockValue;

// Qt Test can carry a type in addColumn and QFETCH once it is declared as a meta type, and the
// declaration has to stand outside the namespaces.
Q_DECLARE_METATYPE(data::StockValue)
Q_DECLARE_METATYPE(data::Movement)

namespace {
// Reads the row past the Stock service, so a record that was updated in memory but not in the
// table is noticed. A recno that matches nothing gives an empty map, whose values are invalid
// variants, instead of an error.
QVariantMap goodsRow(Database& db, qint64 recno)
{
    return db.rows(QStringLiteral("SELECT * FROM ypb WHERE recno = ?"), {recno}).value(0);
}
}

// The stock service: goods and batch rows found by trimmed code, stock changed in
// place, the stock value by each document's rule, movement rows in their columns.
class StockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row as well as before each plain case. The fixed day is what the
    // movement case expects in its date column.
    void init()
    {
        Lifecycle::resetForTests();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // A filter left behind by the goods look-up case would otherwise still be set on ypb for later
    // cases in the same process.
    void cleanup()
    {
        Clock::setFixed({});
        SharedFilters::instance().clearAll();
    }

    void goodsByTrimmedCodePastAnyFilter_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("exact") << code(7) << code(7) << true;
        QTest::newRow("typed with blanks") << code(7) << QString(QStringLiteral("  ") + code(7) + QStringLiteral(" ")) << true;
        // Blanks may sit on the stored side too, so trimming the typed code alone would not find
        // this row.
        QTest::newRow("stored with blanks") << QStringLiteral("  12345") << QStringLiteral("12345") << true;
        // The whole trimmed code has to be equal. A search for codes that begin with the typed
        // text would wrongly find this one.
        QTest::newRow("prefix is no match") << code(7) << code(7).left(12) << false;
        QTest::newRow("other code") << code(7) << code(8) << false;
    }
    void goodsByTrimmedCodePastAnyFilter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        ProgramFolderFixture fx;
        // The numbers all differ, so a value read from the wrong column shows up below: stock 4,
        // average 2.5, latest 2.6, sale 3 and factor 10.
        const qint64 recno = addGoods(fx.db(), {stored, QStringLiteral("丁香"), QStringLiteral("西药"), QStringLiteral("DX"), 4, 2.5,
                                                2.6, 3, 10, QStringLiteral("支")});
        // A pinyin filter on the shared goods table hides it from grids, not from the look-up.
        SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter(Predicate::raw(QStringLiteral("0"))));
        const auto g = Stock(fx.db()).goods(typed);
        QCOMPARE(bool(g), found);
        // The rows that expect no match end here, since there is no record to look into.
        if (!g)
            return;
        QCOMPARE(g->recno, recno);
        QCOMPARE(g->stock, dec("4"));
        QCOMPARE(g->average, dec("2.5"));
        QCOMPARE(g->latest, dec("2.6"));
        QCOMPARE(g->sale, dec("3"));
        QCOMPARE(g->factor, dec("10"));
        QCOMPARE(g->smallUnit, QStringLiteral("支"));
        QCOMPARE(g->pinyin, QStringLiteral("DX"));
    }

    // The value is the new stock times the average price, not the old value plus a change. The
    // rule decides whether that product is rounded to two places.
    void changeSetsStockAndValueByRule_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("average");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<StockValue>("rule");
        QTest::addColumn<QString>("newStock");
        QTest::addColumn<QString>("newValue");
        // 10 - 3 leaves 7, and 7 × 2.345 = 16.415. Two places with half away from zero give 16.42,
        // while the next row keeps 16.415.
        QTest::newRow("allocation rounds") << 10.0 << 2.345 << "-3" << StockValue::TwoPlaces << "7" << "16.42";
        QTest::newRow("loss as computed") << 10.0 << 2.345 << "-3" << StockValue::Unrounded << "7" << "16.415";
        QTest::newRow("overage") << 0.0 << 1.5 << "2.5" << StockValue::Unrounded << "2.5" << "3.75";
        // A third of a stock unit, as stored (four places), times the price.
        QTest::newRow("small unit unrounded") << 10.0 << 3.0 << "0.33333333" << StockValue::Unrounded << "10.3333" << "30.9999";
        // The stock is cut to its four places before it is multiplied: 10.33333333 becomes
        // 10.3333, times 3 is 30.9999, and two places make that 31.
        QTest::newRow("small unit rounded") << 10.0 << 3.0 << "0.33333333" << StockValue::TwoPlaces << "10.3333" << "31";
        // Taking out more than there is goes through: 1 - 3 = -2, and the value follows it below
        // zero to -4.
        QTest::newRow("to below zero") << 1.0 << 2.0 << "-3" << StockValue::TwoPlaces << "-2" << "-4";
    }
    void changeSetsStockAndValueByRule()
    {
        QFETCH(double, stock);
        QFETCH(double, average);
        QFETCH(QString, delta);
        QFETCH(StockValue, rule);
        QFETCH(QString, newStock);
        QFETCH(QString, newValue);
        ProgramFolderFixture fx;
        const qint64 recno = addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), stock,
                                                average, 1, 1});
        Stock s(fx.db());
        auto g = s.goods(code(1));
        QVERIFY(g);
        // The change joins a transaction the caller has opened. The two cases after this one call
        // it without one.
        Transaction tx(fx.db());
        s.change(*g, dec(delta.toUtf8().constData()), rule);
        tx.commit();
        const QVariantMap row = goodsRow(fx.db(), recno);
        QCOMPARE(dec(row.value(QStringLiteral("ypsl"))), dec(newStock.toUtf8().constData()));
        QCOMPARE(dec(row.value(QStringLiteral("kcje"))), dec(newValue.toUtf8().constData()));
        // No new price was passed, so the average price must come through the change untouched.
        QCOMPARE(dec(row.value(QStringLiteral("gjdj"))), Decimal::fromDouble(average));
        // The row as written, for a later line of the same goods.
        QCOMPARE(g->stock, dec(newStock.toUtf8().constData()));
    }

    // Stock changes in SQL: what another copy added meanwhile stays.
    void changeIsInPlace()
    {
        ProgramFolderFixture fx;
        const qint64 recno = addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 10, 2, 2, 2});
        Stock s(fx.db());
        auto g = s.goods(code(1));
        // The record g still says 10 while the row now says 15. Adding -4 to the row gives 11;
        // writing back a sum made from g would give 6 and lose the other 5.
        fx.db().exec(QStringLiteral("UPDATE ypb SET ypsl = 15 WHERE recno = ?"), {recno});
        s.change(*g, dec("-4"), StockValue::TwoPlaces);
        QCOMPARE(dec(goodsRow(fx.db(), recno).value(QStringLiteral("ypsl"))), dec("11"));
    }

    // Extra fields passed to the change are written along with the stock, and a new average price
    // among them already counts for the value: 10 + 30 = 40, and 40 × 5.75 = 230. The old price of
    // 5 would give 200.
    void changeWithANewAveragePrice()
    {
        ProgramFolderFixture fx;
        const qint64 recno = addGoods(fx.db(), {code(1), QStringLiteral("甲"), QStringLiteral("西药"), QStringLiteral("J"), 10, 5, 5, 6});
        Stock s(fx.db());
        auto g = s.goods(code(1));
        s.change(*g, dec("30"), StockValue::TwoPlaces,
                 {{QStringLiteral("gjdj"), 5.75}, {QStringLiteral("zjjj"), 6.0}, {QStringLiteral("xsj"), 6.61}});
        const QVariantMap row = goodsRow(fx.db(), recno);
        QCOMPARE(dec(row.value(QStringLiteral("ypsl"))), dec("40"));
        QCOMPARE(dec(row.value(QStringLiteral("kcje"))), dec("230"));
        QCOMPARE(dec(row.value(QStringLiteral("zjjj"))), dec("6"));
        QCOMPARE(dec(row.value(QStringLiteral("xsj"))), dec("6.61"));
        // The record must take over the new price as well, or a later line of the same goods would
        // be valued at the old one.
        QCOMPARE(g->average, dec("5.75"));
    }

    void batchFoundAddedToOrCreated_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("found");
        QTest::newRow("same batch") << "B1" << true;
        QTest::newRow("trimmed") << " B1 " << true;
        QTest::newRow("other batch") << "B2" << false;
        // An empty batch is not special: it is not found because no row holds it yet, and once
        // created it is found like the others.
        QTest::newRow("empty batch") << "" << false;
    }
    void batchFoundAddedToOrCreated()
    {
        QFETCH(QString, batch);
        QFETCH(bool, found);
        ProgramFolderFixture fx;
        // The same batch name under another goods code, added first, so a search by batch alone
        // would return this row.
        addBatch(fx.db(), code(2), QStringLiteral("B1"), 9);
        const qint64 b1 = addBatch(fx.db(), code(1), QStringLiteral("B1"), 5);
        addBatch(fx.db(), code(1), QStringLiteral("B1"), 7); // a second row of the batch: the first one counts
        Stock s(fx.db());
        const std::optional<qint64> row = s.batch(QStringLiteral(" ") + code(1), batch);
        QCOMPARE(bool(row), found);
        if (row) {
            QCOMPARE(*row, b1);
            // 5 - 2 leaves 3 in the first row, and the extra field is written in the same call.
            s.addToBatch(*row, dec("-2"), {{QStringLiteral("bz"), QStringLiteral("退")}});
            const QVariantMap r = fx.db().rows(QStringLiteral("SELECT ypsl, bz FROM yphb WHERE recno = ?"), {b1}).value(0);
            QCOMPARE(dec(r.value(QStringLiteral("ypsl"))), dec("3"));
            QCOMPARE(r.value(QStringLiteral("bz")).toString(), QStringLiteral("退"));
        } else {
            // The new recno must be the one the look-up returns afterwards, which ties creating
            // and finding to the same two fields.
            const qint64 created = s.createBatch({{QStringLiteral("ypbh"), code(1)}, {QStringLiteral("ypph"), batch},
                                                  {QStringLiteral("ypsl"), 4.0}});
            QCOMPARE(s.batch(code(1), batch), std::optional<qint64>(created));
        }
    }

    void movementInTheColumnsOfItsKind_data()
    {
        QTest::addColumn<Movement>("kind");
        QTest::addColumn<QString>("quantityColumn");
        QTest::addColumn<QString>("amountColumn");
        QTest::newRow("receipt") << Movement::Receipt << "进货数量" << "进货金额";
        QTest::newRow("return to supplier") << Movement::SupplierReturn << "进退数量" << "进退金额";
        QTest::newRow("allocation") << Movement::Allocation << "调拨数量" << "调拨金额";
        QTest::newRow("department return") << Movement::DepartmentReturn << "退货数量" << "退货金额";
    }
    // One ledger row has a pair of columns for each kind of movement. The amount is passed in and
    // stored as given, not worked out from the quantity.
    void movementInTheColumnsOfItsKind()
    {
        QFETCH(Movement, kind);
        QFETCH(QString, quantityColumn);
        QFETCH(QString, amountColumn);
        ProgramFolderFixture fx;
        Stock(fx.db()).appendMovement(kind, QStringLiteral(" ") + code(3) + QStringLiteral(" "), dec("1.5"), dec("4.125"));
        const QList<QVariantMap> rows = fx.db().rows(QStringLiteral("SELECT * FROM jxc"));
        QCOMPARE(rows.size(), 1);
        const QVariantMap& r = rows.first();
        QCOMPARE(r.value(QStringLiteral("录单时间")).toString(), QStringLiteral("2026-03-05")); // the posting day
        QCOMPARE(r.value(QStringLiteral("ypbh")).toString(), code(3));
        // All eight columns are checked, so a figure that also landed in the pair of another kind
        // fails. The six that do not belong to the kind must read as zero.
        for (const char* c : {"进货数量", "进货金额", "进退数量", "进退金额", "调拨数量", "调拨金额", "退货数量", "退货金额"}) {
            const QString column = QString::fromUtf8(c);
            const Decimal expected = column == quantityColumn ? dec("1.5") : column == amountColumn ? dec("4.125") : Decimal();
            QCOMPARE(dec(r.value(column)), expected);
        }
    }
};

CLGL_TEST(StockTest)
#include "StockTest.moc"
