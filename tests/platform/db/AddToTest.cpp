/*
 * Adds decimal amounts to stored numbers through addTo, for one row, and addWhere, for the rows a
 * predicate selects, and checks the stored result digit for digit. Each case gets a new database
 * with one small table whose numeric fields differ in width and decimals. A sum that does not fit
 * must raise an error, leave the row as it was and, inside a transaction, also stop the later
 * commit.
 */
#include "DbTestTables.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "support/TestRegistry.h"
#include <QTemporaryDir>
#include <QTest>

// field = field + delta in SQL: exact, half away from zero, refused when too wide.
class AddToTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void addsExactlyAndRounds_data();
    void addsExactlyAndRounds();
    void manySmallStepsStayExact();
    void missingRowOrWrongFieldIsRefused();
    void addWhereIsAllOrNothing();
    void refusalInsideTransactionSavesNothing();

private:
    // Reads the field as it stands in the table, also inside an open transaction on the same
    // connection. The name is quoted because it becomes part of the SQL text, while the recno is
    // bound.
    QVariant stored(const QString& field, qint64 recno)
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM \"加减表\" WHERE recno = ?").arg(schema::quoted(field)), {recno});
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

namespace {
const QString kSums = QStringLiteral("加减表");

// Amounts are given as text so they reach Decimal exactly; a double literal such as 0.1 would
// already be slightly off.
Decimal dec(const QString& s)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(s, &ok);
    Q_ASSERT(ok);
    return d;
}
}

// Qt Test runs this before each data row too, so recnos and contents never carry over. The
// directory must exist before the file is created in it.
void AddToTest::init()
{
    // The width counts the point and the sign. With 8 and 2 the largest value is 99999.99 but the
    // smallest is -9999.99; with 5 and 0 they are 99999 and -9999.
    const TableDef t {kSums,
                      {{QStringLiteral("je"), FieldType::N, 8, 2, {}},
                       {QStringLiteral("sl"), FieldType::N, 5, 0, {}},
                       {QStringLiteral("dj"), FieldType::N, 12, 4, {}},
                       {QStringLiteral("mc"), FieldType::C, 10, 0, {}}},
                      {},
                      false};
    schema::registerTables({t});
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>();
    m_db->create(m_dir->filePath(QStringLiteral("t.db")));
    m_db->exec(schema::createStatement(t));
}

// The connection is closed before the directory that holds its file is removed.
void AddToTest::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void AddToTest::addsExactlyAndRounds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("start");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QVariant>("expected"); // invalid: refused, unchanged

    const QVariant refused;
    QTest::newRow("plain") << "je" << QVariant(12.34) << "0.66" << QVariant(13.0);
    QTest::newRow("half up") << "je" << QVariant(1.0) << "0.005" << QVariant(1.01);
    // The sum is rounded, not the delta: 1 - 0.005 = 0.995, which goes away from zero to 1.00.
    // Rounding the delta first would give 0.99.
    QTest::newRow("half of a decrease stays away from zero") << "je" << QVariant(1.0) << "-0.005" << QVariant(1.0);
    // 1 - 0.0051 = 0.9949 lies below the half, so it becomes 0.99.
    QTest::newRow("below half of a decrease") << "je" << QVariant(1.0) << "-0.0051" << QVariant(0.99);
    QTest::newRow("negative half away") << "je" << QVariant(-1.0) << "0.005" << QVariant(-1.0);
    QTest::newRow("negative half away below") << "je" << QVariant(-1.0) << "-0.005" << QVariant(-1.01);
    QTest::newRow("from zero up") << "je" << QVariant(0.0) << "0.005" << QVariant(0.01);
    QTest::newRow("from zero down") << "je" << QVariant(0.0) << "-0.005" << QVariant(-0.01);
    QTest::newRow("below half from zero") << "je" << QVariant(0.0) << "0.00499999" << QVariant(0.0);
    // The sum is 2.675, which as a double lies just under the half and would round down to 2.67.
    // Decimal arithmetic gives 2.68.
    QTest::newRow("binary trap") << "je" << QVariant(2.67) << "0.005" << QVariant(2.68);
    QTest::newRow("crosses zero") << "je" << QVariant(0.3) << "-0.8" << QVariant(-0.5);
    QTest::newRow("back to zero") << "je" << QVariant(-0.1) << "0.1" << QVariant(0.0);
    QTest::newRow("widest that fits") << "je" << QVariant(99999.98) << "0.01" << QVariant(99999.99);
    QTest::newRow("one past the width") << "je" << QVariant(99999.99) << "0.01" << refused;
    // The width is tested after rounding: 99999.995 becomes 100000.00, one character too many.
    QTest::newRow("rounding past the width") << "je" << QVariant(99999.99) << "0.005" << refused;
    QTest::newRow("negative widest") << "je" << QVariant(-9999.98) << "-0.01" << QVariant(-9999.99);
    QTest::newRow("negative past the width") << "je" << QVariant(-9999.99) << "-0.01" << refused;
    QTest::newRow("huge delta") << "je" << QVariant(1.0) << "1000000000000000000000" << refused;
    QTest::newRow("whole field") << "sl" << QVariant(10) << "2.5" << QVariant(qlonglong(13));
    // 10 - 12.5 = -2.5, and half away from zero makes it -3, not -2.
    QTest::newRow("whole field decrease") << "sl" << QVariant(10) << "-12.5" << QVariant(qlonglong(-3));
    QTest::newRow("whole field widest") << "sl" << QVariant(99998) << "1" << QVariant(qlonglong(99999));
    QTest::newRow("whole field too wide") << "sl" << QVariant(99999) << "1" << refused;
    QTest::newRow("whole field negative width") << "sl" << QVariant(-9999) << "-1" << refused;
    QTest::newRow("four places") << "dj" << QVariant(1.2345) << "0.00005" << QVariant(1.2346);
    // In doubles 0.1 + 0.2 is not the same number as 0.3, and the text comparison in the test
    // would show it.
    QTest::newRow("four places exact") << "dj" << QVariant(0.1) << "0.2" << QVariant(0.3);
}

void AddToTest::addsExactlyAndRounds()
{
    QFETCH(QString, field);
    QFETCH(QVariant, start);
    QFETCH(QString, delta);
    QFETCH(QVariant, expected);
    const qint64 r = m_db->insert(kSums, {{field, start}});
    const QVariant before = stored(field, r);
    // An invalid expectation marks a refusal. The error must be of the value kind and name the
    // field, and the row must still hold what was read before the call.
    if (!expected.isValid()) {
        try {
            m_db->addTo(kSums, r, field, dec(delta));
            QFAIL("accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Value);
            QVERIFY2(e.message().contains(field), qPrintable(e.message()));
        }
        QCOMPARE(stored(field, r), before);
        return;
    }
    m_db->addTo(kSums, r, field, dec(delta));
    const QVariant got = stored(field, r);
    QCOMPARE(got.toString(), expected.toString()); // the very same stored number, not a near one
    // The result must also equal what schema::normalise makes of the expected number for this
    // field.
    QCOMPARE(got, schema::normalise(*schema::get(kSums).field(field), expected));
}

// Adding 0.1 a thousand times in doubles drifts to a little under 100. Here each step starts from
// a stored value that was rounded to the field, so the text is exactly 100. The insert gives no
// values, so the sums start from the field defaults.
void AddToTest::manySmallStepsStayExact()
{
    const qint64 r = m_db->insert(kSums, {});
    Transaction tx(*m_db);
    for (int i = 0; i < 1000; ++i)
        m_db->addTo(kSums, r, QStringLiteral("je"), dec(QStringLiteral("0.1")));
    QCOMPARE(stored(QStringLiteral("je"), r).toString(), QStringLiteral("100"));
    for (int i = 0; i < 7; ++i)
        m_db->addTo(kSums, r, QStringLiteral("dj"), dec(QStringLiteral("0.1")));
    QCOMPARE(stored(QStringLiteral("dj"), r).toDouble(), 0.7);
    tx.commit();
}

void AddToTest::missingRowOrWrongFieldIsRefused()
{
    const qint64 r = m_db->insert(kSums, {});
    // The table holds a single row, so r + 1 names none. A missing row is an error, not an update
    // of zero rows that passes unnoticed.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->addTo(kSums, r + 1, QStringLiteral("je"), dec(QStringLiteral("1"))));
    // The next two fail for the field: mc is text, and nosuch is not in the definition.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->addTo(kSums, r, QStringLiteral("mc"), dec(QStringLiteral("1"))));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->addTo(kSums, r, QStringLiteral("nosuch"), dec(QStringLiteral("1"))));
}

void AddToTest::addWhereIsAllOrNothing()
{
    const qint64 a = m_db->insert(kSums, {{QStringLiteral("mc"), QStringLiteral("供应商甲")}, {QStringLiteral("je"), 10.0}});
    const qint64 b = m_db->insert(kSums, {{QStringLiteral("mc"), QStringLiteral("供应商甲")}, {QStringLiteral("je"), 99998.0}});
    const qint64 c = m_db->insert(kSums, {{QStringLiteral("mc"), QStringLiteral("供应商乙")}, {QStringLiteral("je"), 1.0}});
    const Predicate who = Predicate::exact(QStringLiteral("mc"), QStringLiteral("供应商甲"));
    // Row a could take 2.5, but row b would reach 100000.50 and no longer fit. The refusal of one
    // must leave both as they were.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->addWhere(kSums, who, QStringLiteral("je"), dec(QStringLiteral("2.5"))));
    QCOMPARE(stored(QStringLiteral("je"), a).toDouble(), 10.0);
    QCOMPARE(stored(QStringLiteral("je"), b).toDouble(), 99998.0);
    // Rounding is done row by row: 10.995 becomes 11.00 and 99998.995 becomes 99999.00, which just
    // fits. The return value is the number of rows changed.
    QCOMPARE(m_db->addWhere(kSums, who, QStringLiteral("je"), dec(QStringLiteral("0.995"))), 2);
    QCOMPARE(stored(QStringLiteral("je"), a).toDouble(), 11.0);
    QCOMPARE(stored(QStringLiteral("je"), b).toDouble(), 99999.0);
    QCOMPARE(stored(QStringLiteral("je"), c).toDouble(), 1.0);
    // Neither the refused call nor the successful one may leave a transaction open behind it.
    QVERIFY(!m_db->inTransaction());
}

void AddToTest::refusalInsideTransactionSavesNothing()
{
    const qint64 r = m_db->insert(kSums, {{QStringLiteral("je"), 99999.0}});
    {
        Transaction tx(*m_db);
        m_db->addTo(kSums, r, QStringLiteral("sl"), dec(QStringLiteral("1")));
        // The error is swallowed on purpose, as a careless caller might do. The transaction has to
        // remember the refusal itself.
        try {
            m_db->addTo(kSums, r, QStringLiteral("je"), dec(QStringLiteral("1")));
        } catch (const DbError&) {
        }
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    // The addition to sl had succeeded, yet it is gone with the rest. The row remains, because it
    // was inserted before the transaction began.
    QCOMPARE(stored(QStringLiteral("sl"), r).toLongLong(), 0);
}

CLGL_TEST(AddToTest)
#include "AddToTest.moc"
