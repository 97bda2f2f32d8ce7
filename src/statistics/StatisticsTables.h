#pragma once
// The six period statistics, free of widgets: which document lines each sums and
// into which statistics table, the selection and its two sums, the appended row,
// the print request and the clearing, and the two exchange files of a table.
#include "platform/db/PagedTableModel.h"
#include "platform/db/Predicate.h"
#include "platform/text/Decimal.h"
#include "platform/ui/ReportService.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace statistics {

struct PeriodKind {
    QString code;          // the window, its statistics table and its report layout
    QString caption;
    QString lines;         // the document line table summed
    QString quantity;      // its quantity field
    QString category;      // its category field, against the category box
    bool department = false; // the lines' yh against the department box (tbtj, yhthtj)
    QString categoryLabel;
    QString purchaseLabel; // before the sums in the two labels
    QString saleLabel;
    QString purchaseSum;   // the two sum fields of the statistics table
    QString saleSum;
    QString sheetTitle;    // the last part of the spreadsheet's name
    QList<PagedTableModel::Column> columns; // the grid over the lines
    bool editableGrid = false; // cgthtj writes typed cells into its lines
    bool ownFolder = false;    // cgthtj keeps its export folder to itself, not in dir1
    bool variantErrors = false; // yhthtj's error text is the variant one
};

// In menu order: cgtj, cgthtj, tbtj, yhthtj, bstj, bytj.
const QList<PeriodKind>& periodKinds();
// Throws std::out_of_range for a code that is none of the six.
const PeriodKind& periodKind(const QString& code);

// What a run selects; the texts are trimmed by the caller's boxes.
struct Selection {
    QDate from;
    QDate to;
    QString storehouse;
    QString category;
    QString department; // tbtj, yhthtj
};

// The lines of the period (both ends included) whose storehouse, category and
// department begin with the texts; an empty text selects every line.
Predicate selectedLines(const PeriodKind& kind, const Selection& selection);

struct Sums {
    Decimal purchase; // quantity × gjdj over the selected lines, exact
    Decimal sale;     // quantity × xsj
    qint64 lines = 0; // the lines selected
};
Sums sumLines(Database& db, const PeriodKind& kind, const Selection& selection);

// 单位名称 of the using unit's first row; empty when there is none.
QString reportingUnit(Database& db);
// One row: the unit, the period, the texts, the sums, 进销差额 = sale − purchase,
// the operator. Returns its recno.
qint64 appendRow(Database& db, const PeriodKind& kind, const Selection& selection, const Sums& sums,
                 const QString& unit, const QString& operatorName);

// The label text: the sum in seven characters with one place, whole when the
// place does not fit, asterisks when even that does not.
QString sumText(const Decimal& sum);

// The report of the table's rows of one period, with sj1 and sj2 as its globals.
ReportRequest printRequest(const PeriodKind& kind, const QDate& from, const QDate& to);
// Deletes every row of the table, of every period. Returns the rows deleted.
int clearTable(Database& db, const PeriodKind& kind);

// The spreadsheet's name parts after the date: category, storehouse,
// (department), title.
QStringList exportNameParts(const PeriodKind& kind, const QString& category, const QString& storehouse,
                            const QString& department);

}
