// clgl-bench pick <dir>: one keystroke in the goods pick-list's pinyin box over
// the goods of a generated program folder, from the key to the narrowed first
// screen, against the bare SELECT of that screen.
#include "app/AppState.h"
#include "BenchWindows.h"
#include "catalogue/GoodsLookup.h"
#include "platform/db/PagedTableModel.h"
#include "catalogue/xy.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "shell/Pinyin.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using bench::say;
using bench::median;

// Number of keystrokes timed on each side. It is odd, so the sorted times have a single middle
// value.
constexpr int kRuns = 15;
// Bound as the LIMIT of the bare SELECT. It has to follow the window's page size, or the row
// counts compared at the end of benchPick differ.
constexpr int kScreenRows = 31; // what the pick-list reads for its first screen: a page and one row more
// Together with kKey this gives TBJN12, the text the bare predicate is built from, so both sides
// search for the same code.
const QString kTyped = QStringLiteral("TBJN1"); // already in the box
const QChar kKey = QLatin1Char('2');            // the keystroke timed



// Returns the milliseconds for one run and sets rows to the number of rows read. Building and
// preparing the SQL falls inside the timing, so each run pays for it again. A failing statement
// throws DbError.
double bareRun(Database& db, const QStringList& fields, const Predicate& where, int& rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    QStringList cols;
    for (const QString& f : fields)
        cols << QStringLiteral("\"%1\"").arg(f);
    q.prepare(QStringLiteral("SELECT %1 FROM ypb%2 ORDER BY recno LIMIT ? OFFSET 0").arg(cols.join(QLatin1Char(',')), where.where()));
    // Placeholders are filled in the order they stand in the SQL: the predicate's values come
    // first, the LIMIT last.
    for (const QVariant& v : where.binds())
        q.addBindValue(v);
    q.addBindValue(kScreenRows);
    if (!q.exec())
        throw DbError(q.lastError().text());
    rows = 0;
    while (q.next()) {
        // The values are dropped, but asking for them makes the bare run pay for converting every
        // column.
        for (int c = 0; c < fields.size(); ++c)
            q.value(c);
        ++rows;
    }
    q.finish();
    return t.nsecsElapsed() / 1e6;
}

}

namespace bench {

// The generated goods all carry one pinyin code; give each the initials of its name.
void fillPinyin(Database& db)
{
    // With two or more distinct codes the column counts as filled. The update below is committed
    // to the folder's database, so a later run over varied names stops here.
    if (db.scalar(QStringLiteral("SELECT COUNT(DISTINCT yppy) FROM ypb")).toInt() > 1)
        return;
    // The rows are collected first and updated afterwards, so ypb is not changed while a SELECT is
    // still walking through it.
    QList<std::pair<qint64, QString>> rows;
    db.each(QStringLiteral("SELECT recno, ypmc FROM ypb"), {}, [&](const Row& r) {
        rows.append({r.value(0).toLongLong(), shell::chrtopy(r.text(1)).left(10)});
    });
    // One transaction around all updates means one commit to disk instead of one for each goods.
    Transaction tx(db);
    for (const auto& [recno, py] : rows)
        db.exec(QStringLiteral("UPDATE ypb SET yppy = ? WHERE recno = ?"), {py, recno});
    tx.commit();
    say(QStringLiteral("pinyin initials filled in for %1 goods").arg(rows.size()));
}

// sendEvent delivers at once and returns after the handlers have run, so work done directly in
// them falls inside the caller's timing. The line edit inserts the event's text, which is why the
// key code can stay unknown. The release is sent too, for windows that react to it.
void press(QLineEdit* box, QChar c)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &up);
}

// Returns the milliseconds from the key press to the painted grid and sets shown to the model's
// row count. The window must contain a line edit called boxName and a table view called grdYpb,
// because both pointers are used unchecked.
double keyToScreen(QWidget& window, const QString& boxName, const QString& typed, QChar key, int& shown)
{
    auto* box = window.findChild<QLineEdit*>(boxName);
    auto* grid = window.findChild<QTableView*>(QStringLiteral("grdYpb"));
    // The previous run left the extra character in the box. Resetting it before the clock starts
    // gives each run the same starting point.
    box->setText(typed);
    QElapsedTimer t;
    t.start();
    press(box, key);
    // repaint() paints immediately; update() would only queue the painting, and the clock would
    // stop before it happened.
    grid->viewport()->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    shown = grid->model()->rowCount();
    return ms;
}

}

// Opens the window on the shared database, draws it once, then alternates one timed keystroke with
// one bare SELECT and compares the medians. Interleaving lets a slow phase of the machine touch
// both sides alike.
int benchPick(const QString& dir)
{
    bench::WidgetApp app;
    if (!bench::openShared(dir))
        return 1;
    Database& db = Database::shared();
    bench::fillPinyin(db);
    appState().programDir = QDir(dir).absolutePath() + QLatin1Char('/');

    catalogue::Xy w;
    w.resize(1000, 700);
    w.show();
    // Drawing the window once up front keeps the first layout and paint out of the first timed
    // keystroke.
    w.grab();

    const QStringList fields {QStringLiteral("recno"), QStringLiteral("ypbh"), QStringLiteral("ypk"), QStringLiteral("yplb"),
                              QStringLiteral("ypxf"), QStringLiteral("ypmc"), QStringLiteral("ypbm"), QStringLiteral("ypgg"),
                              QStringLiteral("ypdw"), QStringLiteral("ypsl"), QStringLiteral("xsj"), QStringLiteral("cs"),
                              QStringLiteral("yphl"), QStringLiteral("zjjj"), QStringLiteral("gjdj"), QStringLiteral("dxbs"),
                              QStringLiteral("yppy"), QStringLiteral("pzwh")};
    const QString typed = kTyped + kKey;
    const Predicate where = catalogue::typedFilter(catalogue::TypedFilter::pickList(QStringLiteral("yppy")), int(typed.size()), typed);
    std::vector<double> program, bare;
    int shown = 0, rows = 0;
    for (int i = 0; i < kRuns; ++i) {
        program.push_back(bench::keyToScreen(w, QStringLiteral("Text3"), kTyped, kKey, shown));
        bare.push_back(bareRun(db, fields, where, rows));
    }
    // Different counts mean the two sides did different work, so the ratio below would not compare
    // like with like.
    if (shown != rows)
        say(QStringLiteral("warning: the window shows %1 rows, the bare SELECT read %2").arg(shown).arg(rows));
    const double p = median(program), b = median(bare);
    say(QStringLiteral("keystroke \"%1\" after \"%2\": %3 goods on the first screen; the frame is 16 ms").arg(kKey).arg(kTyped).arg(shown));
    say(QStringLiteral("pick: program %1 ms, bare SQL %2 ms, ratio %3").arg(p, 0, 'f', 2).arg(b, 0, 'f', 2).arg(b > 0 ? p / b : 0.0, 0, 'f', 2));
    return 0;
}
