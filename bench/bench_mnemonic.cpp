// clgl-bench mnemonic <dir>: one keystroke in the allocation window's pinyin
// mnemonic box Text13 over the goods of a generated program folder, from the key
// to the narrowed first screen of the goods grid, repaint included, against the
// bare SELECT of that screen.
#include "BareSql.h"
#include "BenchWindows.h"
#include "allocation/ckck.h"
#include "app/AppState.h"
#include "catalogue/GoodsLookup.h"
#include "platform/db/PagedTableModel.h"
#include <QElapsedTimer>
#include <QTableView>
#include <vector>

namespace {
using bench::median;
using bench::say;

constexpr int kRuns = 15;
const QString kTyped = QStringLiteral("TBJN1"); // already in the box
const QChar kKey = QLatin1Char('2');            // the keystroke timed

// The fields the grid reads a page of, and the page and one row more that its first screen costs.
double bareRun(QSqlQuery& q, const Predicate& where, int screenRows, int fields, int& rows)
{
    QElapsedTimer t;
    t.start();
    QVariantList binds = where.binds();
    binds << screenRows;
    bench::run(q, binds);
    rows = 0;
    while (q.next()) {
        for (int c = 0; c < fields; ++c)
            q.value(c);
        ++rows;
    }
    q.finish();
    return t.nsecsElapsed() / 1e6;
}
}

int benchMnemonic(const QString& dir)
{
    bench::WidgetApp app;
    if (!bench::openShared(dir))
        return 1;
    Database& db = Database::shared();
    bench::fillPinyin(db);
    appState().programDir = QDir(dir).absolutePath() + QLatin1Char('/');

    allocation::Ckck w;
    w.show();
    w.grab();
    auto* model = static_cast<PagedTableModel*>(w.findChild<QTableView*>(QStringLiteral("grdYpb"))->model());

    QStringList fields {QStringLiteral("recno")};
    for (const auto& c : model->columns())
        fields << c.field;
    for (const auto& [key, field] : catalogue::stockOutFill())
        if (!fields.contains(field))
            fields << field;
    QStringList cols;
    for (const QString& f : fields)
        cols << (f == QLatin1String("recno") ? f : QStringLiteral("\"%1\"").arg(f));
    const QString typed = kTyped + kKey;
    const Predicate where = catalogue::typedFilter(catalogue::TypedFilter::stockOutPinyin(), int(typed.size()), typed);
    QSqlQuery q;
    bench::prepare(db, q, QStringLiteral("SELECT %1 FROM ypb%2 ORDER BY recno LIMIT ?").arg(cols.join(QLatin1Char(',')), where.where()));

    std::vector<double> program, bare;
    int shown = 0, rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        program.push_back(bench::keyToScreen(w, QStringLiteral("Text13"), kTyped, kKey, shown));
        bare.push_back(bareRun(q, where, model->pageSize() + 1, int(fields.size()), rows));
    }
    if (shown != rows && !(shown == model->pageSize() + 1 && rows == shown))
        say(QStringLiteral("note: the window shows %1 rows, the bare SELECT read %2").arg(shown).arg(rows));
    const double p = median(program), b = median(bare);
    say(QStringLiteral("keystroke \"%1\" after \"%2\" in Text13: %3 goods in stock on the first screen; the frame is 16 ms")
            .arg(kKey)
            .arg(kTyped)
            .arg(shown));
    say(QStringLiteral("mnemonic: program %1 ms, bare SQL %2 ms, ratio %3").arg(p, 0, 'f', 2).arg(b, 0, 'f', 2).arg(b > 0 ? p / b : 0.0, 0, 'f', 2));
    w.reject();
    return 0;
}
