/*
 * Reads the operator rows afresh on each call and keeps none of them between calls, so a changed
 * password or right shows at the next lookup. Both lookups run over the full list in recno order.
 */
#include "shell/Operators.h"
#include "platform/text/Text.h"

QList<Operator> operators::all(Database& db)
{
    QList<Operator> result;
    const auto rows = db.rows(QStringLiteral("SELECT recno, uid, pwd, dom FROM mmtbl ORDER BY recno"));
    result.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        Operator op;
        op.recno = row.value(QStringLiteral("recno")).toLongLong();
        op.uid = row.value(QStringLiteral("uid")).toString();
        op.pwd = row.value(QStringLiteral("pwd")).toString();
        op.dom = row.value(QStringLiteral("dom")).toLongLong();
        result << op;
    }
    return result;
}

// Compared here rather than in SQL: blanks are spaces only and case always counts,
// whatever collation the column carries.
std::optional<Operator> operators::find(Database& db, const QString& name)
{
    const QString wanted = text::trim(name);
    for (const Operator& op : all(db)) {
        if (text::trim(op.uid) == wanted)
            return op;
    }
    return std::nullopt;
}

QStringList operators::names(Database& db)
{
    QStringList result;
    // The uid goes out untrimmed; find trims both sides, so a name picked from this list still
    // matches.
    for (const Operator& op : all(db))
        result << op.uid;
    return result;
}
