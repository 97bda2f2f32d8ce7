// clgl-bench statistics <dir>: one 统计 of the allocation statistics window tbtj over
// the 2,000,000 allocation lines of a generated program folder (sums, labels, the
// grid narrowed to the lines of the run and counted, the row appended) against the
// bare SELECT of the same two sums.
#include "BenchWindows.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "statistics/PeriodStatistics.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {
using bench::median;
using bench::say;

constexpr int kRuns = 11;
const QDate kFrom(2022, 1, 1);
const QDate kTo(2022, 12, 31);
const QString kStore = QStringLiteral("中心库");
const QString kDepartment = QStringLiteral("内科");

// The click as the user makes it, until the event loop has counted the grid's rows.
double windowRun(statistics::PeriodStatistics& w)
{
    QElapsedTimer t;
    t.start();
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// The least text above every text that begins with s (s ends below U+FFFF here).
QString after(const QString& s)
{
    QString upper = s;
    upper[upper.size() - 1] = QChar(char16_t(upper.at(upper.size() - 1).unicode() + 1));
    return upper;
}

double bareRun(Database& db, QString& sums)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT sum(ypsl * gjdj), sum(ypsl * xsj) FROM ckmx WHERE rq >= ? AND rq <= ? "
                             "AND yk >= ? AND yk < ? AND yh >= ? AND yh < ?"));
    for (const QVariant& v : {QVariant(text::dateToStored(kFrom)), QVariant(text::dateToStored(kTo)), QVariant(kStore),
                              QVariant(after(kStore)), QVariant(kDepartment), QVariant(after(kDepartment))})
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        throw DbError(q.lastError().text());
    sums = QStringLiteral("%1 / %2").arg(q.value(0).toDouble(), 0, 'f', 2).arg(q.value(1).toDouble(), 0, 'f', 2);
    q.finish();
    return t.nsecsElapsed() / 1e6;
}
}

int benchStatistics(const QString& dir)
{
    bench::WidgetApp app;
    if (!bench::openShared(dir))
        return 1;
    Database& db = Database::shared();
    const qint64 lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ckmx")).toLongLong();
    say(QStringLiteral("%1 allocation lines").arg(lines));
    if (lines == 0)
        return 1;
    const qint64 lastRow = db.scalar(QStringLiteral("SELECT coalesce(max(recno), 0) FROM tbtj")).toLongLong();

    statistics::PeriodStatistics w(statistics::periodKind(QStringLiteral("tbtj")));
    w.show();
    w.findChild<DateBox*>(QStringLiteral("Text1"))->setDate(kFrom);
    w.findChild<DateBox*>(QStringLiteral("Text2"))->setDate(kTo);
    w.findChild<CodeCombo*>(QStringLiteral("Combo1"))->setEditText(kStore);
    w.findChild<CodeCombo*>(QStringLiteral("Combo3"))->setEditText(kDepartment);

    QString bareSums;
    windowRun(w); // the first of each warms the page cache
    bareRun(db, bareSums);
    std::vector<double> program, bare;
    for (int i = 0; i < kRuns; ++i) {
        program.push_back(windowRun(w));
        bare.push_back(bareRun(db, bareSums));
    }
    const int shown = w.findChild<DataGrid*>(QStringLiteral("Grid1"))->model()->rowCount();
    say(QStringLiteral("%1 lines selected; %2; %3").arg(shown)
            .arg(w.findChild<QLabel*>(QStringLiteral("Label9"))->text(), w.findChild<QLabel*>(QStringLiteral("Label11"))->text()));
    say(QStringLiteral("bare sums %1").arg(bareSums));
    db.exec(QStringLiteral("DELETE FROM tbtj WHERE recno > ?"), {lastRow});

    say(QStringLiteral("median of %1 runs each").arg(kRuns));
    const double p = median(program), b = median(bare);
    say(QStringLiteral("statistics: program %1 ms, bare SQL %2 ms, ratio %3").arg(p, 0, 'f', 1).arg(b, 0, 'f', 1).arg(p / b, 0, 'f', 2));
    return 0;
}
