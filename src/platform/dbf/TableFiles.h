#pragma once
// A database table as a .dbf exchange file and back: the file carries every field
// of the table (same names, types and widths, same order) and the table's rows.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include <QList>
#include <QString>
#include <QVariantMap>

namespace dbf {

// Writes every row of the table, in stored order, into <dir>/<table>.dbf,
// replacing a file of that name. Returns the file's path. Throws DbError.
QString writeTable(Database& db, const QString& table, const QString& dir);

// The rows of a .dbf taken over into a table's fields by name (ASCII case does
// not count): a field the file lacks takes its empty value, a file field the
// table lacks is left out. Every value is normalised for its field, so a value
// that does not fit refuses the whole file. Only the table's own schema names
// columns; the file's field names never reach SQL. Throws DbError naming the file.
QList<QVariantMap> rowsForTable(const TableDef& table, const QString& path);

// Appends rows made by rowsForTable. The caller holds the transaction.
void appendRows(Database& db, const QString& table, const QList<QVariantMap>& rows);

// rowsForTable and appendRows in one transaction; returns the rows appended.
int appendFile(Database& db, const QString& table, const QString& path);

}
