#pragma once
// The period report without widgets: the period list (goods of a storehouse
// and category with their opening figures, movements of the period and current
// stock, one row per goods name), the summary by category, the two report
// tables in the program folder, and the period close of the whole goods table.
#include "platform/db/Predicate.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Database;

namespace statistics {

struct PeriodQuery {
    QString store;     // begins-with; empty: every storehouse
    QString category;  // begins-with; empty: every category
    QDate from;        // both ends included; invalid: the empty date
    QDate to;
    bool withSubcategory = true; // jxc lists 小类, jxchl does not
};

// The list's column names in order (jxc 19, jxchl 18).
QStringList periodColumns(bool withSubcategory);

// The statement of the list, for the window and for measuring it bare.
struct Statement {
    QString sql;
    QVariantList binds;
};
Statement periodListStatement(const PeriodQuery& query);

// Goods paired with their ledger rows of the period, grouped by name; the
// other columns are those of the group's first goods row in stored order.
// Ordered by storehouse, descending, then by that first row. Throws DbError.
QList<QVariantList> periodList(Database& db, const PeriodQuery& query);

// One row per category over the goods with ledger rows in the period, in the
// columns of 进销汇总表: the opening and closing figures sum each goods item
// once, the movements its ledger rows; 药库 is the storehouse of the category's
// first goods row. Ordered by 药库, descending.
QList<QVariantList> categorySummary(Database& db, const QDate& from, const QDate& to);

// Replaces <folder>/<table>.dbf by the rows (in the table's field order),
// written whole before the old file goes. Returns the rows as the file holds
// them, for the report. Throws DbError.
QList<QVariantMap> writeReportTable(const QString& folder, const QString& table, const QList<QVariantList>& rows);

// Every goods row: qcsl := ypsl, qcje := kcje, jzsj := end, all or nothing. Throws DbError.
void closePeriod(Database& db, const QDate& end);

// The date the start box opens with: jzsj of the first goods row (invalid when none).
QDate lastClosing(Database& db);

// A date as bound into a selection: the empty date is the empty text, not NULL.
QString boundDate(const QDate& d);

}
