#pragma once
// Pieces the stock inquiry windows share: the storehouse and category lists,
// the wording of their exports and the table copy written beside a spreadsheet.
#include "platform/db/Predicate.h"
#include "platform/ui/ExportDialog.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class Database;
class QComboBox;
class QHBoxLayout;
class QWidget;
struct FieldDef;

namespace statistics {

// Every value of one field of a code table, in stored order, after an empty entry; nothing chosen.
void fillList(QComboBox* list, Database& db, const QString& table, const QString& field);
// The entries in one go, nothing chosen; fit for lists of every goods row.
void fillEntries(QComboBox* list, const QStringList& entries);
// The storehouse and category lists side by side under their captions "选择库" and "选择大类".
QHBoxLayout* classLists(QWidget* owner, QComboBox* store, QComboBox* category);
// The list's text trimmed (empty when nothing is chosen).
QString chosen(const QComboBox* list);

// The export dialogue of the count, detail and period windows ("要生成的文件夹").
ExportSpec generatingExport(const QStringList& nameParts, QString* keepFolderIn);

// The fields of the table's rows that the condition lets through, in stored order. Throws DbError.
QList<QVariantList> tableRows(Database& db, const QString& table, const Predicate& where, const QStringList& fields);
// The same rows keyed by field name, for a table copy.
QList<QVariantMap> tableMaps(Database& db, const QString& table, const Predicate& where, const QStringList& fields);

// Writes a table copy; a write that fails is shown (title "错误") and answers false.
bool saveCopy(const QString& path, const QList<FieldDef>& fields, const QList<QVariantMap>& rows);

}
