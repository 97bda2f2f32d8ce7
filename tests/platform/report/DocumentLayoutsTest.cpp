// The installed document layouts over documents as they are posted: what a
// reader checking the paper sees on every page.
#include "platform/db/Schema.h"
#include "platform/report/FontMeasure.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportData.h"
#include "platform/report/Renderer.h"
#include "platform/text/Decimal.h"
#include "platform/ui/ReportService.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QTest>
#include <cmath>

using namespace report;

namespace {

// One sample line. The texts are UTF-8 and go through QString::fromUtf8() before they reach a row;
// price is stored as the purchase price (gjdj) and sale as the sale price (xsj).
struct Goods {
    const char* code;
    const char* name;
    const char* spec;
    const char* content;
    const char* unit;
    double qty;
    double price;
    double sale;
    const char* batch;
    const char* maker;
    const char* approval;
};

// A hospital store's lines: 13-digit codes, long names, specifications and batch
// numbers with Latin letters, and small-unit lines priced to four places.
const Goods kGoods[] = {
    {"6901234567892", "一次性使用无菌注射器", "5ml", "1支", "支", 200, 0.35, 0.42, "P20260011", "澄岭医疗器械有限公司", "苏械注准20172640123"},
    {"6923456789013", "医用纱布块", "8cm*10cm", "10块", "包", 50, 2.8, 3.36, "B2026-0315", "澄岭卫生材料厂", "苏械备20150012号"},
    {"6934567890124", "阿莫西林胶囊", "0.25g*24", "24粒", "粒", 1000, 0.2345, 0.2814, "A260412", "澄岭制药厂", "国药准字H20023456"},
    {"6945678901235", "医用外科口罩", "17.5*9.5cm", "50只", "盒", 40, 18.5, 22.2, "K20260203", "澄岭防护用品有限公司", "苏械注准20192140456"},
    {"6956789012346", "碘伏消毒液", "500ml", "1瓶", "瓶", 12, 12.5, 15.0, "20260108", "澄岭消毒制品厂", "卫消证字(2016)第0021号"},
    {"6967890123457", "医用脱脂棉球", "0.5g*100", "100粒", "袋", 30, 4.23, 5.076, "M2026A07", "澄岭卫生材料厂", "苏械备20150031号"},
};

// Takes a running line number and wraps it over the six samples, so 6 gives the syringes again.
// With 70 lines the first four samples come twelve times and the last two eleven times. i must not
// be negative: % would then give a negative index.
const Goods& goods(int i)
{
    return kGoods[i % int(std::size(kGoods))];
}

Decimal dec(double d)
{
    return Decimal::fromDouble(d);
}

// A document's two totals as addLines() works them out. Quantity times price has at most two
// decimals for these samples (30 × 5.076 = 152.28), so rounding line by line and rounding the
// total agree here; totalsAddUpThePrintedLines() uses other figures, where they differ.
struct Sums {
    Decimal purchase, sale;
};

// Writes `count` lines of a document under number dh into a line table, with the
// fields that table has; the quantity field is ypsl but for tkmx.
Sums addLines(Database& db, const QString& table, const QString& dh, int count)
{
    const TableDef& def = schema::get(table);
    const QString qty = table == QLatin1String("tkmx") ? QStringLiteral("tksl") : QStringLiteral("ypsl");
    Sums sums;
    for (int i = 0; i < count; ++i) {
        const Goods& g = goods(i);
        // Holds the fields of five line tables together: ckmx, yhthmx, tkmx, bsmx and bymx. The
        // quantity goes in under the name chosen above.
        const QVariantMap all {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), QStringLiteral("2026-12-01")},
                               {QStringLiteral("yk"), QStringLiteral("药库")}, {QStringLiteral("yh"), QStringLiteral("门诊注射室")},
                               {QStringLiteral("yplb"), QStringLiteral("卫生材料")}, {QStringLiteral("zl"), QStringLiteral("卫生材料")},
                               {QStringLiteral("ypbh"), QString::fromUtf8(g.code)}, {QStringLiteral("ypyxq"), QStringLiteral("2028-05-31")},
                               {QStringLiteral("ypmc"), QString::fromUtf8(g.name)}, {QStringLiteral("ypgg"), QString::fromUtf8(g.spec)},
                               {QStringLiteral("ypdw"), QString::fromUtf8(g.unit)}, {QStringLiteral("yphl"), QString::fromUtf8(g.content)},
                               {QStringLiteral("gjdj"), g.price}, {qty, g.qty}, {QStringLiteral("xsj"), g.sale},
                               {QStringLiteral("ypph"), QString::fromUtf8(g.batch)}, {QStringLiteral("cs"), QString::fromUtf8(g.maker)},
                               {QStringLiteral("pzwh"), QString::fromUtf8(g.approval)}};
        QVariantMap row;
        // Only fields the table defines are copied. A key it lacks is dropped silently, so a
        // mistyped name raises no error here and merely leaves its column unset.
        for (auto it = all.begin(); it != all.end(); ++it)
            if (def.field(it.key()))
                row.insert(it.key(), it.value());
        db.insert(table, row);
        sums.purchase += dec(g.qty) * dec(g.price);
        sums.sale += dec(g.qty) * dec(g.sale);
    }
    return sums;
}

// An allocation of `count` lines, as the posting leaves it.
void addAllocation(Database& db, const QString& dh, int count)
{
    // The lines go in first because the header's gjje and xjje are the sums they return. The
    // shared dh ties the two tables together.
    const Sums s = addLines(db, QStringLiteral("ckmx"), dh, count);
    db.insert(QStringLiteral("ckzb"),
              {{QStringLiteral("dh"), dh}, {QStringLiteral("ckrq"), QStringLiteral("2026-12-01")},
               {QStringLiteral("dcyk"), QStringLiteral("药库")}, {QStringLiteral("dryh"), QStringLiteral("门诊注射室")},
               {QStringLiteral("bgy"), QStringLiteral("李四")}, {QStringLiteral("qlr"), QStringLiteral("王五")},
               {QStringLiteral("lry"), QStringLiteral("管理员")}, {QStringLiteral("gjje"), s.purchase.toVariant()},
               {QStringLiteral("xjje"), s.sale.toVariant()}});
}

// A department return (yhth) or a return to the supplier (tk).
void addReturn(Database& db, const QString& prefix, const QString& dh, int count)
{
    // The prefix forms both table names: yhth gives yhthmx and yhthzb, tk gives tkmx and tkzb. The
    // two headers name their fields differently, so each has its own map; a prefix other than yhth
    // ends in the tkzb branch.
    const Sums s = addLines(db, prefix + QStringLiteral("mx"), dh, count);
    if (prefix == QLatin1String("yhth"))
        db.insert(QStringLiteral("yhthzb"),
                  {{QStringLiteral("dh"), dh}, {QStringLiteral("tkrq"), QStringLiteral("2026-12-01")},
                   {QStringLiteral("yqlr"), QStringLiteral("王五")}, {QStringLiteral("shyk"), QStringLiteral("药库")},
                   {QStringLiteral("yh"), QStringLiteral("门诊注射室")}, {QStringLiteral("bgy"), QStringLiteral("李四")},
                   {QStringLiteral("lry"), QStringLiteral("管理员")}, {QStringLiteral("thje"), s.purchase.toVariant()},
                   {QStringLiteral("thxe"), s.sale.toVariant()}});
    else
        db.insert(QStringLiteral("tkzb"),
                  {{QStringLiteral("dh"), dh}, {QStringLiteral("tkrq"), QStringLiteral("2026-12-01")},
                   {QStringLiteral("dcyk"), QStringLiteral("药库")}, {QStringLiteral("cgy"), QStringLiteral("张三")},
                   {QStringLiteral("bgy"), QStringLiteral("李四")}, {QStringLiteral("lry"), QStringLiteral("管理员")},
                   {QStringLiteral("tkje"), s.purchase.toVariant()}, {QStringLiteral("tkxe"), s.sale.toVariant()},
                   {QStringLiteral("gys"), QStringLiteral("澄岭医药有限公司")}});
}

// A loss (bs) or an overage (by).
void addAdjustment(Database& db, const QString& prefix, const QString& dh, int count)
{
    // Loss and overage headers differ only in the prefix of their names: with bs this writes bszb
    // with bsrq, bssm, bsje, bsxe and bsyk, with by the same fields under by. Only dh, bgy and lry
    // are named alike in both.
    const Sums s = addLines(db, prefix + QStringLiteral("mx"), dh, count);
    db.insert(prefix + QStringLiteral("zb"),
              {{prefix + QStringLiteral("rq"), QStringLiteral("2026-12-01")}, {QStringLiteral("dh"), dh},
               {prefix + QStringLiteral("sm"), QStringLiteral("库房盘点")}, {prefix + QStringLiteral("je"), s.purchase.toVariant()},
               {prefix + QStringLiteral("xe"), s.sale.toVariant()}, {QStringLiteral("bgy"), QStringLiteral("李四")},
               {QStringLiteral("lry"), QStringLiteral("管理员")}, {prefix + QStringLiteral("yk"), QStringLiteral("药库")}});
}

// Goes the whole way from stored rows to pages: the layout file is loaded and compiled, the source
// rows matching where are read from the fixture's database, and render() lays them out. The layout
// comes from the fixture's own reports folder, whereas clipped() measures against the copy under
// :/reports/, so the two must place their objects alike.
Document pages(ProgramFolderFixture& fx, const QString& layout, const QString& table, const Predicate& where)
{
    const auto compiled = compile(load(fx.dir() + QStringLiteral("reports/") + layout + QStringLiteral(".json")));
    const Document doc = render(*compiled, loadSource(fx.db(), *compiled, table, where));
    // CLGL_LAYOUT_PDF=folder writes each document there, to be looked at.
    const QString folder = qEnvironmentVariable("CLGL_LAYOUT_PDF");
    if (!folder.isEmpty())
        writePdf(doc, QDir(folder).filePath(layout + QStringLiteral(".pdf")));
    return doc;
}

// A text object on the page and in its layout: by band, left edge and width.
QString objectKey(BandType band, double left, double width)
{
    // Ties a page item to its layout record by position. Rounding lets a left edge of 2540.4 and
    // one of 2540.0 meet as 2540. The top is not part of the key: two objects of one band with the
    // same left edge and width share an entry.
    return QStringLiteral("%1/%2/%3").arg(int(band)).arg(qRound(left)).arg(qRound(width));
}

// The font size each text object of a layout is designed with.
QHash<QString, double> designSizes(const Layout& layout)
{
    QHash<QString, double> out;
    const Paper paper;
    BandType band = BandType::Detail;
    // Page items are placed on the paper, layout records within its margins, so the paper's left
    // margin and the page setup's own are added before a key is made. Without them the keys of the
    // two sides would not meet.
    double left = paper.left;
    // The records are read in order and state carries over: a Band record sets the band for the
    // objects after it, and the page setup's margin shifts only the objects after it.
    for (const LayoutRecord& r : layout.records) {
        if (r.kind == RecordKind::PageSetup)
            left += r.leftMargin;
        if (r.kind == RecordKind::Band)
            band = r.bandType;
        // Only fields and texts get an entry. If two records make the same key, the later size
        // replaces the earlier one.
        if (r.kind == RecordKind::Field || r.kind == RecordKind::Text)
            out.insert(objectKey(band, left + r.left, r.width), r.fontSize);
    }
    return out;
}

// Texts whose printed width at their designed size passes their box (the renderer
// would print them smaller).
QStringList clipped(const Document& doc, const QString& layout)
{
    // The sizes come from the layout and not from the page item, because the renderer may have
    // shrunk a text to make it fit, and measuring at the shrunk size would hide the overflow.
    const QHash<QString, double> sizes = designSizes(load(QStringLiteral(":/reports/") + layout + QStringLiteral(".json")));
    QStringList out;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Kind::Text) {
                const auto design = sizes.constFind(objectKey(it.band, it.rect.left(), it.rect.width()));
                // An item without a layout object counts as clipped too. That is tested first, so
                // design is not dereferenced at the end of the hash. The 1 allows for rounding in
                // the measured width.
                for (const QString& line : it.lines)
                    if (design == sizes.constEnd() || printedWidth(line, it.fontName, *design, it.fontStyle) > it.rect.width() + 1)
                        out << QStringLiteral("page %1: %2").arg(p.number).arg(line);
            }
    return out;
}

// The amounts printed in the detail band under the column headed `head`, each page's
// subtotal after `label` in its page footer compared with their sum; answers the pages' sums.
QList<Decimal> pageSums(const Document& doc, const QString& head, const QString& label)
{
    QList<Decimal> out;
    for (const Page& p : doc.pages) {
        // The column is found by its heading: detail texts with the same left edge as the heading
        // are taken as its amounts. Amounts that started elsewhere would be left out of the sum,
        // so heading and figures must share their left edge in the layout.
        const auto h = std::find_if(p.items.begin(), p.items.end(), [&](const PageItem& it) { return it.text() == head; });
        if (h == p.items.end()) {
            // A failure answers an empty list and gives up the pages already summed, so a caller
            // only has to compare the size with the number of pages. The warning tells which page
            // was at fault and why.
            qWarning() << "no column" << head << "on page" << p.number;
            return {};
        }
        Decimal sum;
        // Adds the texts as printed, already rounded, so the sum is the one that adding up the
        // paper gives.
        for (const PageItem& it : p.items)
            if (it.band == BandType::Detail && qFuzzyCompare(it.rect.left(), h->rect.left()))
                sum += Decimal::fromString(it.text());
        const QStringList foot = p.texts(BandType::PageFooter);
        // The subtotal is the text right after its label in the footer's order. If the label is
        // the last text, value() gives an empty string, which differs from the sum and counts as a
        // failure.
        const qsizetype at = foot.indexOf(label);
        if (at < 0 || foot.value(at + 1) != sum.toString(2)) {
            qWarning() << "page" << p.number << "sums" << sum.toString(2) << "footer" << foot;
            return {};
        }
        out << sum;
    }
    return out;
}

QStringList all(const Document& doc, BandType band)
{
    QStringList out;
    for (const Page& p : doc.pages)
        out << p.texts(band);
    return out;
}

// ---- every layout filled with the widest value of each printed field

// Texts as wide as their fields hold them: names of 10 Chinese characters in the
// 20-byte fields, storehouses and categories of 5, ten-character specifications and
// batches, 13-digit codes.
const QString kName = QStringLiteral("一次性使用无菌注射器");
const QString kAlias = QStringLiteral("无菌注射器一次性用品");
const QString kMaker = QStringLiteral("澄岭市第一医疗器械有限公司");
const QString kApproval = QStringLiteral("国械注进20173461234号");
const QString kSpec = QStringLiteral("100ml*10mm");
const QString kContent = QStringLiteral("100mg*10ml");
const QString kUnit = QStringLiteral("十支装小盒");
const QString kBatch = QStringLiteral("BM20260315");
const QString kCode = QStringLiteral("6999999999998");
const QString kStore = QStringLiteral("中心材料库");
const QString kCategory = QStringLiteral("高值耗材类");
const QString kDepartment = QStringLiteral("神经外科重症监护病房");
const QString kPerson = QStringLiteral("欧阳诸葛司马上官公孙");
const QString kSupplier = QStringLiteral("澄岭医药股份有限公司");
const QString kNote = QStringLiteral("库房盘点发现包装破损受潮无法使用报损处理");
const QString kUnitName = QStringLiteral("澄岭市第一人民医院东院装备科室");
const QString kPlace = QStringLiteral("甲区三排二层");
const QString kDate = QStringLiteral("2028-12-28");

// Names and other long texts: they may wrap inside a stretching row.
const QStringList kMayWrap {kName, kAlias, kMaker, kApproval, kContent, kUnit, kNote, kUnitName, kPerson, kPlace, kSupplier};

// The widest a line's figures come, by the window that writes it: its quantity
// box and prices (purchase prices to 99999.9999, sale prices after a markup of up
// to 9.999 to six whole digits). One line each has the widest quantity, the widest
// prices and line amounts at the width of the amount fields (eleven whole digits).
struct LineFigures {
    // Name of the quantity field in the line table: tksl in tkmx, ypsl in the others.
    QString quantityField;
    // These maxima do not belong on one line together: 9999999.99 × 99999.99 needs twelve whole
    // digits, one more than the amount fields hold. addWidestLines() therefore spreads them over
    // several lines.
    double quantity, purchase, sale;
};

// A table not named here takes the figures of the last return, which are meant for ckmx and
// yhthmx. A new line table with wider boxes needs a case of its own, or its widest values go
// untested.
LineFigures figuresOf(const QString& lineTable)
{
    if (lineTable == QLatin1String("yprk"))
        return {QStringLiteral("ypsl"), 9999999.99, 99999.99, 999999.99};
    if (lineTable == QLatin1String("tkmx"))
        return {QStringLiteral("tksl"), 9999999.99, 99999.99, 999999.99};
    if (lineTable == QLatin1String("bsmx") || lineTable == QLatin1String("bymx"))
        return {QStringLiteral("ypsl"), 99999999.99, 99999.9999, 999999.9999};
    // Allocation lines, and department returns of them.
    return {QStringLiteral("ypsl"), 99999.99, 99999.9999, 999999.9999};
}

// A line amount of eleven whole digits that leaves the document's sum at eleven.
constexpr double kWidestAmount = 89999999999.99;

// Gives more fields than a single table has, since line tables and goods rows draw on the same
// map; insertKnown() drops the rest. For goods the number dh is passed empty.
QVariantMap widestTexts(const QString& dh)
{
    return {{QStringLiteral("dh"), dh},           {QStringLiteral("rq"), kDate},       {QStringLiteral("yk"), kStore},
            {QStringLiteral("yh"), kDepartment},  {QStringLiteral("yplb"), kCategory}, {QStringLiteral("zl"), kCategory},
            {QStringLiteral("ypbh"), kCode},      {QStringLiteral("yppy"), QStringLiteral("YCXSYWJZSQ")},
            {QStringLiteral("ypyxq"), kDate},     {QStringLiteral("yxq"), kDate},      {QStringLiteral("scrq"), kDate},
            {QStringLiteral("ypmc"), kName},      {QStringLiteral("ypgg"), kSpec},     {QStringLiteral("ypdw"), kUnit},
            {QStringLiteral("yphl"), kContent},   {QStringLiteral("ypph"), kBatch},    {QStringLiteral("ypbm"), kAlias},
            {QStringLiteral("cs"), kMaker},       {QStringLiteral("pzwh"), kApproval}};
}

// The prefix of a document header table's numbers.
QString prefixOf(const QString& header)
{
    // yhthzb and tkzb share the prefix tk. A header missing from this table gives an empty prefix,
    // and its document number would then be digits only.
    static const QHash<QString, QString> prefixes {{QStringLiteral("jhzb"), QStringLiteral("rk")}, {QStringLiteral("ckzb"), QStringLiteral("ck")},
                                                   {QStringLiteral("yhthzb"), QStringLiteral("tk")}, {QStringLiteral("tkzb"), QStringLiteral("tk")},
                                                   {QStringLiteral("bszb"), QStringLiteral("bs")}, {QStringLiteral("byzb"), QStringLiteral("by")}};
    return prefixes.value(header);
}

// Lets the helpers below hand over one generous map for several tables: a key the table does not
// define is left out silently. A mistyped field name therefore raises no error, and only a check
// on the printed text can reveal it.
void insertKnown(Database& db, const QString& table, const QVariantMap& values)
{
    const TableDef& def = schema::get(table);
    QVariantMap row;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (def.field(it.key()))
            row.insert(it.key(), it.value());
    db.insert(table, row);
}

// The widest lines of a document and ordinary ones after them, `count` in all.
void addWidestLines(Database& db, const QString& table, const QString& dh, int count)
{
    const LineFigures f = figuresOf(table);
    // Cuts to four places, the most a price has here, and does not round: a price rounded up could
    // lift quantity times price above kWidestAmount.
    const auto truncated = [](double v) { return std::floor(v * 10000) / 10000; };
    for (int i = 0; i < count; ++i) {
        double q = 1, p = 1, s = 1;
        if (i == 0) {
            q = f.quantity;
            p = s = 0.01;
        } else if (i == 1) {
            p = f.purchase;
            s = f.sale;
        } else if (i == 2) {
            q = f.quantity;
            // The quantity stays at its widest and the price is chosen to bring the product near
            // the limit. For yprk 89999999999.99 / 9999999.99 cuts to 9000, and the line comes to
            // 89999999910.00. For ckmx the purchase price stops at its own maximum of 99999.9999,
            // and only the sale price, about 900000.09, takes the amount to eleven whole digits.
            p = std::min(f.purchase, truncated(kWidestAmount / q));
            s = std::min(f.sale, truncated(kWidestAmount / q));
        }
        QVariantMap row = widestTexts(dh);
        row.insert(f.quantityField, q);
        row.insert(QStringLiteral("gjdj"), p);
        row.insert(QStringLiteral("xsj"), s);
        insertKnown(db, table, row);
    }
}

// A document's header with the widest value of each field; totals at eleven whole digits.
void addWidestHeader(Database& db, const QString& table, const QString& dh)
{
    // Set without regard to the lines: the header holds the widest total its fields are tested
    // with, not the sum of what addWidestLines() writes.
    const double total = 99999999999.99;
    QVariantMap row {{QStringLiteral("dh"), dh}, {QStringLiteral("gys"), kSupplier}, {QStringLiteral("ys"), 999}};
    // These lists gather the field names of all six header tables; insertKnown() keeps the ones
    // that belong to this table.
    for (const char* f : {"rkrq", "ckrq", "tkrq", "bsrq", "byrq"})
        row.insert(QString::fromLatin1(f), kDate);
    for (const char* f : {"rkck", "dcyk", "shyk", "bsyk", "byyk"})
        row.insert(QString::fromLatin1(f), kStore);
    for (const char* f : {"dryh", "yh"})
        row.insert(QString::fromLatin1(f), kDepartment);
    for (const char* f : {"cgy", "bgy", "lry", "qlr", "yqlr"})
        row.insert(QString::fromLatin1(f), kPerson);
    for (const char* f : {"bssm", "bysm"})
        row.insert(QString::fromLatin1(f), kNote);
    for (const char* f : {"jhje", "jhxe", "gjje", "xjje", "thje", "thxe", "tkje", "tkxe", "bsje", "bsxe", "byje", "byxe"})
        row.insert(QString::fromLatin1(f), total);
    insertKnown(db, table, row);
}

// Statistics rows of one period: one with amounts at eleven whole digits, small ones after it.
void addWidestStatistics(Database& db, const QString& table, int count)
{
    const TableDef& def = schema::get(table);
    for (int i = 0; i < count; ++i) {
        QVariantMap row {{QStringLiteral("报送单位"), kUnitName}, {QStringLiteral("开始日期"), QStringLiteral("2028-01-28")},
                         {QStringLiteral("结束日期"), kDate},        {QStringLiteral("统计日期"), kDate},
                         {QStringLiteral("药品库别"), kStore},       {QStringLiteral("药房类别"), kDepartment},
                         {QStringLiteral("药品种类"), kCategory},    {QStringLiteral("制表人"), kPerson},
                         {QStringLiteral("药品种数"), 9999999999.0}};
        // Amount fields are told by their type, N with four decimals, and not by name, so an
        // amount field added to the table is filled too. Only the first row is wide: 70 rows add
        // to 89999999999.99 + 69 = 90000000068.99, still eleven whole digits.
        for (const FieldDef& fd : def.fields)
            if (fd.type == FieldType::N && fd.decimals == 4)
                row.insert(fd.name, i == 0 ? kWidestAmount : 1.0);
        insertKnown(db, table, row);
    }
}

// Goods rows with their widest texts and stock figures (nine whole digits).
void addWidestGoods(Database& db, int count)
{
    // The rows are all alike, as the question is only how one row fits its boxes and how rows
    // follow each other over a page break. The document number is empty because goods rows belong
    // to no document.
    for (int i = 0; i < count; ++i) {
        QVariantMap row = widestTexts(QString());
        row.insert(QStringLiteral("ypk"), kStore);
        row.insert(QStringLiteral("ypxf"), kCategory);
        row.insert(QStringLiteral("kcwz"), kPlace);
        row.insert(QStringLiteral("ypsl"), 999999999.99);
        row.insert(QStringLiteral("aqcl"), 999999999.99);
        insertKnown(db, QStringLiteral("ypb"), row);
    }
}

// Rows of the period reports as their window hands them over. Their nineteen columns
// leave the period sums less room than their fields: in the list by goods, six whole
// digits for quantities and seven for amounts; in the summary by category, seven and
// eight. A wider sum prints smaller.
QList<QVariantMap> widestPeriodRows(int count, double quantity, double amount)
{
    // These rows go into the report request as they are and are not written to a table. Quantity
    // and amount come from the caller because the two period reports have different room for them.
    QList<QVariantMap> rows;
    for (int i = 0; i < count; ++i) {
        QVariantMap r {{QStringLiteral("药库"), kStore}, {QStringLiteral("大类"), kCategory}, {QStringLiteral("小类"), kCategory},
                       {QStringLiteral("品名"), kName},   {QStringLiteral("规格"), kSpec},     {QStringLiteral("单位"), kUnit},
                       {QStringLiteral("平均进价"), 99999.9999}};
        // Chinese field names need fromUtf8(); fromLatin1(), used above for ASCII names, would
        // turn their bytes into other characters and the layout would not find the fields.
        for (const char* f : {"期初数量", "期末数量", "进货总量", "进退总量", "调拨总量", "退货总量"})
            r.insert(QString::fromUtf8(f), quantity);
        for (const char* f : {"期初金额", "期末金额", "进货总额", "进退总额", "调拨总额", "退货总额"})
            r.insert(QString::fromUtf8(f), amount);
        rows << r;
    }
    return rows;
}

// What a reader would miss or misread on the pages: a text too wide for its box at
// its designed size (or printed smaller for it), a picture's overflow, a number,
// code, batch or specification broken over two lines, an object outside its row,
// a rule through a text, two texts on top of each other, a row over the next.
QStringList unfit(const Document& doc, const Layout& layout)
{
    // Collects faults as texts and goes on, so that one run lists what is wrong with a layout. On
    // a page it checks the bands against each other, then the items one by one, then rules against
    // texts and last texts against texts. The last two steps need the list of texts that the item
    // loop fills.
    QStringList out;
    const QHash<QString, double> sizes = designSizes(layout);
    for (const Page& p : doc.pages) {
        const auto where = [&](const PageItem& it) {
            return QStringLiteral("page %1 %2 “%3”").arg(p.number).arg(bandTypeName(it.band), it.text());
        };
        // Compares a band with the one before it in the list, allowing half a unit for rounding:
        // after a row at 1000 with a height of 1600 the next may start at 2599.5 but not higher
        // up.
        for (int b = 1; b < p.bands.size(); ++b)
            if (p.bands[b].top < p.bands[b - 1].top + p.bands[b - 1].height - 0.5)
                out << QStringLiteral("page %1: %2 over %3").arg(p.number).arg(bandTypeName(p.bands[b].type),
                                                                              bandTypeName(p.bands[b - 1].type));
        QList<const PageItem*> texts;
        for (const PageItem& it : p.items) {
            // The band occurrence the item was placed in.
            const PlacedBand* band = nullptr;
            // An item carries its band's type, but a page has many Detail bands, so the occurrence
            // is found by the item's top edge. On the edge shared by two rows both match, and the
            // later one in the list, the row that begins there, is kept.
            for (const PlacedBand& b : p.bands)
                if (b.type == it.band && it.rect.top() >= b.top - 0.5 && it.rect.top() <= b.top + b.height + 0.5)
                    band = &b;
            const double slack = it.kind == PageItem::Kind::Text ? 0.5 : 110; // a rule may sit on the row's edge
            // An item whose top lies in no band of its type has no row to be measured against, and
            // this check passes over it.
            if (band && it.rect.bottom() > band->top + band->height + slack)
                out << where(it) + QStringLiteral(" reaches below its row");
            if (it.kind != PageItem::Kind::Text)
                continue;
            // Pointers into p.items; the document is const here, so they stay valid for the two
            // comparisons below.
            texts << &it;
            const auto design = sizes.constFind(objectKey(it.band, it.rect.left(), it.rect.width()));
            // Where clipped() counts a missing object as too wide, it is a fault of its own here,
            // and the width is measured only when there is a designed size to measure with.
            if (design == sizes.constEnd())
                out << where(it) + QStringLiteral(" is no object of its layout");
            else
                for (const QString& line : it.lines)
                    if (printedWidth(line, it.fontName, *design, it.fontStyle) > it.rect.width() + 1)
                        out << where(it) + QStringLiteral(" is wider than its box");
            // A text of nothing but asterisks is taken as a number too long for its picture. A
            // specification such as 100ml*10mm has one among its ten characters and passes.
            if (!it.text().isEmpty() && it.text().count(u'*') == it.text().size())
                out << where(it) + QStringLiteral(" overflows its picture");
            // The lines are joined without a gap to get the stored value back before it is looked
            // up. Codes, specifications, batches and dates are not in kMayWrap, so a break in one
            // of them is reported.
            if (it.lines.size() > 1 && !kMayWrap.contains(it.lines.join(QString())))
                out << where(it) + QStringLiteral(" breaks over lines");
        }
        for (const PageItem& rule : p.items) {
            if (rule.kind != PageItem::Kind::Line || rule.vertical)
                continue;
            const double y = rule.rect.center().y();
            // The rule must run more than 1 inside the text's box from both top and bottom, so a
            // rule along the edge, such as an underline, passes. The two must also overlap
            // sideways, since a rule beside the text does not cross it.
            for (const PageItem* t : texts)
                if (y > t->rect.top() + 1 && y < t->rect.bottom() - 1 && rule.rect.left() < t->rect.right()
                    && rule.rect.right() > t->rect.left())
                    out << where(*t) + QStringLiteral(" has a rule through it");
        }
        // j starts at i + 1, so a pair is compared once and a text is not compared with itself.
        // Boxes that touch, or overlap by no more than 1 in one direction, pass; empty texts are
        // left out because nothing of them shows.
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j) {
                const QRectF both = texts[i]->rect.intersected(texts[j]->rect);
                if (!texts[i]->text().isEmpty() && !texts[j]->text().isEmpty() && both.width() > 1 && both.height() > 1)
                    out << where(*texts[i]) + QStringLiteral(" lies on ") + texts[j]->text();
            }
    }
    return out;
}

// The amount printed after `label` in the totals of the last page (summary or group footer).
QString printedTotal(const Document& doc, const QString& label)
{
    const Page& last = doc.pages.last();
    // The summary is searched before the group footer, and the amount is the text right after the
    // label. A label found in neither gives a text such as “no 合计金额：”, which equals no amount and
    // names the label in the failed comparison. The document must have at least one page.
    for (BandType band : {BandType::Summary, BandType::GroupFooter}) {
        const QStringList texts = last.texts(band);
        if (const qsizetype at = texts.indexOf(label); at >= 0)
            return texts.value(at + 1);
    }
    return QStringLiteral("no %1").arg(label);
}

// The sum of the amounts printed under the column headed `head`, over every page.
Decimal printedColumn(const Document& doc, const QString& head)
{
    Decimal sum;
    for (const Page& p : doc.pages) {
        const auto h = std::find_if(p.items.begin(), p.items.end(), [&](const PageItem& it) { return it.text() == head; });
        // A page without the heading is skipped, where pageSums() gives up. A column missing from
        // all pages therefore sums to zero, and it is left to the caller's comparison to notice.
        if (h == p.items.end())
            continue;
        for (const PageItem& it : p.items)
            if (it.band == BandType::Detail && qFuzzyCompare(it.rect.left(), h->rect.left()))
                sum += Decimal::fromString(it.text());
    }
    return sum;
}
}

// The tests share one pattern: fill a ProgramFolderFixture, render a layout over it, then read the
// texts back from the pages by band. Each test function makes its own fixture, so rows written for
// one data row do not turn up on the pages of another. The data functions name the layout and,
// where amounts are added up, the headings and labels by which they are found.
class DocumentLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allocationLinesPrintWhole_data()
    {
        // The heading picks the amount column, and pageSumLabel is the footer text that stands
        // before its subtotal. Both change with the layout because ck is checked at purchase
        // prices, ck1 and ck2 at sale prices.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amountHead");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("pageSumLabel");
        // A small-unit line: 1000 粒 at 0.2345 (sale 0.2814).
        QTest::newRow("ck") << QStringLiteral("ck") << QStringLiteral("0.2345") << QStringLiteral("进价金额")
                            << QStringLiteral("234.50") << QStringLiteral("本页进价金额：");
        QTest::newRow("ck1") << QStringLiteral("ck1") << QStringLiteral("0.2814") << QStringLiteral("销价金额")
                             << QStringLiteral("281.40") << QStringLiteral("本页销价金额：");
        QTest::newRow("ck2") << QStringLiteral("ck2") << QStringLiteral("0.2814") << QStringLiteral("销价金额")
                             << QStringLiteral("281.40") << QStringLiteral("本页销价金额：");
    }
    void allocationLinesPrintWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, price);
        QFETCH(QString, amountHead);
        QFETCH(QString, amount);
        QFETCH(QString, pageSumLabel);
        ProgramFolderFixture fx;
        // 70 lines run onto a second page, so that the page subtotals and the document's total are
        // different numbers and cannot be mistaken for each other.
        addAllocation(fx.db(), QStringLiteral("ck0000000001"), 70);
        const Document doc = pages(fx, layout, QStringLiteral("ckzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("ck0000000001")));
        QCOMPARE(doc.pages.size(), 2);
        QVERIFY2(clipped(doc, layout).isEmpty(), qPrintable(clipped(doc, layout).join(QStringLiteral(" | "))));
        const QStringList detail = all(doc, BandType::Detail);
        // The small-unit line multiplies out as printed; prices keep their places.
        QVERIFY(detail.contains(price));
        QVERIFY(detail.contains(amount));
        // The masks' sale price is stored as 22.2; the layout must fill it up to four places.
        QVERIFY(detail.contains(QStringLiteral("22.2000")));
        // Codes, batch numbers and specifications stand on one line each.
        for (const Goods& g : kGoods)
            for (const char* t : {g.code, g.batch, g.spec})
                QVERIFY2(detail.contains(QString::fromUtf8(t)), t);
        // Each page's subtotal is the sum of the amounts printed on it, under their column.
        const QList<Decimal> sums = pageSums(doc, amountHead, pageSumLabel);
        // pageSums() answers an empty list at the first mismatch, so a size of 2 means that both
        // footers agreed with the lines above them.
        QCOMPARE(sums.size(), 2);
        // The document's total must equal the two printed subtotals together and stand in the
        // summary of the last page.
        QVERIFY(doc.pages.last().texts(BandType::Summary).contains((sums[0] + sums[1]).toString(2)));
    }

    // A long return and a short one printed together: each starts its own pages.
    void returnsPrintWhole_data()
    {
        // prefix names the tables for addReturn() and, with zb added, the source table of the
        // report.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("tbtkd") << QStringLiteral("tbtkd") << QStringLiteral("yhth");
        QTest::newRow("cgthd") << QStringLiteral("cgthd") << QStringLiteral("tk");
    }
    void returnsPrintWhole()
    {
        QFETCH(QString, layout);
        QFETCH(QString, prefix);
        ProgramFolderFixture fx;
        // Both numbers begin with th, so the prefix predicate below selects the two documents for
        // one printing.
        addReturn(fx.db(), prefix, QStringLiteral("th0000000001"), 70);
        addReturn(fx.db(), prefix, QStringLiteral("th0000000002"), 3);
        const Document doc = pages(fx, layout, prefix + QStringLiteral("zb"), Predicate::prefix(QStringLiteral("dh"), QStringLiteral("th")));
        // Two pages for the 70 lines and one for the 3. Were the short return to follow on the
        // long one's last page, there would be only two.
        QCOMPARE(doc.pages.size(), 3);
        QVERIFY2(clipped(doc, layout).isEmpty(), qPrintable(clipped(doc, layout).join(QStringLiteral(" | "))));
        const QStringList detail = all(doc, BandType::Detail);
        // The small-unit line multiplies out as printed: 1000 at 0.2345 is 234.50.
        QVERIFY(detail.contains(QStringLiteral("0.2345")));
        QVERIFY(detail.contains(QStringLiteral("234.50")));
        QVERIFY(detail.contains(QStringLiteral("0.2814")));
        for (const Goods& g : kGoods)
            for (const char* t : {g.code, g.spec})
                QVERIFY2(detail.contains(QString::fromUtf8(t)), t);
        const QList<Decimal> sums = pageSums(doc, QStringLiteral("金额"), QStringLiteral("本页金额："));
        QCOMPARE(sums.size(), 3);
        // The total restarts with the document. The second page closes the first return with the
        // sum of its two pages; the third closes the other with its own three lines, 200 × 0.35 +
        // 50 × 2.8 + 1000 × 0.2345 = 444.50.
        QVERIFY(doc.pages[1].texts(BandType::GroupFooter).contains((sums[0] + sums[1]).toString(2)));
        QVERIFY(doc.pages[2].texts(BandType::GroupFooter).contains(sums[2].toString(2)));
        QVERIFY(doc.pages[2].texts(BandType::PageHeader).contains(QStringLiteral("th0000000002")));
    }

    // Every page of a long loss or overage names its document and its columns and
    // adds up its own lines; the next document starts on a page of its own.
    void adjustmentsCarryTheirHeadOnEveryPage_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("title");
        QTest::newRow("ypbsd") << QStringLiteral("ypbsd") << QStringLiteral("bs") << QStringLiteral("报  损  单");
        QTest::newRow("ypbyd") << QStringLiteral("ypbyd") << QStringLiteral("by") << QStringLiteral("报  溢  单");
    }
    void adjustmentsCarryTheirHeadOnEveryPage()
    {
        QFETCH(QString, layout);
        QFETCH(QString, prefix);
        QFETCH(QString, title);
        ProgramFolderFixture fx;
        // The prefix also starts the document number, bs0000000001 or by0000000001, which is why
        // the predicate below can use it to select both documents.
        addAdjustment(fx.db(), prefix, prefix + QStringLiteral("0000000001"), 70);
        addAdjustment(fx.db(), prefix, prefix + QStringLiteral("0000000002"), 3);
        const Document doc = pages(fx, layout, prefix + QStringLiteral("zb"), Predicate::prefix(QStringLiteral("dh"), prefix));
        QCOMPARE(doc.pages.size(), 3);
        QVERIFY2(clipped(doc, layout).isEmpty(), qPrintable(clipped(doc, layout).join(QStringLiteral(" | "))));
        // The number expected at the head of each page: the first document runs over two pages,
        // the second has the third to itself.
        const QStringList numbers {prefix + QStringLiteral("0000000001"), prefix + QStringLiteral("0000000001"),
                                   prefix + QStringLiteral("0000000002")};
        for (int i = 0; i < 3; ++i) {
            const QStringList head = doc.pages[i].texts(BandType::PageHeader);
            // These texts must stand in the page header of all three pages, continuation page
            // included. The stored date 2026-12-01 is expected in its printed form 26.12.01.
            for (const QString& t : {title, numbers[i], QStringLiteral("26.12.01"), QStringLiteral("库房盘点"),
                                     QStringLiteral("材料编号"), QStringLiteral("数量"), QStringLiteral("进价金额")})
                QVERIFY2(head.contains(t), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(t)));
            // Page numbers restart with the document, so the three pages read 1, 2, 1.
            QVERIFY(head.contains(QStringLiteral("第 %1 页").arg(i == 1 ? 2 : 1)));
        }
        QVERIFY(all(doc, BandType::Detail).contains(QStringLiteral("0.2345")));
        QVERIFY(all(doc, BandType::Detail).contains(QStringLiteral("234.50")));
        const QList<Decimal> sums = pageSums(doc, QStringLiteral("进价金额"), QStringLiteral("本页进价金额："));
        QCOMPARE(sums.size(), 3);
        // The group footer closes a document, and the first page ends in the middle of one, so it
        // must carry no total yet.
        QVERIFY(doc.pages[0].texts(BandType::GroupFooter).isEmpty());
        QVERIFY(doc.pages[1].texts(BandType::GroupFooter).contains((sums[0] + sums[1]).toString(2)));
        QVERIFY(doc.pages[2].texts(BandType::GroupFooter).contains(sums[2].toString(2)));
    }

    // Money and quantities with two places, as everywhere else.
    void countsPrintTwoPlaces()
    {
        ProgramFolderFixture fx;
        // 14814.8 is given with one decimal and must print as 14814.80, while the count 128 must
        // stay without decimals.
        fx.db().insert(QStringLiteral("kctj"),
                       {{QStringLiteral("报送单位"), QStringLiteral("澄岭市第一人民医院")}, {QStringLiteral("统计日期"), QStringLiteral("2026-12-01")},
                        {QStringLiteral("药品库别"), QStringLiteral("药库")}, {QStringLiteral("药品种类"), QStringLiteral("卫生材料")},
                        {QStringLiteral("药品种数"), 128}, {QStringLiteral("进额"), 12345.67}, {QStringLiteral("销额"), 14814.8},
                        {QStringLiteral("进销差额"), 2469.13}, {QStringLiteral("制表人"), QStringLiteral("管理员")}});
        const Document counts = pages(fx, QStringLiteral("kctj"), QStringLiteral("kctj"), Predicate());
        const QStringList countsClipped = clipped(counts, QStringLiteral("kctj"));
        QVERIFY2(countsClipped.isEmpty(), qPrintable(countsClipped.join(QStringLiteral(" | "))));
        const QStringList row = all(counts, BandType::Detail);
        for (const char* t : {"12345.67", "14814.80", "2469.13", "128", "26.12.01"})
            QVERIFY2(row.contains(QString::fromUtf8(t)), qPrintable(row.join(QLatin1Char('|'))));

        // 40 rows bring in all six samples, among them the quantities 1000 and 12 that are looked
        // for below.
        for (int i = 0; i < 40; ++i) {
            const Goods& g = goods(i);
            fx.db().insert(QStringLiteral("ypb"),
                           {{QStringLiteral("ypk"), QStringLiteral("药库")}, {QStringLiteral("yplb"), QStringLiteral("卫生材料")},
                            {QStringLiteral("ypbh"), QString::fromUtf8(g.code)}, {QStringLiteral("ypmc"), QString::fromUtf8(g.name)},
                            {QStringLiteral("ypgg"), QString::fromUtf8(g.spec)}, {QStringLiteral("ypdw"), QString::fromUtf8(g.unit)},
                            {QStringLiteral("ypsl"), g.qty}, {QStringLiteral("kcwz"), QStringLiteral("A区3排2层")}});
        }
        const Document sheet = pages(fx, QStringLiteral("yppd"), QStringLiteral("ypb"), Predicate());
        const QStringList sheetClipped = clipped(sheet, QStringLiteral("yppd"));
        QVERIFY2(sheetClipped.isEmpty(), qPrintable(sheetClipped.join(QStringLiteral(" | "))));
        const QStringList lines = all(sheet, BandType::Detail);
        QVERIFY(lines.contains(QStringLiteral("1000.00")));
        QVERIFY(lines.contains(QStringLiteral("12.00")));
        // Quantities must not take the four places that prices are printed with.
        QVERIFY(!lines.contains(QStringLiteral("1000.0000")));
    }

    // The period reports over the rows their window hands over (the report table's
    // values, without their places), with what the rows cover in the head.
    void periodReportsAlignTheirFigures_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("covered");
        QTest::newRow("list") << QStringLiteral("进销存报表") << QDate(2026, 3, 1)
                              << QStringLiteral("药库：药库　　大类：卫生材料　　期间：26.03.01 至 26.03.31");
        // An invalid QDate stands for a period without a start, and the head then reads only 至
        // 26.03.31. The request carries the same 库别 and 类别 for both data rows, yet this head is
        // expected to read 全部 for both.
        QTest::newRow("summary, from the first day") << QStringLiteral("进销汇总表") << QDate()
                                                     << QStringLiteral("药库：全部　　大类：全部　　期间：至 26.03.31");
    }
    void periodReportsAlignTheirFigures()
    {
        QFETCH(QString, layout);
        QFETCH(QDate, from);
        QFETCH(QString, covered);
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        QList<QVariantMap> rows;
        // The values are handed over as plain doubles such as 938.0 and 12.5, so the two places in
        // print can only come from the report side. 60 rows run onto a second page.
        for (int i = 0; i < 60; ++i) {
            const Goods& g = goods(i);
            QVariantMap r {{QStringLiteral("药库"), QStringLiteral("药库")}, {QStringLiteral("大类"), QStringLiteral("卫生材料")},
                           {QStringLiteral("小类"), QStringLiteral("敷料")}, {QStringLiteral("品名"), QString::fromUtf8(g.name)},
                           {QStringLiteral("规格"), QString::fromUtf8(g.spec)}, {QStringLiteral("单位"), QString::fromUtf8(g.unit)},
                           {QStringLiteral("平均进价"), g.price}, {QStringLiteral("期初数量"), g.qty}, {QStringLiteral("期初金额"), 938.0},
                           {QStringLiteral("期末数量"), 12.5}, {QStringLiteral("期末金额"), 1172.5}};
            for (const char* f : {"进货总量", "进货总额", "进退总量", "进退总额", "调拨总量", "调拨总额", "退货总量", "退货总额"})
                r.insert(QString::fromUtf8(f), 123456.78);
            rows << r;
        }
        ReportRequest request;
        request.layout = layout;
        request.table = layout;
        request.rows = rows;
        request.globals = {{QStringLiteral("库别"), QStringLiteral("药库")}, {QStringLiteral("类别"), QStringLiteral("卫生材料")},
                           {QStringLiteral("开始日期"), from}, {QStringLiteral("结束日期"), QDate(2026, 3, 31)}};
        const Document doc = ReportService::build(request, fx.db());
        // Put back before the first check: a failing check returns from the function at once, and
        // tests run later would go on with a folder that belongs to this fixture.
        ReportService::setLayoutFolder(QString());
        const QString folder = qEnvironmentVariable("CLGL_LAYOUT_PDF");
        if (!folder.isEmpty())
            writePdf(doc, QDir(folder).filePath(layout + QStringLiteral(".pdf")));
        QCOMPARE(doc.pages.size(), 2);
        QVERIFY2(clipped(doc, layout).isEmpty(), qPrintable(clipped(doc, layout).join(QStringLiteral(" | "))));
        // The head must be on both pages. A detail row of 1600 holds one line of text; a taller
        // one would mean that some value had wrapped.
        for (const Page& p : doc.pages) {
            QVERIFY2(p.texts(BandType::PageHeader).contains(covered), qPrintable(p.texts(BandType::PageHeader).join(QLatin1Char('|'))));
            // One printed line a row.
            for (const PlacedBand& b : p.bands)
                if (b.type == BandType::Detail)
                    QCOMPARE(b.height, 1600.0);
        }
        const QStringList detail = all(doc, BandType::Detail);
        for (const char* t : {"938.00", "1172.50", "12.50", "123456.78", "1000.00"})
            QVERIFY2(detail.contains(QString::fromUtf8(t)), t);
        // The bare figures must be absent as well. contains() on the list compares whole texts, so
        // 938 matches only a figure printed without its places and not 938.00.
        for (const char* t : {"938", "1172.5", "12.5"})
            QVERIFY2(!detail.contains(QString::fromUtf8(t)), t);
        // Price, category and specification are looked for only in the list by goods.
        if (layout == QStringLiteral("进销存报表")) {
            QVERIFY(detail.contains(QStringLiteral("0.2345")));
            QVERIFY(detail.contains(QStringLiteral("卫生材料")));
            QVERIFY(detail.contains(QStringLiteral("17.5*9.5cm")));
        }
    }

    // Every layout over its widest rows: each number, price, amount, date, code, batch
    // and specification whole on one line at its size, names wrapped inside their rows,
    // and no row over the next.
    void everyLayoutHoldsItsWidestValues_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("lines");   // a document's line table; "goods", "statistics" or "period"
        QTest::addColumn<QStringList>("shown");
        // The values that must be found on the pages. The batch is asked for only of the receipt
        // and allocation layouts; returns, losses and overages are not checked for it.
        const QStringList goodsLine {kCode, kSpec, kBatch};
        const QStringList goodsLineNoBatch {kCode, kSpec};
        for (const char* l : {"rk", "rk1", "rk2"})
            QTest::newRow(l) << QString::fromUtf8(l) << "jhzb" << "yprk" << goodsLine;
        for (const char* l : {"ck", "ck1", "ck2"})
            QTest::newRow(l) << QString::fromUtf8(l) << "ckzb" << "ckmx" << goodsLine;
        QTest::newRow("tbtkd") << "tbtkd" << "yhthzb" << "yhthmx" << goodsLineNoBatch;
        QTest::newRow("cgthd") << "cgthd" << "tkzb" << "tkmx" << goodsLineNoBatch;
        QTest::newRow("ypbsd") << "ypbsd" << "bszb" << "bsmx" << goodsLineNoBatch;
        QTest::newRow("ypbyd") << "ypbyd" << "byzb" << "bymx" << goodsLineNoBatch;
        for (const char* l : {"cgtj", "cgthtj", "bstj", "bytj"})
            QTest::newRow(l) << QString::fromUtf8(l) << QString::fromUtf8(l) << "statistics" << QStringList {kStore, kCategory};
        for (const char* l : {"tbtj", "yhthtj"})
            QTest::newRow(l) << QString::fromUtf8(l) << QString::fromUtf8(l) << "statistics"
                             << QStringList {kStore, kCategory, kDepartment};
        QTest::newRow("kctj") << "kctj" << "kctj" << "statistics" << QStringList {kStore, kCategory, "9999999999"};
        QTest::newRow("yppd") << "yppd" << "ypb" << "goods" << QStringList {kCode, kSpec, kStore, kCategory};
        QTest::newRow("ypcgd") << "ypcgd" << "ypb" << "goods" << QStringList {kCode, kSpec, kCategory};
        QTest::newRow("进销存报表") << "进销存报表" << "进销存报表" << "period" << QStringList {kSpec, kStore, kCategory, "99999.9999"};
        QTest::newRow("进销汇总表") << "进销汇总表" << "进销汇总表" << "period" << QStringList {kStore, kCategory};
    }
    void everyLayoutHoldsItsWidestValues()
    {
        QFETCH(QString, layout);
        QFETCH(QString, table);
        QFETCH(QString, lines);
        QFETCH(QStringList, shown);
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        ReportRequest request;
        request.layout = layout;
        request.table = table;
        Transaction fill(fx.db()); // one write to the disk for all the rows
        // lines decides how the data is made: one of three keywords, or else the name of a
        // document's line table, which takes the last branch. A mistyped keyword would end there
        // too.
        if (lines == QLatin1String("statistics")) {
            addWidestStatistics(fx.db(), table, 70);
            // The period given to the layout is the one addWidestStatistics() writes into its
            // rows, 2028-01-28 to 2028-12-28.
            request.globals = {{QStringLiteral("sj1"), QDate(2028, 1, 28)}, {QStringLiteral("sj2"), QDate(2028, 12, 28)}};
        } else if (lines == QLatin1String("goods")) {
            addWidestGoods(fx.db(), 40);
        } else if (lines == QLatin1String("period")) {
            const bool list = layout == QStringLiteral("进销存报表");
            // The list by goods has less room in its columns than the summary, so its figures are
            // one whole digit shorter: 999999.99 against 9999999.99 for quantities, and 9999999.99
            // against 99999999.99 for amounts.
            request.rows = widestPeriodRows(50, list ? 999999.99 : 9999999.99, list ? 9999999.99 : 99999999.99);
            request.globals = {{QStringLiteral("库别"), kStore}, {QStringLiteral("类别"), kCategory},
                               {QStringLiteral("开始日期"), QDate(2028, 1, 28)}, {QStringLiteral("结束日期"), QDate(2028, 12, 28)}};
        } else {
            // Ten nines after the prefix, as in rk9999999999, give a number of twelve characters.
            // Header and lines must carry the same one, and the predicate selects the document by
            // it.
            const QString dh = prefixOf(table) + QStringLiteral("9999999999");
            addWidestHeader(fx.db(), table, dh);
            addWidestLines(fx.db(), lines, dh, 45);
            request.where = Predicate::exact(QStringLiteral("dh"), dh);
        }
        fill.commit();
        const Document doc = ReportService::build(request, fx.db());
        // Reset before the checks below, as they may leave the function early.
        ReportService::setLayoutFolder(QString());
        const QString folder = qEnvironmentVariable("CLGL_LAYOUT_PDF");
        if (!folder.isEmpty())
            writePdf(doc, QDir(folder).filePath(QStringLiteral("widest-") + layout + QStringLiteral(".pdf")));
        // On a single page nothing would be learned about rows that meet a page break or about the
        // heads and footers repeated after it.
        QVERIFY2(doc.pages.size() >= 2, "the widest rows run over a page");
        // The designed sizes are taken from the same layout file the service has just printed
        // from, so an object not found there is a real fault and no difference between copies.
        const QStringList faults = unfit(doc, load(fx.dir() + QStringLiteral("reports/") + layout + QStringLiteral(".json")));
        // The message gives the number of faults and the first 40 of them, since one narrow column
        // can repeat its fault on all rows.
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(": ") + faults.mid(0, 40).join(u'\n')));
        QStringList printed;
        for (const Page& p : doc.pages)
            printed << p.texts();
        // unfit() judges only what is on the page, so a value left out altogether would pass it.
        // This looks for the widest values themselves, each as a whole text.
        for (const QString& t : shown)
            QVERIFY2(printed.contains(t), qPrintable(t));
    }

    // Lines whose exact products round up at every line: the totals print what the
    // printed lines add to (161.75 at purchase prices, 194.12 at sale prices), not the
    // header's exact sums (161.7439, 194.1100), which stay as they are stored.
    void totalsAddUpThePrintedLines_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("columns"); // amount heading, total label, ...
        QTest::addColumn<QString>("pageSum");     // the page subtotal's label, over the first column
        // Pairs of amount heading and total label. purchase + sale makes a list of two pairs,
        // which the test reads in steps of two.
        const QStringList purchase {"进价金额", "进价合计："};
        const QStringList sale {"销价金额", "销价合计："};
        QTest::newRow("ck") << "ck" << "ckzb" << "ckmx" << purchase + sale << "本页进价金额：";
        QTest::newRow("ck1") << "ck1" << "ckzb" << "ckmx" << sale << "本页销价金额：";
        QTest::newRow("ck2") << "ck2" << "ckzb" << "ckmx" << sale << "本页销价金额：";
        QTest::newRow("ypbsd") << "ypbsd" << "bszb" << "bsmx" << purchase + sale << "本页进价金额：";
        QTest::newRow("ypbyd") << "ypbyd" << "byzb" << "bymx" << purchase + sale << "本页进价金额：";
        QTest::newRow("rk") << "rk" << "jhzb" << "yprk" << QStringList {"金额", "合计金额："} << "本页金额：";
        QTest::newRow("tbtkd") << "tbtkd" << "yhthzb" << "yhthmx" << QStringList {"金额", "退货金额："} << "本页金额：";
        QTest::newRow("cgthd") << "cgthd" << "tkzb" << "tkmx" << QStringList {"金额", "退货金额："} << "本页金额：";
    }
    void totalsAddUpThePrintedLines()
    {
        QFETCH(QString, layout);
        QFETCH(QString, header);
        QFETCH(QString, lines);
        QFETCH(QStringList, columns);
        QFETCH(QString, pageSum);
        ProgramFolderFixture fx;
        const QString dh = prefixOf(header) + QStringLiteral("0000000001");
        // At purchase prices the products 78.0885, 16.7129, 6.155 and 60.7875 print as 78.09,
        // 16.71, 6.16 and 60.79 and add to 161.75. At sale prices 93.74 + 20.04 + 7.39 + 72.95
        // gives 194.12.
        const double quantity[] = {333, 37, 0.5, 125};
        const double price[] = {0.2345, 0.4517, 12.31, 0.4863};
        const double sale[] = {0.2815, 0.5415, 14.77, 0.5836};
        for (int i = 0; i < 4; ++i) {
            QVariantMap row {{QStringLiteral("dh"), dh}, {QStringLiteral("ypbh"), QString::fromUtf8(goods(i).code)},
                             {QStringLiteral("ypmc"), QString::fromUtf8(goods(i).name)}, {QStringLiteral("gjdj"), price[i]},
                             {QStringLiteral("xsj"), sale[i]}};
            row.insert(lines == QLatin1String("tkmx") ? QStringLiteral("tksl") : QStringLiteral("ypsl"), quantity[i]);
            insertKnown(fx.db(), lines, row);
        }
        QVariantMap head {{QStringLiteral("dh"), dh}};
        // The exact sums go in under the names of all six header tables, and insertKnown() picks
        // the right one. A layout that printed the header's own total would show 161.74 and fail.
        for (const char* f : {"jhje", "gjje", "thje", "tkje", "bsje", "byje"})
            head.insert(QString::fromLatin1(f), 161.7439);
        for (const char* f : {"jhxe", "xjje", "thxe", "tkxe", "bsxe", "byxe"})
            head.insert(QString::fromLatin1(f), 194.11);
        insertKnown(fx.db(), header, head);
        const Document doc = pages(fx, layout, header, Predicate::exact(QStringLiteral("dh"), dh));
        for (int c = 0; c < columns.size(); c += 2) {
            const Decimal lines = printedColumn(doc, columns[c]);
            // The expected sum follows from the heading: 销价金额 is at sale prices, while 进价金额 and
            // the plain 金额 are at purchase prices.
            QCOMPARE(lines.toString(2), columns[c] == QStringLiteral("销价金额") ? QStringLiteral("194.12") : QStringLiteral("161.75"));
            QCOMPARE(printedTotal(doc, columns[c + 1]), lines.toString(2));
        }
        // The four lines stand on one page, so the first page's subtotal is the whole column. If
        // pageSums() fails, value(0) gives a default Decimal, which does not match.
        QCOMPARE(pageSums(doc, columns[0], pageSum).value(0), printedColumn(doc, columns[0]));
    }

    // Statistics rows stored with four places: the totals are what the printed rows add to.
    void statisticsTotalsAddUpThePrintedRows_data()
    {
        QTest::addColumn<QString>("layout");
        for (const char* l : {"cgtj", "cgthtj", "tbtj", "yhthtj", "bstj", "bytj"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void statisticsTotalsAddUpThePrintedRows()
    {
        QFETCH(QString, layout);
        ProgramFolderFixture fx;
        const TableDef& def = schema::get(layout);
        // Each value lies half a cent above a printable one: the rows print 0.01 + 1.01 + 2.01 =
        // 3.03, while the exact sum 3.015 would print as 3.02. As a double 1.005 is slightly less
        // than its decimal value, so rounding the raw double would print 1.00.
        for (double v : {0.005, 1.005, 2.005}) {
            QVariantMap row {{QStringLiteral("开始日期"), QStringLiteral("2026-03-01")}, {QStringLiteral("结束日期"), QStringLiteral("2026-03-31")}};
            // All numeric fields of a row get the same value, so the amount columns must print
            // alike and one expected figure serves for all of them.
            for (const FieldDef& f : def.fields)
                if (f.type == FieldType::N)
                    row.insert(f.name, v);
            insertKnown(fx.db(), layout, row);
        }
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        ReportRequest request;
        request.layout = layout;
        request.table = layout;
        request.globals = {{QStringLiteral("sj1"), QDate(2026, 3, 1)}, {QStringLiteral("sj2"), QDate(2026, 3, 31)}};
        const Document doc = ReportService::build(request, fx.db());
        ReportService::setLayoutFolder(QString());
        QStringList rows, totals;
        // Blanks around a printed figure are cut off, so that the comparisons below depend on the
        // digits alone.
        for (const QString& t : all(doc, BandType::Detail))
            rows << t.trimmed();
        for (const QString& t : all(doc, BandType::Summary))
            totals << t.trimmed();
        // Three amount columns print the same figure in a row, so each rounded value must come
        // exactly three times; a column that rounded differently would lower the count.
        for (const char* t : {"0.01", "1.01", "2.01"})
            QCOMPARE(rows.count(QString::fromLatin1(t)), 3);
        // The whole band is compared: the caption, one total for each of the three columns, and
        // nothing else.
        QCOMPARE(totals, (QStringList {QStringLiteral("合  计"), QStringLiteral("3.03"), QStringLiteral("3.03"), QStringLiteral("3.03")}));
    }

    // The receipt prints what its print buttons promise: rk, which 含厂家打印 and
    // 含别名打印预览 both preview, the maker and the goods alias; rk1 the alias; rk2
    // the approval number. Each line carries its own.
    void receiptsPrintWhatTheirButtonsName_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("heads");
        // heads must stand in the page header; fields name the columns of yprk whose stored values
        // must appear in the detail band.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("rk") << "rk" << QStringList {"商品别名", "生产厂家"} << QStringList {"ypbm", "cs"};
        QTest::newRow("rk1") << "rk1" << QStringList {"商品别名"} << QStringList {"ypbm"};
        QTest::newRow("rk2") << "rk2" << QStringList {"批准文号"} << QStringList {"pzwh"};
    }
    void receiptsPrintWhatTheirButtonsName()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, heads);
        QFETCH(QStringList, fields);
        ProgramFolderFixture fx;
        const QString dh = QStringLiteral("rk0000000001");
        // The samples have no alias, so one is made for each line: 别名0, 别名1 and 别名2. As they
        // differ, an alias repeated from the first line would be noticed.
        for (int i = 0; i < 3; ++i) {
            const Goods& g = goods(i);
            insertKnown(fx.db(), QStringLiteral("yprk"),
                        {{QStringLiteral("dh"), dh}, {QStringLiteral("ypbh"), QString::fromUtf8(g.code)},
                         {QStringLiteral("ypmc"), QString::fromUtf8(g.name)}, {QStringLiteral("ypsl"), g.qty},
                         {QStringLiteral("gjdj"), g.price}, {QStringLiteral("ypbm"), QStringLiteral("别名%1").arg(i)},
                         {QStringLiteral("cs"), QString::fromUtf8(g.maker)}, {QStringLiteral("pzwh"), QString::fromUtf8(g.approval)}});
        }
        // The header needs no more than its number, by which the predicate finds it and the lines
        // belong to it.
        insertKnown(fx.db(), QStringLiteral("jhzb"), {{QStringLiteral("dh"), dh}});
        const Document doc = pages(fx, layout, QStringLiteral("jhzb"), Predicate::exact(QStringLiteral("dh"), dh));
        const QStringList head = doc.pages[0].texts(BandType::PageHeader);
        for (const QString& h : heads)
            QVERIFY2(head.contains(h), qPrintable(h));
        QStringList detail;
        // A maker's name or an approval number may wrap, so the lines of an item are joined to
        // compare the whole value.
        for (const PageItem& it : doc.pages[0].items)
            if (it.band == BandType::Detail)
                detail << it.lines.join(QString());
        for (int i = 0; i < 3; ++i) {
            // The expected values are read back from the table. recno counts from 1 in the new
            // database, hence i + 1. The query must list each column that fields can name, or the
            // lookup would give an empty text.
            const QVariantMap line = fx.db().rows(QStringLiteral("SELECT ypbm, cs, pzwh FROM yprk WHERE recno = ?"), {i + 1}).value(0);
            for (const QString& f : fields)
                QVERIFY2(detail.contains(line.value(f).toString()), qPrintable(line.value(f).toString()));
        }
    }
};

// The class is declared with Q_OBJECT in a source file, so the output of moc has to be included
// after it, as the next line does.
CLGL_TEST(DocumentLayoutsTest)
#include "DocumentLayoutsTest.moc"
