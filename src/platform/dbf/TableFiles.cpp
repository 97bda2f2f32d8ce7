/*
 * Moves rows between database tables and .dbf files, using write() and read() for the file format.
 * Export selects the columns in schema order and collects the rows before writing. Import pairs
 * table fields with file fields by a shortened, upper-cased name and normalises the values, all
 * before the database is changed; appendFile() then adds the finished rows in one transaction.
 */
#include "platform/dbf/TableFiles.h"
#include "platform/db/DbError.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Text.h"
#include <QDir>
#include <QFileInfo>

namespace dbf {

namespace {
constexpr int kNameBytes = 10;

// Columns follow t.fields exactly, because writeTable() reads the results by position.
QString selectAll(const TableDef& t)
{
    QStringList cols;
    for (const FieldDef& f : t.fields)
        cols << schema::quoted(f.name);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY \"recno\"").arg(cols.join(QLatin1Char(',')), schema::quoted(t.name));
}

// How a field name reads in a file: xBase tools upper-case names and keep 10 bytes.
QString fileKey(const QString& name)
{
    return text::gbkLeft(name, kNameBytes).toUpper();
}
}

// Holds the whole table in memory, since the header written first needs the row count.
QString writeTable(Database& db, const QString& table, const QString& dir)
{
    const TableDef& t = schema::get(table);
    const QString path = QDir(dir).filePath(t.name + QStringLiteral(".dbf"));
    QList<QVariantMap> rows;
    db.each(selectAll(t), {}, [&](const Row& r) {
        QVariantMap row;
        for (int i = 0; i < t.fields.size(); ++i)
            row.insert(t.fields.at(i).name, r.value(i));
        rows << std::move(row);
    });
    write(path, t.fields, rows);
    return path;
}

QList<QVariantMap> rowsForTable(const TableDef& table, const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("找不到表文件%1").arg(QDir::toNativeSeparators(path)));
    const Content content = read(path);

    // For each table field, the file field that feeds it (if any).
    QList<const FieldDef*> source;
    for (const FieldDef& f : table.fields) {
        // The first file field with an equal key wins; null means the file has none. The pointers
        // refer into content.fields, so content must stay alive and unchanged while source is
        // used.
        const FieldDef* match = nullptr;
        for (const FieldDef& ff : content.fields)
            if (fileKey(ff.name) == fileKey(f.name)) {
                match = &ff;
                break;
            }
        source << match;
    }

    QList<QVariantMap> rows;
    rows.reserve(content.rows.size());
    int line = 0;
    for (const QVariantMap& in : content.rows) {
        ++line;
        QVariantMap out;
        for (int i = 0; i < table.fields.size(); ++i) {
            const FieldDef& f = table.fields.at(i);
            // Normalising reports only what is wrong with the value, so the error is thrown again
            // with the file, row and field added. One bad value ends the import with no rows
            // returned.
            try {
                out.insert(f.name, source.at(i) ? schema::normalise(f, in.value(source.at(i)->name))
                                                : schema::emptyValue(f));
            } catch (const DbError& e) {
                throw DbError(QStringLiteral("表文件%1第%2行的字段“%3”不能导入：%4")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(line)
                                  .arg(f.name, e.message()));
            }
        }
        rows << std::move(out);
    }
    return rows;
}

// Opens no transaction itself, so a caller can combine several appends, or an append and other
// changes, in one.
void appendRows(Database& db, const QString& table, const QList<QVariantMap>& rows)
{
    BulkAppender append(db, table);
    for (const QVariantMap& row : rows)
        append.append(row);
}

int appendFile(Database& db, const QString& table, const QString& path)
{
    // The file is read and checked before the transaction starts, so a refused file never opens
    // one. An error while appending leaves commit() unreached.
    const QList<QVariantMap> rows = rowsForTable(schema::get(table), path);
    Transaction tx(db);
    appendRows(db, table, rows);
    tx.commit();
    return int(rows.size());
}

}
