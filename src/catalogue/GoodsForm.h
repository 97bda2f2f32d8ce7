#pragma once
// The parts the goods entry forms (csypk, xyp, xyp1) share: their code-table
// drop-downs, the grid of captioned boxes, three to a line, their refusals and
// the new goods they write.
#include "catalogue/CodeTables.h"
#include "platform/text/Decimal.h"
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

class CodeCombo;
class Database;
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
// The markup drop-down: a typed factor is stored under the major class `majorBox` holds;
// a chosen factor is shown in `target` with its three places, then `chosen` runs.
CodeCombo* markupCombo(WorkWindow* window, QLineEdit* majorBox, QLineEdit* target, std::function<void()> chosen);
// The factor of a markup entry, with the three places the field keeps.
Decimal markupOf(const CodeCombo* combo, int row);

// The forms' warning ("提示") for a refused entry, the cursor then in `focus`
// unless that is null; always false, so a check can return it.
bool refuse(const QString& text, QLineEdit* focus);
// Refuses the first of the boxes that is empty or blank, with its message.
bool filled(const QList<std::pair<QLineEdit*, const char*>>& required);

// A new goods row, its batch row when there is one (code, name, pinyin and purchase
// price as the goods row has them) and its category pair: all of them or none.
void addNewGoods(Database& db, const QVariantMap& goods, const std::optional<QVariantMap>& batch);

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
