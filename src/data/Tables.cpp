/*
 * Builds the table definitions as plain data and hands them to the schema catalogue. Short helpers
 * turn a name and a width into a field of one type, and table() or freeTable() joins the fields
 * with their indexes and the free-table flag. build() appends the definitions in sequence,
 * tables() keeps that one result for the whole run, and registerSchema() passes it on once. Field
 * order matters as well as field names: BulkAppender takes a list of values by position, so moving
 * a field changes which column such a value lands in.
 */
#include "data/Tables.h"

namespace data {

namespace {
// Text widths in GBK bytes. Fields that copy a goods field are as wide as it.
constexpr int kGoodsCode = 13;
// GBK takes two bytes for a Chinese character, so 20 bytes hold ten characters, or twenty plain
// ASCII ones.
constexpr int kGoodsName = 20;
constexpr int kPinyin = 10;
constexpr int kAlias = 20;
constexpr int kSpec = 10;
constexpr int kContent = 10;
constexpr int kUnit = 10;
constexpr int kStore = 10;     // storehouse (yplb values)
// Shared by ypb and the document lines that copy a category from it; widen it here and the copies
// stay as wide as their source.
constexpr int kCategory = 10;  // major and minor categories
constexpr int kMaker = 26;
constexpr int kPlace = 12;
constexpr int kApproval = 30;
constexpr int kBatch = 20;
constexpr int kRemark = 20;
constexpr int kPerson = 20;    // staff and operator names
constexpr int kDepartment = 20;
// Header and line tables both take dh at this width, so a number that fits the header also fits
// its lines.
constexpr int kDocNo = 12;
constexpr int kSupplier = 20;
constexpr int kNote = 40;      // explanation of a loss or overage
constexpr int kStatText = 30;  // text columns of the statistics tables

// The width counts bytes, not characters. The default value is left unset.
FieldDef C(const QString& name, int width)
{
    return {name, FieldType::C, width, 0, {}};
}
// The width covers the whole text: sign, integer digits, point and decimals. N(8,2) therefore has
// 8 - 3 = 5 integer digits and reaches 99999.99.
FieldDef N(const QString& name, int width, int decimals)
{
    return {name, FieldType::N, width, decimals, {}};
}
// Width and decimals are passed as 0, because a date leaves nothing to choose there.
FieldDef D(const QString& name)
{
    return {name, FieldType::D, 0, 0, {}};
}
// The one helper that takes a default value, so a table can say what a flag starts as.
FieldDef L(const QString& name, bool defaultValue)
{
    return {name, FieldType::L, 1, 0, defaultValue};
}
// 14 places less the point and four decimals leave nine integer digits, so the largest quantity is
// 999999999.9999. A negative one gives a place to the sign and has eight.
FieldDef Qty(const QString& name) { return N(name, 14, 4); }
FieldDef Price(const QString& name) { return N(name, 14, 4); }
// Two places wider than Qty() and Price(), because products and sums of those go here: eleven
// integer digits when positive, ten when negative.
FieldDef Amount(const QString& name) { return N(name, 16, 4); }
FieldDef Pages(const QString& name) { return N(name, 3, 0); }

// The index takes the name of its single field. Many tables have an index called dh, so that name
// identifies an index only together with its table.
IndexDef Ix(const QString& field)
{
    return {field, {field}};
}

// The lists come in by value and are moved on, so a caller may pass a temporary or keep its own
// copy. The final false marks a database table.
TableDef table(const QString& name, QList<FieldDef> fields, QList<IndexDef> indexes = {})
{
    return {name, std::move(fields), std::move(indexes), false};
}

// Free tables get no indexes, and the final true is what sets them apart from database tables in
// the shared list.
TableDef freeTable(const QString& name, QList<FieldDef> fields)
{
    return {name, std::move(fields), {}, true};
}

// Runs once, from tables(). A new table is added by appending it here; nothing else in this code
// lists the tables.
QList<TableDef> build()
{
    QList<TableDef> t;

    // The goods master. The stock ypsl, the average price gjdj and the stock value kcje sit in one
    // row, so a posting that changes the stock has to bring kcje along. jcl is N(6,3) and reaches
    // 99.999. The index on ypbh serves look-ups by code, the one on yplb those by category.
    t << table(QStringLiteral("ypb"),
               {C(QStringLiteral("ypbh"), kGoodsCode), C(QStringLiteral("ypk"), kStore),
                C(QStringLiteral("yplb"), kCategory), C(QStringLiteral("ypxf"), kCategory),
                C(QStringLiteral("ypmc"), kGoodsName), C(QStringLiteral("yppy"), kPinyin),
                C(QStringLiteral("ypbm"), kAlias), C(QStringLiteral("ypgg"), kSpec),
                C(QStringLiteral("yphl"), kContent), C(QStringLiteral("ypdw"), kUnit),
                C(QStringLiteral("xdw"), kUnit), N(QStringLiteral("dxbs"), 8, 2),
                Qty(QStringLiteral("ypsl")), Qty(QStringLiteral("aqcl")), Price(QStringLiteral("gjdj")),
                Price(QStringLiteral("zjjj")), N(QStringLiteral("jcl"), 6, 3), Price(QStringLiteral("xsj")),
                Amount(QStringLiteral("kcje")), C(QStringLiteral("cs"), kMaker),
                C(QStringLiteral("kcwz"), kPlace), C(QStringLiteral("pzwh"), kApproval),
                Qty(QStringLiteral("qcsl")), Amount(QStringLiteral("qcje")), D(QStringLiteral("jzsj"))},
               {Ix(QStringLiteral("yplb")), Ix(QStringLiteral("ypbh"))});

    // One goods code can have several batch rows, so a batch is found by ypbh together with ypph.
    // Only ypbh is indexed; the batch number is compared within the rows of that code.
    t << table(QStringLiteral("yphb"),
               {C(QStringLiteral("ypbh"), kGoodsCode), C(QStringLiteral("ypmc"), kGoodsName),
                C(QStringLiteral("yppy"), kPinyin), Price(QStringLiteral("gjdj")), Qty(QStringLiteral("ypsl")),
                C(QStringLiteral("ypph"), kBatch), D(QStringLiteral("ypyxq")), C(QStringLiteral("bz"), kRemark)},
               {Ix(QStringLiteral("ypbh"))});

    // yplb is sized by kStore here but by kCategory in ypb. Both are 10, and a change to one of
    // them has to consider the other.
    t << table(QStringLiteral("yplb"), {C(QStringLiteral("yplb"), kStore)});
    t << table(QStringLiteral("ypzl"), {C(QStringLiteral("ypzl"), kCategory)});
    t << table(QStringLiteral("xl"), {C(QStringLiteral("ypxf"), kCategory)});
    t << table(QStringLiteral("ypdw"), {C(QStringLiteral("ypdw"), kUnit)});
    // jcl is text in this table but N(6,3) in ypb, so a value taken from here has to be converted
    // before it is stored or compared there.
    t << table(QStringLiteral("jcl"), {C(QStringLiteral("ypzl"), kCategory), C(QStringLiteral("jcl"), 10)});
    t << table(QStringLiteral("kcwz"), {C(QStringLiteral("kcwz"), kPlace)});
    t << table(QStringLiteral("cs"), {C(QStringLiteral("cs"), kMaker)});
    t << table(QStringLiteral("ypkh"), {C(QStringLiteral("ypkh"), kDepartment)});
    t << table(QStringLiteral("ygb"), {C(QStringLiteral("ygxm"), kPerson)});
    t << table(QStringLiteral("药品分类"), {C(QStringLiteral("yplb"), kCategory), C(QStringLiteral("ypxf"), kCategory)});

    // The name 供应商 is as wide as the gys fields of jhzb and tkzb and the 供应商 field of 供商往来, which
    // hold a name and not 供商编号.
    t << table(QStringLiteral("gys"),
               {C(QStringLiteral("供商编号"), 6), C(QStringLiteral("供应商"), kSupplier),
                C(QStringLiteral("联系人"), 10), C(QStringLiteral("电话"), 13), C(QStringLiteral("手机"), 11),
                C(QStringLiteral("开户行"), 18), C(QStringLiteral("帐号"), 28), Amount(QStringLiteral("应付余额"))});

    // New operator rows are written by position, so this order is fixed.
    t << table(QStringLiteral("mmtbl"),
               {C(QStringLiteral("uid"), kPerson), C(QStringLiteral("pwd"), 16), N(QStringLiteral("dom"), 15, 0)});

    t << table(QStringLiteral("zcb"),
               {C(QStringLiteral("单位名称"), 30), C(QStringLiteral("单位地址"), 30), C(QStringLiteral("地区"), 10),
                C(QStringLiteral("电话"), 13), C(QStringLiteral("传真"), 13), C(QStringLiteral("联系人"), 8)});

    // Header of a receipt; its lines are the yprk rows with the same dh. The supplier stands only
    // here, so finding the supplier of a line goes through dh.
    t << table(QStringLiteral("jhzb"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rkrq")), C(QStringLiteral("rkck"), kStore),
                C(QStringLiteral("cgy"), kPerson), C(QStringLiteral("bgy"), kPerson), C(QStringLiteral("lry"), kPerson),
                Amount(QStringLiteral("jhje")), Amount(QStringLiteral("jhxe")), Pages(QStringLiteral("ys")),
                C(QStringLiteral("gys"), kSupplier)},
               {Ix(QStringLiteral("dh"))});

    // A line keeps its own copy of the name, spec, unit and both prices. A later change in ypb
    // does not reach it by itself.
    t << table(QStringLiteral("yprk"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rq")), C(QStringLiteral("yk"), kStore),
                C(QStringLiteral("ypbh"), kGoodsCode), C(QStringLiteral("ypmc"), kGoodsName),
                C(QStringLiteral("yphl"), kContent), C(QStringLiteral("yplb"), kCategory),
                C(QStringLiteral("ypgg"), kSpec), C(QStringLiteral("ypdw"), kUnit), Qty(QStringLiteral("ypsl")),
                Price(QStringLiteral("gjdj")), Price(QStringLiteral("xsj")), C(QStringLiteral("ypph"), kBatch),
                C(QStringLiteral("ypbm"), kAlias), C(QStringLiteral("cs"), kMaker), D(QStringLiteral("scrq")),
                D(QStringLiteral("yxq")), C(QStringLiteral("pzwh"), kApproval)},
               {Ix(QStringLiteral("dh"))});

    // The storehouse dcyk and the department dryh differ in width, 10 against 20 bytes, so their
    // values are not interchangeable.
    t << table(QStringLiteral("ckzb"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("ckrq")), C(QStringLiteral("dcyk"), kStore),
                C(QStringLiteral("dryh"), kDepartment), C(QStringLiteral("bgy"), kPerson),
                C(QStringLiteral("qlr"), kPerson), C(QStringLiteral("lry"), kPerson), Amount(QStringLiteral("gjje")),
                Amount(QStringLiteral("xjje")), Pages(QStringLiteral("ys"))},
               {Ix(QStringLiteral("dh"))});

    // dx is the only L field in these definitions, and its default is true. The line also carries
    // the batch number ypph and the date ypyxq.
    t << table(QStringLiteral("ckmx"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rq")), C(QStringLiteral("yk"), kStore),
                C(QStringLiteral("yh"), kDepartment), C(QStringLiteral("yplb"), kCategory),
                C(QStringLiteral("ypbh"), kGoodsCode), C(QStringLiteral("yppy"), kPinyin),
                D(QStringLiteral("ypyxq")), C(QStringLiteral("ypmc"), kGoodsName), C(QStringLiteral("ypgg"), kSpec),
                C(QStringLiteral("ypdw"), kUnit), C(QStringLiteral("yphl"), kContent), Price(QStringLiteral("gjdj")),
                Qty(QStringLiteral("ypsl")), Price(QStringLiteral("xsj")), C(QStringLiteral("ypph"), kBatch),
                L(QStringLiteral("dx"), true), C(QStringLiteral("cs"), kMaker), C(QStringLiteral("pzwh"), kApproval)},
               {Ix(QStringLiteral("dh"))});

    t << table(QStringLiteral("yhthzb"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("tkrq")), C(QStringLiteral("yqlr"), kPerson),
                C(QStringLiteral("shyk"), kStore), C(QStringLiteral("yh"), kDepartment),
                C(QStringLiteral("bgy"), kPerson), C(QStringLiteral("lry"), kPerson), Amount(QStringLiteral("thje")),
                Amount(QStringLiteral("thxe"))},
               {Ix(QStringLiteral("dh"))});

    // These lines have no batch field, unlike ckmx, so a row alone does not tell which batch the
    // goods belong to.
    t << table(QStringLiteral("yhthmx"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rq")), C(QStringLiteral("yk"), kStore),
                C(QStringLiteral("yh"), kDepartment), C(QStringLiteral("yplb"), kCategory),
                C(QStringLiteral("ypbh"), kGoodsCode), C(QStringLiteral("ypmc"), kGoodsName),
                C(QStringLiteral("ypgg"), kSpec), C(QStringLiteral("yphl"), kContent), C(QStringLiteral("ypdw"), kUnit),
                Qty(QStringLiteral("ypsl")), Price(QStringLiteral("xsj")), Price(QStringLiteral("gjdj"))},
               {Ix(QStringLiteral("dh"))});

    t << table(QStringLiteral("tkzb"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("tkrq")), C(QStringLiteral("dcyk"), kStore),
                C(QStringLiteral("cgy"), kPerson), C(QStringLiteral("bgy"), kPerson), C(QStringLiteral("lry"), kPerson),
                Amount(QStringLiteral("tkje")), Amount(QStringLiteral("tkxe")), C(QStringLiteral("gys"), kSupplier)},
               {Ix(QStringLiteral("dh"))});

    // The quantity is called tksl here, while the other document line tables call it ypsl. A query
    // shared between them has to swap the name.
    t << table(QStringLiteral("tkmx"),
               {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rq")), C(QStringLiteral("yk"), kStore),
                C(QStringLiteral("yplb"), kCategory), C(QStringLiteral("ypbh"), kGoodsCode),
                C(QStringLiteral("ypmc"), kGoodsName), C(QStringLiteral("yphl"), kContent),
                C(QStringLiteral("ypgg"), kSpec), C(QStringLiteral("ypdw"), kUnit), Qty(QStringLiteral("tksl")),
                Price(QStringLiteral("gjdj")), Price(QStringLiteral("xsj"))},
               {Ix(QStringLiteral("dh"))});

    // Loss and overage: the same shape under their own names.
    const auto adjustment = [&](const QString& prefix) {
        // The prefix goes into the table name and most header fields: bs gives bszb with bsrq,
        // bssm, bsje, bsxe and bsyk. dh, bgy and lry stay without it.
        t << table(prefix + QStringLiteral("zb"),
                   {D(prefix + QStringLiteral("rq")), C(QStringLiteral("dh"), kDocNo),
                    C(prefix + QStringLiteral("sm"), kNote), Amount(prefix + QStringLiteral("je")),
                    Amount(prefix + QStringLiteral("xe")), C(QStringLiteral("bgy"), kPerson),
                    C(QStringLiteral("lry"), kPerson), C(prefix + QStringLiteral("yk"), kStore)},
                   {Ix(QStringLiteral("dh"))});
        // Only the table name takes the prefix here, so one field list serves bsmx and bymx alike.
        // The category is called zl, not yplb as in the other line tables.
        t << table(prefix + QStringLiteral("mx"),
                   {C(QStringLiteral("dh"), kDocNo), D(QStringLiteral("rq")), C(QStringLiteral("yk"), kStore),
                    C(QStringLiteral("zl"), kCategory), C(QStringLiteral("ypbh"), kGoodsCode),
                    C(QStringLiteral("ypmc"), kGoodsName), C(QStringLiteral("ypgg"), kSpec),
                    C(QStringLiteral("yphl"), kContent), C(QStringLiteral("ypdw"), kUnit), Qty(QStringLiteral("ypsl")),
                    Price(QStringLiteral("gjdj")), Price(QStringLiteral("xsj"))},
                   {Ix(QStringLiteral("dh"))});
    };
    adjustment(QStringLiteral("bs"));
    adjustment(QStringLiteral("by"));

    // The movement ledger has a quantity and an amount column for each of four kinds, and a row
    // fills the pair of its own kind. It holds no document number, so a row cannot be traced back
    // through dh. The two indexes serve selection by day and by goods code.
    t << table(QStringLiteral("jxc"),
               {D(QStringLiteral("录单时间")), C(QStringLiteral("ypbh"), kGoodsCode), Qty(QStringLiteral("进货数量")),
                Amount(QStringLiteral("进货金额")), Qty(QStringLiteral("进退数量")), Amount(QStringLiteral("进退金额")),
                Qty(QStringLiteral("调拨数量")), Amount(QStringLiteral("调拨金额")), Qty(QStringLiteral("退货数量")),
                Amount(QStringLiteral("退货金额"))},
               {Ix(QStringLiteral("录单时间")), Ix(QStringLiteral("ypbh"))});

    // No index is declared, so a look-up by supplier or document number reads through the table.
    t << table(QStringLiteral("供商往来"),
               {D(QStringLiteral("进货日期")), C(QStringLiteral("进货单号"), kDocNo),
                C(QStringLiteral("供应商"), kSupplier), Amount(QStringLiteral("进货金额")),
                Amount(QStringLiteral("付款金额")), Amount(QStringLiteral("未付金额")),
                Amount(QStringLiteral("应付余额"))});

    // Statistics rows, in table order; tbtj and yhthtj carry the department on either side of the storehouse.
    const auto statistics = [&](const QString& name, const QString& purchaseSum, const QString& saleSum,
                                int departmentAt) {
        // The positions matter below: 药品库别 stands at 3 and 药品种类 at 4, counted from 0.
        QList<FieldDef> f {C(QStringLiteral("报送单位"), kStatText), D(QStringLiteral("开始日期")),
                           D(QStringLiteral("结束日期")), C(QStringLiteral("药品库别"), kStatText),
                           C(QStringLiteral("药品种类"), kStatText), Amount(purchaseSum), Amount(saleSum),
                           Amount(QStringLiteral("进销差额")), C(QStringLiteral("制表人"), kStatText)};
        // Position 0 means no department column, so the column cannot be asked for in first place.
        // Inserting shifts the later fields by one and makes ten fields out of nine.
        if (departmentAt > 0)
            f.insert(departmentAt, C(QStringLiteral("药房类别"), kStatText));
        t << table(name, f);
    };
    statistics(QStringLiteral("cgtj"), QStringLiteral("进价总额"), QStringLiteral("销价总额"), 0);
    statistics(QStringLiteral("cgthtj"), QStringLiteral("退货进额"), QStringLiteral("退货销额"), 0);
    // Position 4 puts 药房类别 after 药品库别 and before 药品种类.
    statistics(QStringLiteral("tbtj"), QStringLiteral("出库进额"), QStringLiteral("出库销额"), 4);
    // Position 3 puts 药房类别 before 药品库别, so rows of tbtj and yhthtj must not be copied into each
    // other by position.
    statistics(QStringLiteral("yhthtj"), QStringLiteral("退货进额"), QStringLiteral("退货销额"), 3);
    statistics(QStringLiteral("bstj"), QStringLiteral("报损进额"), QStringLiteral("报损销额"), 0);
    statistics(QStringLiteral("bytj"), QStringLiteral("报溢进额"), QStringLiteral("报溢销额"), 0);

    // A count at one date, so it has a single 统计日期 where the other statistics tables have a start
    // and an end. 药品种数 is a whole number of up to ten digits.
    t << table(QStringLiteral("kctj"),
               {C(QStringLiteral("报送单位"), kStatText), D(QStringLiteral("统计日期")),
                C(QStringLiteral("药品库别"), kStatText), C(QStringLiteral("药品种类"), kStatText),
                N(QStringLiteral("药品种数"), 10, 0), Amount(QStringLiteral("进额")), Amount(QStringLiteral("销额")),
                Amount(QStringLiteral("进销差额")), C(QStringLiteral("制表人"), kStatText)});

    t << table(QStringLiteral("时间"), {C(QStringLiteral("时间"), 10)});
    t << table(QStringLiteral("bdb"), {D(QStringLiteral("结束日期"))});
    t << table(QStringLiteral("jjbdb"), {D(QStringLiteral("入库日期"))});

    // These widths belong to this table alone: 单位名称 takes 32 bytes here and 30 in zcb, so a
    // full-length name does not fit there.
    t << freeTable(QStringLiteral("经营单位"),
                   {C(QStringLiteral("单位名称"), 32), C(QStringLiteral("公司网址"), 30), C(QStringLiteral("联系人"), 10),
                    C(QStringLiteral("电话"), 13), C(QStringLiteral("手机"), 13), C(QStringLiteral("邮件"), 20),
                    C(QStringLiteral("银行名称"), 20), C(QStringLiteral("户名"), 10), C(QStringLiteral("帐号"), 30)});

    // The period report tables; their movement columns are sums over a period.
    const QList<FieldDef> sums {
        Amount(QStringLiteral("进货总量")), Amount(QStringLiteral("进货总额")), Amount(QStringLiteral("进退总量")),
        Amount(QStringLiteral("进退总额")), Amount(QStringLiteral("调拨总量")), Amount(QStringLiteral("调拨总额")),
        Amount(QStringLiteral("退货总量")), Amount(QStringLiteral("退货总额"))};
    // One row describes one article. Its eleven own columns come first and the eight sums follow,
    // which makes 19 fields in that order.
    t << freeTable(QStringLiteral("进销存报表"),
                   QList<FieldDef> {C(QStringLiteral("药库"), kStore), C(QStringLiteral("大类"), kCategory),
                                    C(QStringLiteral("小类"), kCategory), C(QStringLiteral("品名"), kGoodsName),
                                    C(QStringLiteral("规格"), kSpec), C(QStringLiteral("单位"), kUnit),
                                    Price(QStringLiteral("平均进价")), Qty(QStringLiteral("期初数量")),
                                    Amount(QStringLiteral("期初金额")), Qty(QStringLiteral("期末数量")),
                                    Amount(QStringLiteral("期末金额"))}
                       + sums);
    // There is no article column, so a row covers a whole category. The opening and closing
    // quantities are therefore N(16,4) instead of N(14,4), with two more integer digits.
    t << freeTable(QStringLiteral("进销汇总表"),
                   QList<FieldDef> {C(QStringLiteral("药库"), kStore), C(QStringLiteral("大类"), kCategory),
                                    Amount(QStringLiteral("期初数量")), Amount(QStringLiteral("期初金额")),
                                    Amount(QStringLiteral("期末数量")), Amount(QStringLiteral("期末金额"))}
                       + sums);
    return t;
}
}

// Built at the first call and kept until the program ends, so references into the list stay valid.
// C++ guards the initialisation of a local static against two threads arriving at once.
const QList<TableDef>& tables()
{
    static const QList<TableDef> all = build();
    return all;
}

// done is set after the registration has returned. If that throws, the flag stays false and a
// later call tries again.
void registerSchema()
{
    static bool done = false;
    if (done)
        return;
    schema::registerTables(tables());
    done = true;
}

}
