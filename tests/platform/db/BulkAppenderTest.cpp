/*
 * Appends rows to a test table through BulkAppender, given either as a list in field order or as a
 * map by field name, and reads them back to see how values were converted. Refused rows must leave
 * nothing behind and must not disable the appender, but inside a transaction they block the
 * commit.
 */
#include "DbTestTables.h"
#include "support/TestRegistry.h"
#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using dbtest::kTable;

class BulkAppenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void appendsNormalisedRowsInStoredOrder();
    void refusedRowsAddNothing_data();
    void refusedRowsAddNothing();
    void refusalInsideTransactionSavesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void BulkAppenderTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>();
    dbtest::createFile(*m_db, m_dir->filePath(QStringLiteral("t.db")));
}

void BulkAppenderTest::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void BulkAppenderTest::appendsNormalisedRowsInStoredOrder()
{
    {
        Transaction tx(*m_db);
        BulkAppender app(*m_db, kTable);
        // Text too long for its field is cut, so the final a is lost, whereas a number too wide is
        // refused. 2.675 is rounded to 2.68.
        app.append(QVariantList {QStringLiteral("药品名称测a"), 2.675, QDate(2024, 1, 2), false});
        app.append(QVariantList {QStringLiteral("b  ")}); // the rest take their defaults
        // Fields may come as text and in another order than the table's: 1.005 is stored as 1.01,
        // and the short date gets its full year and dashes.
        app.append(QVariantMap {{QStringLiteral("qty"), QStringLiteral("1.005")}, {QStringLiteral("day"), QStringLiteral("24.03.05")}});
        QCOMPARE(app.appended(), 3);
        tx.commit();
    }
    const ResultRows got = m_db->select(QStringLiteral("SELECT \"名称\", qty, day, dx FROM \"测试表\" ORDER BY recno"));
    QCOMPARE(got.size(), 3);
    QCOMPARE(got.at(0, 0).toString(), QStringLiteral("药品名称测"));
    QCOMPARE(got.at(0, 1).toDouble(), 2.68);
    QCOMPARE(got.at(0, 2).toString(), QStringLiteral("2024-01-02"));
    QCOMPARE(got.at(0, 3).toInt(), 0);
    QCOMPARE(got.at(1, 0).toString(), QStringLiteral("b"));
    QCOMPARE(got.at(1, 1).toDouble(), 0.0);
    // A date that was not given is stored as empty text.
    QCOMPARE(got.at(1, 2).toString(), QString(""));
    QCOMPARE(got.at(1, 3).toInt(), 1);
    QCOMPARE(got.at(2, 1).toDouble(), 1.01);
    QCOMPARE(got.at(2, 2).toString(), QStringLiteral("2024-03-05"));
}

void BulkAppenderTest::refusedRowsAddNothing_data()
{
    QTest::addColumn<QVariant>("row");
    QTest::addColumn<int>("kind");
    // Mistakes in the shape of a row are reported under another kind than values that the field
    // cannot hold.
    QTest::newRow("too many values") << QVariant(QVariantList {1, 2, 3, 4, 5}) << int(DbError::Kind::Other);
    QTest::newRow("unknown field") << QVariant(QVariantMap {{QStringLiteral("nosuch"), 1}}) << int(DbError::Kind::Other);
    QTest::newRow("too wide") << QVariant(QVariantList {QString(), 1e9}) << int(DbError::Kind::Value);
    QTest::newRow("text GBK cannot hold") << QVariant(QVariantList {QStringLiteral("🙂")}) << int(DbError::Kind::Value);
}

void BulkAppenderTest::refusedRowsAddNothing()
{
    QFETCH(QVariant, row);
    QFETCH(int, kind);
    BulkAppender app(*m_db, kTable);
    try {
        // The variant's type chooses the overload, so one column of test data can carry both
        // forms.
        if (row.typeId() == QMetaType::QVariantMap)
            app.append(row.toMap());
        else
            app.append(row.toList());
        QFAIL("appended");
    } catch (const DbError& e) {
        QCOMPARE(int(e.kind()), kind);
    }
    QCOMPARE(app.appended(), 0);
    QCOMPARE(dbtest::count(*m_db), 0);
    // The same appender must still work after the refusal, and its row is the first one in the
    // table.
    app.append(QVariantList {QStringLiteral("ok")});
    QCOMPARE(dbtest::count(*m_db), 1);
}

void BulkAppenderTest::refusalInsideTransactionSavesNothing()
{
    {
        Transaction tx(*m_db);
        BulkAppender app(*m_db, kTable);
        app.append(QVariantList {QStringLiteral("a")});
        try {
            app.append(QVariantList {QStringLiteral("b"), 1e9});
        } catch (const DbError&) {
        }
        // The first row was accepted and the error for the second was swallowed, but the commit
        // still refuses, so neither is saved.
        QVERIFY_THROWS_EXCEPTION(DbError, tx.commit());
    }
    QCOMPARE(dbtest::count(*m_db), 0);
    // An unknown table is refused when the appender is constructed, before a row is offered.
    QVERIFY_THROWS_EXCEPTION(DbError, BulkAppender(*m_db, QStringLiteral("nosuchtable")));
}

CLGL_TEST(BulkAppenderTest)
#include "BulkAppenderTest.moc"
