#pragma once
// The allocation window's quick entry: the goods grid grdYpb and the two pinyin
// mnemonic boxes, Text13 for rows 1-7 and Text248 for rows 8-15, on the one
// quick-entry piece of the catalogue. Typing narrows the shared goods table to the
// goods in stock under the typed initials; leaving a box fills the first free row
// of its range with the first goods item under the narrowing; a double-click on
// the grid fills the first free row of all fifteen. Every fill starts the row
// afresh in the stock unit, chooses its batch and refreshes the totals.
#include <QString>

class QLineEdit;
class QTableView;

namespace catalogue {
class QuickEntry;
}

namespace allocation {

class Ckck;

class CkckQuickEntry {
public:
    explicit CkckQuickEntry(Ckck& window);

    // The grid lists the goods (when the window loads).
    void load();
    // The goods table's narrowing lifted and the grid listing every goods item again.
    void endNarrowing();

private:
    // One mnemonic box bound to a range of the rows, under its caption and range label.
    struct MnemonicBox {
        const char* box;
        const char* caption;    // the "助记码" label
        const char* rangeLabel;
        QString rangeText;
        int from, to;
        QString toolTip;
        bool guarded;           // its handlers under the window convention of "发现操作不当…"
    };
    QLineEdit* addMnemonicBox(const MnemonicBox& spec);

    Ckck& m_window;
    QTableView* m_grid = nullptr;
    catalogue::QuickEntry* m_quick = nullptr;
};

}
