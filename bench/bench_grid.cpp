// clgl-bench grid <dir>: the paged grid model's first screen over the goods table
// against the bare SELECT of the same rows, at several table sizes.
#include "data/Install.h"
#include "BenchOutput.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/Schema.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using bench::say;

constexpr int kScreenRows = 30;   // a 1024×768 grid shows fewer
constexpr int kRounds = 400;
constexpr int kPasses = 3;        // the best of three passes, as the machine is shared


// The goods grid of the administrators' and the statistics windows.
const QStringList kColumns {QStringLiteral("ypk"), QStringLiteral("yplb"), QStringLiteral("ypxf"), QStringLiteral("ypmc"),
                            QStringLiteral("ypbm"), QStringLiteral("ypgg"), QStringLiteral("yphl"), QStringLiteral("ypdw"),
                            QStringLiteral("ypsl"), QStringLiteral("xsj"), QStringLiteral("cs"), QStringLiteral("aqcl"),
                            QStringLiteral("kcwz")};

double median(std::vector<qint64>& ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

struct Timing {
    double program = 0; // ms
    double bare = 0;    // ms
    double bareFresh = 0; // ms, statement prepared for the call
    double count = 0;   // ms, the exact count that follows in the event loop
};

Timing measure(Database& db)
{
    QList<PagedTableModel::Column> columns;
    QStringList quotedColumns;
    for (const QString& c : kColumns) {
        columns << PagedTableModel::Column {c, c, false};
        quotedColumns << schema::quoted(c);
    }
    const QString bareSql = QStringLiteral("SELECT %1 FROM \"ypb\" ORDER BY \"recno\" LIMIT %2")
                                .arg(quotedColumns.join(QLatin1Char(',')))
                                .arg(kScreenRows);
    qint64 sink = 0;

    // What a window does to show its grid: a new model, its columns, a refresh, then the
    // view asks for the text of every cell on the screen, as painting does. The rows are
    // counted afterwards, once the event loop runs: timed apart.
    const auto screen = [&](PagedTableModel& model) {
        model.setColumns(columns);
        model.refresh();
        const int rows = std::min(kScreenRows, model.rowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns.size(); ++c)
                sink += model.data(model.index(r, c)).toString().size();
    };
    const auto program = [&] {
        PagedTableModel model(db, QStringLiteral("ypb"));
        screen(model);
    };
    // The same rows by hand, the values as text: through one statement prepared once, as
    // the connection keeps the model's, and through one prepared on every call.
    QSqlQuery kept(db.handle());
    kept.setForwardOnly(true);
    if (!kept.prepare(bareSql))
        throw DbError(kept.lastError().text(), bareSql);
    const auto read = [&](QSqlQuery& q) {
        if (!q.exec())
            throw DbError(q.lastError().text(), bareSql);
        while (q.next())
            for (int c = 0; c < columns.size(); ++c)
                sink += q.value(c).toString().size();
        q.finish();
    };
    const auto bare = [&] { read(kept); };
    const auto bareFresh = [&] {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.prepare(bareSql))
            throw DbError(q.lastError().text(), bareSql);
        read(q);
    };

    for (int i = 0; i < 20; ++i) {
        program();
        bare();
        bareFresh();
    }
    Timing best;
    QElapsedTimer t;
    for (int pass = 0; pass < kPasses; ++pass) {
        std::vector<qint64> p, b, f, n;
        for (int i = 0; i < kRounds; ++i) {
            t.start();
            program();
            p.push_back(t.nsecsElapsed());
            t.start();
            bare();
            b.push_back(t.nsecsElapsed());
            t.start();
            bareFresh();
            f.push_back(t.nsecsElapsed());
            if (i % 8 == 0) {
                PagedTableModel model(db, QStringLiteral("ypb"));
                screen(model);
                t.start();
                sink += model.exactRowCount();
                n.push_back(t.nsecsElapsed());
            }
        }
        const Timing now {median(p), median(b), median(f), median(n)};
        if (pass == 0 || now.program < best.program)
            best.program = now.program;
        if (pass == 0 || now.bare < best.bare)
            best.bare = now.bare;
        if (pass == 0 || now.bareFresh < best.bareFresh)
            best.bareFresh = now.bareFresh;
        if (pass == 0 || now.count < best.count)
            best.count = now.count;
    }
    if (sink == 0)
        say(QStringLiteral("(no cells read)"));
    return best;
}

// A database holding the first `goods` rows of the big one's goods table.
void copyGoods(const QString& from, const QString& to, int goods)
{
    Database db(QStringLiteral("bench-grid-copy"));
    db.create(to);
    const TableDef& t = schema::get(QStringLiteral("ypb"));
    db.exec(schema::createStatement(t));
    db.exec(QStringLiteral("ATTACH DATABASE ? AS big"), {from});
    db.exec(QStringLiteral("INSERT INTO main.\"ypb\" SELECT * FROM big.\"ypb\" WHERE \"recno\" <= ? ORDER BY \"recno\""), {goods});
    db.exec(QStringLiteral("DETACH DATABASE big"));
    for (const QString& ix : schema::indexStatements(t))
        db.exec(ix);
    db.close();
}
}

int benchGrid(const QString& dir)
{
    try {
        data::registerSchema();
        const QString file = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
        Database big(QStringLiteral("bench-grid"));
        big.open(file);
        const int goods = big.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ypb\"")).toInt();
        if (goods == 0) {
            say(QStringLiteral("no goods in %1; run generate first").arg(dir));
            return 1;
        }
        QTemporaryDir tmp;
        Timing last;
        QList<int> sizes;
        for (int n : {500, 5000})
            if (n < goods)
                sizes << n;
        sizes << goods;
        for (int n : sizes) {
            Timing t;
            if (n == goods) {
                t = measure(big);
            } else {
                const QString copy = tmp.filePath(QStringLiteral("ypb%1.db").arg(n));
                copyGoods(file, copy, n);
                Database small(QStringLiteral("bench-grid-small"));
                small.open(copy);
                t = measure(small);
            }
            say(QStringLiteral("%1 goods, first %2 rows × %3 columns: program %4 ms, bare SQL %5 ms (%6 ms prepared for the call), ratio %7; "
                               "the count after it %8 ms")
                    .arg(n).arg(kScreenRows).arg(kColumns.size())
                    .arg(t.program, 0, 'f', 3).arg(t.bare, 0, 'f', 3).arg(t.bareFresh, 0, 'f', 3)
                    .arg(t.program / t.bare, 0, 'f', 2).arg(t.count, 0, 'f', 3));
            last = t;
        }
        say(QStringLiteral("grid: program %1 ms, bare SQL %2 ms, ratio %3")
                .arg(last.program, 0, 'f', 3).arg(last.bare, 0, 'f', 3).arg(last.program / last.bare, 0, 'f', 2));
        return 0;
    } catch (const DbError& e) {
        say(QStringLiteral("error: %1 [%2]").arg(e.message(), e.statement()));
        return 1;
    }
}
