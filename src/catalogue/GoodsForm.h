#pragma once
// The parts the goods entry forms (csypk, xyp, xyp1) share: their code-table
// drop-downs and the grid of captioned boxes, three to a line.
#include "catalogue/CodeTables.h"
#include <QHash>
#include <QList>
#include <functional>

class CodeCombo;
class QGridLayout;
class QLineEdit;
class WorkWindow;

namespace catalogue::form {

struct Box {
    int n;               // the box's number (Text<n>)
    const char* caption;
};

// A drop-down over a code table that fills `target` when an entry is chosen and
// appends a typed new value to its table; its handlers run under the window's
// unguarded convention.
CodeCombo* codeCombo(WorkWindow* window, const char* name, const CodeTable& table, QLineEdit* target);
// The markup drop-down: a typed factor is stored under the major class `majorBox` holds.
CodeCombo* markupCombo(WorkWindow* window, QLineEdit* majorBox);

struct GridLook {
    int boxWidth;                 // least width of a box
    int wideBoxWidth;             // of the boxes in `wide`
    QList<int> wide;
    int gap;                      // between one caption-box pair and the next
    int comboWidth = 0;           // least width of a drop-down beside its box; 0: its own
    std::function<bool(int)> skip; // boxes left out (their place stays empty)
};

// Caption and box, three to a line, a drop-down beside the boxes that have one.
QGridLayout* grid(QWidget* parent, const QList<Box>& shown, const std::function<QLineEdit*(int)>& box,
                  const QHash<int, CodeCombo*>& beside, const GridLook& look);

}
