// clgl-bench report <dir>: paginates receipts of 200 and of 2,000 lines, taken from
// the large program folder's receipt lines, with the receipt layout rk.
#include "BenchWindows.h"
#include "data/Tables.h"
#include "data/Install.h"
#include "platform/db/Database.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"
#include "platform/report/Renderer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

// Registers the compiled-in resources, so that paths beginning with :/ can be opened even when
// they are linked in from a static library. Qt requires this macro to be used outside any
// namespace, which is why the function is static instead of sitting in the unnamed one below.
static void initReportResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Converts to the console's local encoding and flushes after each line, so results appear while
// later measurements are still running.
void out(const QString& s)
{
    std::fputs(s.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Holds the figures of one document; in benchReport's timed lambda the two times are sums over
// several runs instead.
struct Timing {
    double readMs = 0;
    double pageMs = 0;
    int pages = 0;
};

// One receipt header and the first `lines` receipt lines in stored order, read and
// then paginated into page models.
Timing document(Database& db, const report::CompiledLayout& layout, int lines)
{
    QElapsedTimer t;
    t.start();
    Timing out;
    report::Source s = report::loadSource(db, layout, QStringLiteral("jhzb"),
                                          Predicate::raw(QStringLiteral("recno = (SELECT MIN(recno) FROM jhzb)")));
    // Replaces any lines loadSource brought with a single empty group, which the query below fills
    // through s.lines[0].
    s.lines = {{}};
    // The columns come from the schema, so a field added to yprk is read here without further
    // change.
    const TableDef& def = schema::get(QStringLiteral("yprk"));
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << schema::quoted(f.name);
    db.each(QStringLiteral("SELECT %1 FROM yprk ORDER BY recno LIMIT ?").arg(cols.join(QLatin1Char(','))), {lines},
            [&](const Row& r) { s.lines[0] << report::typedRow(QStringLiteral("yprk"), r.toMap()); });
    out.readMs = t.nsecsElapsed() / 1e6;
    // Restarting separates the two phases: reading covers the header and the lines, paginating
    // covers render() alone.
    t.restart();
    const report::Document doc = report::render(layout, s);
    out.pageMs = t.nsecsElapsed() / 1e6;
    out.pages = int(doc.pages.size());
    return out;
}

}

// Compiles the layout once, runs one untimed document, then averages documents of 200 and of 2,000
// lines. Database and layout errors are printed and end in a return value of 1, like a folder with
// too few lines.
int benchReport(const QString& dir)
{
    // Wrapped lines are measured in the report fonts, which need a GUI application.
    bench::WidgetApp app;
    try {
        initReportResources();
        data::registerSchema();
        Database db;
        db.open(QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile)));
        // A layout in the program folder takes precedence over the built-in one, whose path works
        // only after initReportResources().
        const QString installed = QDir(dir).filePath(QStringLiteral("reports/rk.json"));
        const auto layout = report::compile(report::load(QFileInfo::exists(installed) ? installed : QStringLiteral(":/reports/rk.json")));
        const qint64 available = db.scalar(QStringLiteral("SELECT COUNT(*) FROM yprk")).toLongLong();
        // The larger document needs 2,000 lines; with fewer, LIMIT would quietly yield a shorter
        // one and distort the ratio.
        if (available < 2000) {
            out(QStringLiteral("%1 holds %2 receipt lines; generate a large program folder first").arg(dir).arg(available));
            return 1;
        }
        document(db, *layout, 200); // warm the page cache
        // The same number of lines in both runs: 50 documents of 200, 5 of 2,000.
        const auto timed = [&](int lines, int runs) {
            Timing sum;
            for (int i = 0; i < runs; ++i) {
                const Timing t = document(db, *layout, lines);
                sum.readMs += t.readMs;
                sum.pageMs += t.pageMs;
                // Assigned, not added: each run paginates the same rows, so the last count stands
                // for all.
                sum.pages = t.pages;
            }
            out(QStringLiteral("%1 lines: %2 pages; per document %3 ms reading, %4 ms paginating (%5 runs)")
                    .arg(lines).arg(sum.pages).arg(sum.readMs / runs, 0, 'f', 2).arg(sum.pageMs / runs, 0, 'f', 2).arg(runs));
            return sum.pageMs / runs;
        };
        const double small = timed(200, 50);
        const double large = timed(2000, 5);
        // Compares the time per line: 4 ms for 200 lines and 40 ms for 2,000 give 0.02 / 0.02 =
        // 1.00, meaning linear growth, while 60 ms would give 1.50.
        out(QStringLiteral("report: 200 lines %1 ms, 2000 lines %2 ms, ratio per line %3")
                .arg(small, 0, 'f', 2)
                .arg(large, 0, 'f', 2)
                .arg((large / 2000) / (small / 200), 0, 'f', 2));
        return 0;
    } catch (const DbError& e) {
        out(QStringLiteral("error: %1 [%2]").arg(e.message(), e.statement()));
    } catch (const report::LayoutError& e) {
        out(QStringLiteral("error: %1").arg(e.message()));
    }
    return 1;
}
