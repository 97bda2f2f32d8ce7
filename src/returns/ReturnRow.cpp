#include "returns/ReturnRow.h"

namespace returns {

namespace {
const QString kKey = QStringLiteral("line");
}

EntryColumn sourceLineColumn()
{
    return EntryColumn {kKey, EntryKind::Number, false, false, 18, 0, false};
}

qint64 sourceLine(const EntryRow& row)
{
    return qint64(row.number(kKey).toDouble());
}

void setSourceLine(EntryRow& row, qint64 recno)
{
    row.setNumber(kKey, Decimal(recno));
}

}
