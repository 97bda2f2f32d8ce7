/*
 * Renders report layouts into documents and compares the pages, bands, items and texts with
 * expected values. A layout is either loaded from reports/rk.json or put together with Builder;
 * its data come from a fixture database through receiptPages(), or from rows() with just the
 * columns g and n. Refused layouts and failing expressions must surface as LayoutError and are
 * checked by message. Towards the end a receipt is written as a PDF and read back with another
 * program, and the correction of glyph-to-text maps is checked on its own. The test methods share
 * no state and can run in any order.
 */
#include "platform/report/FontMeasure.h"
#include "platform/report/Painter.h"
#include "platform/report/PdfText.h"
#include "platform/report/ReportData.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReceiptFixture.h"
#include "platform/text/Decimal.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace report;

namespace {

// Takes one receipt through the whole path: the layout is read from the fixture's folder and
// compiled, the jhzb rows whose dh equals the argument are loaded, and the result is rendered. The
// number also goes into the globals as rkdh, whether or not a row matches, so a receipt without
// rows can still be rendered.
Document receiptPages(ProgramFolderFixture& fx, const QString& dh)
{
    const auto layout = compile(load(fx.dir() + QStringLiteral("reports/rk.json")));
    Source s = loadSource(fx.db(), *layout, QStringLiteral("jhzb"), Predicate::exact(QStringLiteral("dh"), dh));
    s.globals.insert(QStringLiteral("rkdh"), dh);
    return render(*layout, s);
}

// Counts entries equal to t as a whole, not as a part: "1" is not found in "rk0000000001".
int count(const QStringList& texts, const QString& t)
{
    return int(texts.count(t));
}

// Band, text and field records for a small hand-made layout; tops are band-relative
// here and made absolute by build().
struct Builder {
    Layout layout;
    // Absolute top of the band added last; field() adds its own offset to this.
    double bandTop = 0;
    double bandHeight = 0;
    // Bands added so far; it only serves to leave out the gap above the first one.
    int bands = 0;
    // Record 0 is the page setup, and landscapePageSwapsThePaper() reaches it by that index.
    Builder() { layout.records << LayoutRecord {RecordKind::PageSetup}; }
    // Starts a band under the previous one, so the calls must come in the order of the bands on
    // the page. Two bands of 1500 get the tops 0 and 1500 + kBandGap. Fields added afterwards are
    // placed relative to this band until the next call.
    void band(BandType type, double height, const QString& group = {})
    {
        // bandHeight is still that of the previous band here, so this has to run before the new
        // height is stored.
        bandTop += bandHeight + (bands++ ? kBandGap : 0);
        bandHeight = height;
        LayoutRecord b;
        b.kind = RecordKind::Band;
        b.bandType = type;
        b.top = bandTop;
        b.height = height;
        b.groupExpression = group;
        layout.records << b;
    }
    // Appends a field to the current band and returns the stored record, so a test can set further
    // properties on it. The reference points into layout.records and may dangle as soon as another
    // record is appended: finish one field before adding the next.
    LayoutRecord& field(const QString& expr, double top = 0, Calc calc = Calc::None, Reset reset = Reset::Report, int group = 0)
    {
        LayoutRecord f;
        f.kind = RecordKind::Field;
        f.expression = expr;
        f.top = bandTop + top;
        f.width = 20000;
        f.height = 1500;
        f.calc = calc;
        f.reset = reset;
        f.resetGroup = group;
        layout.records << f;
        return layout.records.last();
    }
};

// Makes a Source in memory, without a database: one row per pair, in the order given. An empty
// list still leaves the columns g and n declared.
Source rows(const QList<std::pair<QString, double>>& data)
{
    Source s;
    s.table = QStringLiteral("t");
    s.columns = {QStringLiteral("g"), QStringLiteral("n")};
    for (const auto& [g, n] : data)
        s.rows << QVariantMap {{QStringLiteral("g"), g}, {QStringLiteral("n"), n}};
    return s;
}

}

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills a
// table, and the slot of the same name then runs once per row and reads the values with QFETCH.
class RendererTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void receiptShowsHeaderEveryLineAndTotals()
    {
        ProgramFolderFixture fx;
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000001"), 3);
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000002"), 2); // another receipt stays out
        const Document doc = receiptPages(fx, QStringLiteral("rk0000000001"));
        QCOMPARE(doc.pages.size(), 1);
        const Page& p = doc.pages.first();
        const QStringList head = p.texts(BandType::PageHeader);
        QVERIFY(head.contains(QStringLiteral("入  库  单")));
        QVERIFY(head.contains(QStringLiteral("rk0000000001")));
        // Dates print with a two-digit year, here and in the detail lines.
        QVERIFY(head.contains(QStringLiteral("26.12.01")));
        QVERIFY(head.contains(QStringLiteral("澄岭医药公司")));
        QVERIFY(head.contains(QStringLiteral("第 1 页")));
        const QStringList detail = p.texts(BandType::Detail);
        for (int i = 1; i <= 3; ++i) {
            const auto l = testsupport::receiptLine(i);
            QCOMPARE(count(detail, l.code), 1);
            QCOMPARE(count(detail, l.name), 1);
            QCOMPARE(count(detail, QString::number(i)), 1);
        }
        QVERIFY(!detail.contains(testsupport::receiptLine(4).code));
        // Line 1: 2 × 1.35 = 2.70; line 2: 3 × 1.45 = 4.35; line 3: 4 × 1.55 = 6.20.
        QVERIFY(detail.contains(QStringLiteral("2.70")));
        // Prices print with the two places they are entered with.
        QVERIFY(detail.contains(QStringLiteral("1.35")));
        QVERIFY(!detail.contains(QStringLiteral("1.3500")));
        QVERIFY(detail.contains(QStringLiteral("28.05.31")));
        QVERIFY(detail.contains(QStringLiteral("澄岭制药厂")));
        const QStringList summary = p.texts(BandType::Summary);
        // 2.70 + 4.35 + 6.20 = 13.25, and 3 is the number of lines. With a single page, the page
        // sum in the footer equals the total of the receipt.
        QVERIFY(summary.contains(QStringLiteral("13.25")));
        QVERIFY(summary.contains(QStringLiteral("3")));
        QVERIFY(p.texts(BandType::PageFooter).contains(QStringLiteral("13.25")));
    }

    void longReceiptRunsOverPagesWithTheHeaderRepeated()
    {
        ProgramFolderFixture fx;
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000009"), 60);
        const Document doc = receiptPages(fx, QStringLiteral("rk0000000009"));
        // The exact number of pages is left open, but there must be two or more: the checks after
        // the loop tell the first page from the last.
        QVERIFY2(doc.pages.size() >= 2, qPrintable(QString::number(doc.pages.size())));
        QStringList all;
        Decimal total;
        for (int i = 0; i < doc.pages.size(); ++i) {
            const Page& p = doc.pages[i];
            QCOMPARE(p.number, i + 1);
            const QStringList head = p.texts(BandType::PageHeader);
            QCOMPARE(count(head, QStringLiteral("入  库  单")), 1);
            QCOMPARE(count(head, QStringLiteral("rk0000000009")), 1);
            QCOMPARE(count(head, QStringLiteral("商品名称")), 1);
            QVERIFY(head.contains(QStringLiteral("第 %1 页").arg(i + 1)));
            all << p.texts(BandType::Detail);
            // The detail bands stay above the page footer, which sits at the foot of every page.
            double footerTop = 0, lastDetailEnd = 0;
            for (const PlacedBand& b : p.bands) {
                if (b.type == BandType::PageFooter)
                    footerTop = b.top;
                if (b.type == BandType::Detail)
                    lastDetailEnd = std::max(lastDetailEnd, b.top + b.height);
            }
            // footerTop keeps its 0 when a page has no footer band, so this catches a missing
            // footer before the comparison below relies on it.
            QVERIFY(footerTop > 0);
            // Half a unit of tolerance absorbs rounding in the floating-point tops and heights.
            QVERIFY(lastDetailEnd <= footerTop + 0.5);
            // This holds on the last page too, where the summary band must therefore come before
            // the footer.
            QVERIFY(p.bands.last().type == BandType::PageFooter);
            // The page footer's sum restarts on each page: the amounts of this page's lines.
            Decimal pageSum;
            // Finds the lines of this page by their codes and rounds each amount to two places
            // before adding it, as the order changes the result: two amounts of 1.004 give 1.00 +
            // 1.00 = 2.00, while rounding their sum 2.008 would give 2.01.
            for (int n = 1; n <= 60; ++n) {
                const auto l = testsupport::receiptLine(n);
                if (p.texts(BandType::Detail).contains(l.code))
                    pageSum += (Decimal::fromDouble(l.qty) * Decimal::fromDouble(l.price)).rounded(2);
            }
            QVERIFY(p.texts(BandType::PageFooter).contains(pageSum.toString(2)));
            total += pageSum;
        }
        // A code missing here means a line lost at a page break, a count of two means one printed
        // on both sides of it.
        for (int i = 1; i <= 60; ++i)
            QCOMPARE(count(all, testsupport::receiptLine(i).code), 1);
        // The summary's sum runs over the whole report and must not restart with the pages, so it
        // equals the page sums added up. It belongs to the last page alone.
        QVERIFY(doc.pages.last().texts(BandType::Summary).contains(total.toString(2)));
        QVERIFY(doc.pages.last().texts(BandType::Summary).contains(QStringLiteral("60")));
        QVERIFY(doc.pages.first().texts(BandType::Summary).isEmpty());
    }

    // The rows A 1.5, A 2 and B 4 give the group sums 3.5 and 4 and the group counts 2 and 1. Over
    // the report the sum is 7.5 and the average 7.5 / 3 = 2.5. Group totals have to start afresh
    // with B while those of the summary go on.
    void groupsPrintHeadersFootersAndGroupSums()
    {
        Builder b;
        b.band(BandType::PageHeader, 1500);
        b.band(BandType::GroupHeader, 1500, QStringLiteral("g"));
        b.field(QStringLiteral("'组 ' + g"));
        b.band(BandType::Detail, 1500);
        b.field(QStringLiteral("n"));
        b.band(BandType::GroupFooter, 1500);
        // Reset::Group needs the number of the group whose change clears the total; groups count
        // from 1, and g is the only one here.
        b.field(QStringLiteral("n"), 0, Calc::Sum, Reset::Group, 1);
        b.field(QStringLiteral("n"), 0, Calc::Count, Reset::Group, 1).left = 30000;
        b.band(BandType::PageFooter, 1500);
        b.band(BandType::Summary, 1500);
        b.field(QStringLiteral("n"), 0, Calc::Sum);
        b.field(QStringLiteral("n"), 0, Calc::Average).left = 30000;
        const Document doc = render(b.layout, rows({{QStringLiteral("A"), 1.5}, {QStringLiteral("A"), 2}, {QStringLiteral("B"), 4}}));
        QCOMPARE(doc.pages.size(), 1);
        // The texts come in printing order: A's footer is complete before B's header, and the
        // summary ends the list. The page header and footer have no fields and add nothing.
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("组 A"), QStringLiteral("1.5"), QStringLiteral("2"),
                                                     QStringLiteral("3.5"), QStringLiteral("2"), QStringLiteral("组 B"),
                                                     QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("1"),
                                                     QStringLiteral("7.5"), QStringLiteral("2.5")}));
    }

    // A new page is taken between groups but not before the first one: A stays on page 1 instead
    // of leaving it empty, and B brings both its lines to page 2.
    void groupStartingOnANewPage()
    {
        Builder b;
        b.band(BandType::GroupHeader, 1500, QStringLiteral("g"));
        // The group header is the last record only until field() is called, so the flag is set
        // first.
        b.layout.records.last().newPage = true;
        b.field(QStringLiteral("g"));
        b.band(BandType::Detail, 1500);
        b.field(QStringLiteral("n"));
        // A band of height 0 gives the group its footer without taking room on the page.
        b.band(BandType::GroupFooter, 0);
        const Document doc = render(b.layout, rows({{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}, {QStringLiteral("B"), 3}}));
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("A"), QStringLiteral("1")}));
        QCOMPARE(doc.pages[1].texts(), (QStringList {QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void groupHeaderGoesOverWithItsFirstLine()
    {
        Builder b;
        b.band(BandType::GroupHeader, 3000, QStringLiteral("g"));
        b.field(QStringLiteral("'组' + g"));
        b.band(BandType::Detail, 10000);
        b.field(QStringLiteral("n"));
        b.band(BandType::GroupFooter, 0);
        // A4 holds 108929 units between the margins: ten lines and one header leave 5929,
        // room for a header but not for the header and its line.
        QList<std::pair<QString, double>> data;
        // These ten lines and A's header take 10 × 10000 + 3000 = 103000 units. B then needs 3000
        // + 10000 = 13000 in the 5929 that are left.
        for (int i = 1; i <= 10; ++i)
            data.append({QStringLiteral("A"), double(i)});
        data.append({QStringLiteral("B"), 11});
        const Document doc = render(b.layout, rows(data));
        QCOMPARE(doc.pages.size(), 2);
        // A header of B left behind at the foot of page 1 would be the last text here instead of
        // the 10.
        QCOMPARE(doc.pages[0].texts().last(), QStringLiteral("10"));
        QCOMPARE(doc.pages[1].texts(), (QStringList {QStringLiteral("组B"), QStringLiteral("11")}));
    }

    void printWhenAndRepeatsAndVariables()
    {
        Builder b;
        b.band(BandType::Detail, 1500);
        // With printRepeats off, a value equal to that of the row before is left out: the second A
        // row shows no A, and B prints because it differs.
        b.field(QStringLiteral("g")).printRepeats = false;
        // True for the row with n = 3 alone, so the other two rows leave the constant out.
        b.field(QStringLiteral("'大'")).printWhen = QStringLiteral("n > 2");
        b.field(QStringLiteral("running"));
        // A variable is a record of its own, found by name: the field that reads it was appended
        // before it. As a Sum it includes the current row, so the three rows print 1, 1 + 2 = 3
        // and 3 + 3 = 6.
        LayoutRecord v;
        v.kind = RecordKind::Variable;
        v.name = QStringLiteral("running");
        v.value = QStringLiteral("n");
        v.calc = Calc::Sum;
        b.layout.records << v;
        const Document doc = render(b.layout, rows({{QStringLiteral("A"), 1}, {QStringLiteral("A"), 2}, {QStringLiteral("B"), 3}}));
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"),
                                                     QStringLiteral("B"), QStringLiteral("大"), QStringLiteral("6")}));
    }

    void printedOnlyWhenItsGroupChanges()
    {
        Builder b;
        // The header has no height and no fields; it is there to define group 1, to which the
        // field below refers.
        b.band(BandType::GroupHeader, 0, QStringLiteral("g"));
        b.band(BandType::Detail, 1500);
        // Bound to group 1, the field prints on the first row of A and of B, and the second A row
        // shows just its 2.
        b.field(QStringLiteral("g")).printOnGroupChange = 1;
        b.layout.records.last().printInFirstWholeBand = false;
        b.field(QStringLiteral("n"));
        b.band(BandType::GroupFooter, 0);
        const Document doc = render(b.layout, rows({{QStringLiteral("A"), 1}, {QStringLiteral("A"), 2}, {QStringLiteral("B"), 3}}));
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"),
                                                     QStringLiteral("B"), QStringLiteral("3")}));
    }

    void blankLineIsRemovedWhenNothingElsePrintsOnIt()
    {
        Builder b;
        // Three lines of 1500 each. The middle one holds two fields side by side, both marked for
        // removal, and may go only if both are blank.
        b.band(BandType::Detail, 4500);
        b.field(QStringLiteral("'上'"));
        b.field(QStringLiteral("g"), 1500).removeLineIfBlank = true;
        LayoutRecord& beside = b.field(QStringLiteral("iif(n > 1, '旁', '')"), 1500);
        beside.left = 30000;
        beside.removeLineIfBlank = true;
        b.field(QStringLiteral("'下'"), 3000);
        // The three rows in turn: both middle fields blank, only the right one filled by n > 1,
        // only g filled.
        const Document doc = render(b.layout, rows({{QString(), 1}, {QString(), 2}, {QStringLiteral("有"), 1}}));
        const Page& p = doc.pages[0];
        QCOMPARE(p.bands.size(), 3);
        // Both blank: the line goes and what is below moves up.
        QCOMPARE(p.bands[0].height, 3000.0);
        // A blank field leaves no entry in texts() or items, so the first band yields two of them
        // and the second starts at index 2.
        QCOMPARE(p.texts().mid(0, 2), (QStringList {QStringLiteral("上"), QStringLiteral("下")}));
        QCOMPARE(p.items[1].rect.top() - p.items[0].rect.top(), 1500.0);
        // Something else prints on the line: it stays.
        QCOMPARE(p.bands[1].height, 4500.0);
        QCOMPARE(p.bands[2].height, 4500.0);
        QCOMPARE(p.texts().mid(2), (QStringList {QStringLiteral("上"), QStringLiteral("旁"), QStringLiteral("下"),
                                                 QStringLiteral("上"), QStringLiteral("有"), QStringLiteral("下")}));
    }

    void stretchingFieldGrowsItsBandAndMovesFloatingObjects()
    {
        Builder b;
        b.band(BandType::Detail, 1500);
        LayoutRecord& f = b.field(QStringLiteral("g"));
        f.stretch = true;
        // Measured at size 10, as the test sets no other. The extra unit keeps rounding from
        // pushing the second character onto a new line, so five characters make lines of 2, 2 and
        // 1.
        f.width = printedWidth(QStringLiteral("一二"), f.fontName, 10) + 1; // two Chinese characters
        LayoutRecord& below = b.field(QStringLiteral("'下'"), 1500);
        below.position = Position::Floating;
        const Document doc = render(b.layout, rows({{QStringLiteral("一二三四五"), 0}}));
        const Page& p = doc.pages[0];
        QCOMPARE(p.items[0].lines, (QStringList {QStringLiteral("一二"), QStringLiteral("三四"), QStringLiteral("五")}));
        // The floating field is pushed down to the end of the three lines and is 1500 high itself;
        // the band has to grow until it holds that field too.
        QCOMPARE(p.bands[0].height, 1500 + 3 * lineHeight(10));
        QCOMPARE(p.items[1].rect.top() - p.items[0].rect.top(), 3 * lineHeight(10));
    }

    // Lines are cut where the printed text meets the box's edge, not by counting a
    // Latin character as half a Chinese one (digits and letters are wider than that).
    void stretchingFieldWrapsByPrintedWidths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        // A point is 1/72 inch, so an em of 9 pt is 9/72 inch and half of it 9/144.
        const double half = 9 * kUnitsPerInch / 144.0; // half an em of 9 pt
        QTest::newRow("13-digit code in 13 half ems") << QStringLiteral("6901234567892") << 13 * half << 2;
        QTest::newRow("batch number in 9 half ems") << QStringLiteral("P20260011") << 9 * half << 2;
        QTest::newRow("specification in 8 half ems") << QStringLiteral("8cm*10cm") << 8 * half << 2;
        // Counting Latin characters as half ems, this is 11 Chinese characters and 7 others, 22 +
        // 7 = 29 half ems. At 12 to a line that takes at least three lines.
        QTest::newRow("mixed text") << QStringLiteral("一次性使用无菌注射器5ml*100支") << 12 * half << 3;
        QTest::newRow("wide enough") << QStringLiteral("P20260011") << 7000.0 << 1;
        // Not even one character fits, yet every line must take one; otherwise the wrapping would
        // never get to the end of the text.
        QTest::newRow("narrower than one character") << QStringLiteral("一二") << 100.0 << 2;
    }
    void stretchingFieldWrapsByPrintedWidths()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, lines);
        Builder b;
        b.band(BandType::Detail, 1300);
        LayoutRecord& f = b.field(QStringLiteral("g"));
        f.stretch = true;
        f.width = width;
        f.fontSize = 9;
        const Document doc = render(b.layout, rows({{text, 0}}));
        const QStringList printed = doc.pages[0].items[0].lines;
        QCOMPARE(printed.size(), lines);
        // The cuts must neither drop nor add a character.
        QCOMPARE(printed.join(QString()), text);
        for (int i = 0; i < printed.size(); ++i) {
            const double w = printedWidth(printed[i], f.fontName, 9);
            // A single character may stick out of the box, since it cannot be divided any further.
            QVERIFY2(w <= width || printed[i].size() == 1, qPrintable(printed[i]));
            // Each line takes as much as fits: the next line's first character would not.
            if (i + 1 < printed.size())
                QVERIFY(printedWidth(QString(printed[i] + printed[i + 1].front()), f.fontName, 9) > width);
        }
    }

    // A text still wider than its box prints whole in a smaller size that fills the
    // box, never cut at its edge; one that fits keeps its size.
    void textWiderThanItsBoxShrinksToFit_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("shrunk");
        // The box widths for the price are derived from its measured width, which puts the cases
        // close to the limit: 700 units too narrow has to shrink, one unit to spare must not.
        const double price = printedWidth(QStringLiteral("12805.6700"), QStringLiteral("宋体"), 9);
        QTest::newRow("price right-aligned") << "g" << false << int(Align::Right) << price - 700
                                             << QStringList {"12805.6700"} << true;
        QTest::newRow("price that fits") << "g" << false << int(Align::Right) << price + 1 << QStringList {"12805.6700"}
                                         << false;
        QTest::newRow("batch left-aligned") << "'B2026-0300'" << false << int(Align::Left) << 5000.0
                                            << QStringList {"B2026-0300"} << true;
        QTest::newRow("centred label") << "'心血管内科第二病区'" << false << int(Align::Center) << 7000.0
                                       << QStringList {"心血管内科第二病区"} << true;
        // Wrapping comes first and shrinking second: one character alone is still wider than 600,
        // so the size drops as well. In the next row a single character fits into 1300, and the
        // two lines keep their full size.
        QTest::newRow("stretching, narrower than a character") << "'一二'" << true << int(Align::Left) << 600.0
                                                                << QStringList {"一", "二"} << true;
        QTest::newRow("stretching, wraps and fits") << "'一二'" << true << int(Align::Left) << 1300.0
                                                     << QStringList {"一", "二"} << false;
    }
    void textWiderThanItsBoxShrinksToFit()
    {
        QFETCH(QString, expression);
        QFETCH(bool, stretch);
        QFETCH(int, align);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        QFETCH(bool, shrunk);
        Builder b;
        b.band(BandType::Detail, 1300);
        LayoutRecord& f = b.field(expression);
        // A quoted constant that does not stretch becomes a Text record, so both kinds of record
        // are tried. The bare name g is a Field and takes its value from the row.
        f.kind = expression.startsWith(u'\'') && !stretch ? RecordKind::Text : RecordKind::Field;
        f.stretch = stretch;
        f.align = Align(align);
        f.width = width;
        f.fontSize = 9;
        const Document doc = render(b.layout, rows({{QStringLiteral("12805.6700"), 0}}));
        const PageItem& it = doc.pages[0].items[0];
        QCOMPARE(it.lines, lines);
        // Shrinking changes the font size, never the box.
        QCOMPARE(it.rect.width(), width);
        double widest = 0;
        // Measured with the font, size and style of the finished item, so this is the width as
        // printed after any shrinking.
        for (const QString& l : it.lines)
            widest = std::max(widest, printedWidth(l, it.fontName, it.fontSize, it.fontStyle));
        QVERIFY2(widest <= width + 0.5, qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(width)));
        if (shrunk) {
            QVERIFY(it.fontSize < 9);
            // Together with the upper limit above, this holds the widest line to within about a
            // unit of the box; a size smaller than needed fails as well.
            QVERIFY(widest > width - 1);
        } else {
            QCOMPARE(it.fontSize, 9.0);
        }
    }

    // No receipt is added to the fixture, so the number matches no row. The page header must print
    // all the same.
    void emptySourceStillGivesOnePage()
    {
        ProgramFolderFixture fx;
        const Document doc = receiptPages(fx, QStringLiteral("rk0000000404"));
        QCOMPARE(doc.pages.size(), 1);
        QVERIFY(doc.pages[0].texts(BandType::Detail).isEmpty());
        QVERIFY(doc.pages[0].texts(BandType::PageHeader).contains(QStringLiteral("入  库  单")));
    }

    void landscapePageSwapsThePaper()
    {
        Builder b;
        // The setting sits in the page setup record that Builder's constructor puts first.
        b.layout.records[0].landscape = true;
        b.band(BandType::Detail, 1000);
        const Document doc = render(b.layout, rows({}));
        QVERIFY(doc.landscape);
        QVERIFY(doc.width > doc.height);
    }

    // Every row breaks one thing and names a fragment of the message it must give. Record numbers
    // in the messages count from 1 and include the page setup: in "bad expression" the page is 1,
    // the band 2 and the field 3.
    void brokenLayoutsAreRefusedWithAReason_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{") << QStringLiteral("格式错误");
        QTest::newRow("other file") << QByteArray(R"({"records": []})") << QStringLiteral("不是报表格式文件");
        QTest::newRow("unknown key") << QByteArray(R"({"format":"clgl-report","version":1,"records":[{"kind":"page","command":"rm"}]})")
                                     << QStringLiteral("第1条记录：未知的项目“command”");
        QTest::newRow("no page setup") << QByteArray(R"({"format":"clgl-report","version":1,"records":[{"kind":"band"}]})")
                                       << QStringLiteral("缺少页面设置记录");
        QTest::newRow("bad expression")
            << QByteArray(R"({"format":"clgl-report","version":1,"records":[{"kind":"page"},{"kind":"band"},{"kind":"field","expression":"1 +"}]})")
            << QStringLiteral("第3条记录的表达式“1 +”：表达式不完整");
        QTest::newRow("object outside a band")
            << QByteArray(R"({"format":"clgl-report","version":1,"records":[{"kind":"page"},{"kind":"text"}]})")
            << QStringLiteral("第2条记录不属于任何带区");
    }
    void brokenLayoutsAreRefusedWithAReason()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            // The error may come from reading the JSON or from compiling the records; the test
            // accepts either. QFAIL is reached only when neither throws.
            compile(fromJson(json));
            QFAIL("accepted");
        } catch (const LayoutError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void missingLayoutFile()
    {
        try {
            load(QStringLiteral("/nonexistent/rk.json"));
            QFAIL("loaded");
        } catch (const LayoutError& e) {
            QCOMPARE(e.message(), QStringLiteral("报表格式文件 /nonexistent/rk.json 不存在"));
        }
    }

    // A name that is neither a column nor anything else known must not print as a blank: rendering
    // stops, and the message gives both the expression and the name.
    void unknownNameInTheDataIsAnError()
    {
        Builder b;
        b.band(BandType::Detail, 1000);
        b.field(QStringLiteral("nosuch"));
        try {
            render(b.layout, rows({{QStringLiteral("A"), 1}}));
            QFAIL("rendered");
        } catch (const LayoutError& e) {
            QCOMPARE(e.message(), QStringLiteral("表达式“nosuch”：未知的名字 nosuch"));
        }
    }

    void numberPastTheRangeIsAnError()
    {
        Builder b;
        b.band(BandType::Detail, 1000);
        b.field(QStringLiteral("n * n * n"));
        try {
            // 1e12 multiplied twice by itself is 1e36. The overflow must end in an error rather
            // than in a wrong number on paper.
            render(b.layout, rows({{QStringLiteral("A"), 1e12}}));
            QFAIL("rendered");
        } catch (const LayoutError& e) {
            QCOMPARE(e.message(), QStringLiteral("数值超出范围"));
        }
    }

    void layoutFileRoundTrips()
    {
        ProgramFolderFixture fx;
        const Layout rk = load(fx.dir() + QStringLiteral("reports/rk.json"));
        const Layout again = fromJson(toJson(rk));
        QCOMPARE(again.records.size(), rk.records.size());
        // The second writing is compared with the first, not with the file on disk, so the spacing
        // and key order of rk.json do not matter.
        QCOMPARE(toJson(again), toJson(rk));
    }

    void picturesComeOnlyFromTheProgramFolder()
    {
        QTemporaryDir tmp;
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QDir().mkpath(tmp.filePath(QStringLiteral("pic")));
        QVERIFY(img.save(tmp.filePath(QStringLiteral("pic/logo.png"))));
        Builder b;
        b.band(BandType::Detail, 1000);
        QTemporaryDir outside;
        const QString secret = outside.filePath(QStringLiteral("secret.png"));
        QVERIFY(img.save(secret));
        // The link lies inside the picture folder but leads to a real image outside it. Comparing
        // the path as written would let it pass; it has to be resolved first.
        QVERIFY(QFile::link(secret, tmp.filePath(QStringLiteral("pic/link.png"))));
        for (const char* name : {"\"pic/logo.png\"", "\"../etc/passwd\"", "\"/etc/passwd\"", "\"pic/../../x.png\"",
                                 "\"pic/link.png\""}) {
            LayoutRecord p;
            p.kind = RecordKind::Picture;
            // The source is an expression, hence the double quotes inside the C strings.
            p.pictureSource = QString::fromLatin1(name);
            p.top = b.bandTop;
            b.layout.records << p;
        }
        Source s = rows({{QStringLiteral("A"), 1}});
        s.pictureFolder = tmp.path();
        const Document doc = render(b.layout, s);
        // A refused picture still makes an item, only without a file, so the indices follow the
        // list of names above.
        QCOMPARE(doc.pages[0].items.size(), 5);
        QCOMPARE(doc.pages[0].items[0].pictureFile, tmp.filePath(QStringLiteral("pic/logo.png")));
        for (int i = 1; i < 5; ++i)
            QVERIFY(doc.pages[0].items[i].pictureFile.isEmpty());
    }

    void pdfOfTheReceipt()
    {
        ProgramFolderFixture fx;
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000001"), 60);
        const Document doc = receiptPages(fx, QStringLiteral("rk0000000001"));
        // Setting CLGL_REPORT_PDF keeps the PDF at a path of one's choice; otherwise it goes into
        // the fixture's folder.
        const QString out = qEnvironmentVariable("CLGL_REPORT_PDF", fx.dir() + QStringLiteral("rk.pdf"));
        writePdf(doc, out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 10000);

        // Poppler's pdftotext, an independent reader: the text copies out as printed.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
        // Only the reading back is skipped when the program is absent; the checks on the file
        // itself have been made by now.
        if (!p.waitForStarted(10000))
            QSKIP("pdftotext is not installed (scripts/setup installs poppler-utils)");
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The page label is 第 1 页 in the rendered document but is looked for without blanks here,
        // in the form expected from pdftotext.
        for (const QString& printed : {QStringLiteral("单号： rk0000000001"), QStringLiteral("入库日期"), QStringLiteral("0.25g*24"),
                                       QStringLiteral("金额"), QStringLiteral("生产厂家"), QStringLiteral("第1页"), QStringLiteral("录入员")})
            QVERIFY2(text.contains(printed), qPrintable(printed));
        // This range holds the CJK and Kangxi radicals. They look like ordinary ideographs, but a
        // search for the ordinary character does not find them in the copied text.
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, "a radical in place of an ideograph");
        QVERIFY(!text.contains(QLatin1Char('\t')));
    }

    // In the list, 2F0A becomes 5165, the tab 0009 a blank 0020 and 2EDA becomes 9875, while 5E93
    // is an ideograph already. The range 0008 to 0008 covers one code and can be corrected like a
    // list entry. The range 0005 to 0007 counts up from 2F00, and the ideographs of those three
    // radicals, 4E00, 4E28 and 4E36, do not follow one another, so no single start value would
    // fit.
    void textMapsNameEachGlyphOnce()
    {
        // A list of codes is corrected one by one; a counted range is left alone.
        const QByteArray in = "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<2F0A> <0009> <5E93> <2EDA> ]\n"
                              "<0005> <0007> <2F00>\n<0008> <0008> <2F47>\nendbfrange\n";
        const QByteArray want = "2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0004> [<5165> <0020> <5E93> <9875> ]\n"
                                "<0005> <0007> <2F00>\n<0008> <0008> <65E5>\nendbfrange\n";
        QCOMPARE(correctTextMaps(in), want);
    }
};

// The moc output is included after this because the class with Q_OBJECT is defined in a .cpp file
// and not in a header.
CLGL_TEST(RendererTest)
#include "RendererTest.moc"
