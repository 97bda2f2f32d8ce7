// clgl-bench generate <dir>: writes a program folder with a large data set.
// clgl-bench lookup <dir>:   times goods look-ups by code, the program's way against bare SQL.
// clgl-bench append <dir>:   times 200,000 appended jxc rows, the program's way against bare SQL.
#include "data/Install.h"
#include "BenchOutput.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {
using bench::ratioLine;
using bench::say;

// Goods codes run from 1 to this number without gaps. `lookup` relies on that to choose codes that
// exist and codes that don't, and `append` draws its codes from the same range.
constexpr int kGoods = 50000;
constexpr int kBatchesPerGoods = 4;      // 200,000 batches
constexpr int kMovements = 2000000;
constexpr int kReceipts = 100000;
constexpr int kLinesPerReceipt = 3;      // 300,000 receipt lines
constexpr int kLookups = 10000;
// Five lines share one number in `generate`, so this makes 400,000 allocation numbers.
constexpr int kAllocationLines = 2000000;


// Pads to 13 digits with zeros: 42 becomes 0000000000042. Both the loaded rows and the look-ups
// take their codes from here, so a change of width needs a newly generated folder.
QString code(int i)
{
    return QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0'));
}

// The lists from here to kDepartments are indexed with literal counts in `generate`: pick(3),
// pick(8), pick(10), pick(4) and pick(5). Shortening a list without lowering its count reads past
// the end; entries added without raising it are never drawn.
const QStringList kStores {QStringLiteral("中心库"), QStringLiteral("西药库"), QStringLiteral("器械库")};
const QStringList kCategories {QStringLiteral("西药"), QStringLiteral("中成药"), QStringLiteral("耗材"), QStringLiteral("试剂"),
                               QStringLiteral("敷料"), QStringLiteral("器械"), QStringLiteral("办公"), QStringLiteral("其他")};
const QStringList kWords {QStringLiteral("阿莫"), QStringLiteral("西林"), QStringLiteral("头孢"), QStringLiteral("胶囊"),
                          QStringLiteral("注射"), QStringLiteral("纱布"), QStringLiteral("手套"), QStringLiteral("导管"),
                          QStringLiteral("试纸"), QStringLiteral("片剂")};
const QStringList kUnits {QStringLiteral("盒"), QStringLiteral("瓶"), QStringLiteral("支"), QStringLiteral("包")};
const QStringList kDepartments {QStringLiteral("内科"), QStringLiteral("外科"), QStringLiteral("儿科"), QStringLiteral("妇产科"),
                                QStringLiteral("急诊科")};

// Installs an empty program folder, then loads the tables one after another from a single random
// sequence. Goods come first, and the other tables refer to them by code number alone, so nothing
// is read back while loading.
int generate(const QString& dir)
{
    if (QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile)))) {
        say(QStringLiteral("%1 already holds a database; give an empty folder").arg(dir));
        return 1;
    }
    QElapsedTimer all;
    all.start();
    data::installProgramFolder(dir, QString::fromLatin1(data::kDefaultInitialPassword));
    Database db(QStringLiteral("bench"));
    db.open(QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile)));
    db.exec(QStringLiteral("PRAGMA cache_size=-262144")); // 256 MB while writing

    // The fixed seed keeps runs comparable, as the same build writes the same data each time. One
    // draw added or removed shifts every value drawn after it.
    std::mt19937 rng(20240601);
    // Gives 0 to n - 1, so callers add 1 where zero is no valid result. n must be above zero, as
    // it is the divisor.
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Whole cents turned into a price: money(50000) lies between 0.00 and 499.99, zero included.
    const auto money = [&](int maxCents) { return pick(maxCents) / 100.0; };
    const QDate start(2021, 1, 1);
    // Filled from 0 so that codes[i] is code(i). Entry 0 is a placeholder that no row uses, since
    // goods are drawn as 1 + pick(kGoods).
    QStringList codes;
    for (int i = 0; i <= kGoods; ++i)
        codes << code(i);
    // Dates are worked out once here, so the two loops of two million rows only index the list.
    QList<QDate> days;
    for (int i = 0; i <= 1095; ++i)
        days << start.addDays(i);

    // Indexes are dropped while a table is loaded and built again afterwards: one sort
    // instead of two million random index inserts.
    const auto timed = [&](const char* what, int rows, const std::function<void()>& body) {
        // `what` is both the printed label and the list of tables whose indexes are dropped, so it
        // must hold real table names joined by +. The time printed covers the drops, the load, the
        // index builds and the commit.
        QElapsedTimer t;
        t.start();
        // Drops, rows and rebuilt indexes belong to one transaction. If the body throws, commit is
        // not reached and the tables are not left without their indexes.
        Transaction tx(db);
        QStringList rebuild;
        for (const QString& table : QString::fromLatin1(what).split(QLatin1Char('+'))) {
            for (const auto& ix : db.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"), {table})) {
                // The definition is saved before the drop because sqlite_master loses it together
                // with the index. This relies on the tables having only indexes made by CREATE
                // INDEX: SQLite keeps no SQL for those it builds itself for UNIQUE or PRIMARY KEY
                // and refuses to drop them.
                rebuild << ix.value(QStringLiteral("sql")).toString();
                db.exec(QStringLiteral("DROP INDEX ") + schema::quoted(ix.value(QStringLiteral("name")).toString()));
            }
        }
        body();
        for (const QString& sql : rebuild)
            db.exec(sql);
        tx.commit();
        say(QStringLiteral("%1: %2 rows in %3 ms").arg(QString::fromLatin1(what)).arg(rows).arg(t.elapsed()));
    };

    timed("ypb", kGoods, [&] {
        BulkAppender ypb(db, QStringLiteral("ypb"));
        for (int i = 1; i <= kGoods; ++i) {
            // The running number at the end makes each name distinct, however often the same two
            // words are drawn.
            const QString name = kWords[pick(10)] + kWords[pick(10)] + QString::number(i);
            const double qty = pick(100000) / 10.0, price = money(50000);
            // Values go in by position, so their order has to follow the table's fields. With a
            // price of 200.00 and a quantity of 12.5, the two rounded amounts are 230.00 and
            // 2500.00.
            ypb.append(QVariantList {codes[i], kStores[pick(3)], kCategories[pick(8)], kCategories[pick(8)], name,
                     QStringLiteral("AMXL"), QString(), QStringLiteral("0.25g*24"), QStringLiteral("250mg"),
                     kUnits[pick(4)], QStringLiteral("片"), 10, qty, 10, price, price, 1.15,
                     text::roundHalfAway(price * 1.15, 2), text::roundHalfAway(qty * price, 2),
                     QStringLiteral("澄岭制药厂"), QStringLiteral("A-01"), QStringLiteral("国药准字"), 0, 0, QVariant()});
        }
    });
    timed("yphb", kGoods * kBatchesPerGoods, [&] {
        BulkAppender yphb(db, QStringLiteral("yphb"));
        for (int b = 0; b < kGoods * kBatchesPerGoods; ++b) {
            // Goods are drawn at random, so four batches each is only the average; an item may
            // have more or none.
            const int g = 1 + pick(kGoods);
            // The date falls 365 to 1864 days after the start, from 2022-01-01 to 2026-02-08,
            // which gives a spread of earlier and later dates.
            yphb.append(QVariantList {codes[g], QString(), QStringLiteral("AMXL"), money(50000), pick(1000),
                      QStringLiteral("B%1").arg(b), start.addDays(365 + pick(1500)), QString()});
        }
    });
    // The row count is one head plus three lines for each receipt, 400,000 in all. Both tables are
    // loaded in one pass because the head needs the sums of its lines.
    timed("jhzb+yprk", kReceipts * (1 + kLinesPerReceipt), [&] {
        BulkAppender jhzb(db, QStringLiteral("jhzb"));
        BulkAppender yprk(db, QStringLiteral("yprk"));
        for (int r = 1; r <= kReceipts; ++r) {
            const QString dh = QStringLiteral("rk%1").arg(r, 10, 10, QLatin1Char('0'));
            // Spreads the receipts evenly and in date order: receipt 50,000 gets day 547,
            // 2022-07-02. The product peaks at 109,500,000, which still fits an int.
            const QDate day = start.addDays(r * 1095 / kReceipts);
            const QString store = kStores[pick(3)];
            double total = 0, sale = 0;
            for (int l = 0; l < kLinesPerReceipt; ++l) {
                const double qty = 1 + pick(200), price = money(50000);
                // The total adds line amounts already rounded to cents, while the sale sum below
                // adds unrounded products.
                total += text::roundHalfAway(qty * price, 2);
                sale += qty * price * 1.15;
                yprk.append(QVariantList {dh, day, store, codes[1 + pick(kGoods)], kWords[pick(10)], QString(), kCategories[pick(8)],
                          QString(), kUnits[pick(4)], qty, price, price * 1.15, QString(), QString(),
                          QStringLiteral("澄岭制药厂"), day, day.addDays(730), QStringLiteral("国药准字")});
            }
            // Written after its lines, when both sums are complete. It repeats their number, day
            // and store.
            jhzb.append(QVariantList {dh, day, store, QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("管理员"), total, sale, 0,
                      QStringLiteral("供应商%1").arg(pick(200))});
        }
    });
    timed("jxc", kMovements, [&] {
        BulkAppender jxc(db, QStringLiteral("jxc"));
        for (int m = 0; m < kMovements; ++m) {
            // The product reaches about 2.19 billion, beyond a 32-bit int, hence qint64. Rows come
            // out in date order, the last on day 1094.
            QVariantList v {days[int(qint64(m) * 1095 / kMovements)], codes[1 + pick(kGoods)], 0, 0, 0, 0, 0, 0, 0, 0};
            // Chooses one of four quantity and amount pairs behind the date and the code. Kind 2
            // fills v[6] and v[7], and the other six numbers stay 0.
            const int kind = pick(4);
            const double qty = 1 + pick(100);
            v[2 + 2 * kind] = qty;
            v[3 + 2 * kind] = text::roundHalfAway(qty * money(50000), 2);
            jxc.append(v);
        }
    });
    timed("ckmx", kAllocationLines, [&] {
        BulkAppender ckmx(db, QStringLiteral("ckmx"));
        for (int l = 0; l < kAllocationLines; ++l) {
            const QDate day = days[int(qint64(l) * 1095 / kAllocationLines)];
            const int g = 1 + pick(kGoods);
            const double qty = 1 + pick(100), price = money(50000);
            // Integer division groups the lines: l from 0 to 4 gives ck0000000001, and l = 5
            // starts ck0000000002.
            ckmx.append(QVariantList {QStringLiteral("ck%1").arg(1 + l / 5, 10, 10, QLatin1Char('0')), day, kStores[pick(3)],
                      kDepartments[pick(5)], kCategories[pick(8)], codes[g], QStringLiteral("AMXL"), day.addDays(730),
                      kWords[pick(10)], QStringLiteral("0.25g*24"), kUnits[pick(4)], QStringLiteral("250mg"), price, qty,
                      text::roundHalfAway(price * 1.15, 2), QStringLiteral("B%1").arg(pick(200000)), false,
                      QStringLiteral("澄岭制药厂"), QStringLiteral("国药准字")});
        }
    });
    // Closed first, so that SQLite is done with the file before its size is read.
    db.close();
    say(QStringLiteral("generated %1 in %2 s, database %3 MB")
            .arg(dir)
            .arg(all.elapsed() / 1000.0, 0, 'f', 1)
            .arg(QFileInfo(QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile))).size() / 1048576.0, 0, 'f', 0));
    return 0;
}

// Sorts the caller's vector in place, so the order of the calls is lost. It must not be empty.
// With 10,000 samples the median is index 5000 and the 99% value index 9900; the nanoseconds are
// divided by 1000 for µs.
QString percentiles(std::vector<qint64>& ns)
{
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double p) { return ns[std::min(ns.size() - 1, size_t(p * double(ns.size())))] / 1000.0; };
    return QStringLiteral("median %1 µs, 99% %2 µs, max %3 µs").arg(at(0.5), 0, 'f', 1).arg(at(0.99), 0, 'f', 1).arg(ns.back() / 1000.0, 0, 'f', 1);
}

// Times the same list of typed codes through Database::rows and through one bare statement, both
// on the same connection. Both sides trim inside the timed part, so the ratio shows only the cost
// of the program's layer.
int lookup(const QString& dir)
{
    const QString file = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
    data::registerSchema();
    Database db;
    QElapsedTimer t;
    t.start();
    db.open(file);
    const qint64 goods = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toLongLong();
    say(QStringLiteral("open + count: %1 ms (%2 goods)").arg(t.elapsed()).arg(goods));
    if (goods == 0)
        return 1;

    const QString sql = QStringLiteral("SELECT recno, ypmc, ypsl, gjdj FROM ypb WHERE ypbh = ? ORDER BY recno LIMIT 1");
    // Prints SQLite's plan, which shows whether the look-up uses an index or scans the table. The
    // null text only fills the placeholder.
    db.each(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {QString()},
            [](const Row& r) { say(QStringLiteral("plan: ") + r.value(QStringLiteral("detail")).toString()); });

    // Codes as a scanner or a typist gives them: with stray blanks, trimmed before the look-up;
    // one in ten is a code that no goods item has.
    std::mt19937 rng(7);
    QStringList typed;
    for (int i = 0; i < kLookups; ++i) {
        // Every tenth code lies above the highest one: with 50,000 goods, i = 9 draws from 50,001
        // to 51,000. On a generated folder each run should therefore report 9,000 found.
        const int n = i % 10 == 9 ? int(goods) + 1 + int(rng() % 1000u) : 1 + int(rng() % unsigned(goods));
        typed << QStringLiteral(" ") + code(n) + QStringLiteral("  ");
    }

    std::vector<qint64> ns;
    ns.reserve(kLookups);
    QElapsedTimer each;
    // The program's path: Database::rows with its kept statement, as the windows call it.
    const auto program = [&] {
        int found = 0;
        ns.clear();
        t.restart();
        for (const QString& c : typed) {
            each.start();
            if (!db.rows(sql, {text::trim(c)}).isEmpty())
                ++found;
            ns.push_back(each.nsecsElapsed());
        }
        // Taken before the percentiles are sorted and printed, so that work stays out of the
        // result.
        const qint64 ms = t.elapsed();
        say(QStringLiteral("%1 look-ups through Database::rows: %2 ms, %3 found; %4")
                .arg(kLookups).arg(ms).arg(found).arg(percentiles(ns)));
        return ms;
    };
    const auto bare = [&] {
        // Prepared before the clock starts, to match the statement the connection keeps for the
        // program's side.
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        q.prepare(sql);
        int found = 0;
        ns.clear();
        t.restart();
        for (const QString& c : typed) {
            each.start();
            q.bindValue(0, text::trim(c));
            q.exec();
            if (q.next())
                ++found;
            // Resets the statement for the next bind and ends its read. It is part of the timed
            // work.
            q.finish();
            ns.push_back(each.nsecsElapsed());
        }
        const qint64 ms = t.elapsed();
        say(QStringLiteral("%1 look-ups with one bare prepared statement: %2 ms, %3 found; %4")
                .arg(kLookups).arg(ms).arg(found).arg(percentiles(ns)));
        return ms;
    };
    // Alternating rounds, the best of each, so a busy moment of the machine counts for neither.
    qint64 bestProgram = std::numeric_limits<qint64>::max(), bestBare = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 3; ++round) {
        bestProgram = std::min(bestProgram, program());
        bestBare = std::min(bestBare, bare());
    }
    say(ratioLine("lookup", bestProgram, bestBare));
    return 0;
}

// Times one prepared list of rows through BulkAppender and through a bare INSERT. Unlike
// `generate`, it leaves the indexes of jxc in place, so both sides pay for their upkeep.
int append(const QString& dir)
{
    constexpr int kRows = 200000;
    const QString file = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
    data::registerSchema();
    Database db;
    db.open(file);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toLongLong() == 0) {
        say(QStringLiteral("%1 holds no generated data").arg(dir));
        return 1;
    }
    // Compared with the count after the runs, to prove that the rollbacks left the table as it
    // was.
    const qint64 before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM jxc")).toLongLong();

    // The rows as an import hands them over: dates, codes and plain numbers.
    std::mt19937 rng(11);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QDate start(2024, 1, 1);
    std::vector<QVariantList> rows;
    rows.reserve(kRows);
    for (int m = 0; m < kRows; ++m) {
        // Days run from 0 to 364, so the new rows are dated 2024, after the generated movements,
        // which end on 2023-12-31.
        QVariantList v {start.addDays(m * 365 / kRows), code(1 + pick(kGoods)), 0, 0, 0, 0, 0, 0, 0, 0};
        const int kind = pick(4);
        const double qty = 1 + pick(100);
        v[2 + 2 * kind] = qty;
        v[3 + 2 * kind] = text::roundHalfAway(qty * (pick(50000) / 100.0), 2);
        rows.push_back(v);
    }
    QElapsedTimer t;
    // Both inside a transaction that is rolled back: the folder stays as it was.
    const auto program = [&] {
        // Never committed. It is declared before the appender and so is destroyed after it: the
        // appender is gone by the time the rows are rolled back.
        Transaction tx(db);
        t.start();
        BulkAppender jxc(db, QStringLiteral("jxc"));
        for (const QVariantList& v : rows)
            jxc.append(v);
        // Read while the transaction is still open, so neither side's time includes the rollback.
        const qint64 ms = t.elapsed();
        say(QStringLiteral("%1 rows through BulkAppender (normalising): %2 ms").arg(kRows).arg(ms));
        return ms;
    };
    const auto bare = [&] {
        Transaction tx(db);
        t.start();
        // The column list and the prepare are timed too, as the appender's construction is on the
        // other side. Columns follow the schema's field order, which is what lets v[i] bind to
        // field i.
        const TableDef& def = schema::get(QStringLiteral("jxc"));
        QStringList cols, marks;
        for (const FieldDef& f : def.fields) {
            cols << schema::quoted(f.name);
            marks << QStringLiteral("?");
        }
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("INSERT INTO jxc (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (const QVariantList& v : rows) {
            for (int i = 0; i < v.size(); ++i)
                q.bindValue(i, v[i]);
            if (!q.exec())
                throw DbError(q.lastError().text());
        }
        q.finish();
        const qint64 ms = t.elapsed();
        say(QStringLiteral("%1 rows through one bare prepared INSERT: %2 ms").arg(kRows).arg(ms));
        return ms;
    };
    qint64 bestProgram = std::numeric_limits<qint64>::max(), bestBare = std::numeric_limits<qint64>::max();
    // The two sides alternate and the fastest round of each counts. Every round starts from the
    // same table, since the one before was rolled back.
    for (int round = 0; round < 3; ++round) {
        bestProgram = std::min(bestProgram, program());
        bestBare = std::min(bestBare, bare());
    }
    const qint64 after = db.scalar(QStringLiteral("SELECT COUNT(*) FROM jxc")).toLongLong();
    if (after != before) {
        say(QStringLiteral("error: jxc changed from %1 to %2 rows").arg(before).arg(after));
        return 1;
    }
    say(ratioLine("append", bestProgram, bestBare));
    return 0;
}
}

// Declared by hand, as these benches have no header. A signature changed in its own source must be
// changed here too, or the link fails.
int benchBgwh(const QString& dir); // bench_bgwh.cpp, makes its own QApplication
int benchGrid(const QString& dir); // bench_grid.cpp
int benchReport(const QString& dir); // bench_report.cpp, makes its own QApplication (fonts measure the lines)
int benchPostReceipt(const QString& dir); // bench_post_receipt.cpp
int benchPostAllocation(const QString& dir); // bench_post_allocation.cpp
int benchPick(const QString& dir); // bench_pick.cpp, makes its own QApplication
int benchMnemonic(const QString& dir); // bench_mnemonic.cpp, makes its own QApplication
int benchStatistics(const QString& dir); // bench_statistics.cpp, makes its own QApplication
int benchPeriodReport(const QString& dir); // bench_period_report.cpp
int main(int argc, char** argv)
{
    // Benches that make their own QApplication are dispatched before the QCoreApplication below,
    // because Qt allows one application object per process. Without exactly one folder argument
    // these names fall through to the usage text.
    if (argc == 3 && QByteArray(argv[1]) == "pick")
        return benchPick(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "mnemonic")
        return benchMnemonic(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "statistics")
        return benchStatistics(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "bgwh")
        return benchBgwh(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "report")
        return benchReport(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The benches that need no windows. A new one must be added here and to the usage text; one
    // that makes a QApplication belongs with the tests above instead.
    const QHash<QString, std::function<int(const QString&)>> benches {
        {QStringLiteral("generate"), generate}, {QStringLiteral("lookup"), lookup}, {QStringLiteral("append"), append},
        {QStringLiteral("grid"), benchGrid},
        {QStringLiteral("post-receipt"), benchPostReceipt}, {QStringLiteral("post-allocation"), benchPostAllocation},
        {QStringLiteral("period-report"), benchPeriodReport}};
    // Checked before the call below, since value() gives an empty function for an unknown name and
    // calling that throws. Exit code 2 means wrong usage, 1 a failed run.
    if (args.size() != 3 || !benches.contains(args[1])) {
        say(QStringLiteral("usage: clgl-bench generate|lookup|append|grid|report|post-receipt|post-allocation|period-report|bgwh|pick|mnemonic|statistics <program folder>"));
        return 2;
    }
    try {
        return benches.value(args[1])(args[2]);
    } catch (const DbError& e) {
        say(QStringLiteral("error: %1 [%2]").arg(e.message(), e.statement()));
        return 1;
    }
}
