#pragma once
// The pick step of a document row's "选商品" button, beside the pick-lists'
// own rules (GoodsPick.h): the sequential-entry check, the pick-list opened by
// code name, only a confirmed choice copied into the row (through the exchange
// variables), and the focus into the row's quantity box either way (a refusal
// may keep it on the button).
//
//   const RowPick pick {QStringLiteral("xy"), kPickFill, kRowAboveEmpty};
//   on(row.button("pick"), &QPushButton::clicked, [this, &row] {
//       pick.run(this, *m_rows, row, [this](EntryRow& r, const QVariantMap& v) { return accept(r, v); }); });
//   on(row.button("pick"), &EntryButton::left, [] { RowPick::reset({"bh", "mc"}, {"jj"}); });
#include "catalogue/GoodsLookup.h"
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class EntryRow;
class EntryRows;
class QWidget;

namespace catalogue {

struct RowPick {
    QString list;           // the pick-list's code name: "xy", "xyck"
    RowFill fill;           // row column ← exchange variable
    QString rowAboveText;   // the refusal when the row above is empty; empty: no check
    QString quantityKey = QStringLiteral("quantity");
    QString codeVariable = QStringLiteral("bh");
    bool refusalKeepsFocus = false; // a refused button keeps the focus, so its leave resets nothing

    // Before a fill: false leaves the row as it is (a goods item of another category ...).
    using Accept = std::function<bool(EntryRow& row, const QVariantMap& values)>;
    // The fill itself; by default EntryRows::fillGoods with `fill`.
    using Fill = std::function<void(EntryRow& row, const QVariantMap& values)>;

    // The button's click. True when a confirmed choice was copied.
    bool run(QWidget* window, EntryRows& rows, EntryRow& row, const Accept& accept = {}, const Fill& fillRow = {}) const;

    // The exchange variables the mapping names, by their kinds (numbers as exact text).
    static QVariantMap values(const RowFill& fill);
    // The button's leave: texts emptied, numbers to 0.
    static void reset(const QStringList& texts, const QStringList& numbers);
};

}
