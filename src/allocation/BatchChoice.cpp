/*
 * Reads the first few batch rows of a goods item and picks the one to issue from. choosebatch()
 * joins the two steps, and the exchange variables it sets can name a different batch from the one
 * it returns.
 */
#include "allocation/BatchChoice.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "state/ExchangeVariables.h"

namespace allocation {

namespace {
// Codes stored with blanks in front sort between ' ' and '!', so the read stays on the index.
const QString kCandidates = QStringLiteral(
    "SELECT recno, ypph, ypyxq FROM yphb WHERE (ypbh = ? OR (ypbh >= ' ' AND ypbh < '!' AND trim(ypbh, ' ') = ?))"
    " ORDER BY recno LIMIT %1").arg(kBatchSlots);

// An empty expiry is later than every date.
bool earlier(const QDate& a, const QDate& b)
{
    // An undated batch never wins, not even against another undated one.
    if (!a.isValid())
        return false;
    return !b.isValid() || a < b;
}
}

QList<BatchRow> batchCandidates(Database& db, const QString& code)
{
    const QString c = text::trim(code);
    // Bound twice: once for the exact match, once for the trimmed comparison of codes with leading
    // blanks.
    const ResultRows r = db.select(kCandidates, {c, c});
    QList<BatchRow> rows;
    rows.reserve(r.size());
    for (int i = 0; i < r.size(); ++i)
        rows.append({r.at(i, 0).toLongLong(), r.at(i, 1).toString(), text::dateFromStored(r.at(i, 2).toString())});
    return rows;
}

ChosenBatch chooseAmong(const QList<BatchRow>& candidates)
{
    if (candidates.isEmpty())
        return {};
    const BatchRow* best = &candidates.first();
    // Only a strictly earlier date replaces the best so far. Expiries of none, June, March and
    // March give the third row.
    for (const BatchRow& b : candidates)
        if (earlier(b.expiry, best->expiry))
            best = &b;
    return {best->recno, best->batch, best->expiry};
}

ChosenBatch choosebatch(Database& db, const QString& code)
{
    const QList<BatchRow> candidates = batchCandidates(db, code);
    if (!candidates.isEmpty()) {
        exchange().setText(QStringLiteral("ph"), candidates.first().batch);
        exchange().setDate(QStringLiteral("sj"), candidates.first().expiry);
    }
    return chooseAmong(candidates);
}

}
