/*
 * Runs the Database and Transaction classes against a real SQLite file in a temporary directory.
 * Qt Test calls init() before a test and cleanup() after it, so a test starts with an open
 * connection and an empty test table whatever ran before. The tests write through insert, update,
 * remove or raw SQL, then read back what is stored, where needed through a second connection that
 * sees committed data alone. Failures are expected as DbError, and many tests go on to check that
 * the file and the transaction state were left as they should be.
 */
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
    void connectionNameInUseIsRefused();
    void scratchConnectionLeavesTheSharedOneOpen();
    void caughtErrorInsideTransactionSavesNothing();
    void caughtErrorInsideInnerLevelRefusesItsCommit();
    void transactionEndedBySqliteRunsNothingInAutocommit();
    void errorKinds_data();
    void errorKinds();
    void updateOneAndRemoveOneWantExactlyOneRow();

private:
    // Needs m_dir, so it may be called only between init() and cleanup().
    QString file() const { return m_dir->filePath(QStringLiteral("t.db")); }
    // Declared before m_db so that, if cleanup() did not run, the connection would still be
    // destroyed before its directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void DatabaseTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(QStringLiteral("dbtest"));
    // createFile() registers the table's definition before creating the file. insert() and
    // update() are given just a table name, so the field widths and defaults these tests rely on
    // come from that definition.
    dbtest::createFile(*m_db, file());
}

void DatabaseTest::cleanup()
{
    // The connection goes first: on Windows a file that is still open cannot be deleted, and the
    // directory would stay behind.
    m_db.reset();
    m_dir.reset();
}

void DatabaseTest::openRefusesMissingFileAndCreatesNone()
{
    Database other(QStringLiteral("dbtest-missing"));
    // The parent directory is missing too, so the test also shows that open() does not create
    // directories on the way to failing.
    const QString missing = m_dir->filePath(QStringLiteral("ykdata/cykdata.db"));
    try {
        other.open(missing);
        QFAIL("a missing file was opened");
    } catch (const DbError& e) {
        // The message has to name the path, since that tells the user which file was looked for.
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
    // SQLite looks at the header of a file when it first reads it, not when the handle is opened.
    // open() must therefore read something itself for this content to be refused here and not at
    // some later statement.
    f.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes. If they were still in the buffer, the file could be empty on
    // disk, and SQLite accepts an empty file as a new database.
    f.close();
    Database other(QStringLiteral("dbtest-junk"));
    QVERIFY_THROWS_EXCEPTION(DbError, other.open(junk));
    QVERIFY(!other.isOpen());
}

void DatabaseTest::openSetsJournalAndSync()
{
    // init() came through create(). Closing and opening again makes sure that the settings are
    // those made by open().
    m_db->close();
    m_db->open(file());
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    // 2 is FULL: SQLite waits for the disk at the critical moments of a commit.
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
    // In milliseconds. With 0, a short lock held by another copy of the program would fail a
    // statement at once instead of being waited out.
    QVERIFY(m_db->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt() >= 1000);
}

void DatabaseTest::statementErrorCarriesDriverTextAndStatement()
{
    const QString sql = QStringLiteral("SELECT * FROM nosuchtable WHERE x = ?");
    try {
        // The table does not exist, so the statement fails when it is prepared and the bound 1 is
        // not used. The error must still carry the statement as it was written, with its
        // placeholder.
        m_db->exec(sql, {1});
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.statement(), sql);
        QVERIFY2(e.message().contains(QStringLiteral("nosuchtable")), qPrintable(e.message()));
    }
}

void DatabaseTest::insertFillsDefaultsAndReturnsRecno()
{
    // The field is 10 wide, counted in GBK bytes: five Chinese characters fill it, the letter
    // after them would be the eleventh byte and is cut without an error.
    const qint64 first = m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("药品名称测a")}});
    // 1.005 has no exact binary form and is stored slightly below, so plain binary rounding would
    // give 1.00. The expected 1.01 shows that rounding works on the decimal value. The explicit
    // false must win over the default of true.
    const qint64 second = m_db->insert(kTable, {{QStringLiteral("qty"), 1.005}, {QStringLiteral("dx"), false}});
    QCOMPARE(second, first + 1);
    const auto rows = m_db->rows(QStringLiteral("SELECT * FROM \"测试表\" ORDER BY recno"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(QStringLiteral("recno")).toLongLong(), first);
    QCOMPARE(rows[0].value(QStringLiteral("名称")).toString(), QStringLiteral("药品名称测"));
    // Fields left out are filled with the empty value of their type, 0 for a number and an empty
    // text for a date, unless the definition gives a default as it does for dx.
    QCOMPARE(rows[0].value(QStringLiteral("qty")).toDouble(), 0.0);
    QCOMPARE(rows[0].value(QStringLiteral("day")).toString(), QString(""));
    QCOMPARE(rows[0].value(QStringLiteral("dx")).toInt(), 1); // the field's default
    QCOMPARE(rows[1].value(QStringLiteral("qty")).toDouble(), 1.01);
    QCOMPARE(rows[1].value(QStringLiteral("dx")).toInt(), 0);
}

void DatabaseTest::insertRefusesUnknownFieldAndValueThatDoesNotFit()
{
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("nosuch"), 1}}));
    // recno is handed out by the database. A caller may not choose it through insert(), which is
    // why other tests use raw SQL to make a duplicate.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("recno"), 5}}));
    // The width of 8 includes the decimal point and two decimals, so 99999.99 is the largest value
    // that fits. A number that is too wide is refused, while a text that is too long is cut.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("qty"), 1234567.0}}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(QStringLiteral("nosuchtable"), {}));
    // The refusals must come without a partly filled row being saved.
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::updateNormalisesAndRemoveDeletes()
{
    const qint64 r = m_db->insert(kTable, {{QStringLiteral("qty"), 2.0}});
    // update() applies the same rules as insert(): 2.675 becomes 2.68 and a QDate becomes ISO
    // text. It returns the number of rows changed.
    QCOMPARE(m_db->update(kTable, r, {{QStringLiteral("qty"), 2.675}, {QStringLiteral("day"), QDate(2024, 1, 2)}}), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = ?"), {r}).toDouble(), 2.68);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT day FROM \"测试表\" WHERE recno = ?"), {r}).toString(),
             QStringLiteral("2024-01-02"));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->update(kTable, r, {{QStringLiteral("qty"), 1e7}}));
    // The refused value leaves the former one in place.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = ?"), {r}).toDouble(), 2.68);
    QCOMPARE(m_db->remove(kTable, r), 1);
    // A row that is gone is no error for remove(), it just reports 0. removeOne() is the strict
    // form.
    QCOMPARE(m_db->remove(kTable, r), 0);
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::transactionIsAllOrNothing()
{
    try {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("a")}});
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("b")}});
        // Leaves the block without commit(), so the destructor of tx rolls both inserts back while
        // the exception passes through.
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
        // Reached only if nothing threw. The DbError expected from the second insert skips the
        // commit, and the destructor of tx undoes the first insert.
        QFAIL("the second insert was accepted");
    } catch (const DbError&) {
    }
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::nestedCommitHitsTheFileOnlyAtTheOuterLevel()
{
    // A connection sees its own uncommitted rows, so counting on m_db would prove nothing. The
    // reader sees what has reached the file.
    Database reader(QStringLiteral("dbtest-reader"));
    reader.open(file());
    {
        Transaction outer(*m_db);
        {
            Transaction inner(*m_db);
            m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("inner")}});
            // An inner commit only closes its level. The row stays pending, as the reader's count
            // of 0 shows below, and could still be undone by the outer level.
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
            // The inner level ends without a commit. There is one real transaction underneath, so
            // this condemns the outer level's row as well.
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
    // VACUUM may renumber the rows of a table that has no explicit integer primary key. The
    // deleted b and d leave gaps, so with recnos 1 to 5 the remaining ones must still be 1, 3 and
    // 5 and not 1, 2 and 3.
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

void DatabaseTest::connectionNameInUseIsRefused()
{
    // Qt keeps connections by name for the whole process, and adding a name a second time would
    // replace the connection that m_db is using.
    QVERIFY_THROWS_EXCEPTION(DbError, Database(QStringLiteral("dbtest")));
    QVERIFY_THROWS_EXCEPTION(DbError, Database(QStringLiteral("main")));
    QVERIFY(m_db->isOpen()); // the refused one took nothing from the holder
    QCOMPARE(dbtest::count(*m_db), 0);
    // Databases made without a name receive distinct ones, so several can live side by side.
    Database a, b;
    QVERIFY(a.connectionName() != b.connectionName());
    QVERIFY(a.connectionName() != QStringLiteral("main"));
    {
        Database again(QStringLiteral("dbtest-again"));
    }
    Database reused(QStringLiteral("dbtest-again")); // free again once its holder is gone
    reused.open(file());
    QCOMPARE(dbtest::count(reused), 0);
}

void DatabaseTest::scratchConnectionLeavesTheSharedOneOpen()
{
    Database::shared().open(file());
    {
        // Goes out of scope before the checks below: its destructor must take down its own
        // connection and no other.
        Database scratch;
        scratch.open(file());
        scratch.insert(kTable, {{QStringLiteral("名称"), QStringLiteral("a")}});
    }
    QVERIFY(Database::shared().isOpen());
    QCOMPARE(dbtest::count(Database::shared()), 1);
    // The shared object outlives the test, so its file has to be closed here before cleanup()
    // removes the directory.
    Database::shared().close();
}

void DatabaseTest::caughtErrorInsideTransactionSavesNothing()
{
    // A header and its line: the line does not fit, the caller swallows the error.
    {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("header")}});
        try {
            m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("line")}, {QStringLiteral("qty"), 1e9}});
        } catch (const DbError&) {
        }
        // The value was refused, yet the transaction is already condemned. Otherwise a caller that
        // ignores the error would save a header without its line.
        QVERIFY(m_db->rollbackOnly());
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(dbtest::count(*m_db), 0);
    // A failed statement (not only a refused value) counts the same.
    {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("header")}});
        try {
            m_db->exec(QStringLiteral("INSERT INTO nosuchtable VALUES (1)"));
        } catch (const DbError&) {
        }
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QCOMPARE(dbtest::count(*m_db), 0);
    // The mark ends with the outermost level and does not leak into the next transaction.
    QVERIFY(!m_db->rollbackOnly());
    Transaction tx(*m_db);
    m_db->insert(kTable, {});
    tx.commit();
    QCOMPARE(dbtest::count(*m_db), 1);
}

void DatabaseTest::caughtErrorInsideInnerLevelRefusesItsCommit()
{
    Transaction outer(*m_db);
    {
        Transaction inner(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("header")}});
        try {
            m_db->insert(kTable, {{QStringLiteral("nosuch"), 1}});
        } catch (const DbError&) {
        }
        // The inner step must not report success to its caller either.
        QVERIFY_THROWS_EXCEPTION(DbError, inner.commit());
    }
    QVERIFY(m_db->inTransaction());
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    // The outer object still exists here, so it is the refused commit that ended the transaction,
    // not a destructor.
    QVERIFY(!m_db->inTransaction());
    QCOMPARE(dbtest::count(*m_db), 0);
}

void DatabaseTest::transactionEndedBySqliteRunsNothingInAutocommit()
{
    const qint64 existing = m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("old")}});
    Database reader(QStringLiteral("dbtest-reader"));
    reader.open(file());
    {
        Transaction tx(*m_db);
        m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("header")}});
        // A conflict that makes SQLite roll the whole transaction back itself.
        try {
            // On a conflict, OR ROLLBACK ends SQLite's transaction and puts the connection back
            // into autocommit, while the Transaction object is still alive. The header inserted
            // above is lost at this point.
            m_db->exec(QStringLiteral("INSERT OR ROLLBACK INTO \"测试表\" (recno) VALUES (?)"), {existing});
            QFAIL("the duplicate recno was accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Constraint);
        }
        // Database goes on counting itself as inside the transaction, and that lets it refuse the
        // statements below.
        QVERIFY(m_db->inTransaction());
        // Outside a transaction this line would be saved alone.
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("line")}}));
        // Reads are refused too, as is a new inner level in the next check. The lambda there turns
        // the declaration of a Transaction into an expression the macro can take.
        QVERIFY_THROWS_EXCEPTION(DbError, m_db->scalar(QStringLiteral("SELECT 1")));
        QVERIFY_THROWS_EXCEPTION(DbError, [&] { Transaction inner(*m_db); }());
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QVERIFY(!m_db->inTransaction());
    // Only the row saved before the transaction is left; neither header nor line reached the file.
    QCOMPARE(dbtest::count(reader), 1);
    QCOMPARE(reader.scalar(QStringLiteral("SELECT \"名称\" FROM \"测试表\"")).toString(), QStringLiteral("old"));
    // Usable again once the outermost level has ended.
    m_db->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("new")}});
    QCOMPARE(dbtest::count(reader), 2);
}

void DatabaseTest::errorKinds_data()
{
    // The first column picks the branch in errorKinds(), the second is the kind of error that
    // branch must raise.
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("kind");
    QTest::newRow("another copy holds the write lock") << "busy" << int(DbError::Kind::Busy);
    QTest::newRow("duplicate recno") << "constraint" << int(DbError::Kind::Constraint);
    QTest::newRow("file that is no database") << "io" << int(DbError::Kind::Io);
    QTest::newRow("number too wide") << "wide" << int(DbError::Kind::Value);
    QTest::newRow("text GBK cannot hold") << "gbk" << int(DbError::Kind::Value);
    QTest::newRow("not a date") << "date" << int(DbError::Kind::Value);
    QTest::newRow("syntax") << "syntax" << int(DbError::Kind::Other);
}

void DatabaseTest::errorKinds()
{
    QFETCH(QString, what);
    QFETCH(int, kind);
    Database other(QStringLiteral("dbtest-other"));
    other.open(file());
    const qint64 r = m_db->insert(kTable, {});
    try {
        if (what == QLatin1String("busy")) {
            Transaction holder(other);
            // Shortens the wait for the lock to 50 ms, so that the test does not sit out the
            // normal timeout.
            m_db->exec(QStringLiteral("PRAGMA busy_timeout=50"));
            // Neither transaction has written anything, so the error shows that merely starting
            // one takes the write lock. A conflict is found before any work is done, not at the
            // first write.
            Transaction mine(*m_db);
        } else if (what == QLatin1String("constraint")) {
            // Raw SQL, because insert() refuses a recno given by the caller.
            m_db->exec(QStringLiteral("INSERT INTO \"测试表\" (recno) VALUES (?)"), {r});
        } else if (what == QLatin1String("io")) {
            const QString junk = m_dir->filePath(QStringLiteral("junk.db"));
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            f.close();
            Database j;
            j.open(junk);
        } else if (what == QLatin1String("wide")) {
            m_db->update(kTable, r, {{QStringLiteral("qty"), 123456.0}});
        } else if (what == QLatin1String("gbk")) {
            // The first character exists in GBK, the emoji does not. The text is refused as a
            // whole instead of being stored without it.
            m_db->update(kTable, r, {{QStringLiteral("名称"), QStringLiteral("笑😀")}});
        } else if (what == QLatin1String("date")) {
            m_db->update(kTable, r, {{QStringLiteral("day"), QStringLiteral("not a day")}});
        } else {
            m_db->exec(QStringLiteral("SELEC 1"));
        }
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(int(e.kind()), kind);
        QCOMPARE(e.isBusy(), kind == int(DbError::Kind::Busy));
    }
}

void DatabaseTest::updateOneAndRemoveOneWantExactlyOneRow()
{
    const qint64 r = m_db->insert(kTable, {});
    m_db->updateOne(kTable, r, {{QStringLiteral("名称"), QStringLiteral("x")}});
    // An empty change still has to check for the row, as the same call with r + 1 shows by
    // throwing.
    m_db->updateOne(kTable, r, {}); // nothing to change, but the row is there
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->updateOne(kTable, r + 1, {{QStringLiteral("名称"), QStringLiteral("y")}}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->updateOne(kTable, r + 1, {}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->removeOne(kTable, r + 1));
    m_db->removeOne(kTable, r);
    // The row was there a moment ago. A second removal throws where remove() would return 0.
    QVERIFY_THROWS_EXCEPTION(DbError, m_db->removeOne(kTable, r));
    QCOMPARE(dbtest::count(*m_db), 0);
}

// A Q_OBJECT class that is declared in a .cpp needs its moc output included in that same file,
// after the class; without it the meta-object is missing when linking.
CLGL_TEST(DatabaseTest)
#include "DatabaseTest.moc"
