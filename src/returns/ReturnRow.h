#pragma once
// A return row keeps the source line (its recno in the receipt or allocation
// lines) it was filled from in its hidden box "line": the posting checks and
// lowers that very line, whatever other lines carry the same goods.
#include "platform/db/PagedTableModel.h"
#include "platform/ui/EntryRows.h"
#include <QList>

class QTableView;

namespace returns {

EntryColumn sourceLineColumn();
qint64 sourceLine(const EntryRow& row); // 0 for an empty row
void setSourceLine(EntryRow& row, qint64 recno);

// The read-only grid of the source document's lines a row may be picked from,
// hidden until the source number is first left. Columns: (field, caption, width).
struct SourceColumn {
    QString field, caption;
    int width;
};
QTableView* sourceLinesGrid(QWidget* parent, const char* name, const QString& table, const QList<SourceColumn>& columns,
                            PagedTableModel*& model);

}
