/*
 * Checks PagedTableModel, which shows a table in pages read on demand, against plain SQL on the
 * same file. A test fills the table by a formula, so that the contents of a row follow from its
 * recno, sets columns, order and filter, and calls refresh(). That reads the first page and leaves
 * the row count to the event loop or to the first call that needs it, which is why many tests call
 * exactRowCount() before they use distant rows. A second connection plays another copy of the
 * program, to show that the grid holds no lock between reads.
 */
#include "DbTestTables.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "support/TestRegistry.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>
#include <tuple>

using dbtest::kTable;

namespace {
// The one Chinese field name of the test table, used both for columns and for values to write.
const QString kName = QStringLiteral("名称");

// Rows whose names give their recno, with many equal quantities and days, so
// that orders by them depend on recno to break the ties.
void fill(Database& db, int rows)
{
    // One statement writes all rows, since tests ask for up to 50000. The table must be empty, so
    // that row i gets recno i. qty takes 101 values from 0 to 25 in quarters: row 1 gives 37 % 101
    // / 4 = 9.25. Every seventh day is empty and dx is 1 for odd rows. At least one row is
    // written, even for rows = 0.
    db.exec(QStringLiteral("INSERT INTO \"测试表\" (\"名称\", qty, day, dx) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT printf('名%05d', i), ((i * 37) % 101) / 4.0, "
                           "CASE WHEN i % 7 = 0 THEN '' ELSE date('2024-01-01', '+' || (i % 50) || ' days') END, i % 2 FROM n"),
            {rows});
}

// The reference order, read by one plain SELECT without the model. where is appended as it stands
// and so must bring its own leading " WHERE ", or be empty.
QList<qint64> recnos(Database& db, const QString& where, const QVariantList& binds, const QString& orderBy)
{
    QList<qint64> out;
    for (const auto& r : db.rows(QStringLiteral("SELECT recno FROM \"测试表\"") + where + QStringLiteral(" ORDER BY ") + orderBy, binds))
        out << r.value(QStringLiteral("recno")).toLongLong();
    return out;
}

// dx is left out on purpose: tests use it as a field that can be filtered or read although no
// column shows it.
QList<PagedTableModel::Column> columns(bool editable = false)
{
    return {{kName, QStringLiteral("名称"), editable}, {QStringLiteral("qty"), QStringLiteral("数量"), editable},
            {QStringLiteral("day"), QStringLiteral("日期"), editable}};
}
}

class PagedTableModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesFollowTheOrderWhateverTheAccess_data();
    void pagesFollowTheOrderWhateverTheAccess();
    void openGridLetsAnotherCopySaveAndVacuumRun();
    void sharedFilterIsReadAtRefreshAndJoinsTheOwnFilter();
    void sortByColumnThenRecno();
    void currentRowFollowsItsRecnoAcrossRefresh();
    void editsAreNormalisedOrRefused_data();
    void editsAreNormalisedOrRefused();
    void editOfRowRemovedElsewhereIsReported();
    void closedDatabaseIsReportedAndReopeningHeals();
    void cellsShowStoredValuesAsText_data();
    void cellsShowStoredValuesAsText();
    void anyFieldIsReadableAndUnknownOnesAreRefused();
    void tableViewShowsTheFirstScreen();
    void viewShowsTheFirstScreenBeforeTheCount();
    void rowsAreCountedAfterTheFirstPage_data();
    void rowsAreCountedAfterTheFirstPage();
    void countThatFailsIsReportedAndTriedAgain();
    void countKnownByTheCallerIsTaken();
    void sharedFilterCanBeIgnored();
    void writerHoldsEditsUntilTheRefresh();
    void editableSwitchAndProgramWrites();
    void allRowsAreThoseShownInTheirOrder();

private:
    // Called only by the tests that need another copy, after init() has made the file, as open()
    // refuses a missing one.
    void openSecond();
    QString file() const { return m_dir->filePath(QStringLiteral("t.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;    // the grid's connection
    std::unique_ptr<Database> m_other; // another copy of the program
};

void PagedTableModelTest::init()
{
    // The shared filters belong to the process and not to a model. One left by another test would
    // narrow the grids here without notice.
    SharedFilters::instance().clearAll();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<Database>(QStringLiteral("grid"));
    dbtest::createFile(*m_db, file());
}

void PagedTableModelTest::openSecond()
{
    m_other = std::make_unique<Database>(QStringLiteral("grid-other"));
    m_other->open(file());
    // A lock left behind shows at once as an error instead of a long wait.
    m_other->exec(QStringLiteral("PRAGMA busy_timeout=100"));
}

void PagedTableModelTest::cleanup()
{
    SharedFilters::instance().clearAll();
    // Both connections must be closed before the directory can be deleted.
    m_other.reset();
    m_db.reset();
    m_dir.reset();
}

void PagedTableModelTest::pagesFollowTheOrderWhateverTheAccess_data()
{
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("sqlOrder");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("pageSize");
    QTest::newRow("stored order") << QStringList() << false << QStringLiteral("recno") << QString() << 50;
    QTest::newRow("stored order backwards") << QStringList() << true << QStringLiteral("recno DESC") << QString() << 50;
    QTest::newRow("quantity, ties by recno") << QStringList {"qty"} << false << QStringLiteral("qty, recno") << QString() << 50;
    // A descending order turns the recno tie-break round as well, so it is the exact reverse of
    // the ascending one.
    QTest::newRow("quantity descending") << QStringList {"qty"} << true << QStringLiteral("qty DESC, recno DESC") << QString() << 50;
    QTest::newRow("day and quantity, filtered")
        << QStringList {"day", "qty"} << false << QStringLiteral("day, qty, recno") << QStringLiteral("dx = ?") << 50;
    // recno ends every order anyway. Given as a field, it must not disturb that or lose the
    // direction.
    QTest::newRow("recno given as an order field") << QStringList {"recno"} << true << QStringLiteral("recno DESC") << QString() << 50;
    // More pages than page edges are remembered.
    QTest::newRow("tiny pages") << QStringList {"qty"} << true << QStringLiteral("qty DESC, recno DESC") << QString() << 3;
}

void PagedTableModelTest::pagesFollowTheOrderWhateverTheAccess()
{
    QFETCH(QStringList, order);
    QFETCH(bool, descending);
    QFETCH(QString, sqlOrder);
    QFETCH(QString, filter);
    QFETCH(int, pageSize);
    // 2003 is no multiple of either page size: pages of 50 end with one of 3 rows, pages of 3 with
    // one of 2, so the short last page is covered too.
    fill(*m_db, 2003);
    const QVariantList binds = filter.isEmpty() ? QVariantList() : QVariantList {1};
    // Taken before the model exists, so the two results are independent.
    const QList<qint64> expected = recnos(*m_db, filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter, binds, sqlOrder);

    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.setPageSize(pageSize);
    model.setOrder(order, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    model.setFilter(filter, binds);
    model.refresh();
    QCOMPARE(model.rowCount(), pageSize + 1); // the first page and a sign of more
    // Forces the count that refresh() put off, so that the rows beyond the first page can be asked
    // for.
    QCOMPARE(model.exactRowCount(), int(expected.size()));

    // Besides the right recno, each access checks the memory bound: at most 8 pages are kept,
    // however many have been visited.
    const auto check = [&](int row) {
        QCOMPARE(model.recnoAt(row), expected[row]);
        QVERIFY(model.cachedRows() <= 8 * pageSize);
    };
    // Three ways of access follow: forwards, backwards and at random. Each starts from a refresh,
    // so that pages and page edges left by the one before cannot help.
    for (int row = 0; row < expected.size(); ++row)
        check(row);
    model.refresh();
    for (int row = int(expected.size()) - 1; row >= 0; --row)
        check(row);
    model.refresh();
    // The fixed seed repeats the same jumps on each run, so a failure can be reproduced. The plain
    // remainder is used because the results of the standard distributions differ between
    // libraries.
    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i)
        check(int(rng() % unsigned(expected.size())));
    // Rows outside the table give -1 and do not throw.
    QCOMPARE(model.recnoAt(-1), qint64(-1));
    QCOMPARE(model.recnoAt(int(expected.size())), qint64(-1));

    model.refresh(); // nothing in memory: positions come from the database
    // The list takes in both sides of the edge between pages of 50 (49 and 50) and the last row.
    for (int row : {0, 1, 49, 50, 777, int(expected.size()) - 1})
        QCOMPARE(model.rowOfRecno(expected[row]), row);
    for (int i = 0; i < 30; ++i) // and from the pages in memory
        QCOMPARE(model.rowOfRecno(model.recnoAt(i * 17)), i * 17);
    // recno 2 exists, but its dx is 0. A recno the filter hides counts as not found, the same as
    // one that does not exist.
    if (!filter.isEmpty())
        QCOMPARE(model.rowOfRecno(2), -1); // filtered out
    QCOMPARE(model.rowOfRecno(99999), -1);
}

void PagedTableModelTest::openGridLetsAnotherCopySaveAndVacuumRun()
{
    fill(*m_db, 50000);
    openSecond();
    {
        // The test can see a lock: an unfinished SELECT makes the other copy's save fail.
        QSqlQuery open(m_db->handle());
        QVERIFY(open.exec(QStringLiteral("SELECT * FROM \"测试表\"")));
        // One row is fetched and the statement left unfinished. In rollback journal mode it keeps
        // a shared lock on the file, and a writer cannot commit while that is held.
        QVERIFY(open.next());
        QVERIFY_THROWS_EXCEPTION(DbError, m_other->insert(kTable, {{kName, QStringLiteral("锁")}}));
        // Releases the lock; otherwise the saves below would fail for a reason that has nothing to
        // do with the model.
        open.finish();
    }

    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.refresh();
    QTableView view;
    view.resize(1024, 768);
    view.setModel(&model);
    view.show();
    // Waiting runs the event loop, so the deferred count arrives and the scroll bar gets its full
    // range before it is moved.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Jumping to the middle and then to the end makes the view read distant pages, so the saves
    // below come after real painting.
    view.verticalScrollBar()->setValue(25000);
    QCoreApplication::processEvents();
    view.scrollToBottom();
    QCoreApplication::processEvents();
    QCOMPARE(model.value(49999, kName).toString(), QStringLiteral("名50000"));
    QVERIFY2(model.cachedRows() <= 800, qPrintable(QString::number(model.cachedRows())));

    // These saves wait 100 ms at most for a lock, so a statement the grid left open would make
    // them throw.
    const qint64 added = m_other->insert(kTable, {{kName, QStringLiteral("新")}});
    QCOMPARE(m_other->update(kTable, 1, {{kName, QStringLiteral("改")}}), 1);
    {
        Transaction tx(*m_other);
        m_other->update(kTable, 2, {{QStringLiteral("qty"), 9}});
        m_other->remove(kTable, 3);
        tx.commit();
    }
    // VACUUM cannot run while a statement is active on its own connection, so this also proves
    // that the model's reads are finished.
    m_db->vacuum();
    m_db->exec(QStringLiteral("PRAGMA integrity_check"));

    model.refresh();
    // One row added and one removed leave 50000. The new row is last, and with recno 3 gone the
    // third row is recno 4.
    QCOMPARE(model.exactRowCount(), 50000);
    QCOMPARE(model.recnoAt(49999), added);
    QCOMPARE(model.value(0, kName).toString(), QStringLiteral("改"));
    QCOMPARE(model.recnoAt(2), qint64(4));
    QCoreApplication::processEvents();
    // After the refresh and a repaint the grid still holds nothing open.
    m_other->insert(kTable, {{kName, QStringLiteral("再")}});
    m_db->vacuum();
}

void PagedTableModelTest::sharedFilterIsReadAtRefreshAndJoinsTheOwnFilter()
{
    fill(*m_db, 300);
    QString box = QStringLiteral("名001"); // a box's text the shared filter reads
    QObject owner;
    // The predicate is built anew when it is asked for, from the text the box holds then.
    // whileAlive() ties the filter to owner, which therefore has to outlive the refreshes below.
    SharedFilters::instance().set(kTable, TableFilter::whileAlive(&owner, [&box] {
        // Two placeholders take the same text: its length decides how much of the name is
        // compared.
        return Predicate::raw(QStringLiteral("substr(\"名称\", 1, length(?)) = ?"), {box, box});
    }));
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.refresh();
    // The prefix matches the names 00100 to 00199.
    QCOMPARE(model.exactRowCount(), 100);
    QCOMPARE(model.value(0, kName).toString(), QStringLiteral("名00100"));

    box = QStringLiteral("名0000");
    QCOMPARE(model.rowCount(), 100); // until the grid is refreshed
    model.refresh();
    // Names 00001 to 00009. Fewer rows than a page are known exactly at once, so rowCount() needs
    // no count here.
    QCOMPARE(model.rowCount(), 9);

    model.setFilter(QStringLiteral("dx = ?"), {1}); // refreshes at once
    // Both conditions apply: of the nine rows, 1, 3, 5, 7 and 9 have dx = 1.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.value(1, kName).toString(), QStringLiteral("名00003"));
    SharedFilters::instance().clear(kTable);
    model.refresh();
    // The shared filter is gone but the model's own one stays: half of 300 rows.
    QCOMPARE(model.exactRowCount(), 150);
    model.setFilter(QString(), {});
    QCOMPARE(model.exactRowCount(), 300);
}

// A caller that has counted its condition's rows already spares the second
// count, but not when a shared filter narrows the grid beyond that condition.
void PagedTableModelTest::countKnownByTheCallerIsTaken()
{
    fill(*m_db, 300);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.refresh();
    // The third argument is the caller's count: 150 of the 300 rows are odd. Row 149 is then the
    // last, recno 299.
    model.setFilter(QStringLiteral("dx = ?"), {1}, 150);
    QCOMPARE(model.rowCount(), 150); // at once, no count to come
    QCOMPARE(model.value(149, kName).toString(), QStringLiteral("名00299"));
    // The count given before belonged to the other condition and must not be carried over.
    model.setFilter(QStringLiteral("dx = ?"), {0});
    QCOMPARE(model.rowCount(), model.pageSize() + 1); // the count comes later again
    QCOMPARE(model.exactRowCount(), 150);

    QObject owner;
    SharedFilters::instance().set(kTable, TableFilter::whileAlive(&owner, [] {
        return Predicate::raw(QStringLiteral("substr(\"名称\", 1, length(?)) = ?"), {QStringLiteral("名001"), QStringLiteral("名001")});
    }));
    // The caller's 150 does not include the shared filter. Of the 100 names it lets through, 50
    // are odd, so taking the number given would show 100 rows that do not exist.
    model.setFilter(QStringLiteral("dx = ?"), {1}, 150);
    QCOMPARE(model.rowCount(), model.pageSize() + 1);
    QCOMPARE(model.exactRowCount(), 50);
}

void PagedTableModelTest::sortByColumnThenRecno()
{
    fill(*m_db, 500);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.setPageSize(40);
    model.refresh();
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
    model.sort(1, Qt::DescendingOrder);
    // Only the field asked for is listed; the recno that breaks ties is added without being
    // reported.
    QCOMPARE(model.orderFields(), QStringList {QStringLiteral("qty")});
    const QList<qint64> expected = recnos(*m_db, QString(), {}, QStringLiteral("qty DESC, recno DESC"));
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(model.recnoAt(row), expected[row]);
    // A column number out of range is ignored, leaving the order and the rows as they were.
    model.sort(7); // no such column: nothing changes
    QCOMPARE(model.recnoAt(0), expected[0]);
    model.sort(0, Qt::AscendingOrder);
    // The numbers in the names are padded with zeros, so ordering them as text gives the order of
    // recno.
    QCOMPARE(model.value(0, kName).toString(), QStringLiteral("名00001"));
}

void PagedTableModelTest::currentRowFollowsItsRecnoAcrossRefresh()
{
    fill(*m_db, 1000);
    openSecond();
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.setOrder({QStringLiteral("qty")});
    model.setPageSize(50);
    QSignalSpy changed(&model, &PagedTableModel::currentRowChanged);
    model.refresh();
    // The first refresh makes row 0 current, which counts as a change from no row at all.
    QCOMPARE(model.currentRow(), 0);
    QCOMPARE(changed.size(), 1);

    model.setCurrentRow(600);
    // The recno is what identifies the current row across a refresh; the row number is looked up
    // from it again.
    const qint64 recno = model.currentRecno();
    QCOMPARE(recno, model.recnoAt(600));
    QCOMPARE(changed.size(), 2);
    model.setCurrentRow(600);
    // Setting the row that is already current is no change and sends no signal.
    QCOMPARE(changed.size(), 2);

    // Another copy adds rows that sort before it: the row moves, the recno stays.
    for (int i = 0; i < 3; ++i)
        m_other->insert(kTable, {{kName, QStringLiteral("前")}, {QStringLiteral("qty"), -1}});
    model.refresh();
    // The lowest quantity from fill() is 0, so the three rows with -1 come first and push row 600
    // to 603.
    QCOMPARE(model.currentRecno(), recno);
    QCOMPARE(model.currentRow(), 603);
    QCOMPARE(model.recnoAt(603), recno);
    // A single signal for the move, although the recno is still the same: listeners care about the
    // row number.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.last().first().toInt(), 603);

    // Gone from the table: the grid stays at the same place.
    m_other->remove(kTable, recno);
    model.refresh();
    // With the recno gone, the row number is kept and the row that moved up into it becomes
    // current.
    QCOMPARE(model.currentRow(), 603);
    QVERIFY(model.currentRecno() != recno);
    QCOMPARE(model.currentRecno(), model.recnoAt(603));

    model.setCurrentRow(5000);
    // A row past the end is brought back to the last one.
    QCOMPARE(model.currentRow(), model.rowCount() - 1);
    model.setFilter(QStringLiteral("recno = ?"), {999999});
    // With no rows there is no current row, and both values are -1.
    QCOMPARE(model.currentRow(), -1);
    QCOMPARE(model.currentRecno(), qint64(-1));
}

void PagedTableModelTest::editsAreNormalisedOrRefused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QVariant>("stored"); // invalid: refused, nothing written
    QTest::newRow("text cut at its GBK width") << 0 << QVariant(QStringLiteral("一二三四五六 ")) << QVariant(QStringLiteral("一二三四五"));
    // Three letters and three Chinese characters take 3 + 6 = 9 bytes. A fourth character would
    // need bytes 10 and 11, so the cut comes before it and one byte stays unused; half a character
    // is never stored.
    QTest::newRow("text cut between characters") << 0 << QVariant(QStringLiteral("abc一二三四")) << QVariant(QStringLiteral("abc一二三"));
    QTest::newRow("number rounded half away") << 1 << QVariant(QStringLiteral("2.675")) << QVariant(2.68);
    // With its two decimals, 123456.00 takes nine places, and the field has eight.
    QTest::newRow("number too wide") << 1 << QVariant(QStringLiteral("123456")) << QVariant();
    QTest::newRow("number that is text") << 1 << QVariant(QStringLiteral("十二")) << QVariant();
    // The form the cells show is also accepted as input and is stored as ISO text.
    QTest::newRow("date typed yy.mm.dd") << 2 << QVariant(QStringLiteral("24.03.05")) << QVariant(QStringLiteral("2024-03-05"));
    QTest::newRow("no date") << 2 << QVariant(QStringLiteral("明天")) << QVariant();
}

void PagedTableModelTest::editsAreNormalisedOrRefused()
{
    QFETCH(int, column);
    QFETCH(QVariant, typed);
    QFETCH(QVariant, stored);
    fill(*m_db, 300);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns(true));
    model.refresh();
    // Row 249 may lie beyond the rows known after the refresh; counting first makes its index
    // valid.
    QCOMPARE(model.exactRowCount(), 300);
    const QString field = model.columns()[column].field;
    // Read from the database and not from the model, so a refused edit can be compared with what
    // was really stored.
    const QVariant before = m_db->scalar(QStringLiteral("SELECT %1 FROM \"测试表\" WHERE recno = 250").arg(schema::quoted(field)));
    QSignalSpy failed(&model, &PagedTableModel::writeFailed);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.flags(model.index(249, column)) & Qt::ItemIsEditable);

    const bool ok = model.setData(model.index(249, column), typed);
    const QVariant now = m_db->scalar(QStringLiteral("SELECT %1 FROM \"测试表\" WHERE recno = 250").arg(schema::quoted(field)));
    if (stored.isValid()) {
        QVERIFY(ok);
        QCOMPARE(failed.size(), 0);
        // One dataChanged, or else one writeFailed with a text to show: an edit has exactly one of
        // these outcomes.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(now, stored);
        // The cell has to show the value as stored, 2.68 for a typed 2.675, without waiting for a
        // refresh.
        QCOMPARE(model.data(model.index(249, column), Qt::EditRole), stored);
    } else {
        QVERIFY(!ok);
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(changed.size(), 0);
        QCOMPARE(now, before);
        // After a refusal the cell falls back to the old value and does not keep what was typed.
        QCOMPARE(model.data(model.index(249, column), Qt::EditRole), before);
    }
}

void PagedTableModelTest::editOfRowRemovedElsewhereIsReported()
{
    fill(*m_db, 100);
    openSecond();
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns(true));
    model.refresh();
    QSignalSpy failed(&model, &PagedTableModel::writeFailed);
    // recnoAt() has loaded the page, so the model still holds the row when the other copy deletes
    // it.
    m_other->remove(kTable, model.recnoAt(10));
    // The update finds no row to change. That must count as a failure, or the user would believe
    // the edit was saved.
    QVERIFY(!model.setData(model.index(10, 0), QStringLiteral("改")));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("这一行已被删除，改动未能保存"));
    // The edit must not bring the row back, nor land in another one, as the next check shows.
    QCOMPARE(dbtest::count(*m_db), qint64(99));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"测试表\" WHERE \"名称\" = '改'")).toInt(), 0);
}

void PagedTableModelTest::closedDatabaseIsReportedAndReopeningHeals()
{
    fill(*m_db, 200);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.refresh();
    QCOMPARE(model.exactRowCount(), 200);
    QSignalSpy failed(&model, &PagedTableModel::readFailed);
    m_db->close();
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("名00001")); // in memory
    // This page is not in memory and cannot be read. data() is called while painting, so it
    // returns an empty value and does not throw.
    QCOMPARE(model.data(model.index(150, 0)), QVariant());
    QCOMPARE(model.data(model.index(151, 0)), QVariant());
    QCOMPARE(failed.size(), 0); // not from inside a paint
    // Two cells failed above, but they are reported together by one signal once the event loop
    // runs.
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    // Code that asks for a value directly gets the exception, as an empty value could be mistaken
    // for a stored one.
    QVERIFY_THROWS_EXCEPTION(DbError, model.value(150, kName));
    QVERIFY_THROWS_EXCEPTION(DbError, model.refresh());
    // A refresh that fails leaves the model with the rows it had.
    QCOMPARE(model.rowCount(), 200);

    m_db->open(file()); // the statements kept from before are prepared anew
    m_db->exec(QStringLiteral("DELETE FROM \"测试表\" WHERE recno <= 50"));
    model.refresh();
    QCOMPARE(model.exactRowCount(), 150);
    // recnos 1 to 50 are gone, so row 99 is recno 51 + 99 = 150.
    QCOMPARE(model.data(model.index(99, 0)).toString(), QStringLiteral("名00150"));
}

void PagedTableModelTest::cellsShowStoredValuesAsText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "day" << QVariant(QStringLiteral("2024-03-05")) << QStringLiteral("24.03.05");
    QTest::newRow("empty date") << "day" << QVariant(QStringLiteral("")) << QString();
    QTest::newRow("quantity with a trailing zero") << "qty" << QVariant(2.5) << QStringLiteral("2.5");
    QTest::newRow("whole quantity") << "qty" << QVariant(3.0) << QStringLiteral("3");
    // The sum is 0.30000000000000004 in binary. The text is rounded to the two decimals of the
    // field, then trailing zeros are dropped.
    QTest::newRow("binary noise") << "qty" << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
    QTest::newRow("negative") << "qty" << QVariant(-0.25) << QStringLiteral("-0.25");
    // Dropping the decimals must not touch the sign, nor the point stay behind.
    QTest::newRow("negative whole") << "qty" << QVariant(-3.0) << QStringLiteral("-3");
    QTest::newRow("widest") << "qty" << QVariant(99999.99) << QStringLiteral("99999.99");
    QTest::newRow("zero") << "qty" << QVariant(0.0) << QStringLiteral("0");
    QTest::newRow("hundredths only") << "qty" << QVariant(0.05) << QStringLiteral("0.05");
    QTest::newRow("logical") << "dx" << QVariant(1) << QStringLiteral(".T.");
    QTest::newRow("text") << kName << QVariant(QStringLiteral("阿莫西林")) << QStringLiteral("阿莫西林");
}

void PagedTableModelTest::cellsShowStoredValuesAsText()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    // First the conversion alone, so a failure here can be told from one in reading the cell.
    QCOMPARE(PagedTableModel::displayText(dbtest::table().field(field), stored), shown);

    // And the same through a grid cell, from the stored row.
    m_db->exec(QStringLiteral("INSERT INTO \"测试表\" (%1) VALUES (?)").arg(schema::quoted(field)), {stored});
    PagedTableModel model(*m_db, kTable);
    model.setColumns({{field, QString(), false}});
    model.refresh();
    QCOMPARE(model.data(model.index(0, 0)).toString(), shown);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // A column that is not editable refuses setData() even when the value is the one already
    // stored.
    QVERIFY(!model.setData(model.index(0, 0), stored));
}

void PagedTableModelTest::anyFieldIsReadableAndUnknownOnesAreRefused()
{
    fill(*m_db, 10);
    PagedTableModel model(*m_db, kTable);
    model.setColumns({{kName, QString(), false}});
    model.refresh();
    QCOMPARE(model.columnCount(), 1);
    QCOMPARE(model.value(3, QStringLiteral("dx")).toInt(), 0);   // not shown, read by recno
    QCOMPARE(model.value(3, QStringLiteral("recno")).toLongLong(), qint64(4));
    // Row 10 is one past the end: an empty value, not an error.
    QCOMPARE(model.value(10, QStringLiteral("dx")), QVariant());
    // Names dx as a field to have besides the columns. The value must be right both with and
    // without this.
    model.setExtraFields({QStringLiteral("dx")});
    QCOMPARE(model.value(4, QStringLiteral("dx")).toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, model.value(0, QStringLiteral("nosuch")));
    // Field names become part of the SQL text and cannot be bound. A name with a quote in it is
    // refused like any other unknown field.
    QVERIFY_THROWS_EXCEPTION(DbError, model.setOrder({QStringLiteral("qty\" DESC --")}));
    QVERIFY_THROWS_EXCEPTION(DbError, model.setColumns({{QStringLiteral("nosuch"), QString(), false}}));
    // The refused call changed nothing; the column set before is still there.
    QCOMPARE(model.columnCount(), 1);
}

void PagedTableModelTest::tableViewShowsTheFirstScreen()
{
    fill(*m_db, 50000);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.refresh();
    QTableView view;
    view.resize(1024, 768);
    view.setModel(&model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->rowCount(), 50000);
    QCOMPARE(view.rowAt(0), 0);
    // The row under the last pixel of the viewport. Asking the view keeps the test independent of
    // font and row height.
    const int lastShown = view.rowAt(view.viewport()->height() - 1);
    QVERIFY(lastShown > 10);
    // Row numbers start at 0 and recnos at 1, so row 24 must show the name ending in 00025.
    QCOMPARE(model.data(model.index(lastShown, 0)).toString(), QStringLiteral("名%1").arg(lastShown + 1, 5, 10, QLatin1Char('0')));
    QCOMPARE(view.horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("日期"));
    // Only the pages the screen needs were read.
    const int pagesShown = lastShown / model.pageSize() + 1;
    QVERIFY2(model.cachedRows() <= pagesShown * model.pageSize(), qPrintable(QString::number(model.cachedRows())));
}

void PagedTableModelTest::viewShowsTheFirstScreenBeforeTheCount()
{
    fill(*m_db, 50000);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    QTableView view;
    view.resize(1024, 768);
    view.setModel(&model);
    view.show();
    model.refresh();
    // Attached after the refresh, so it records only what the later count adds.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(model.rowCount(), model.pageSize() + 1);

    // Painted before the event loop runs: the first screen, from the first page alone.
    view.grab();
    QCOMPARE(view.rowAt(0), 0);
    const int lastShown = view.rowAt(view.viewport()->height() - 1);
    QVERIFY(lastShown > 10 && lastShown < model.pageSize());
    QCOMPARE(model.data(model.index(lastShown, 0)).toString(), QStringLiteral("名%1").arg(lastShown + 1, 5, 10, QLatin1Char('0')));
    // Exactly one page: the extra row that rowCount() reports is just a sign and must not make the
    // view read a second page.
    QCOMPARE(model.cachedRows(), model.pageSize());
    QVERIFY(view.verticalScrollBar()->maximum() <= model.pageSize() + 1);
    QCOMPARE(inserted.size(), 0);

    // Then the count, and the scroll bar's range with it.
    QTRY_COMPARE(model.rowCount(), 50000);
    // The count grows the model with one insertion from the first unknown row to the last. A reset
    // would lose the view's scroll position and selection.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), model.pageSize() + 1);
    QCOMPARE(inserted.first().at(2).toInt(), 49999);
    // The view updates its scroll range later than the model sends the signal, so this has to be
    // waited for.
    QTRY_VERIFY(view.verticalScrollBar()->maximum() > 49000);
    view.scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(view.visualRect(model.index(49999, 0)).intersects(view.viewport()->rect()));
    QCOMPARE(model.data(model.index(49999, 0)).toString(), QStringLiteral("名50000"));
    QVERIFY(model.cachedRows() <= 8 * model.pageSize());
}

void PagedTableModelTest::rowsAreCountedAfterTheFirstPage_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("bound");
    QTest::addColumn<QString>("meanwhile"); // before the event loop runs
    QTest::addColumn<int>("known");         // rows shown right after the refresh
    QTest::addColumn<int>("exact");
    QTest::addColumn<QString>("change"); // of the rows once counted: +first-last, -first-last
    QTest::addColumn<int>("current");    // the current row at the end; row 20 before
    const QString upTo = QStringLiteral("recno <= ?");
    // The page is 30 rows in this test. Twenty rows do not fill it, so the number is known at
    // once, and asking for row 20 gives row 19, the last.
    QTest::newRow("fewer rows than a page") << upTo << 20 << QString() << 20 << 20 << QString() << 19;
    // A full page that is also the end. It must not report a 31st row, so the model has to find
    // out whether anything follows.
    QTest::newRow("exactly a page") << upTo << 30 << QString() << 30 << 30 << QString() << 20;
    // The 31 rows reported happen to be right, so the count that follows must not signal a change.
    QTest::newRow("a page and one") << upTo << 31 << QString() << 31 << 31 << QString() << 20;
    QTest::newRow("many rows") << QString() << 0 << QString() << 31 << 2000 << QStringLiteral("+31-1999") << 20;
    QTest::newRow("filtered") << QStringLiteral("dx = ?") << 1 << QString() << 31 << 1000 << QStringLiteral("+31-999") << 20;
    // recno 21 stays the current row: the tenth of the odd ones.
    QTest::newRow("refreshed with another filter first")
        << QString() << 0 << QStringLiteral("refilter") << 31 << 1000 << QStringLiteral("+31-999") << 10;
    // The table shrinks before it is counted: rows 10 to 30, reported until then, must be taken
    // away again, and current row 20 becomes the last one left, 9.
    QTest::newRow("rows removed elsewhere first") << QString() << 0 << QStringLiteral("remove") << 31 << 10 << QStringLiteral("-10-30") << 9;
    QTest::newRow("a row beyond asked for first") << QString() << 0 << QStringLiteral("ask") << 31 << 2000 << QStringLiteral("+31-1999") << 20;
    QTest::newRow("current row beyond set first")
        << QString() << 0 << QStringLiteral("current") << 31 << 2000 << QStringLiteral("+31-1999") << 1500;
}

void PagedTableModelTest::rowsAreCountedAfterTheFirstPage()
{
    QFETCH(QString, filter);
    QFETCH(int, bound);
    QFETCH(QString, meanwhile);
    QFETCH(int, known);
    QFETCH(int, exact);
    QFETCH(QString, change);
    QFETCH(int, current);
    fill(*m_db, 2000);
    openSecond();
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.setPageSize(30);
    // bound is ignored for an empty filter, which has no placeholder for it.
    model.setFilter(filter, filter.isEmpty() ? QVariantList() : QVariantList {bound});
    model.refresh();
    QCOMPARE(model.rowCount(), known);
    model.setCurrentRow(20);
    QCOMPARE(model.rowCount(), known); // row 20 is known: nothing counted yet

    QStringList changes;
    // Connected after the first refresh. Changes are kept as text, so one comparison covers their
    // number, kind and range.
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) { changes << QStringLiteral("+%1-%2").arg(first).arg(last); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex&, int first, int last) { changes << QStringLiteral("-%1-%2").arg(first).arg(last); });
    if (meanwhile == QLatin1String("refilter"))
        model.setFilter(QStringLiteral("dx = ?"), {1});
    else if (meanwhile == QLatin1String("remove"))
        m_other->exec(QStringLiteral("DELETE FROM \"测试表\" WHERE recno > 10"));
    else if (meanwhile == QLatin1String("ask"))
        QCOMPARE(model.recnoAt(1500), qint64(1501));
    else if (meanwhile == QLatin1String("current"))
        model.setCurrentRow(1500);
    QCoreApplication::processEvents();
    // The first call runs the pending count; the second would show one that was queued twice.
    QCoreApplication::processEvents(); // nothing more comes

    QCOMPARE(model.rowCount(), exact);
    QCOMPARE(changes, change.isEmpty() ? QStringList() : QStringList {change});
    QCOMPARE(model.currentRow(), current);
    // Row and recno must still agree after the count has moved or cut the rows.
    QCOMPARE(model.currentRecno(), model.recnoAt(current));
    QVERIFY(model.recnoAt(exact - 1) > 0);
    QCOMPARE(model.recnoAt(exact), qint64(-1));
    QCOMPARE(model.exactRowCount(), exact);
}

void PagedTableModelTest::countThatFailsIsReportedAndTriedAgain()
{
    fill(*m_db, 200);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    QSignalSpy failed(&model, &PagedTableModel::readFailed);
    model.refresh();
    m_db->close(); // before the event loop counts the rows
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
    // The failed count leaves the rows as the first page gave them, and they stay usable.
    QCOMPARE(model.rowCount(), model.pageSize() + 1);
    QCOMPARE(model.data(model.index(5, 0)).toString(), QStringLiteral("名00006")); // the first page stays
    // Row 150 cannot be told from a row past the end without the database, so the call throws and
    // does not return -1.
    QVERIFY_THROWS_EXCEPTION(DbError, model.recnoAt(150));

    m_db->open(file());
    QCOMPARE(model.recnoAt(150), qint64(151)); // counted when asked for
    QCOMPARE(model.rowCount(), 200);
    QCoreApplication::processEvents();
    // The count made on demand settled the matter: the event loop does not try again or report a
    // second failure.
    QCOMPARE(failed.size(), 1);
}

// The tests defined below this point are declared in the class above, which is all that moc and
// the registration need.
CLGL_TEST(PagedTableModelTest)
#include "PagedTableModelTest.moc"

void PagedTableModelTest::sharedFilterCanBeIgnored()
{
    fill(*m_db, 300);
    SharedFilters::instance().set(kTable, TableFilter(Predicate::raw(QStringLiteral("dx = ?"), {1})));
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    // Called before the first refresh, so the shared filter does not touch even the first page.
    model.setUseSharedFilter(false);
    model.setFilter(Predicate::raw(QStringLiteral("recno <= ?"), {40}));
    model.refresh();
    // With the shared filter, only the 20 odd rows of these 40 would be left.
    QCOMPARE(model.exactRowCount(), 40);
    // The count the caller knows is taken, as no shared filter narrows this grid.
    model.setFilter(QString(), {}, 300);
    QCOMPARE(model.rowCount(), 300);
    model.setUseSharedFilter(true); // refreshes at once
    QCOMPARE(model.exactRowCount(), 150);
}

void PagedTableModelTest::writerHoldsEditsUntilTheRefresh()
{
    fill(*m_db, 100);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns(true));
    model.setPageSize(10);
    // Keeps what the writer is told: recno, field and the value as it would be stored.
    QList<std::tuple<qint64, QString, QVariant>> told;
    bool take = true;
    // With a writer set, an edit goes to this function and not to the database. Its result decides
    // whether setData() succeeds; take is captured by reference so that the test can switch it.
    model.setWriter([&](qint64 recno, const QString& field, const QVariant& stored) {
        told << std::make_tuple(recno, field, stored);
        return take;
    });
    model.refresh();
    QCOMPARE(model.exactRowCount(), 100);
    // Row 5 has 185 % 101 / 4 = 21, well away from the value typed below.
    const QVariant before = m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = 5"));

    QVERIFY(model.setData(model.index(4, 1), QStringLiteral("12.346")));
    QCOMPARE(told.size(), 1);
    QCOMPARE(std::get<0>(told[0]), qint64(5));
    QCOMPARE(std::get<1>(told[0]), QStringLiteral("qty"));
    QCOMPARE(std::get<2>(told[0]).toDouble(), 12.35); // normalised by the schema
    // The table is unchanged; it is for the writer to save the value.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = 5")), before);
    QCOMPARE(model.data(model.index(4, 1)).toString(), QStringLiteral("12.35"));
    // value() agrees with the cell, so code that reads the grid sees the held edit too.
    QCOMPARE(model.value(4, QStringLiteral("qty")).toDouble(), 12.35);
    // Shown also when its page has been dropped and read again.
    for (int row = 10; row < 100; row += 10)
        model.recnoAt(row);
    // The loop above read nine other pages, and no more than eight are kept, so the page of row 4
    // was dropped and read again. The held value has to be laid over the stored one.
    QCOMPARE(model.data(model.index(4, 1)).toString(), QStringLiteral("12.35"));

    // An unchanged value is told as well; a refused one is not shown.
    QVERIFY(model.setData(model.index(4, 1), QStringLiteral("12.35")));
    QCOMPARE(told.size(), 2);
    take = false;
    QVERIFY(!model.setData(model.index(6, 0), QStringLiteral("改")));
    // The writer returned false, so the cell goes on showing the stored name.
    QCOMPARE(model.data(model.index(6, 0)).toString(), QStringLiteral("名00007"));

    model.refresh();
    // A refresh drops the held edits. Whoever collects them must save them first, or they are gone
    // from the grid.
    QCOMPARE(model.value(4, QStringLiteral("qty")), before);
}

void PagedTableModelTest::editableSwitchAndProgramWrites()
{
    fill(*m_db, 20);
    PagedTableModel model(*m_db, kTable);
    QList<PagedTableModel::Column> cols = columns(true);
    cols[0].editable = false;
    model.setColumns(cols);
    model.refresh();
    // A model is editable from the start; a cell needs both this switch and its column's flag.
    QVERIFY(model.editable());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    model.setEditable(false);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 1), 3));
    // Still the 9.25 from fill(): 37 / 4.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT qty FROM \"测试表\" WHERE recno = 1")).toDouble(), 9.25);

    // The program's own value goes into any cell, as an edit would.
    QVERIFY(model.write(model.index(0, 0), QStringLiteral("程序")));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT \"名称\" FROM \"测试表\" WHERE recno = 1")).toString(), QStringLiteral("程序"));
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("程序"));
    QSignalSpy failed(&model, &PagedTableModel::writeFailed);
    // The checks on the value still hold for the program: text that is no date is refused and
    // reported as for a typed edit.
    QVERIFY(!model.write(model.index(0, 2), QStringLiteral("不是日期")));
    QCOMPARE(failed.size(), 1);
}

void PagedTableModelTest::allRowsAreThoseShownInTheirOrder()
{
    fill(*m_db, 300);
    PagedTableModel model(*m_db, kTable);
    model.setColumns(columns());
    model.setOrder({QStringLiteral("qty")}, Qt::DescendingOrder);
    model.setFilter(Predicate::raw(QStringLiteral("dx = ?"), {0}));
    // Builds the expected rows from plain SQL, in the order and under the condition the model was
    // given, with the values in the order of fields.
    const auto expected = [&] {
        QList<QVariantList> out;
        for (qint64 r : recnos(*m_db, QStringLiteral(" WHERE dx = 0"), {}, QStringLiteral("qty DESC, recno DESC")))
            out << QVariantList {r, m_db->scalar(QStringLiteral("SELECT day FROM \"测试表\" WHERE recno = ?"), {r})};
        return out;
    };
    const QStringList fields {QStringLiteral("recno"), QStringLiteral("day")};
    // Needs no page in memory: allRows() runs a query of its own with the model's filter and
    // order.
    QCOMPARE(model.allRows(fields), expected()); // before the first refresh too
    model.refresh();
    // All 150 even rows, not just those of the pages read so far.
    QCOMPARE(model.allRows(fields).size(), 150);
    QCOMPARE(model.allRows(fields), expected());
    QVERIFY_THROWS_EXCEPTION(DbError, model.allRows({QStringLiteral("nosuch")}));
    // The statement is finished: another copy can write at once.
    openSecond();
    // The second connection gives up after 100 ms, so a SELECT left open by allRows() would make
    // this throw.
    m_other->exec(QStringLiteral("UPDATE \"测试表\" SET qty = 1 WHERE recno = 1"));
}
