/*
 * Checks that a Predicate, run as a WHERE clause with bound values, picks the same rows as the
 * text functions pick in memory. initTestCase() fills one table with a fixed list of names, and
 * the tests share that table through select(). The list-driven test runs many right sides through
 * both paths and compares the two sets. The last test writes qty into three rows and leaves it
 * there, so a test added after it would not start from the original data.
 */
#include "DbTestTables.h"
#include "platform/db/Predicate.h"
#include "platform/text/Text.h"
#include "support/TestRegistry.h"
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using dbtest::kTable;

class PredicateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void textTestsMatchTheTextFunctions_data();
    void textTestsMatchTheTextFunctions();
    void beginsWithUsesTheIndex();
    void combinedAndRawConditions();

private:
    // Returns the names as a set, so row order is lost; nothing else is, as initTestCase() proves
    // the names distinct.
    QSet<QString> select(const Predicate& p);
    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first, closing the database before its
    // directory is removed.
    std::unique_ptr<Database> m_db;
    QStringList m_stored;
};

void PredicateTest::initTestCase()
{
    m_db = std::make_unique<Database>();
    dbtest::createFile(*m_db, m_dir.filePath(QStringLiteral("t.db")));
    // As stored: no trailing blanks, GBK text only, at most 10 bytes.
    m_stored = {QString(""), "A", "AB", "ABC", "AB C", "ABD", "AC", "B", "a", "A%B", "A_B", "A%", "%", "_",
                " A", "中", "中文", "中文字", "中x", "中文A", "文", "12", "123", "2", "~", "A~", "Z"};
    for (const QString& s : m_stored)
        m_db->insert(kTable, {{QStringLiteral("名称"), s}});
    // DISTINCT skips NULL and merges equal values, so this fails if "" was stored as NULL or if
    // "A" and "a" were taken as one. Later checks that compare a set's size with m_stored depend
    // on it.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT \"名称\") FROM \"测试表\"")).toInt(), m_stored.size());
}

void PredicateTest::cleanupTestCase()
{
    m_db.reset();
}

QSet<QString> PredicateTest::select(const Predicate& p)
{
    QSet<QString> out;
    // where() is appended straight after the table name, so it has to bring its own leading space
    // and keyword.
    m_db->each(QStringLiteral("SELECT \"名称\" FROM \"测试表\"") + p.where(), p.binds(),
               [&](const Row& r) { out.insert(r.text(0)); });
    return out;
}

void PredicateTest::textTestsMatchTheTextFunctions_data()
{
    // The column name must match the variable in QFETCH. A value other than "prefix" or "exact"
    // falls through to the query case, so a misspelt one would go unnoticed.
    QTest::addColumn<QString>("test");
    QTest::newRow("prefix =") << "prefix";
    QTest::newRow("exact ==") << "exact";
    QTest::newRow("query =") << "query";
}

void PredicateTest::textTestsMatchTheTextFunctions()
{
    QFETCH(QString, test);
    // Right sides: empty, blanks, shorter, longer, trailing blanks, LIKE's wildcards, Chinese.
    QStringList rights = m_stored;
    rights << " " << "  " << "A " << "AB " << "ABCD" << "ABC " << "A%" << "%B" << "_B" << "A_" << "中 " << "中文字字"
           << "中文字 " << "12 " << "1234" << "ABZZZZZZZZZZZZ" << "b" << "\u00ff" << "A\u00ff";
    for (const QString& right : rights) {
        Predicate p;
        // Takes the stored name first and the right side second; the order matters because a
        // prefix test is not symmetric.
        bool (*fn)(const QString&, const QString&) = nullptr;
        if (test == QLatin1String("prefix")) {
            p = Predicate::prefix(QStringLiteral("名称"), right);
            fn = text::prefixEq;
        } else if (test == QLatin1String("exact")) {
            p = Predicate::exact(QStringLiteral("名称"), right);
            fn = text::exactEq;
        } else {
            p = Predicate::query(QStringLiteral("名称"), right);
            fn = text::queryEq;
        }
        // LIKE would read the "%" and "_" in the names as wildcards, and in SQLite it ignores the
        // case of ASCII letters by default.
        QVERIFY2(!p.sql().contains(QStringLiteral("LIKE"), Qt::CaseInsensitive), qPrintable(p.sql()));
        QSet<QString> expected;
        for (const QString& s : m_stored)
            if (fn(s, right))
                expected.insert(s);
        // Comparing whole sets catches rows that are missing as well as rows that are too many.
        const QSet<QString> got = select(p);
        QVERIFY2(got == expected,
                 qPrintable(QStringLiteral("right side \"%1\": SQL gave [%2], expected [%3]")
                                .arg(right, QStringList(got.begin(), got.end()).join(QLatin1Char('|')),
                                     QStringList(expected.begin(), expected.end()).join(QLatin1Char('|')))));
    }
}

void PredicateTest::beginsWithUsesTheIndex()
{
    const Predicate p = Predicate::prefix(QStringLiteral("名称"), QStringLiteral("中文"));
    QString plan;
    // EXPLAIN QUERY PLAN does not run the query; it returns rows that describe in "detail" how
    // SQLite would.
    m_db->each(QStringLiteral("EXPLAIN QUERY PLAN SELECT \"名称\" FROM \"测试表\"") + p.where(), p.binds(),
               [&](const Row& r) { plan += r.value(QStringLiteral("detail")).toString(); });
    // Both spellings are needed, because "USING INDEX" is not a part of "USING COVERING INDEX".
    QVERIFY2(plan.contains(QStringLiteral("USING COVERING INDEX")) || plan.contains(QStringLiteral("USING INDEX")), qPrintable(plan));
    // A walk through the whole index also names the index, but as SCAN. SEARCH shows that the
    // condition narrows the range read.
    QVERIFY2(plan.contains(QStringLiteral("SEARCH")), qPrintable(plan));
}

void PredicateTest::combinedAndRawConditions()
{
    m_db->exec(QStringLiteral("UPDATE \"测试表\" SET qty = 5 WHERE \"名称\" IN ('AB', 'ABC', 'B')"));
    // Of the three rows with qty 5, the prefix drops "B"; of the names beginning with "AB", qty
    // drops "ABD" and "AB C".
    const Predicate both = Predicate::prefix(QStringLiteral("名称"), QStringLiteral("AB")) && Predicate::equals(QStringLiteral("qty"), 5);
    QCOMPARE(select(both), (QSet<QString> {"AB", "ABC"}));
    QCOMPARE(both.binds().size(), 3);
    // The values fill the question marks in order: 1 goes to qty, "B" to the name.
    const Predicate raw = Predicate::raw(QStringLiteral("qty > ? AND \"名称\" <> ?"), {1, QStringLiteral("B")});
    // An empty Predicate adds no condition, whether it stands on the right, as here, or on the
    // left, as in the next check.
    QCOMPARE(select(raw && Predicate()), (QSet<QString> {"AB", "ABC"}));
    QCOMPARE(select(Predicate() && Predicate::exact(QStringLiteral("名称"), QStringLiteral("B"))), QSet<QString> {"B"});
    QVERIFY(Predicate().where().isEmpty());
    QCOMPARE(select(Predicate()).size(), m_stored.size());
    QCOMPARE(select(Predicate::equals(QStringLiteral("dx"), true)).size(), m_stored.size()); // the default is true
    QVERIFY(select(Predicate::equals(QStringLiteral("dx"), false)).isEmpty());
}

CLGL_TEST(PredicateTest)
#include "PredicateTest.moc"
