#pragma once
// Goods look-ups of every document window, free of widgets.
//
// A row's code box looks up by trimmed code over the whole goods master, past
// any standing filter (goodsByCode). A pinyin or name box narrows the shared
// goods table with typedFilter() under the rule of its window, set through
// SharedFilters/TableFilter::fromBox so the text is read afresh; leaving the box
// takes firstByPinyin() under the filter that stands. Fill a row with
// EntryRows::fill(row, goods, goodsFill()) (or the window's own map).
//
//   SharedFilters::instance().set("ypb", TableFilter::fromBox(box, [n](const QString& t) {
//       return typedFilter(TypedFilter::stockOutPinyin(), n, t); }));
//   if (auto g = goodsByCode(db, code)) EntryRows::fill(row, *g, goodsFill());
#include "data/Stock.h"
#include "platform/db/Predicate.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Database;

namespace catalogue {

using data::trimmedCodeMatch;

// Row column ← goods field.
using RowFill = QList<QPair<QString, QString>>;
// The receipt's row from the goods master: code, name, content, spec, unit, price
// (latest purchase price), sale, alias, approval, maker.
const RowFill& goodsFill();
// The stock-out windows' row: code, name, spec, unit, sale, price (average purchase
// price), factor, content, pinyin, category, approval, maker.
const RowFill& stockOutFill();
// The fields a look-up reads unless told otherwise: every field of both maps, the
// row id, the small unit, the stock and the category.
const QStringList& lookupFields();

// The first goods row in stored order whose trimmed code equals the trimmed code.
std::optional<QVariantMap> goodsByCode(Database& db, const QString& code, const QStringList& fields = lookupFields());
// The goods row whose trimmed code equals the trimmed code; else the first in stored
// order whose trimmed code begins with it (a code that begins a longer one is its own).
std::optional<QVariantMap> goodsByCodeBeginning(Database& db, const QString& code,
                                                const QStringList& fields = lookupFields());
// The first goods row in stored order, under `standing`, whose trimmed pinyin code
// begins with the typed text (exactly its length; compared upper-cased).
std::optional<QVariantMap> firstByPinyin(Database& db, const QString& typed, const Predicate& standing,
                                         const QStringList& fields = lookupFields());

// How a box's typed text narrows the goods table: the stored field cut to the n
// units fixed when the filter was set, compared with the trimmed text read afresh.
struct TypedFilter {
    enum class Cut { Characters, GbkBytes };
    enum class Compare {
        BeginsWith, // the cut begins with the text: an empty text passes every row
        Equals      // the cut equals the text: an empty text passes only empty values
    };
    QString field = QStringLiteral("yppy");
    Cut cut = Cut::Characters;
    Compare compare = Compare::BeginsWith;
    bool trimStored = false; // compare the stored value trimmed (GbkBytes always does)
    bool caseBlind = false;  // compare upper-cased (Characters only)
    bool upperTyped = false; // the text upper-cased against the value as stored (keeps the index)
    bool inStockOnly = false; // and the stock ypsl is above 0

    // The receipt's pinyin box: the stored code's first n characters, case-blind.
    static TypedFilter receiptPinyin();
    // The stock-out windows' pinyin boxes: goods in stock whose stored code, cut to
    // n characters, begins with the text typed in either case.
    static TypedFilter stockOutPinyin();
    // The pick-lists' name and pinyin boxes: the trimmed value cut to n GBK bytes
    // equals the text (half a character is not nothing).
    static TypedFilter pickList(const QString& field);
};
Predicate typedFilter(const TypedFilter& rule, int n, const QString& typed);

// A goods item belongs to the document's category when the trimmed texts are equal;
// a document without a category yet takes any goods.
bool ofCategory(const QString& goodsCategory, const QString& documentCategory);

}
