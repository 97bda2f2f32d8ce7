#pragma once
// Takes the snapshot a report runs over: the rows of a table that match a
// condition, and for a document layout the lines of each row by its number.
#include "platform/db/Predicate.h"
#include "platform/report/Renderer.h"

class Database;

namespace report {

// The rows of the table that meet the condition, in stored order, streamed.
// Throws DbError or LayoutError (a line table the schema does not know).
Source loadSource(Database& db, const CompiledLayout& layout, const QString& table, const Predicate& where);

// Rows as a report sees them: keys in lower case, values typed by the table's fields.
QVariantMap typedRow(const QString& table, const QVariantMap& stored);

// The columns and numeric places of a table the schema knows, as loadSource gives
// them; false, leaving both alone, for a table it does not know.
bool describeTable(const QString& table, QStringList& columns, QHash<QString, int>& places);

}
