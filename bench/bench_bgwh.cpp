// clgl-bench bgwh <dir>: opens the administrators' goods grid over the goods of a
// generated program folder to its first screen and saves one edit, against the
// bare statements of the same work.
#include "catalogue/bgwh.h"
#include "BenchWindows.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/ui/DataGrid.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using bench::say;
using bench::median;

constexpr int kRuns = 9;
constexpr int kFirstScreenRows = 26; // rows a 640-pixel-high window shows



int column(DataGrid* grid, const QString& field)
{
    const auto cols = grid->pagedModel()->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].field == field)
            return i;
    }
    return -1;
}

// The window as the menu opens it, painted once, then 修改 and one quantity typed.
double windowRun(double quantity)
{
    QElapsedTimer t;
    t.start();
    catalogue::Bgwh w;
    w.show();
    w.grab();
    auto* grid = w.findChild<DataGrid*>(QStringLiteral("grdYpb"));
    w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const QModelIndex cell = grid->model()->index(0, column(grid, QStringLiteral("ypsl")));
    if (!grid->model()->setData(cell, quantity, Qt::EditRole))
        throw DbError(QStringLiteral("the edit was not saved"));
    return t.nsecsElapsed() / 1e6;
}

// The same work on the grid's data path without the pixels: the model bgwh
// builds, every cell of the first screen as the grid reads it to paint, and the
// edit written through the model.
double programRun(Database& db, const QList<PagedTableModel::Column>& columns, double quantity)
{
    QElapsedTimer t;
    t.start();
    PagedTableModel model(db, QStringLiteral("ypb"));
    model.setColumns(columns);
    model.setExtraFields({QStringLiteral("xdw"), QStringLiteral("dxbs")});
    model.refresh();
    model.setCurrentRow(0);
    int filled = 0;
    for (int r = 0; r < kFirstScreenRows && r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            if (!model.data(model.index(r, c), Qt::DisplayRole).toString().isEmpty())
                ++filled;
        }
    }
    int ypsl = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].field == QLatin1String("ypsl"))
            ypsl = c;
    }
    if (filled == 0 || !model.setData(model.index(0, ypsl), quantity, Qt::EditRole))
        throw DbError(QStringLiteral("the edit was not saved"));
    return t.nsecsElapsed() / 1e6;
}

// What that work needs of the database: the row count, the first page of rows and
// the one update, each statement prepared, run and finished.
double bareRun(Database& db, const QStringList& fields, double quantity)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ypb")) || !q.next())
        throw DbError(q.lastError().text());
    q.finish();
    QStringList cols {QStringLiteral("recno")};
    for (const QString& f : fields)
        cols << QStringLiteral("\"%1\"").arg(f);
    if (!q.exec(QStringLiteral("SELECT %1 FROM ypb ORDER BY recno LIMIT 100").arg(cols.join(QLatin1Char(',')))))
        throw DbError(q.lastError().text());
    qint64 first = -1;
    int rows = 0;
    while (q.next()) {
        if (first < 0)
            first = q.value(0).toLongLong();
        ++rows;
    }
    q.finish();
    q.prepare(QStringLiteral("UPDATE ypb SET ypsl = ? WHERE recno = ?"));
    q.addBindValue(quantity);
    q.addBindValue(first);
    if (!q.exec() || q.numRowsAffected() != 1)
        throw DbError(q.lastError().text());
    q.finish();
    return t.nsecsElapsed() / 1e6;
}

}

int benchBgwh(const QString& dir)
{
    bench::WidgetApp app;
    if (!bench::openShared(dir))
        return 1;
    Database& db = Database::shared();
    const qint64 goods = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toLongLong();
    say(QStringLiteral("%1 goods").arg(goods));
    if (goods == 0)
        return 1;
    const qint64 first = db.scalar(QStringLiteral("SELECT recno FROM ypb ORDER BY recno LIMIT 1")).toLongLong();
    const QVariant kept = db.scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE recno = ?"), {first});

    QStringList fields;
    QList<PagedTableModel::Column> columns;
    {
        catalogue::Bgwh probe;
        columns = probe.grid()->pagedModel()->columns();
        for (const auto& c : columns)
            fields << c.field;
        fields << QStringLiteral("xdw") << QStringLiteral("dxbs");
    }

    // The first of each warms the fonts and the page cache.
    windowRun(1);
    programRun(db, columns, 1);
    bareRun(db, fields, 1);
    std::vector<double> window, program, bare;
    for (int i = 0; i < kRuns; ++i) {
        window.push_back(windowRun(2 + i));
        program.push_back(programRun(db, columns, 2 + i));
        bare.push_back(bareRun(db, fields, 2 + i));
    }
    db.exec(QStringLiteral("UPDATE ypb SET ypsl = ? WHERE recno = ?"), {kept, first});

    say(QStringLiteral("median of %1 runs each").arg(kRuns));
    say(QStringLiteral("whole window (widgets built, shown and painted offscreen): %1 ms").arg(median(window), 0, 'f', 2));
    const double p = median(program), b = median(bare);
    say(QStringLiteral("bgwh: program %1 ms, bare SQL %2 ms, ratio %3").arg(p, 0, 'f', 2).arg(b, 0, 'f', 2).arg(p / b, 0, 'f', 2));
    return 0;
}
