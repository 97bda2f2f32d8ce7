/*
 * Exercises SharedFilters, the one instance through which a filter set for a table in one place
 * takes effect wherever a WHERE clause is built for that table. A filter is either a fixed
 * Predicate or a TableFilter that works out its predicate when asked. whereClause() returns the
 * SQL and appends the values to the caller's list, so both must go to the query together. One test
 * runs the clause against real rows; the others compare SQL, values and presence.
 */
#include "DbTestTables.h"
#include "platform/db/SharedFilters.h"
#include "support/TestRegistry.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class SharedFiltersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, even a failed one. The instance outlives them
    // all, so a leftover filter on ypb would otherwise reach the next test.
    void cleanup() { SharedFilters::instance().clearAll(); }
    void filterSetByOneIsSeenAndClearedByAnother();
    void bindsAreReadAfreshAndSelectRows();
    void boxFilterFollowsTheBoxAndDiesWithIt();
    void fixedPredicateFilter();
};

void SharedFiltersTest::filterSetByOneIsSeenAndClearedByAnother()
{
    SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::raw(QStringLiteral("yppy LIKE ?"), {QStringLiteral("A%")}));
    SharedFilters& elsewhere = SharedFilters::instance();
    QVERIFY(elsewhere.has(QStringLiteral("ypb")));
    QVERIFY(!elsewhere.has(QStringLiteral("yphb")));
    // Starts with a value in it to show that binds are appended, not replaced: placeholders
    // earlier in a statement keep their values in order.
    QVariantList binds {QStringLiteral("already")};
    QCOMPARE(elsewhere.whereClause(QStringLiteral("ypb"), binds), QStringLiteral(" WHERE (yppy LIKE ?)"));
    QCOMPARE(binds, (QVariantList {QStringLiteral("already"), QStringLiteral("A%")}));
    elsewhere.clear(QStringLiteral("ypb"));
    QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
    QVariantList none;
    // Without a filter the clause is empty, with no bare WHERE, so callers can append it
    // unconditionally.
    QCOMPARE(SharedFilters::instance().whereClause(QStringLiteral("ypb"), none), QString());
    QVERIFY(none.isEmpty());
    // Setting an empty filter is the same as clearing it.
    SharedFilters::instance().set(QStringLiteral("ypb"), {});
    QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
}

void SharedFiltersTest::bindsAreReadAfreshAndSelectRows()
{
    // Declared before db and so destroyed after it: the directory is removed only once the
    // Database object is gone.
    QTemporaryDir dir;
    Database db(QStringLiteral("filters"));
    dbtest::createFile(db, dir.filePath(QStringLiteral("t.db")));
    for (const char* name : {"AB", "AC", "BD"})
        db.insert(dbtest::kTable, {{QStringLiteral("名称"), QString::fromLatin1(name)}});
    QString box = QStringLiteral("A"); // stands for a box whose text the filter reads
    // The filter holds a reference to box, so owner, which limits the filter's life, is declared
    // after box and destroyed first.
    QObject owner;
    SharedFilters::instance().set(dbtest::kTable, TableFilter::whileAlive(&owner, [&box] {
        return Predicate::raw(QStringLiteral("\"名称\" LIKE ? || '%'"), {box});
    }));
    const auto names = [&] {
        QVariantList binds;
        const QString where = SharedFilters::instance().whereClause(dbtest::kTable, binds);
        QStringList out;
        // The clause brings its own leading blank and may be empty; both forms fit between the
        // table name and ORDER BY.
        for (const auto& r : db.rows(QStringLiteral("SELECT \"名称\" FROM \"测试表\"") + where + QStringLiteral(" ORDER BY recno"), binds))
            out << r.value(QStringLiteral("名称")).toString();
        return out;
    };
    QCOMPARE(names(), (QStringList {"AB", "AC"}));
    // Only the text changes, with no new set(): the next clause must bind B and find BD.
    box = QStringLiteral("B");
    QCOMPARE(names(), (QStringList {"BD"}));
    SharedFilters::instance().clear(dbtest::kTable);
    QCOMPARE(names().size(), 3);
}

void SharedFiltersTest::boxFilterFollowsTheBoxAndDiesWithIt()
{
    auto* box = new QLineEdit;
    box->setText(QStringLiteral("A%"));
    SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter::fromBox(box, [](const QString& text) {
        return Predicate::prefix(QStringLiteral("yppy"), text);
    }));
    QVariantList binds;
    // The prefix becomes a range, so % is an ordinary character here and no wildcard. The upper
    // bound is the text with its last character raised by one: A% gives A&.
    QCOMPARE(SharedFilters::instance().whereClause(QStringLiteral("ypb"), binds), QStringLiteral(" WHERE (\"yppy\" >= ? AND \"yppy\" < ?)"));
    QCOMPARE(binds, (QVariantList {QStringLiteral("A%"), QStringLiteral("A&")}));
    box->clear(); // an empty box filters nothing, but the filter stays for the next text
    QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
    box->setText(QStringLiteral("B"));
    QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
    delete box; // the window and its box are gone: no filter, no crash
    binds.clear();
    QCOMPARE(SharedFilters::instance().whereClause(QStringLiteral("ypb"), binds), QString());
    QVERIFY(binds.isEmpty());
    QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));

    // The same for a combo box, whose current text is the value: index 1 is 西药库.
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("中心库"), QStringLiteral("西药库")});
    combo->setCurrentIndex(1);
    SharedFilters::instance().set(QStringLiteral("yphb"), TableFilter::fromBox(combo, [](const QString& text) {
        return Predicate::exact(QStringLiteral("kf"), text);
    }));
    QCOMPARE(SharedFilters::instance().predicate(QStringLiteral("yphb")).binds(), (QVariantList {QStringLiteral("西药库")}));
    delete combo;
    QVERIFY(SharedFilters::instance().predicate(QStringLiteral("yphb")).isEmpty());
}

void SharedFiltersTest::fixedPredicateFilter()
{
    SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("ypbh"), QStringLiteral("0001")));
    QVariantList binds {1};
    QCOMPARE(SharedFilters::instance().whereClause(QStringLiteral("ypb"), binds), QStringLiteral(" WHERE (\"ypbh\" = ?)"));
    QCOMPARE(binds, (QVariantList {1, QStringLiteral("0001")}));
    // An empty Predicate removes the filter, just as an empty filter does.
    SharedFilters::instance().set(QStringLiteral("ypb"), Predicate());
    QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
}

CLGL_TEST(SharedFiltersTest)
#include "SharedFiltersTest.moc"
