/*
 * Turns stored database rows into the Source that a layout is rendered over. A table's definition
 * drives each step: it supplies the SELECT's column list, the order in which streamed values are
 * read back and the type each value takes. loadSource reads the main rows first; if the layout
 * names a line table, it then runs one query per main row.
 */
#include "platform/report/ReportData.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"

namespace report {

namespace {

// Null numbers become 0.0, and whole-number fields also come out as doubles, so a report sees one
// numeric type. A logical is true for any non-zero integer.
QVariant typed(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::D: return QVariant(text::dateFromStored(v.toString()));
    case FieldType::N:
    case FieldType::I: return QVariant(v.isNull() ? 0.0 : v.toDouble());
    case FieldType::L: return QVariant(v.toInt() != 0);
    default: return QVariant(v.toString());
    }
}

// The order here must stay that of def.fields, because the Row overload of typedRow matches values
// to fields by position alone.
QString selectList(const TableDef& def)
{
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << schema::quoted(f.name);
    return cols.join(QLatin1Char(','));
}

void describe(const TableDef& def, QStringList& columns, QHash<QString, int>& places)
{
    for (const FieldDef& f : def.fields) {
        columns << f.name.toLower();
        if (f.type == FieldType::N)
            places.insert(f.name.toLower(), f.decimals);
        else if (f.type == FieldType::I)
            places.insert(f.name.toLower(), 0);
    }
}

// The lookup uses the field name exactly as the definition spells it; a key that is absent reads
// as null, so a number becomes 0.0 and a text empty.
QVariantMap typedRow(const TableDef& def, const QVariantMap& stored)
{
    QVariantMap out;
    for (const FieldDef& f : def.fields)
        out.insert(f.name.toLower(), typed(f, stored.value(f.name)));
    return out;
}

// A streamed row selected with selectList(): columns in field order.
QVariantMap typedRow(const TableDef& def, const Row& row)
{
    QVariantMap out;
    for (int i = 0; i < def.fields.size(); ++i)
        out.insert(def.fields[i].name.toLower(), typed(def.fields[i], row.value(i)));
    return out;
}

const TableDef& tableDef(const QString& name)
{
    try {
        return schema::get(name);
    } catch (const DbError&) {
        throw LayoutError(QStringLiteral("没有名为 %1 的表").arg(name));
    }
}

}

QVariantMap typedRow(const QString& table, const QVariantMap& stored)
{
    return typedRow(tableDef(table), stored);
}

bool describeTable(const QString& table, QStringList& columns, QHash<QString, int>& places)
{
    // find reports an unknown table by a null pointer, so both outputs are still untouched on the
    // false path.
    const TableDef* def = schema::find(table);
    if (!def)
        return false;
    describe(*def, columns, places);
    return true;
}

Source loadSource(Database& db, const CompiledLayout& layout, const QString& table, const Predicate& where)
{
    const TableDef& def = tableDef(table);
    Source s;
    s.table = table.toLower();
    describe(def, s.columns, s.places);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY recno").arg(selectList(def), schema::quoted(def.name), where.where());
    db.each(sql, where.binds(), [&](const Row& r) { s.rows << typedRow(def, r); });

    const LayoutRecord& env = dataEnvironment(layout);
    if (!env.linesTable.isEmpty()) {
        const TableDef& lines = tableDef(env.linesTable);
        const QString key = env.linesKey.isEmpty() ? QStringLiteral("dh") : env.linesKey;
        // Checked ahead of the line queries, ignoring case, so a wrong key is reported with its
        // table and field.
        bool known = false;
        for (const FieldDef& f : lines.fields)
            known = known || f.name.compare(key, Qt::CaseInsensitive) == 0;
        if (!known)
            throw LayoutError(QStringLiteral("表 %1 没有字段 %2").arg(lines.name, key));
        s.linesTable = lines.name.toLower();
        describe(lines, s.lineColumns, s.linePlaces);
        // A document's lines are those of exactly its number, blanks aside.
        const QString lineSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY recno")
                                    .arg(selectList(lines), schema::quoted(lines.name), Predicate::trimmedSql(schema::quoted(key)));
        for (const QVariantMap& r : s.rows) {
            QList<QVariantMap> ls;
            const QString number = text::trim(r.value(key.toLower()).toString());
            db.each(lineSql, {number, number}, [&](const Row& l) { ls << typedRow(lines, l); });
            // Appended even when no lines were found, which keeps lines[i] paired with rows[i].
            s.lines << ls;
        }
    }
    return s;
}

}
