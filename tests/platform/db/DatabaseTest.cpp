#include "DbTestTables.h"
#include "support/TestRegistry.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using dbtest::kTable;

class DatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openRefusesMissingFileAndCreatesNone();
    void openRefusesFileThatIsNoDatabase();
    void openSetsJournalAndSync();
    void statementErrorCarriesDriverTextAndStatement();
    void insertFillsDefaultsAndReturnsRecno();
    void insertRefusesUnknownFieldAndValueThatDoesNotFit();
    void updateNormalisesAndRemoveDeletes();
    void transactionIsAllOrNothing();
    void failedInsertInsideTransactionLeavesNothing();
    void nestedCommitHitsTheFileOnlyAtTheOuterLevel();
    void innerRollbackRollsBackTheWhole();
    void storedOrderSurvivesVacuum();

private:
    QString file() const { return m_dir->filePath(QStringLiteral("t.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void DatabaseTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(QStringLiteral("dbtest"));
    dbtest::createFile(*m_db, file());
}

void DatabaseTest::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void DatabaseTest::openRefusesMissingFileAndCreatesNone()
{
    Database other(QStringLiteral("dbtest-missing"));
    const QString missing = m_dir->filePath(QStringLiteral("ykdata/cykdata.db"));
    try {
        other.open(missing);
        QFAIL("a missing file was opened");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
    QVERIFY(!other.isOpen());
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("ykdata"))));
}

void DatabaseTest::openRefusesFileThatIsNoDatabase()
{
    const QString junk = m_dir->filePath(QStringLiteral("junk.db"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database other(QStringLiteral("dbtest-junk"));
    QVERIFY_THROWS_EXCEPTION(DbError, other.open(junk));
    QVERIFY(!other.isOpen());
}

void DatabaseTest::openSetsJournalAndSync()
{
    m_db->close();
    m_db->open(file());
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    QVERIFY(m_db->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt() >= 1000);
}

void DatabaseTest::statementErrorCarriesDriverTextAndStatement()
{
    const QString sql = QStringLiteral("SELECT * FROM nosuchtable WHERE x = ?");
    try {
        m_db->exec(sql, {1});
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.statement(), sql);
        QVERIFY2(e.message().contains(QStringLiteral("nosuchtable")), qPrintable(e.message()));
    }
}

void DatabaseTest::insertFillsDefaultsAndReturnsRecno()
{
    const qint64 first = m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("药品名称测a")}});
    const qint64 second = m_db->insert(kTable, {{QStringLiteral("qty"), 1.005}, {QStringLiteral("dx"), false}});
    QCOMPARE(second, first + 1);
    const auto rows = m_db->rows(QStringLiteral("SELECT * FROM \"测试表\" ORDER BY recno"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(QStringLiteral("recno")).toLongLong(), first);
    QCOMPARE(rows[0].value(QStringLiteral("名称")).toString(), QStringLiteral("药品名称测"));
    QCOMPARE(rows[0].value(QStringLiteral("qty")).toDouble(), 0.0);
    QCOMPARE(rows[0].value(QStringLiteral("day")).toString(), QString(""));
    QCOMPARE(rows[0].value(QStringLiteral("dx")).toInt(), 1); // the field's default
    QCOMPARE(rows[1].value(QStringLiteral("qty")).toDouble(), 1.01);
    QCOMPARE(rows[1].value(QStringLiteral("dx")).toInt(), 0);
}

void DatabaseTest::insertRefusesUnknownFieldAndValueThatDoesNotFit()
{
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("nosuch"), 1}}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("recno"), 5}}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("qty"), 1234567.0}}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(QStringLiteral("nosuchtable"), {}));
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::updateNormalisesAndRemoveDeletes()
{
    const qint64 r = m_db->insert(kTable, {{QStringLiteral("qty"), 2.0}});
    QCOMPARE(m_db->update(kTable, r, {{QStringLiteral("qty"), 2.675}, {QStringLiteral("day"), QDate(2024, 1, 2)}}), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = ?"), {r}).toDouble(), 2.68);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT day FROM \"测试表\" WHERE recno = ?"), {r}).toString(),
             QStringLiteral("2024-01-02"));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->update(kTable, r, {{QStringLiteral("qty"), 1e7}}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = ?"), {r}).toDouble(), 2.68);
    QCOMPARE(m_db->remove(kTable, r), 1);
    QCOMPARE(m_db->remove(kTable, r), 0);
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::transactionIsAllOrNothing()
{
    try {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("a")}});
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("b")}});
        throw std::runtime_error("failed half way");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(dbtest::count(*m_db), 0);

    {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("a")}});
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("b")}});
        tx.commit();
    }
    QCOMPARE(dbtest::count(*m_db), 2);
}

void DatabaseTest::failedInsertInsideTransactionLeavesNothing()
{
    try {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("qty"), 1.0}});
        m_db->insert(kTable, {{QStringLiteral("qty"), 123456789.0}}); // does not fit N(8,2)
        tx.commit();
        QFAIL("the second insert was accepted");
    } catch (const DbError&) {
    }
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::nestedCommitHitsTheFileOnlyAtTheOuterLevel()
{
    Database reader(QStringLiteral("dbtest-reader"));
    reader.open(file());
    {
        Transaction outer(*m_db);
        {
            Transaction inner(*m_db);
            m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("inner")}});
            inner.commit();
        }
        QVERIFY(m_db->inTransaction());
        QCOMPARE(dbtest::count(reader), 0); // not committed yet
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("outer")}});
        outer.commit();
    }
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(dbtest::count(reader), 2);
}

void DatabaseTest::innerRollbackRollsBackTheWhole()
{
    {
        Transaction outer(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("outer")}});
        try {
            Transaction inner(*m_db);
            m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("inner")}});
            throw std::runtime_error("inner step failed");
        } catch (const std::runtime_error&) {
        }
        // The caller swallowed the inner failure; committing must not report success.
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    }
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(dbtest::count(*m_db), 0);
    // The connection is usable again afterwards.
    Transaction tx(*m_db);
    m_db->insert(kTable, {});
    tx.commit();
    QCOMPARE(dbtest::count(*m_db), 1);
}

void DatabaseTest::storedOrderSurvivesVacuum()
{
    QList<qint64> recnos;
    for (const char* name : {"a", "b", "c", "d", "e"})
        recnos << m_db->insert(kTable, {{QStringLiteral("名称"), QString::fromLatin1(name)}});
    m_db->remove(kTable, recnos[1]);
    m_db->remove(kTable, recnos[3]);
    m_db->vacuum();
    m_db->reindex(kTable);
    const auto rows = m_db->rows(QStringLiteral("SELECT recno, \"名称\" FROM \"测试表\" ORDER BY recno"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value(QStringLiteral("recno")).toLongLong(), recnos[0]);
    QCOMPARE(rows[1].value(QStringLiteral("recno")).toLongLong(), recnos[2]);
    QCOMPARE(rows[2].value(QStringLiteral("recno")).toLongLong(), recnos[4]);
    QCOMPARE(rows[2].value(QStringLiteral("名称")).toString(), QStringLiteral("e"));
    QVERIFY(m_db->insert(kTable, {}) > recnos[4]); // the last row plus one
}

CLGL_TEST(DatabaseTest)
#include "DatabaseTest.moc"
