#pragma once
// The batch an allocation line is issued from (choosebatch): among the goods'
// first five batch rows in stored order, the one with the earliest expiry; the
// earliest row wins a tie. The whole batch table is read, past any filter, and
// the batch quantity is not weighed: an expired or empty batch is chosen like
// any other. A row without an expiry counts as the latest; a goods item without
// batch rows gets no batch (empty number, no expiry).
//
//   const ChosenBatch b = choosebatch(db, code);  // also sets ph and sj
//   row.setText("batch", b.batch); row.setDate("expiry", b.expiry); keep b.recno
#include <QDate>
#include <QList>
#include <QString>

class Database;

namespace allocation {

inline constexpr int kBatchSlots = 5;

struct BatchRow {
    qint64 recno = 0;
    QString batch;  // ypph as stored
    QDate expiry;   // invalid for the empty date
};

struct ChosenBatch {
    qint64 recno = 0; // the yphb row the posting lowers; 0 when the goods has no batch row
    QString batch;
    QDate expiry;
    bool found() const { return recno > 0; }
};

// The goods' first five batch rows in stored order (trimmed code equal in full).
QList<BatchRow> batchCandidates(Database& db, const QString& code);
// The winner among candidates in stored order; nothing found for an empty list.
ChosenBatch chooseAmong(const QList<BatchRow>& candidates);
// Both, and the exchange variables ph and sj set to the first candidate when
// the goods has one (left as they were otherwise).
ChosenBatch choosebatch(Database& db, const QString& code);

}
