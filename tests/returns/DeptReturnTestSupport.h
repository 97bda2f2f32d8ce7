/*
 * Supplies the department-return tests with a small stock and its allocations, kept as constant
 * tables that fixture() writes to the database. Tests then name an allocation line by its position
 * in kLines, and lineRecno() turns that into the stored recno. dumpDept() takes the text snapshot
 * used to show that a refused or failed posting changed nothing.
 */
#pragma once
// The fixture of the department-return tests: goods (one with factor 0, one
// gone from the catalogue since), one allocation with the same goods on two
// lines and small-unit lines, and a second allocation.
#include "ReturnsTestSupport.h"
#include "returns/DeptReturnPosting.h"

namespace dtktest {

using rettest::cell;
using rettest::child;
using rettest::code;
using rettest::checkExhaustedCounter;
using rettest::checkNextNumber;
using rettest::column;
using rettest::NumberTables;
using rettest::columnOf;
using rettest::dec;
using rettest::dump;
using rettest::Goods;
using rettest::headersOf;
using rettest::posted;

// kLines and fixture() spell out these two numbers again as literals, so a change has to be made
// in all three places.
inline const QString kAllocation = QStringLiteral("ck0000000003");
inline const QString kOtherAllocation = QStringLiteral("ck0000000004");

// 1 阿莫西林 盒 (10 支), 2 大黄 盒 (factor 0), 3 丁香 瓶 (3 支); 4 is on the allocation only.
inline const Goods kGoods[] = {{1, "阿莫西林", "盒", "支", 10, 100, 5.5},
                                {2, "大黄", "盒", "支", 0, 2, 3},
                                {3, "丁香", "瓶", "支", 3, 5, 2.4}};

// One ckmx row. Unit and category are read as UTF-8, but allocation and batch as Latin-1, so those
// two must stay plain ASCII.
struct ALine {
    const char* allocation;
    // Ties the line to kGoods and also makes its code and the PY text; 4 has no entry there.
    int goods;
    const char* unit;
    bool stockUnit;
    double quantity, price, sale;
    const char* batch;
    const char* category;
};

// Recnos 1..6 in this order.
inline const ALine kLines[] = {
    {"ck0000000003", 1, "盒", true, 20, 5.2, 6.24, "B1", "西药"},   // L1
    {"ck0000000003", 1, "盒", true, 8, 5.8, 6.96, "B2", "西药"},    // L2: the same goods again, a batch not in yphb
    {"ck0000000003", 3, "支", false, 30, 0.8, 1, "B1", "西药"},     // L3: small unit, factor 3
    {"ck0000000003", 2, "支", false, 10, 0.3, 0.4, "B1", "中成药"}, // L4: small unit, factor 0
    {"ck0000000004", 1, "盒", true, 50, 5, 6, "B1", "西药"},        // L5: another allocation
    {"ck0000000003", 4, "个", true, 3, 1, 1.2, "B9", "西药"},       // L6: goods no longer in the catalogue
};

// Goods 4 is missing from kGoods and gets its name from the fallback, as would any other unknown
// number.
inline QString goodsName(int goods)
{
    for (const Goods& g : kGoods)
        if (g.n == goods)
            return QString::fromUtf8(g.name);
    return QStringLiteral("当归丸");
}

// Call it once on a database without ckmx rows; otherwise positions in kLines and in the table no
// longer agree.
inline void fixture(Database& db)
{
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("西药库")}});
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("中药库")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("王请领")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("李保管")}});
    db.insert(QStringLiteral("ypkh"), {{QStringLiteral("ypkh"), QStringLiteral("内科")}});
    db.insert(QStringLiteral("ypkh"), {{QStringLiteral("ypkh"), QStringLiteral("外科")}});
    rettest::insertGoods(db, kGoods, QStringLiteral("入库"));
    // The two headers differ in nothing but their number, so the number alone separates the
    // allocations.
    for (const char* dh : {"ck0000000003", "ck0000000004"})
        db.insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("ckrq"), QDate(2026, 3, 1)},
                                           {QStringLiteral("qlr"), QStringLiteral("王请领")}, {QStringLiteral("dcyk"), QStringLiteral("西药库")},
                                           {QStringLiteral("dryh"), QStringLiteral("内科")}});
    // Inserted in array order, because lineRecno() counts by ascending recno.
    for (const ALine& l : kLines)
        db.insert(QStringLiteral("ckmx"),
                  {{QStringLiteral("dh"), QString::fromLatin1(l.allocation)}, {QStringLiteral("rq"), QDate(2026, 3, 1)},
                   {QStringLiteral("yk"), QStringLiteral("西药库")}, {QStringLiteral("yh"), QStringLiteral("内科")},
                   {QStringLiteral("yplb"), QString::fromUtf8(l.category)}, {QStringLiteral("ypbh"), code(l.goods)},
                   {QStringLiteral("yppy"), QStringLiteral("PY%1").arg(l.goods)}, {QStringLiteral("ypyxq"), QDate(2028, 6, 30)},
                   {QStringLiteral("ypmc"), goodsName(l.goods)}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                   {QStringLiteral("ypdw"), QString::fromUtf8(l.unit)}, {QStringLiteral("yphl"), QStringLiteral("5%")},
                   {QStringLiteral("gjdj"), l.price}, {QStringLiteral("ypsl"), l.quantity}, {QStringLiteral("xsj"), l.sale},
                   {QStringLiteral("ypph"), QString::fromLatin1(l.batch)}, {QStringLiteral("dx"), l.stockUnit}});
}

inline qint64 lineRecno(Database& db, int line)
{
    return db.scalar(QStringLiteral("SELECT recno FROM ckmx ORDER BY recno LIMIT 1 OFFSET ?"), {line - 1}).toLongLong();
}

// Besides the tables a posting writes, the list has ckzb, tkzb and tkmx, so a stray write there
// shows up in a snapshot too.
inline const QStringList& deptReturnTables()
{
    static const QStringList t {QStringLiteral("ypb"),  QStringLiteral("yphb"),   QStringLiteral("ckmx"),
                                QStringLiteral("ckzb"), QStringLiteral("jxc"),    QStringLiteral("yhthzb"),
                                QStringLiteral("yhthmx"), QStringLiteral("tkzb"), QStringLiteral("tkmx")};
    return t;
}

inline QStringList dumpDept(Database& db)
{
    return dump(db, deptReturnTables());
}

}
