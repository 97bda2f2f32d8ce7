#pragma once
// The code tables whose values the goods windows and documents offer, and the
// rules every writer of them shares.
#include <QString>
#include <QVariantMap>

class Database;

namespace catalogue {

struct CodeTable {
    const char* table;
    const char* field;
};
inline constexpr CodeTable kStores {"yplb", "yplb"};
inline constexpr CodeTable kMajors {"ypzl", "ypzl"};
inline constexpr CodeTable kMinors {"xl", "ypxf"};
inline constexpr CodeTable kUnits {"ypdw", "ypdw"};
inline constexpr CodeTable kPlaces {"kcwz", "kcwz"};
inline constexpr CodeTable kMakers {"cs", "cs"};
inline constexpr CodeTable kDepartments {"ypkh", "ypkh"};
inline constexpr CodeTable kStaff {"ygb", "ygxm"};

// A markup factor is held as text; it must read as a number where it is entered.
bool isNumberText(const QString& s);
QString markupRefusal(const QString& typed); // empty when accepted
inline const char* kMarkupNotNumber = "加成率必须是数字！";

// The row a quick add appends: the typed text in the table's field.
QVariantMap codeRow(const CodeTable& t, const QString& typed);
// A markup row: the factor with the category it belongs to.
QVariantMap markupRow(const QString& category, const QString& factor);

// Records the (major, minor) category pair of a new goods item, trimmed, unless
// present (compared exactly after trimming).
void ensureCategoryPair(Database& db, const QString& major, const QString& minor);

}
