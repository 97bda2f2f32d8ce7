#pragma once
// Takes the snapshot a report runs over: the rows of a table that match a
// condition, and for a document layout the lines of each row by its number.
#include "platform/report/Renderer.h"
#include <QVariantList>

class Database;

namespace report {

// `where` is a condition written by the calling code with '?' for every value
// (never typed text); empty means every row. Rows in stored order.
// Throws DbError or LayoutError (a line table the schema does not know).
Source loadSource(Database& db, const CompiledLayout& layout, const QString& table, const QString& where,
                  const QVariantList& binds);

// Rows as a report sees them: keys in lower case, values typed by the table's fields.
QVariantMap typedRow(const QString& table, const QVariantMap& stored);

}
