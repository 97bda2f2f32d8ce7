/*
 * Describes each period statistics as data and holds the database work that PeriodStatistics runs
 * on it. build() fills the list of kinds once, and the other functions take a kind and read their
 * table and column names from it. selectedLines() gives the condition that both the grid and
 * sumLines() use, so the lines shown are the lines summed. The sums are calculated exactly, in SQL
 * where the numbers fit and row by row otherwise, and are rounded only when appendRow() stores
 * them. printRequest() and clearTable() then work on the table those rows went to, which is named
 * by the kind's code.
 */
#include "statistics/StatisticsTables.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "statistics/PeriodReport.h"
#include <stdexcept>

namespace statistics {

namespace {
// The pairs are written heading first, field second, and are swapped here to the order Column
// takes. The editable flag applies to all columns of the list.
QList<PagedTableModel::Column> columns(std::initializer_list<std::pair<const char*, const char*>> headingAndField,
                                       bool editable = false)
{
    QList<PagedTableModel::Column> out;
    for (const auto& [heading, field] : headingAndField)
        out << PagedTableModel::Column {QString::fromUtf8(field), QString::fromUtf8(heading), editable};
    return out;
}

// Several of these texts are names in the database: code is the statistics table, lines the table
// summed, quantity and category are columns of lines, and purchaseSum and saleSum are columns of
// the statistics table. A misspelling there shows up only when a statement runs. editableGrid,
// ownFolder and variantErrors are not set here; build() sets them on the kinds that differ.
PeriodKind kind(const char* code, const char* caption, const char* lines, const char* quantity, const char* category,
                bool department, const char* categoryLabel, const char* what, const char* purchaseSum,
                const char* saleSum, const char* sheetTitle, QList<PagedTableModel::Column> grid)
{
    PeriodKind k;
    k.code = QString::fromUtf8(code);
    k.caption = QString::fromUtf8(caption);
    k.lines = QString::fromUtf8(lines);
    k.quantity = QString::fromUtf8(quantity);
    k.category = QString::fromUtf8(category);
    k.department = department;
    k.categoryLabel = QString::fromUtf8(categoryLabel);
    // "本段时间进价总额：" for receipts, "本段时间报损进额：" and the like for the others.
    const QString w = QString::fromUtf8(what);
    const QString tail = w.isEmpty() ? QStringLiteral("价总额：") : QStringLiteral("额：");
    k.purchaseLabel = QStringLiteral("本段时间") + w + QStringLiteral("进") + tail;
    k.saleLabel = QStringLiteral("本段时间") + w + QStringLiteral("销") + tail;
    k.purchaseSum = QString::fromUtf8(purchaseSum);
    k.saleSum = QString::fromUtf8(saleSum);
    k.sheetTitle = QString::fromUtf8(sheetTitle);
    k.columns = std::move(grid);
    return k;
}

QList<PeriodKind> build()
{
    QList<PeriodKind> out;
    out << kind("cgtj", "按库和类别入库统计", "yprk", "ypsl", "yplb", false, "选择大类", "", "进价总额", "销价总额",
                "采购统计",
                columns({{"入库单号", "dh"}, {"入库日期", "rq"}, {"库别", "yk"}, {"大类", "yplb"}, {"商品名称", "ypmc"},
                         {"规格", "ypgg"}, {"单位", "ypdw"}, {"含量", "yphl"}, {"数量", "ypsl"}, {"生产批号", "ypph"},
                         {"购进单价", "gjdj"}, {"销售价", "xsj"}}));
    // Held in a variable so that its flags can be set before it is copied into the list. Editing
    // is switched on twice, per column by the last argument and for the whole grid by
    // editableGrid. The quantity column here is tksl, not ypsl.
    PeriodKind returns = kind("cgthtj", "采购退货统计", "tkmx", "tksl", "yplb", false, "选择大类", "退货", "退货进额",
                              "退货销额", "采购退货统计",
                              columns({{"退库单号", "dh"}, {"退库日期", "rq"}, {"库别", "yk"}, {"大类", "yplb"},
                                       {"商品编号", "ypbh"}, {"商品名称", "ypmc"}, {"规格", "ypgg"}, {"含量", "yphl"},
                                       {"单位", "ypdw"}, {"数量", "tksl"}, {"退库进额", "gjdj"}, {"退库销额", "xsj"}},
                                      true));
    returns.editableGrid = true;
    returns.ownFolder = true;
    out << returns;
    out << kind("tbtj", "调拨统计", "ckmx", "ypsl", "yplb", true, "选择大类", "出库", "出库进额", "出库销额", "调拔统计表",
                columns({{"调拨单号", "dh"}, {"调拨日期", "rq"}, {"库别", "yk"}, {"取货单位", "yh"}, {"种类", "yplb"},
                         {"商品名称", "ypmc"}, {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"}, {"数量", "ypsl"},
                         {"进价", "gjdj"}, {"销价", "xsj"}, {"生产批号", "ypph"}, {"dx", "dx"}}));
    PeriodKind departmentReturns =
        kind("yhthtj", "退货统计", "yhthmx", "ypsl", "yplb", true, "选择种类", "退货", "退货进额", "退货销额",
             "科室退货统计表",
             columns({{"退货单号", "dh"}, {"退库日期", "rq"}, {"库别", "yk"}, {"调出部门", "yh"}, {"种类", "yplb"},
                      {"商品名称", "ypmc"}, {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"}, {"数量", "ypsl"},
                      {"进价", "gjdj"}, {"销价", "xsj"}}));
    departmentReturns.variantErrors = true;
    out << departmentReturns;
    // In this line table and the next the category column is zl instead of yplb, so the condition
    // must go through kind.category.
    out << kind("bstj", "报损统计", "bsmx", "ypsl", "zl", false, "选择种类", "报损", "报损进额", "报损销额", "报损统计",
                columns({{"报损单号", "dh"}, {"报损日期", "rq"}, {"库别", "yk"}, {"种类", "zl"}, {"材料名称", "ypmc"},
                         {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"}, {"数量", "ypsl"}, {"购进单价", "gjdj"},
                         {"销售价", "xsj"}}));
    out << kind("bytj", "报溢统计", "bymx", "ypsl", "zl", false, "选择种类", "报溢", "报溢进额", "报溢销额", "报溢统计",
                columns({{"报溢单号", "dh"}, {"报溢日期", "rq"}, {"报溢库", "yk"}, {"种类", "zl"}, {"材料名称", "ypmc"},
                         {"规格", "ypgg"}, {"含量", "yphl"}, {"单位", "ypdw"}, {"数量", "ypsl"}, {"购进单价", "gjdj"},
                         {"销售价", "xsj"}}));
    return out;
}

// Stored quantities and prices carry at most four places: as whole units of
// 10^-4 their products are exact whole units of 10^-8, Decimal's own.
constexpr int kStoredPlaces = 4;

// The exact sums by whole numbers in SQL. Each product is split at 10^8 units, so
// neither part of the total can leave SQLite's 64-bit integers; a product that
// does not fit one (SQLite goes on in binary floating point then) gives nothing.
bool sumInSql(Database& db, const PeriodKind& k, const Predicate& where, Sums& sums)
{
    // Rounding comes before the cast because CAST drops the fraction: a product such as 12344.999…
    // in binary has to become 12345, not 12344.
    const QString units = QStringLiteral("CAST(round(%1 * 10000) AS INTEGER)");
    const QString q = units.arg(schema::quoted(k.quantity));
    // The space after each modulo sign is needed: without it arg() would take the sign and the
    // digits after it for a place marker. All texts go in through one arg() call, so a percent
    // sign within the condition is not replaced in turn.
    const QString sql =
        QStringLiteral("SELECT count(*), sum(p / 100000000), sum(p % 100000000), sum(s / 100000000), sum(s % 100000000) "
                       "FROM (SELECT %1 * %2 AS p, %1 * %3 AS s FROM %4%5)")
            .arg(q, units.arg(QStringLiteral("\"gjdj\"")), units.arg(QStringLiteral("\"xsj\"")), schema::quoted(k.lines),
                 where.where());
    const ResultRows r = db.select(sql, where.binds());
    // Columns 1 to 4 are the sums. NULL is accepted, since sum() gives it when no line matches,
    // and counts as 0 below. A floating-point type means that a product left 64 bits, which takes
    // a line amount above about 92 billion. sums is still untouched when false is returned.
    for (int c = 1; c < 5; ++c) {
        const QVariant v = r.at(0, c);
        if (!v.isNull() && v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
            return false;
    }
    static_assert(Decimal::kPlaces == 2 * kStoredPlaces);
    const auto total = [&](int high, int low) {
        // Puts the halves together again, with the same 100000000 as in the SQL. Quantity 2.5 at
        // price 1.2345 gives 25000 * 12345 = 308625000 units, split into 3 and 8625000 and
        // rejoined as 3.08625. Negative products work too, as SQLite's quotient and remainder
        // carry the same sign. The high part times 10^8 may exceed 64 bits, hence __int128.
        return Decimal::fromRaw(__int128(r.at(0, high).toLongLong()) * 100000000 + r.at(0, low).toLongLong());
    };
    sums.lines = r.at(0, 0).toLongLong();
    sums.purchase = total(1, 2);
    sums.sale = total(3, 4);
    return true;
}

// The slower way for amounts that do not fit SQLite's integers: every matching line is fetched and
// multiplied in Decimal. It must use the same condition and columns as sumInSql(), or the result
// would depend on the size of the amounts.
Sums sumRowByRow(Database& db, const PeriodKind& k, const Predicate& where)
{
    Sums sums;
    db.each(QStringLiteral("SELECT %1, \"gjdj\", \"xsj\" FROM %2%3")
                .arg(schema::quoted(k.quantity), schema::quoted(k.lines), where.where()),
            where.binds(), [&](const Row& r) {
                ++sums.lines;
                const Decimal quantity = Decimal::fromVariant(r.value(0));
                sums.purchase += quantity * Decimal::fromVariant(r.value(1));
                sums.sale += quantity * Decimal::fromVariant(r.value(2));
            });
    return sums;
}

// Rounds to the decimals that the statistics table defines for the field, or to four places if the
// table has no such field.
QVariant stored(const PeriodKind& k, const QString& field, const Decimal& value)
{
    const FieldDef* f = schema::get(k.code).field(field);
    return value.rounded(f ? f->decimals : kStoredPlaces).toVariant();
}
}

// Built on the first call and kept until the program ends. Windows hold references to the entries,
// so the list must not be changed or rebuilt.
const QList<PeriodKind>& periodKinds()
{
    static const QList<PeriodKind> kinds = build();
    return kinds;
}

// The code must match exactly, including case; an unknown one throws std::out_of_range, not
// DbError.
const PeriodKind& periodKind(const QString& code)
{
    for (const PeriodKind& k : periodKinds())
        if (k.code == code)
            return k;
    throw std::out_of_range("no period statistics of that code");
}

Predicate selectedLines(const PeriodKind& kind, const Selection& s)
{
    // Both end days are included. An invalid start is bound as empty text, which sorts before
    // every other text and so leaves the beginning open; a NULL there would match no line at all.
    Predicate where = Predicate::raw(QStringLiteral("\"rq\" >= ? AND \"rq\" <= ?"),
                                     {boundDate(s.from), boundDate(s.to)})
        && Predicate::prefix(QStringLiteral("yk"), s.storehouse) && Predicate::prefix(kind.category, s.category);
    if (kind.department)
        where = where && Predicate::prefix(QStringLiteral("yh"), s.department);
    return where;
}

Sums sumLines(Database& db, const PeriodKind& kind, const Selection& selection)
{
    const Predicate where = selectedLines(kind, selection);
    Sums sums;
    if (sumInSql(db, kind, where, sums))
        return sums;
    return sumRowByRow(db, kind, where);
}

QString reportingUnit(Database& db)
{
    return db.scalar(QStringLiteral("SELECT \"单位名称\" FROM \"zcb\" ORDER BY \"recno\" LIMIT 1")).toString();
}

qint64 appendRow(Database& db, const PeriodKind& kind, const Selection& s, const Sums& sums, const QString& unit,
                 const QString& operatorName)
{
    // The difference is taken from the unrounded sums and rounded once, so it can differ in the
    // last place from the two columns beside it. With two decimals, sale 1.006 and purchase 0.004
    // are stored as 1.01 and 0.00, but their difference 1.002 as 1.00.
    QVariantMap row {
        {QStringLiteral("报送单位"), unit},
        {QStringLiteral("开始日期"), s.from},
        {QStringLiteral("结束日期"), s.to},
        {QStringLiteral("药品库别"), text::trim(s.storehouse)},
        {QStringLiteral("药品种类"), text::trim(s.category)},
        {kind.purchaseSum, stored(kind, kind.purchaseSum, sums.purchase)},
        {kind.saleSum, stored(kind, kind.saleSum, sums.sale)},
        {QStringLiteral("进销差额"), stored(kind, QStringLiteral("进销差额"), sums.sale - sums.purchase)},
        {QStringLiteral("制表人"), operatorName},
    };
    // For a kind without a department the key is left out altogether rather than stored empty.
    if (kind.department)
        row.insert(QStringLiteral("药房类别"), text::trim(s.department));
    return db.insert(kind.code, row);
}

// For the labels only; the stored row gets its figures through stored().
QString sumText(const Decimal& sum)
{
    return text::xbaseStr(sum, 7, 1);
}

// Selects rows by equality with both dates, not by overlap: a row stored for 1 to 31 January is
// not found with 1 to 30 January. boundDate() gives the dates the same text form as in
// selectedLines(), while the report globals receive them as dates.
ReportRequest printRequest(const PeriodKind& kind, const QDate& from, const QDate& to)
{
    ReportRequest r;
    r.layout = kind.code;
    r.table = kind.code;
    r.where = Predicate::equals(QStringLiteral("开始日期"), boundDate(from))
        && Predicate::equals(QStringLiteral("结束日期"), boundDate(to));
    r.globals = {{QStringLiteral("sj1"), from}, {QStringLiteral("sj2"), to}};
    return r;
}

int clearTable(Database& db, const PeriodKind& kind)
{
    return db.exec(QStringLiteral("DELETE FROM %1").arg(schema::quoted(kind.code)));
}

QStringList exportNameParts(const PeriodKind& kind, const QString& category, const QString& storehouse,
                            const QString& department)
{
    QStringList parts {category, storehouse};
    if (kind.department)
        parts << department;
    return parts << kind.sheetTitle;
}

}
