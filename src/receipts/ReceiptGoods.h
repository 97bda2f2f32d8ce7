#pragma once
// Goods look-ups of the receipt window: by code over the whole goods master, and
// by pinyin initials under the standing filter of the goods table.
#include "platform/db/Predicate.h"
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace receipts {

// The condition "trimmed `field` equals the trimmed code", bound twice to that code.
// Codes with blanks in front sort between ' ' and '!', so the look-up stays on the index.
QString trimmedCodeMatch(const QString& field);

// Row column ← goods field, for a row filled from the goods master.
const QList<QPair<QString, QString>>& goodsFill();

// The first goods row in stored order whose trimmed code equals the trimmed code.
std::optional<QVariantMap> goodsByCode(Database& db, const QString& code);
// The first goods row in stored order, under `standing`, whose trimmed pinyin code
// begins with the typed text (exactly its length; upper case counts as typed in either case).
std::optional<QVariantMap> firstByPinyin(Database& db, const QString& typed, const Predicate& standing);
// The pinyin filter: the first k characters of the stored pinyin code equal the typed text;
// an empty text lets every goods pass.
Predicate pinyinFilter(int k, const QString& typed);
// A goods item belongs to the receipt's category when the trimmed texts are equal;
// a receipt without a category yet takes any goods.
bool ofCategory(const QString& goodsCategory, const QString& receiptCategory);

}
