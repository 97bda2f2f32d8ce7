#pragma once
// A return row keeps the source line (its recno in the receipt or allocation
// lines) it was filled from in its hidden box "line": the posting checks and
// lowers that very line, whatever other lines carry the same goods.
#include "platform/ui/EntryRows.h"

namespace returns {

EntryColumn sourceLineColumn();
qint64 sourceLine(const EntryRow& row); // 0 for an empty row
void setSourceLine(EntryRow& row, qint64 recno);

}
