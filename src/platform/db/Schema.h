#pragma once
// Declarative table definitions: the same list creates the tables, normalises
// every value written, writes and reads .dbf copies and drives exports.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class FieldType { C, N, D, L, M, I, T };

struct FieldDef {
    QString name;
    FieldType type = FieldType::C;
    int width = 0;     // C: bytes; N: total characters, sign and point included
    int decimals = 0;  // N only
    QVariant defaultValue; // null = the type's empty value
};

struct IndexDef {
    QString tag;
    QStringList fields;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields; // stored order
    QList<IndexDef> indexes;
    bool freeTable = false; // lives in the program folder as a .dbf, not in the database

    const FieldDef* field(const QString& fieldName) const;
    QStringList fieldNames() const;
};

// The catalogue every writer normalises through. data/ registers the system's tables.
namespace schema {
void registerTables(const QList<TableDef>& tables);
const TableDef* find(const QString& table);
const TableDef& get(const QString& table); // throws DbError when unknown
const QList<TableDef>& all();

// The value as stored: C cut to its GBK width and stripped of trailing blanks,
// N rounded half away from zero (throws DbError when it does not fit), D as ISO
// text, L as 0/1. A null value becomes the field's default or empty value.
QVariant normalise(const FieldDef& f, const QVariant& value);
QVariant emptyValue(const FieldDef& f);
// CREATE TABLE statement with the hidden recno primary key first.
QString createStatement(const TableDef& t);
QStringList indexStatements(const TableDef& t);
// Double-quoted SQL identifier.
QString quoted(const QString& identifier);
}
