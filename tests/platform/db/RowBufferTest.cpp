/*
 * Checks that a RowBuffer holds edits to one row and that commit() writes them only if the row has
 * not changed in a way that matters to the buffer. Each test gets a new file with one row, opened
 * by two connections. The buffer works through m_mine, interfering writes go through m_theirs, and
 * stored() reads the table itself, so held edits and written values can be told apart. The buffers
 * run through load, set and commit in that order. One made without a field list also conflicts
 * over a field it did not edit, while one with a list leaves unlisted, unedited fields to others.
 */
#include "DbTestTables.h"
#include "platform/db/RowBuffer.h"
#include "support/TestRegistry.h"
#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using dbtest::kTable;

// Two connections on one file stand for two copies of the program.
class RowBufferTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void commitWritesTheEdits();
    void commitOverARowChangedElsewhereFailsAndWritesNothing();
    void commitOverARowDeletedElsewhereFails();
    void discardDropsTheEdits();
    void setNormalisesAndRefusesBadValues();
    void loadOfAMissingRowThrows();
    void changeOfAnUnwatchedFieldElsewhereIsNoConflict();
    void changeOfAWatchedFieldElsewhereIsAConflict_data();
    void changeOfAWatchedFieldElsewhereIsAConflict();
    void unknownWatchedFieldIsRefused();

private:
    QVariant stored(const QString& field) const
    {
        // A column name cannot be a bound value, so it is quoted into the text; the record number
        // is bound.
        return m_mine->scalar(QStringLiteral("SELECT %1 FROM \"测试表\" WHERE recno = ?").arg(schema::quoted(field)), {m_recno});
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so both connections would also go before the directory if cleanup()
    // had not run.
    std::unique_ptr<Database> m_mine, m_theirs;
    qint64 m_recno = 0;
};

void RowBufferTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Both connections must open this same path, or the writes of one would not reach the other.
    const QString file = m_dir->filePath(QStringLiteral("t.db"));
    m_mine = std::make_unique<Database>(QStringLiteral("rb-mine"));
    // Has to come before m_theirs opens the file, since this call creates it with its table.
    dbtest::createFile(*m_mine, file);
    m_theirs = std::make_unique<Database>(QStringLiteral("rb-theirs"));
    m_theirs->open(file);
    // Sets only the name and qty. The conflict tests rely on day being empty and dx having its
    // default of true.
    m_recno = m_mine->insert(kTable, {{QStringLiteral("名称"), QStringLiteral("旧名")}, {QStringLiteral("qty"), 5.0}});
}

void RowBufferTest::cleanup()
{
    // Both connections are closed before the directory is deleted, as Windows refuses to remove a
    // file that is still open.
    m_mine.reset();
    m_theirs.reset();
    m_dir.reset();
}

void RowBufferTest::commitWritesTheEdits()
{
    RowBuffer rb(*m_mine, kTable);
    rb.load(m_recno);
    rb.set(QStringLiteral("名称"), QStringLiteral("新名"));
    QVERIFY(rb.pending());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("旧名")); // held, not written
    QVERIFY(rb.commit());
    QVERIFY(!rb.pending());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("新名"));
    QCOMPARE(stored(QStringLiteral("qty")).toDouble(), 5.0);
    // A second edit from the same buffer starts from what it wrote.
    rb.set(QStringLiteral("qty"), 6.0);
    QVERIFY(rb.commit());
    QCOMPARE(stored(QStringLiteral("qty")).toDouble(), 6.0);
}

void RowBufferTest::commitOverARowChangedElsewhereFailsAndWritesNothing()
{
    RowBuffer rb(*m_mine, kTable);
    rb.load(m_recno);
    rb.set(QStringLiteral("名称"), QStringLiteral("我的名"));
    // The other copy changes a field this buffer did not touch.
    QCOMPARE(m_theirs->update(kTable, m_recno, {{QStringLiteral("qty"), 7.0}}), 1);
    // Without a field list the change to qty alone is enough to refuse the commit, though the name
    // in the table is still the loaded one.
    QVERIFY(!rb.commit());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("旧名"));
    QCOMPARE(stored(QStringLiteral("qty")).toDouble(), 7.0);
    QVERIFY(rb.pending()); // the edits are still held for the window to decide
    // Loading again takes the other copy's qty of 7 as the new starting point, so the next commit
    // no longer conflicts.
    rb.load(m_recno);
    QCOMPARE(rb.value(QStringLiteral("qty")).toDouble(), 7.0);
    rb.set(QStringLiteral("名称"), QStringLiteral("我的名"));
    QVERIFY(rb.commit());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("我的名"));
}

void RowBufferTest::commitOverARowDeletedElsewhereFails()
{
    RowBuffer rb(*m_mine, kTable);
    rb.load(m_recno);
    rb.set(QStringLiteral("qty"), 1.0);
    QCOMPARE(m_theirs->remove(kTable, m_recno), 1);
    QVERIFY(!rb.commit());
    // The table had one row, so a count of 0 shows that the failed commit did not put the deleted
    // row back.
    QCOMPARE(dbtest::count(*m_mine), 0);
}

void RowBufferTest::discardDropsTheEdits()
{
    RowBuffer rb(*m_mine, kTable);
    rb.load(m_recno);
    rb.set(QStringLiteral("名称"), QStringLiteral("不要"));
    QCOMPARE(rb.value(QStringLiteral("名称")).toString(), QStringLiteral("不要"));
    rb.discard();
    QVERIFY(!rb.pending());
    QCOMPARE(rb.value(QStringLiteral("名称")).toString(), QStringLiteral("旧名"));
    // A commit with nothing held succeeds and leaves the row as it was.
    QVERIFY(rb.commit());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("旧名"));
}

void RowBufferTest::setNormalisesAndRefusesBadValues()
{
    RowBuffer rb(*m_mine, kTable);
    rb.load(m_recno);
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value to
    // two places would give 2.67. The test asks for 2.68, and from value() already, before any
    // commit.
    rb.set(QStringLiteral("qty"), 2.675);
    QCOMPARE(rb.value(QStringLiteral("qty")).toDouble(), 2.68);
    // Bad input is refused in set(), not later in commit(). The commit below shows that the two
    // refused calls leave the 2.68 held before them intact.
    QVERIFY_THROWS_EXCEPTION(DbError, rb.set(QStringLiteral("qty"), 1e9));
    QVERIFY_THROWS_EXCEPTION(DbError, rb.set(QStringLiteral("nosuch"), 1));
    QVERIFY(rb.commit());
    QCOMPARE(stored(QStringLiteral("qty")).toDouble(), 2.68);
}

void RowBufferTest::loadOfAMissingRowThrows()
{
    RowBuffer rb(*m_mine, kTable);
    // The table holds a single row, so a number 100 higher cannot exist.
    QVERIFY_THROWS_EXCEPTION(DbError, rb.load(m_recno + 100));
}

void RowBufferTest::changeOfAnUnwatchedFieldElsewhereIsNoConflict()
{
    // The goods window shows the name; another copy posts stock meanwhile.
    RowBuffer rb(*m_mine, kTable, {QStringLiteral("名称"), QStringLiteral("day")});
    rb.load(m_recno);
    rb.set(QStringLiteral("名称"), QStringLiteral("新名"));
    QCOMPARE(m_theirs->update(kTable, m_recno, {{QStringLiteral("qty"), 9.5}}), 1);
    // The write must leave qty out: putting back the whole row as loaded would turn 9.5 into 5
    // again.
    QVERIFY(rb.commit());
    QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("新名"));
    QCOMPARE(stored(QStringLiteral("qty")).toDouble(), 9.5); // their stock stays
}

void RowBufferTest::changeOfAWatchedFieldElsewhereIsAConflict_data()
{
    QTest::addColumn<QString>("field");
    // A QVariant, because the rows below carry a text, a date and a flag.
    QTest::addColumn<QVariant>("theirs");
    QTest::newRow("the edited field") << QStringLiteral("名称") << QVariant(QStringLiteral("他们的名"));
    // init() gives no day, so this covers a change from empty to a value, where a plain SQL
    // comparison with NULL would not be true.
    QTest::newRow("a shown field, empty before") << QStringLiteral("day") << QVariant(QDate(2024, 5, 6));
    // The value must differ from the default of true, or there would be no change to detect.
    QTest::newRow("a shown flag") << QStringLiteral("dx") << QVariant(false);
}

void RowBufferTest::changeOfAWatchedFieldElsewhereIsAConflict()
{
    QFETCH(QString, field);
    QFETCH(QVariant, theirs);
    RowBuffer rb(*m_mine, kTable, {QStringLiteral("day"), QStringLiteral("dx")}); // the edited 名称 is watched anyway
    rb.load(m_recno);
    rb.set(QStringLiteral("名称"), QStringLiteral("我的名"));
    QCOMPARE(m_theirs->update(kTable, m_recno, {{field, theirs}}), 1);
    QVERIFY(!rb.commit());
    QVERIFY(rb.pending());
    // Reads through both connections, so the two sides have the same stored form, which a date or
    // flag in "theirs" need not have.
    QCOMPARE(stored(field), m_theirs->scalar(QStringLiteral("SELECT %1 FROM \"测试表\" WHERE recno = ?").arg(schema::quoted(field)), {m_recno}));
    // When the name is the contested field it now holds the other copy's text, so the old name can
    // be expected only in the other cases.
    if (field != QStringLiteral("名称"))
        QCOMPARE(stored(QStringLiteral("名称")).toString(), QStringLiteral("旧名"));
}

void RowBufferTest::unknownWatchedFieldIsRefused()
{
    // The constructor itself throws, so a wrong field name shows up before a row is loaded.
    QVERIFY_THROWS_EXCEPTION(DbError, RowBuffer(*m_mine, kTable, {QStringLiteral("nosuch")}));
}

CLGL_TEST(RowBufferTest)
#include "RowBufferTest.moc"
