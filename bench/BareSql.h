#pragma once
// The bare side of a benchmark: statements prepared once on the program's
// connection and run without the program's layers.
#include "platform/db/Database.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace bench {
inline void prepare(Database& db, QSqlQuery& q, const QString& sql)
{
    q = QSqlQuery(db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text(), sql);
}

inline void run(QSqlQuery& q, const QVariantList& binds)
{
    // Texts are never stored as null.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i].typeId() == QMetaType::QString && binds[i].toString().isNull() ? QVariant(QLatin1String(""))
                                                                                           : binds[i]);
    if (!q.exec())
        throw DbError(q.lastError().text(), q.lastQuery());
}
}
