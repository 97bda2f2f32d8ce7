#pragma once
// Lookups over the operator table mmtbl. A name matches a row when both,
// trimmed of blanks, are equal character for character; the first matching row
// in table order counts.
#include "platform/db/Database.h"
#include <QList>
#include <QString>
#include <optional>

struct Operator {
    qint64 recno = -1;
    QString uid;
    QString pwd;
    qint64 dom = 0;
};

namespace operators {
std::optional<Operator> find(Database& db, const QString& name);
QList<Operator> all(Database& db);   // table order
QStringList names(Database& db);     // table order, as stored
}
