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

using namespace report;

namespace {

// One product as it stands on a document line. The texts are UTF-8 literals and need
// QString::fromUtf8 before they go into a row or a comparison.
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

const Goods& goods(int i)
{
    return kGoods[i % int(std::size(kGoods))];
}

Decimal dec(double d)
{
    return Decimal::fromDouble(d);
}

// The document totals, kept as Decimal so that adding many lines brings in no binary rounding
// error.
struct Sums {
    Decimal purchase, sale;
};

// Writes `count` lines of a document under number dh into a line table, with the
// fields that table has; the quantity field is ypsl but for tkmx.
Sums addLines(Database& db, const QString& table, const QString& dh, int count)
{
    // The definition decides below which values are stored, so the table must be known to the
    // schema.
    const TableDef& def = schema::get(table);
    const QString qty = table == QLatin1String("tkmx") ? QStringLiteral("tksl") : QStringLiteral("ypsl");
    Sums sums;
    for (int i = 0; i < count; ++i) {
        const Goods& g = goods(i);
        // A superset of the fields of the different line tables. One map serves them all, because
        // a key the table lacks is dropped before the insert.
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
        for (auto it = all.begin(); it != all.end(); ++it)
            if (def.field(it.key()))
                row.insert(it.key(), it.value());
        db.insert(table, row);
        // With these products quantity times price comes out even at two places, for example 30 *
        // 4.23 = 126.90 and 30 * 5.076 = 152.28. So a total added from printed amounts equals one
        // added from unrounded amounts. Keep this in mind when adding a product.
        sums.purchase += dec(g.qty) * dec(g.price);
        sums.sale += dec(g.qty) * dec(g.sale);
    }
    return sums;
}

// An allocation of `count` lines, as the posting leaves it.
void addAllocation(Database& db, const QString& dh, int count)
{
    // The lines go in first because the head row carries their totals. For 70 lines these are
    // 17259.90 at purchase prices and 20711.88 at sale prices.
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
    // The prefix gives the table names, yhthmx and yhthzb or tkmx and tkzb. The head tables name
    // their fields differently, the totals being thje and thxe in one and tkje and tkxe in the
    // other, hence the two inserts below. A prefix other than yhth is handled as tk.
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
    // Here the prefix builds field names as well as table names: with bs the head row gets bsrq,
    // bssm, bsje, bsxe and bsyk, with by the same names starting with by.
    const Sums s = addLines(db, prefix + QStringLiteral("mx"), dh, count);
    db.insert(prefix + QStringLiteral("zb"),
              {{prefix + QStringLiteral("rq"), QStringLiteral("2026-12-01")}, {QStringLiteral("dh"), dh},
               {prefix + QStringLiteral("sm"), QStringLiteral("库房盘点")}, {prefix + QStringLiteral("je"), s.purchase.toVariant()},
               {prefix + QStringLiteral("xe"), s.sale.toVariant()}, {QStringLiteral("bgy"), QStringLiteral("李四")},
               {QStringLiteral("lry"), QStringLiteral("管理员")}, {prefix + QStringLiteral("yk"), QStringLiteral("药库")}});
}

// Takes a layout from the program folder through load and compile, fetches the rows of the table
// that match the predicate, and renders them to pages. An empty predicate sets no condition.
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

// Texts whose printed width passes their box (the painter clips them there).
QStringList clipped(const Document& doc)
{
    QStringList out;
    for (const Page& p : doc.pages)
        for (const PageItem& it : p.items)
            if (it.kind == PageItem::Kind::Text)
                for (const QString& line : it.lines)
                    if (printedWidth(line, it.fontName, it.fontSize, it.fontStyle) > it.rect.width() + 1)
                        out << QStringLiteral("page %1: %2").arg(p.number).arg(line);
    return out;
}

// The amounts printed in the detail band under the column headed `head`, each page's
// subtotal after `label` in its page footer compared with their sum; answers the pages' sums.
QList<Decimal> pageSums(const Document& doc, const QString& head, const QString& label)
{
    QList<Decimal> out;
    for (const Page& p : doc.pages) {
        const auto h = std::find_if(p.items.begin(), p.items.end(), [&](const PageItem& it) { return it.text() == head; });
        if (h == p.items.end()) {
            qWarning() << "no column" << head << "on page" << p.number;
            return {};
        }
        Decimal sum;
        for (const PageItem& it : p.items)
            if (it.band == BandType::Detail && qFuzzyCompare(it.rect.left(), h->rect.left()))
                sum += Decimal::fromString(it.text());
        // The subtotal is taken to be the item right after its label in the footer's order. If the
        // label comes last, value() gives an empty text and the comparison fails without reading
        // past the end.
        const QStringList foot = p.texts(BandType::PageFooter);
        const qsizetype at = foot.indexOf(label);
        if (at < 0 || foot.value(at + 1) != sum.toString(2)) {
            qWarning() << "page" << p.number << "sums" << sum.toString(2) << "footer" << foot;
            return {};
        }
        out << sum;
    }
    return out;
}

// Joins the texts of one band over the pages in page order. Looking a text up in the result
// compares whole items, so "12.5" does not match a printed "12.50". It does not tell which column
// the text came from.
QStringList all(const Document& doc, BandType band)
{
    QStringList out;
    for (const Page& p : doc.pages)
        out << p.texts(band);
    return out;
}

}

class DocumentLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allocationLinesPrintWhole_data()
    {
        // The ck layout is checked by purchase price and the other two by sale price, each with
        // the heading and the subtotal label that belong to it.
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
        // The fixture is local to the call, so each data row starts with a fresh one and the same
        // document number can be used again.
        ProgramFolderFixture fx;
        // 70 lines are too many for one page, so the subtotals and the carry to the second page
        // are put to work.
        addAllocation(fx.db(), QStringLiteral("ck0000000001"), 70);
        const Document doc = pages(fx, layout, QStringLiteral("ckzb"), Predicate::exact(QStringLiteral("dh"), QStringLiteral("ck0000000001")));
        QCOMPARE(doc.pages.size(), 2);
        // Checked before the figures, since a clipped text would still be found by its full value
        // in the checks that follow.
        QVERIFY2(clipped(doc).isEmpty(), qPrintable(clipped(doc).join(QStringLiteral(" | "))));
        const QStringList detail = all(doc, BandType::Detail);
        // The small-unit line multiplies out as printed; prices keep their places.
        QVERIFY(detail.contains(price));
        QVERIFY(detail.contains(amount));
        // The sale price 22.2 is padded to four places, while amounts are printed with two.
        QVERIFY(detail.contains(QStringLiteral("22.2000")));
        // Codes, batch numbers and specifications stand on one line each.
        for (const Goods& g : kGoods)
            for (const char* t : {g.code, g.batch, g.spec})
                QVERIFY2(detail.contains(QString::fromUtf8(t)), t);
        // Each page's subtotal is the sum of the amounts printed on it, under their column.
        const QList<Decimal> sums = pageSums(doc, amountHead, pageSumLabel);
        // An empty list from pageSums stops the test here, before the sums are indexed.
        QCOMPARE(sums.size(), 2);
        // The total at the end of the document has to match what a reader gets by adding up the
        // two page subtotals.
        QVERIFY(doc.pages.last().texts(BandType::Summary).contains((sums[0] + sums[1]).toString(2)));
    }

    // A long return and a short one printed together: each starts its own pages.
    void returnsPrintWhole_data()
    {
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
        // 70 lines fill two pages and 3 lines take one. A return that did not start its own page
        // would share page 2 with the other, and the count of three would not hold.
        addReturn(fx.db(), prefix, QStringLiteral("th0000000001"), 70);
        addReturn(fx.db(), prefix, QStringLiteral("th0000000002"), 3);
        // The prefix th picks both returns in one run, which is how they come to be printed
        // together.
        const Document doc = pages(fx, layout, prefix + QStringLiteral("zb"), Predicate::prefix(QStringLiteral("dh"), QStringLiteral("th")));
        QCOMPARE(doc.pages.size(), 3);
        QVERIFY2(clipped(doc).isEmpty(), qPrintable(clipped(doc).join(QStringLiteral(" | "))));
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
        // The total of a return stands in the group footer on its last page: page 2 for the long
        // one, from two subtotals, and page 3 for the short one, from a single subtotal.
        QVERIFY(doc.pages[1].texts(BandType::GroupFooter).contains((sums[0] + sums[1]).toString(2)));
        QVERIFY(doc.pages[2].texts(BandType::GroupFooter).contains(sums[2].toString(2)));
        // The header has to follow the change of document and name the second return on page 3.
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
        // The document numbers start with the prefix itself, so the predicate below finds both by
        // bs or by.
        addAdjustment(fx.db(), prefix, prefix + QStringLiteral("0000000001"), 70);
        addAdjustment(fx.db(), prefix, prefix + QStringLiteral("0000000002"), 3);
        const Document doc = pages(fx, layout, prefix + QStringLiteral("zb"), Predicate::prefix(QStringLiteral("dh"), prefix));
        QCOMPARE(doc.pages.size(), 3);
        QVERIFY2(clipped(doc).isEmpty(), qPrintable(clipped(doc).join(QStringLiteral(" | "))));
        // The number expected on each page in turn: two pages of the long document, then one of
        // the short.
        const QStringList numbers {prefix + QStringLiteral("0000000001"), prefix + QStringLiteral("0000000001"),
                                   prefix + QStringLiteral("0000000002")};
        for (int i = 0; i < 3; ++i) {
            const QStringList head = doc.pages[i].texts(BandType::PageHeader);
            // These must stand in the page header and not only at the start of a document, or page
            // 2 would show columns without headings. The stored date 2026-12-01 is printed as
            // 26.12.01.
            for (const QString& t : {title, numbers[i], QStringLiteral("26.12.01"), QStringLiteral("库房盘点"),
                                     QStringLiteral("材料编号"), QStringLiteral("数量"), QStringLiteral("进价金额")})
                QVERIFY2(head.contains(t), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(t)));
            // Page numbers start again with each document, so the third sheet is page 1 once more.
            QVERIFY(head.contains(QStringLiteral("第 %1 页").arg(i == 1 ? 2 : 1)));
        }
        QVERIFY(all(doc, BandType::Detail).contains(QStringLiteral("0.2345")));
        QVERIFY(all(doc, BandType::Detail).contains(QStringLiteral("234.50")));
        // For the short document the sum is 200 * 0.35 + 50 * 2.8 + 1000 * 0.2345 = 444.50.
        const QList<Decimal> sums = pageSums(doc, QStringLiteral("进价金额"), QStringLiteral("本页进价金额："));
        QCOMPARE(sums.size(), 3);
        // The first document goes on to page 2, so page 1 may carry a subtotal but no document
        // total yet.
        QVERIFY(doc.pages[0].texts(BandType::GroupFooter).isEmpty());
        QVERIFY(doc.pages[1].texts(BandType::GroupFooter).contains((sums[0] + sums[1]).toString(2)));
        QVERIFY(doc.pages[2].texts(BandType::GroupFooter).contains(sums[2].toString(2)));
    }

    // Money and quantities with two places, as everywhere else.
    void countsPrintTwoPlaces()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("kctj"),
                       {{QStringLiteral("报送单位"), QStringLiteral("澄岭市第一人民医院")}, {QStringLiteral("统计日期"), QStringLiteral("2026-12-01")},
                        {QStringLiteral("药品库别"), QStringLiteral("药库")}, {QStringLiteral("药品种类"), QStringLiteral("卫生材料")},
                        {QStringLiteral("药品种数"), 128}, {QStringLiteral("进额"), 12345.67}, {QStringLiteral("销额"), 14814.8},
                        {QStringLiteral("进销差额"), 2469.13}, {QStringLiteral("制表人"), QStringLiteral("管理员")}});
        const Document counts = pages(fx, QStringLiteral("kctj"), QStringLiteral("kctj"), Predicate());
        QVERIFY2(clipped(counts).isEmpty(), qPrintable(clipped(counts).join(QStringLiteral(" | "))));
        const QStringList row = all(counts, BandType::Detail);
        // 14814.8 must gain its second place, while the number of kinds, 128, stays a whole
        // number.
        for (const char* t : {"12345.67", "14814.80", "2469.13", "128", "26.12.01"})
            QVERIFY2(row.contains(QString::fromUtf8(t)), qPrintable(row.join(QLatin1Char('|'))));

        // 40 rows go round the six products more than six times, so the quantities 1000 and 12
        // looked for below are sure to be there.
        for (int i = 0; i < 40; ++i) {
            const Goods& g = goods(i);
            fx.db().insert(QStringLiteral("ypb"),
                           {{QStringLiteral("ypk"), QStringLiteral("药库")}, {QStringLiteral("yplb"), QStringLiteral("卫生材料")},
                            {QStringLiteral("ypbh"), QString::fromUtf8(g.code)}, {QStringLiteral("ypmc"), QString::fromUtf8(g.name)},
                            {QStringLiteral("ypgg"), QString::fromUtf8(g.spec)}, {QStringLiteral("ypdw"), QString::fromUtf8(g.unit)},
                            {QStringLiteral("ypsl"), g.qty}, {QStringLiteral("kcwz"), QStringLiteral("A区3排2层")}});
        }
        const Document sheet = pages(fx, QStringLiteral("yppd"), QStringLiteral("ypb"), Predicate());
        QVERIFY2(clipped(sheet).isEmpty(), qPrintable(clipped(sheet).join(QStringLiteral(" | "))));
        const QStringList lines = all(sheet, BandType::Detail);
        QVERIFY(lines.contains(QStringLiteral("1000.00")));
        QVERIFY(lines.contains(QStringLiteral("12.00")));
        // Quantities must not take the four places that prices have.
        QVERIFY(!lines.contains(QStringLiteral("1000.0000")));
    }

    // The period reports over the rows their window hands over (the report table's
    // values, without their places), with what the rows cover in the head.
    void periodReportsAlignTheirFigures_data()
    {
        // An invalid start date stands for a period without a beginning; the head then prints only
        // the end, after 至.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("covered");
        QTest::newRow("list") << QStringLiteral("进销存报表") << QDate(2026, 3, 1)
                              << QStringLiteral("药库：药库　　大类：卫生材料　　期间：26.03.01 至 26.03.31");
        QTest::newRow("summary, from the first day") << QStringLiteral("进销汇总表") << QDate()
                                                     << QStringLiteral("药库：全部　　大类：全部　　期间：至 26.03.31");
    }
    void periodReportsAlignTheirFigures()
    {
        QFETCH(QString, layout);
        QFETCH(QDate, from);
        QFETCH(QString, covered);
        ProgramFolderFixture fx;
        // The folder is static state of ReportService and stays set after this test unless it is
        // put back.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        QList<QVariantMap> rows;
        for (int i = 0; i < 60; ++i) {
            const Goods& g = goods(i);
            QVariantMap r {{QStringLiteral("药库"), QStringLiteral("药库")}, {QStringLiteral("大类"), QStringLiteral("卫生材料")},
                           {QStringLiteral("小类"), QStringLiteral("敷料")}, {QStringLiteral("品名"), QString::fromUtf8(g.name)},
                           {QStringLiteral("规格"), QString::fromUtf8(g.spec)}, {QStringLiteral("单位"), QString::fromUtf8(g.unit)},
                           {QStringLiteral("平均进价"), g.price}, {QStringLiteral("期初数量"), g.qty}, {QStringLiteral("期初金额"), 938.0},
                           {QStringLiteral("期末数量"), 12.5}, {QStringLiteral("期末金额"), 1172.5}};
            // Eight figures of nine characters side by side try the column widths; clipped()
            // reports the ones that do not fit.
            for (const char* f : {"进货总量", "进货总额", "进退总量", "进退总额", "调拨总量", "调拨总额", "退货总量", "退货总额"})
                r.insert(QString::fromUtf8(f), 123456.78);
            rows << r;
        }
        ReportRequest request;
        // The layout and the table have the same name here. The rows are handed over in the
        // request and are not stored in the fixture's database first.
        request.layout = layout;
        request.table = layout;
        request.rows = rows;
        request.globals = {{QStringLiteral("库别"), QStringLiteral("药库")}, {QStringLiteral("类别"), QStringLiteral("卫生材料")},
                           {QStringLiteral("开始日期"), from}, {QStringLiteral("结束日期"), QDate(2026, 3, 31)}};
        const Document doc = ReportService::build(request, fx.db());
        // Put back before the first check, because a failing check returns at once and would leave
        // the fixture's folder set for later tests.
        ReportService::setLayoutFolder(QString());
        const QString folder = qEnvironmentVariable("CLGL_LAYOUT_PDF");
        if (!folder.isEmpty())
            writePdf(doc, QDir(folder).filePath(layout + QStringLiteral(".pdf")));
        QCOMPARE(doc.pages.size(), 2);
        QVERIFY2(clipped(doc).isEmpty(), qPrintable(clipped(doc).join(QStringLiteral(" | "))));
        for (const Page& p : doc.pages) {
            // The line telling what the rows cover is looked for in the header of each page, not
            // only the first.
            QVERIFY2(p.texts(BandType::PageHeader).contains(covered), qPrintable(p.texts(BandType::PageHeader).join(QLatin1Char('|'))));
            // One printed line a row.
            for (const PlacedBand& b : p.bands)
                if (b.type == BandType::Detail)
                    QCOMPARE(b.height, 1600.0);
        }
        const QStringList detail = all(doc, BandType::Detail);
        for (const char* t : {"938.00", "1172.50", "12.50", "123456.78", "1000.00"})
            QVERIFY2(detail.contains(QString::fromUtf8(t)), t);
        // The bare values as they were handed over. Finding one would mean that a column prints
        // without fixed places, so its decimal points would not line up.
        for (const char* t : {"938", "1172.5", "12.5"})
            QVERIFY2(!detail.contains(QString::fromUtf8(t)), t);
        // Unit price, category and specification are looked for only in the list layout, not in
        // the summary.
        if (layout == QLatin1String("进销存报表")) {
            QVERIFY(detail.contains(QStringLiteral("0.2345")));
            QVERIFY(detail.contains(QStringLiteral("卫生材料")));
            QVERIFY(detail.contains(QStringLiteral("17.5*9.5cm")));
        }
    }
};

CLGL_TEST(DocumentLayoutsTest)
#include "DocumentLayoutsTest.moc"
