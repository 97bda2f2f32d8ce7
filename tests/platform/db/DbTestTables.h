#pragma once
// A small table of our own for the data-layer tests, with a Chinese name as the
// system's tables have.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace dbtest {
inline const QString kTable = QStringLiteral("测试表");

inline const TableDef& table()
{
    static const TableDef t {kTable,
                             {{QStringLiteral("名称"), FieldType::C, 10, 0, {}},
                              {QStringLiteral("qty"), FieldType::N, 8, 2, {}},
                              {QStringLiteral("day"), FieldType::D, 0, 0, {}},
                              {QStringLiteral("dx"), FieldType::L, 1, 0, true}},
                             {{QStringLiteral("mc"), {QStringLiteral("名称")}}},
                             false};
    return t;
}

// Creates the file with the test table in it.
inline void createFile(Database& db, const QString& file)
{
    schema::registerTables({table()});
    db.create(file);
    db.exec(schema::createStatement(table()));
    for (const QString& ix : schema::indexStatements(table()))
        db.exec(ix);
}

inline qint64 count(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(kTable)).toLongLong();
}
}
