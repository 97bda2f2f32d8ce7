#pragma once
// Goods and supplier codes: the proposals the entry windows make, and the
// look-ups by code, always over the whole table.
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace catalogue {

inline constexpr int kGoodsCodeWidth = 13;
inline constexpr int kSupplierCodeWidth = 6;

// One more than the highest code that goods rows or batch rows carry, so a
// proposal never meets a batch row left by a changed or deleted goods item.
// "0000000000001" when both tables are empty; nothing when the highest code is
// already 9999999999999.
std::optional<QString> nextGoodsCode(Database& db);
inline const char* kGoodsCodesUsedUp = "商品编号已用到9999999999999，无法再自动编号，请自行输入一个未用的编号！";

// One more than the code of the last supplier row in stored order, "000001" for
// none; nothing when that code is already 999999.
std::optional<QString> nextSupplierCode(Database& db);
inline const char* kSupplierCodesUsedUp = "供商编号已用到999999，无法再自动编号，请自行输入一个未用的编号！";

// The number that the leading digits of a code form (0 when it has none); the
// field's width of rightmost characters counts.
qint64 leadingNumber(const QString& code, int width);

// A goods row whose trimmed code equals the trimmed code exactly.
bool goodsCodeExists(Database& db, const QString& code);
// A goods row whose trimmed code begins with the trimmed code.
bool goodsCodeBegunBy(Database& db, const QString& code);
// The last goods row in stored order (empty when there is none).
QVariantMap lastGoods(Database& db);

// A supplier row (other than `except`) whose trimmed code equals the trimmed code.
bool supplierCodeExists(Database& db, const QString& code, qint64 except = -1);

// Pinyin initials of a name, as the goods and supplier entry windows fill them.
QString pinyinInitials(const QString& name);

}
