/*
 * Checks which batch row allocation::choosebatch returns for a goods code, and what it leaves
 * behind in the exchange variables and the batch table. Each test opens its own program folder
 * database, inserts rows written as short specs with expiry given in days from today, calls the
 * function and compares the result. The order of insertion matters, since only the first five rows
 * of the goods compete and ties go to the earlier one.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "allocation/BatchChoice.h"
#include "state/ExchangeVariables.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include <QTest>

using allocation::ChosenBatch;

namespace {
const QString kGoods = QStringLiteral("69000001"); // short, so that blanks in front still fit the field
const QString kOther = QStringLiteral("69000002");

// One batch row as "code|batch|days from today" ("" days: no expiry); code "o" stands for the other goods.
qint64 addRow(Database& db, const QString& spec, const QDate& today)
{
    // Empty parts are kept, so a spec needs both bars even when the batch or the days are blank:
    // "g||30" splits into three parts.
    const QStringList f = spec.split(u'|');
    // Any code other than "o" or "g" is stored exactly as written, which lets a case supply
    // leading blanks or a longer code.
    const QString code = f[0] == QLatin1String("o") ? kOther : f[0] == QLatin1String("g") ? kGoods : f[0];
    QVariantMap row {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypph"), f[1]}, {QStringLiteral("ypsl"), 10}};
    if (!f[2].isEmpty())
        row.insert(QStringLiteral("ypyxq"), today.addDays(f[2].toInt()));
    return db.insert(QStringLiteral("yphb"), row);
}
}

class BatchChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The exchange variables outlive a single test, so ph and sj from an earlier one would
    // otherwise still be readable.
    void init() { exchange().clearAll(); }

    void choosesTheEarliestOfTheFirstFive_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("winner"); // index into rows, -1: no batch
        QTest::newRow("one batch") << QStringList {"g|A|100"} << 0;
        // F at 10 days is the earliest of all but comes sixth, so E at 50 wins.
        QTest::newRow("a sixth row is never weighed")
            << QStringList {"g|A|400", "g|B|300", "g|C|200", "g|D|100", "g|E|50", "g|F|10"} << 4;
        QTest::newRow("a tie goes to the row added first") << QStringList {"g|A|90", "g|B|30", "g|C|30"} << 1;
        QTest::newRow("an expired batch wins") << QStringList {"g|A|1", "g|B|-1"} << 1;
        // The goods' own first five rows are A, B, C, D and E; C at 40 days wins, at index 5 of
        // the whole list, and F at 5 comes too late.
        QTest::newRow("other goods do not take slots")
            << QStringList {"o|X|1", "g|A|60", "o|Y|2", "g|B|50", "o|Z|3", "g|C|40", "g|D|45", "g|E|41", "g|F|5"} << 5;
        QTest::newRow("one batch at today + 1825 wins") << QStringList {"g|A|1825"} << 0;
        QTest::newRow("all later than today + 1825: the earliest present")
            << QStringList {"g|A|3000", "g|B|2000", "g|C|2500"} << 1;
        // An empty batch number therefore doesn't mean that nothing was found; found() tells the
        // two apart.
        QTest::newRow("an empty batch number is a batch") << QStringList {"g||30"} << 0;
        QTest::newRow("no expiry counts as the latest") << QStringList {"g|A|", "g|B|4000"} << 1;
        QTest::newRow("dated after undated") << QStringList {"g|A|4000", "g|B|"} << 0;
        QTest::newRow("only undated: the first") << QStringList {"g|A|", "g|B|"} << 0;
        QTest::newRow("no batch row") << QStringList {"o|X|10"} << -1;
        QTest::newRow("stored with blanks in front") << QStringList {"  69000001|A|20", "g|B|30"} << 0;
        // Matching by prefix would let A win with its 1 day.
        QTest::newRow("a longer code is another goods") << QStringList {"690000011|A|1", "g|B|30"} << 1;
    }
    void choosesTheEarliestOfTheFirstFive()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, winner);
        ProgramFolderFixture fx;
        const QDate today = Clock::today();
        // Kept parallel to rows, so that winner indexes both.
        QList<qint64> recnos;
        for (const QString& r : rows)
            recnos << addRow(fx.db(), r, today);
        exchange().declare({"ph", "sj"});
        // The blanks around the argument must not prevent the match.
        const ChosenBatch b = allocation::choosebatch(fx.db(), QStringLiteral(" ") + kGoods + QStringLiteral("  "));
        // Returns before rows[winner], which -1 would put out of range.
        if (winner < 0) {
            QVERIFY(!b.found());
            QVERIFY(b.batch.isEmpty());
            QVERIFY(!b.expiry.isValid());
            return;
        }
        const QStringList w = rows[winner].split(u'|');
        QCOMPARE(b.recno, recnos[winner]);
        QCOMPARE(b.batch, w[1]);
        QCOMPARE(b.expiry, w[2].isEmpty() ? QDate() : today.addDays(w[2].toInt()));
    }

    // The returned batch and the exchange variables can differ: SECOND expires first and is
    // returned, while ph and sj keep the number and expiry of FIRST, the row added first.
    void phAndSjTakeTheFirstSlot()
    {
        ProgramFolderFixture fx;
        const QDate today = Clock::today();
        exchange().declare({"ph", "sj"});
        addRow(fx.db(), QStringLiteral("g|FIRST|300"), today);
        addRow(fx.db(), QStringLiteral("g|SECOND|10"), today);
        QCOMPARE(allocation::choosebatch(fx.db(), kGoods).batch, QStringLiteral("SECOND"));
        QCOMPARE(exchange().text(QStringLiteral("ph")), QStringLiteral("FIRST"));
        QCOMPARE(exchange().date(QStringLiteral("sj")), today.addDays(300));

        // A goods item without batch rows leaves them as they were.
        QVERIFY(!allocation::choosebatch(fx.db(), kOther).found());
        QCOMPARE(exchange().text(QStringLiteral("ph")), QStringLiteral("FIRST"));
    }

    void readsPastAFilterAndChangesNothing()
    {
        ProgramFolderFixture fx;
        const QDate today = Clock::today();
        addRow(fx.db(), QStringLiteral("g|A|10"), today);
        // This filter hides batch A, so finding it shows that the choice ignores the filter.
        SharedFilters::instance().set(QStringLiteral("yphb"), Predicate::exact(QStringLiteral("ypph"), QStringLiteral("Z")));
        const QString before = fx.db().scalar(QStringLiteral("SELECT group_concat(ypsl || ypph) FROM yphb")).toString();
        QVERIFY(allocation::choosebatch(fx.db(), kGoods).found());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(ypsl || ypph) FROM yphb")).toString(), before);
        // The filters are shared by the whole process and init() doesn't reset them.
        SharedFilters::instance().clear(QStringLiteral("yphb"));
    }
};

CLGL_TEST(BatchChoiceTest)
#include "BatchChoiceTest.moc"
