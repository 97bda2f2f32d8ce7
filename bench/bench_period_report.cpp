// clgl-bench period-report <dir>: the period list of the period report over every
// movement row of the large program folder (all storehouses and categories, the
// whole three years), through the program's period list and as one bare SELECT
// of the same statement reading every value.
#include "BenchOutput.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "statistics/PeriodReport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

using bench::ratioLine;
using bench::say;

// Reports on two timings of one statement. It first checks that the database holds at least a
// million movement rows, prints SQLite's plan for the statement, then runs the program's period
// list and the bare SELECT in turn three times. The fastest run of each goes into the closing
// ratio line.
int benchPeriodReport(const QString& dir)
{
    data::registerSchema();
    Database db;
    db.open(QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile)));
    const qint64 movements = db.scalar(QStringLiteral("SELECT COUNT(*) FROM jxc")).toLongLong();
    if (movements < 1000000) {
        say(QStringLiteral("%1 holds %2 movement rows; generate a large program folder first").arg(dir).arg(movements));
        return 1;
    }
    const statistics::PeriodQuery query {QString(), QString(), QDate(2000, 1, 1), QDate(2099, 12, 31), true};
    const statistics::Statement statement = statistics::periodListStatement(query);
    say(QStringLiteral("%1 movement rows, %2 goods").arg(movements).arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toLongLong()));
    // Prefixed this way, SQLite describes how it would run the statement instead of running it;
    // the detail column carries the readable text.
    for (const QVariantMap& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.binds))
        say(QStringLiteral("plan: ") + step.value(QStringLiteral("detail")).toString());

    const auto program = [&] {
        QElapsedTimer t;
        t.start();
        const QList<QVariantList> rows = statistics::periodList(db, query);
        const double ms = t.nsecsElapsed() / 1e6;
        say(QStringLiteral("period list through the program: %1 rows in %2 ms").arg(rows.size()).arg(ms, 0, 'f', 1));
        return ms;
    };
    const int columns = int(statistics::periodColumns(true).size());
    const auto bare = [&] {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(db.handle());
        // Forward-only must be set before exec; it spares Qt from caching rows already passed,
        // which would burden the bare side.
        q.setForwardOnly(true);
        q.prepare(statement.sql);
        for (const QVariant& v : statement.binds)
            q.addBindValue(v);
        if (!q.exec()) {
            say(QStringLiteral("error: %1").arg(q.lastError().text()));
            // Infinity loses in std::min to any finite time, so a failed round leaves the best of
            // the others standing.
            return std::numeric_limits<double>::infinity();
        }
        int rows = 0;
        // Each value is stored here so that the bare run pays for fetching every column, not just
        // for stepping through the rows.
        QVariant keep;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                keep = q.value(c);
            ++rows;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        say(QStringLiteral("the same SELECT bare: %1 rows in %2 ms").arg(rows).arg(ms, 0, 'f', 1));
        return ms;
    };
    // Both start at infinity, so the first successful round replaces them. Taking the minimum
    // drops rounds slowed by a cold cache or other load.
    double bestProgram = std::numeric_limits<double>::infinity(), bestBare = bestProgram;
    for (int round = 0; round < 3; ++round) {
        bestProgram = std::min(bestProgram, program());
        bestBare = std::min(bestBare, bare());
    }
    say(ratioLine("period-report", std::round(bestProgram), std::round(bestBare)));
    return 0;
}
