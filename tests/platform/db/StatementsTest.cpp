/*
 * Runs a Database's kept statements and its read calls against a file of fifty rows, often with a
 * second Database on the same file to change the schema or to write. Qt Test calls init() before
 * and cleanup() after each test function and each of its data rows, so a test may alter, grow or
 * close its database without touching the next. The rows are regular: recno n holds 名n and qty n,
 * and the expected values are worked out from that. Comparing cachedStatements() before and after
 * a step shows whether a statement was reused.
 */
#include "DbTestTables.h"
#include "support/TestRegistry.h"
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using dbtest::kTable;

// Kept statements, the read calls, and that no read leaves a lock behind.
class StatementsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keptStatementIsReusedWithNewValues();
    void sameStatementInsideEachRunsApart();
    void fewerValuesThanLastTimeAreRefused();
    void readsReturnTheirRows();
    void columnNamesFollowTheResult();
    void statementsFollowAnotherCopysSchema();
    void noReadLeavesALockBehind_data();
    void noReadLeavesALockBehind();
    void vacuumRunsAfterAnAbandonedRead();
    void closeAndReopenStartsAfresh();

private:
    QString file() const { return m_dir->filePath(QStringLiteral("t.db")); }
    // Declared before m_db so that it is destroyed after it: the folder goes only once the
    // Database is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void StatementsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>();
    dbtest::createFile(*m_db, file());
    Transaction tx(*m_db);
    // Starts at 1 so that qty, the number in the name and recno agree;
    // columnNamesFollowTheResult() asks for recno 3 and expects qty 3.
    for (int i = 1; i <= 50; ++i)
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("名%1").arg(i)}, {QStringLiteral("qty"), i}});
    tx.commit();
}

void StatementsTest::cleanup()
{
    // The database goes first; on Windows a folder holding an open file cannot be removed.
    m_db.reset();
    m_dir.reset();
}

void StatementsTest::keptStatementIsReusedWithNewValues()
{
    const QString sql = QStringLiteral("SELECT \"名称\" FROM \"测试表\" WHERE qty = ?");
    QCOMPARE(m_db->scalar(sql, {3}).toString(), QStringLiteral("名3"));
    // Counted after the first run, when the statement is already kept. The 51 runs below must
    // leave the number as it is.
    const int kept = m_db->cachedStatements();
    for (int i = 1; i <= 50; ++i)
        QCOMPARE(m_db->scalar(sql, {i}).toString(), QStringLiteral("名%1").arg(i));
    // No row has qty 99; the answer must be null and not 名50 left over from the run before.
    QVERIFY(m_db->scalar(sql, {99}).isNull());
    QCOMPARE(m_db->cachedStatements(), kept);
    // Writes through insert/update are kept too.
    const qint64 r = m_db->insert(kTable, {});
    const int afterInsert = m_db->cachedStatements();
    m_db->insert(kTable, {});
    m_db->update(kTable, r, {{QStringLiteral("qty"), 1.5}});
    m_db->update(kTable, r + 1, {{QStringLiteral("qty"), 2.5}});
    // The second insert has the shape of the first and adds nothing. Of the two updates the first
    // adds one statement and the second reuses it, hence + 1.
    QCOMPARE(m_db->cachedStatements(), afterInsert + 1);
}

void StatementsTest::sameStatementInsideEachRunsApart()
{
    const QString sql = QStringLiteral("SELECT qty FROM \"测试表\" WHERE qty <= ? ORDER BY recno");
    double sum = 0;
    int outer = 0;
    // The inner read asks for the same SQL while the outer one stands on a row. Run on one shared
    // statement it would rebind and rewind the outer read, and outer would not come to 3.
    m_db->each(sql, {3}, [&](const Row& row) {
        ++outer;
        m_db->each(sql, {row.value(0).toInt()}, [&](const Row& inner) { sum += inner.value(0).toDouble(); });
    });
    QCOMPARE(outer, 3);
    // Outer rows 1, 2 and 3 bind their own qty as the inner limit: 1 + 3 + 6 = 10.
    QCOMPARE(sum, 1.0 + (1 + 2) + (1 + 2 + 3));
}

void StatementsTest::fewerValuesThanLastTimeAreRefused()
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"测试表\" WHERE qty >= ? AND qty <= ?");
    // SQLite keeps bound values when a statement is reset: with the 10 from this run still bound,
    // {5} alone would count 5 to 10 and answer 6.
    QCOMPARE(m_db->scalar(sql, {1, 10}).toInt(), 10);
    // The statement kept its old values; they must not stand in for a missing one.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->scalar(sql, {5}));
    // The refused call must leave the statement usable: 5 and 6 are two rows.
    QCOMPARE(m_db->scalar(sql, {5, 6}).toInt(), 2);
}

void StatementsTest::readsReturnTheirRows()
{
    const QString sql = QStringLiteral("SELECT recno, \"名称\", qty FROM \"测试表\" WHERE qty > ? ORDER BY recno");
    const ResultRows flat = m_db->select(sql, {47});
    QCOMPARE(flat.size(), 3);
    QCOMPARE(flat.columnCount(), 3);
    QCOMPARE(flat.columns(), (QStringList {"recno", "名称", "qty"}));
    QCOMPARE(flat.at(0, 1).toString(), QStringLiteral("名48"));
    QCOMPARE(flat.at(2, QStringLiteral("qty")).toDouble(), 50.0);
    QVERIFY(flat.at(0, QStringLiteral("nosuch")).isNull());
    QVERIFY(m_db->select(sql, {50}).isEmpty());

    QStringList names;
    m_db->each(sql, {47}, [&](const Row& row) {
        // A failing check in here leaves the lambda only; the read goes on and the test is still
        // marked as failed.
        QCOMPARE(row.size(), 3);
        names << row.value(QStringLiteral("名称")).toString();
        QCOMPARE(row.toMap().value(QStringLiteral("qty")), row.value(2));
    });
    QCOMPARE(names, (QStringList {"名48", "名49", "名50"}));

    const auto maps = m_db->rows(sql, {48});
    QCOMPARE(maps.size(), 2);
    QCOMPARE(maps[1].value(QStringLiteral("名称")).toString(), QStringLiteral("名50"));
}

void StatementsTest::columnNamesFollowTheResult()
{
    // Two columns of one name: the first is the one found by name, as before.
    const QString twice = QStringLiteral("SELECT qty, qty * 2 AS qty, \"名称\" FROM \"测试表\" WHERE recno = ?");
    // The second pass runs the kept statement. For recno 3 the two columns hold 3 and 6, so a
    // lookup that took the last match would answer 6.
    for (int recno : {3, 4}) {
        const ResultRows r = m_db->select(twice, {recno});
        QCOMPARE(r.columns(), (QStringList {"qty", "qty", "名称"}));
        QCOMPARE(r.column(QStringLiteral("qty")), 0);
        QCOMPARE(r.at(0, QStringLiteral("qty")).toInt(), recno);
        m_db->each(twice, {recno}, [&](const Row& row) {
            QCOMPARE(row.value(QStringLiteral("qty")).toInt(), recno);
            QCOMPARE(row.value(QStringLiteral("名称")).toString(), QStringLiteral("名%1").arg(recno));
            QVERIFY(row.value(QStringLiteral("nosuch")).isNull());
        });
    }
    QCOMPARE(ResultRows().columns(), QStringList());
    QCOMPARE(ResultRows().size(), 0);

    // Another copy adds a field: the kept statement gives one column more, and its names follow.
    const QString all = QStringLiteral("SELECT * FROM \"测试表\" WHERE recno = ?");
    const ResultRows before = m_db->select(all, {1});
    const int kept = m_db->cachedStatements();
    {
        Database other;
        other.open(file());
        other.exec(QStringLiteral("ALTER TABLE \"测试表\" ADD COLUMN extra TEXT DEFAULT 'x'"));
    }
    const ResultRows after = m_db->select(all, {1});
    // The changed schema gives one column more, but no second statement may be kept for the same
    // SQL.
    QCOMPARE(m_db->cachedStatements(), kept);
    QCOMPARE(after.columnCount(), before.columnCount() + 1);
    QCOMPARE(after.columns().last(), QStringLiteral("extra"));
    QCOMPARE(after.at(0, QStringLiteral("extra")).toString(), QStringLiteral("x"));
    QCOMPARE(after.at(0, QStringLiteral("名称")).toString(), QStringLiteral("名1"));
    QVERIFY(before.at(0, QStringLiteral("extra")).isNull()); // an earlier result keeps its own names
    m_db->each(all, {2}, [&](const Row& row) {
        QCOMPARE(row.size(), after.columnCount());
        QCOMPARE(row.value(QStringLiteral("extra")).toString(), QStringLiteral("x"));
    });
}

// Built with AddressSanitizer, a run of a statement prepared under the old schema
// showed the driver writing the wider row past its buffer.
void StatementsTest::statementsFollowAnotherCopysSchema()
{
    const QString all = QStringLiteral("SELECT * FROM \"测试表\" WHERE recno = ?");
    // The widths below count from here: + 2 with a and the constant one, + 2 with a and b, + 1
    // once a is dropped.
    const int width = m_db->select(all, {1}).columnCount();
    const auto otherCopy = [&](const QString& sql) {
        Database other;
        other.open(file());
        other.exec(sql);
    };
    otherCopy(QStringLiteral("ALTER TABLE \"测试表\" ADD COLUMN a TEXT DEFAULT 'a'"));
    // A statement this copy never ran: prepared under the schema it last read.
    const ResultRows fresh = m_db->select(QStringLiteral("SELECT *, 1 AS one FROM \"测试表\" WHERE recno = ?"), {2});
    QCOMPARE(fresh.columnCount(), width + 2);
    QCOMPARE(fresh.at(0, QStringLiteral("a")).toString(), QStringLiteral("a"));

    // Inside a transaction, and a kept statement in use by an outer read.
    otherCopy(QStringLiteral("ALTER TABLE \"测试表\" ADD COLUMN b TEXT DEFAULT 'b'"));
    {
        Transaction tx(*m_db);
        QCOMPARE(m_db->select(all, {1}).columnCount(), width + 2);
        // The inner select needs the same SQL while the outer read holds its statement, so both
        // must know column b.
        m_db->each(all, {3}, [&](const Row& row) {
            QCOMPARE(row.value(QStringLiteral("b")).toString(), QStringLiteral("b"));
            QCOMPARE(m_db->select(all, {4}).at(0, QStringLiteral("b")).toString(), QStringLiteral("b"));
        });
        tx.commit();
    }

    otherCopy(QStringLiteral("ALTER TABLE \"测试表\" DROP COLUMN a"));
    const ResultRows narrower = m_db->select(all, {1});
    QCOMPARE(narrower.columnCount(), width + 1);
    QCOMPARE(narrower.columns().last(), QStringLiteral("b"));
    QCOMPARE(narrower.at(0, QStringLiteral("名称")).toString(), QStringLiteral("名1"));
}

void StatementsTest::noReadLeavesALockBehind_data()
{
    QTest::addColumn<QString>("read");
    QTest::newRow("scalar over many rows") << "scalar";
    QTest::newRow("rows") << "rows";
    QTest::newRow("select") << "select";
    QTest::newRow("each left by an exception") << "each";
    QTest::newRow("failed statement") << "failed";
}

void StatementsTest::noReadLeavesALockBehind()
{
    QFETCH(QString, read);
    const QString sql = QStringLiteral("SELECT * FROM \"测试表\" ORDER BY recno");
    if (read == QLatin1String("scalar")) {
        // scalar takes the first column of the first row and leaves 49 rows unread, so the
        // statement must be reset to give up its lock.
        QCOMPARE(m_db->scalar(sql).toLongLong(), 1);
    } else if (read == QLatin1String("rows")) {
        QCOMPARE(m_db->rows(sql).size(), 50);
    } else if (read == QLatin1String("select")) {
        QCOMPARE(m_db->select(sql).size(), 50);
    } else if (read == QLatin1String("each")) {
        int seen = 0;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_db->each(sql, {}, [&](const Row&) {
            if (++seen == 2)
                throw std::runtime_error("stop");
        }));
    } else {
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->scalar(QStringLiteral("SELECT * FROM \"测试表\" WHERE nosuch = 1")));
    }
    // Another copy saves at once: a read lock left behind would make its commit wait and fail.
    Database other;
    other.open(file());
    // In milliseconds: a blocked commit fails after a tenth of a second and does not stall the
    // run.
    other.exec(QStringLiteral("PRAGMA busy_timeout=100"));
    Transaction tx(other);
    other.insert(kTable, {});
    tx.commit();
    // Each data row starts from a new file, so the count is 51 for all of them.
    QCOMPARE(dbtest::count(*m_db), 51);
}

void StatementsTest::vacuumRunsAfterAnAbandonedRead()
{
    int seen = 0;
    try {
        m_db->each(QStringLiteral("SELECT recno FROM \"测试表\""), {}, [&](const Row&) {
            if (++seen == 5)
                throw std::runtime_error("stop");
        });
    } catch (const std::runtime_error&) {
    }
    m_db->scalar(QStringLiteral("SELECT recno FROM \"测试表\""));
    // SQLite refuses VACUUM while another statement on the connection is still running; both reads
    // above stopped before their last row.
    m_db->vacuum();
    QCOMPARE(dbtest::count(*m_db), 50);
}

void StatementsTest::closeAndReopenStartsAfresh()
{
    QCOMPARE(dbtest::count(*m_db), 50);
    // Without a kept statement here, the 0 after close() would prove nothing.
    QVERIFY(m_db->cachedStatements() > 0);
    m_db->close();
    QCOMPARE(m_db->cachedStatements(), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, dbtest::count(*m_db));
    m_db->open(file());
    QCOMPARE(dbtest::count(*m_db), 50);
}

CLGL_TEST(StatementsTest)
#include "StatementsTest.moc"
