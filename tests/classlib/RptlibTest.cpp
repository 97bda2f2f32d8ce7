/*
 * Builds reports through itReportFile, saves them and checks the records, either in memory through
 * written or read back with report::load; some are also rendered to see the final text. A report
 * hands out bands by name, a band creates objects with additem, and save turns positions in rows
 * and columns, inches or centimetres into layout units. File name and units are set first: save
 * needs the name, and an object's default height depends on the units when it is added. The
 * factors nhfactor and nvfactor are read after save.
 */
#include "classlib/rptlib.h"
#include "platform/report/Renderer.h"
#include "platform/ui/Messages.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rptlib;
using report::BandType;
using report::LayoutRecord;
using report::RecordKind;

// Lets the data tables below keep these enums in a QVariant, which addColumn and QFETCH work with.
Q_DECLARE_METATYPE(report::Calc)
Q_DECLARE_METATYPE(report::Reset)

namespace {

// What a record is, for comparing the order of a written file.
QString role(const LayoutRecord& r)
{
    // All band records share one kind, so they are told apart by band type; other records go by
    // their kind.
    if (r.kind == RecordKind::Band)
        return report::bandTypeName(r.bandType);
    return report::kindName(r.kind);
}

QStringList roles(const report::Layout& l)
{
    QStringList out;
    for (const LayoutRecord& r : l.records)
        out << role(r);
    return out;
}

const LayoutRecord& firstOf(const report::Layout& l, RecordKind kind)
{
    for (const LayoutRecord& r : l.records)
        if (r.kind == kind)
            return r;
    // Static, because a reference is returned and a local record would be gone by then. When the
    // kind isn't found, the comparison runs against a default record. A found record lives in the
    // layout, which therefore has to outlive the reference.
    static LayoutRecord none;
    return none;
}

}

class RptlibTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString file(const char* name) { return m_tmp.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void saveWithoutAName()
    {
        RecordingMessages msgs;
        itReportFile f;
        QVERIFY(!f.save());
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown[0].text, QStringLiteral("该名字的报表未指定"));
        QCOMPARE(msgs.shown[0].title, QStringLiteral("注意"));
        QCOMPARE(msgs.shown[0].icon, MsgIcon::None);
        QCOMPARE(msgs.shown[0].buttons, MsgButtons::Ok);
        // The name is checked before anything is written, so the record list stays empty.
        QVERIFY(f.written().records.isEmpty());
    }

    void withoutTitleAndSummaryOnlyTheStandingBands()
    {
        itReportFile f;
        f.creportfile = file("plain.json");
        // Title and summary exist once ltitleband or lsummaryband is set, group bands once
        // creategroupband was called. Until then they give null, just like an unknown name, so
        // callers must set these up before they use the result.
        QVERIFY(f.getreportband(QStringLiteral("title")) == nullptr);
        QVERIFY(f.getreportband(QStringLiteral("Summary")) == nullptr);
        QVERIFY(f.getreportband(QStringLiteral("group header"), 1) == nullptr);
        QVERIFY(f.getreportband(QStringLiteral("nosuch")) == nullptr);
        QVERIFY(f.save());
        const report::Layout l = report::load(f.creportfile);
        // Record 0 is the page setup, so the bands start at index 1 and their objects shift later
        // indexes. The tests below count records this way.
        QCOMPARE(roles(l), (QStringList {"page", "pageHeader", "detail", "pageFooter", "dataenv"}));
        // Empty bands are one least height high; each later band starts after the gap.
        const double least = 104;
        QCOMPARE(l.records[1].top, 0.0);
        QCOMPARE(l.records[1].height, least);
        QCOMPARE(l.records[2].top, least + report::kBandGap);
        // Two bands of 104 lie above the footer, each followed by one gap.
        QCOMPARE(l.records[3].top, 2 * least + 2 * report::kBandGap);
        QCOMPARE(l.records[4].name, QStringLiteral("dataenvironment"));
        QVERIFY(!l.records[0].landscape);
    }

    void recordOrderWithEveryBand()
    {
        itReportFile f;
        f.creportfile = file("order.json");
        f.ltitleband = true;
        f.lsummaryband = true;
        // Each call makes a header and a footer; the two share a number counted from 1.
        f.creategroupband();
        f.creategroupband();
        static_cast<itReportGroup*>(f.getreportband(QStringLiteral("GROUP HEADER"), 1))->cexpression = QStringLiteral("g1");
        static_cast<itReportGroup*>(f.getreportband(QStringLiteral("GROUP HEADER"), 2))->cexpression = QStringLiteral("g2");
        static_cast<itReportGroup*>(f.getreportband(QStringLiteral("GROUP FOOTER"), 1))->ccomment = QStringLiteral("f1");
        static_cast<itReportGroup*>(f.getreportband(QStringLiteral("GROUP FOOTER"), 2))->ccomment = QStringLiteral("f2");
        // Band and object names are accepted in any case, as "text" and "Field" show here.
        f.getreportband(QStringLiteral("TITLE"))->additem(QStringLiteral("text"));
        f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("Field"));
        f.createvariable()->cname = QStringLiteral("v1");
        f.createvariable()->cname = QStringLiteral("v2");
        QVERIFY(f.save());
        const report::Layout& l = f.written();
        // Objects follow their own band directly, variables come after the last band, and the data
        // environment closes the file.
        QCOMPARE(roles(l), (QStringList {"page", "title", "text", "pageHeader", "groupHeader", "groupHeader", "detail", "field",
                                         "groupFooter", "groupFooter", "pageFooter", "summary", "variable", "variable", "dataenv"}));
        QCOMPARE(l.records[4].groupExpression, QStringLiteral("g1"));
        QCOMPARE(l.records[5].groupExpression, QStringLiteral("g2"));
        // Footers are written in the reverse order of the headers, 2 before 1, so that the second
        // group lies inside the first.
        QCOMPARE(l.records[8].comment, QStringLiteral("f2"));
        QCOMPARE(l.records[9].comment, QStringLiteral("f1"));
        QCOMPARE(l.records[12].name, QStringLiteral("v1"));
        // The engine reads it back as a layout with two nested groups.
        report::compile(report::load(f.creportfile));
    }

    void zeroHeightObjectIsOneLeastHeightAndCentredInItsRow()
    {
        itReportFile f;
        f.creportfile = file("zero.json");
        auto* o = f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD"));
        // A height of 0 isn't written as such but raised to the least height, 104.
        o->nheight = 0;
        o->nvposition = 1;
        QVERIFY(f.save());
        const double row = f.nvfactor;
        QVERIFY(row > 104.166);
        const report::Layout& l = f.written();
        const LayoutRecord& detail = l.records[2];
        const LayoutRecord& field = l.records[3];
        QCOMPARE(field.height, 104.0);
        // The object starts one row down, and the height it leaves free in its row is split evenly
        // above and below. If a row were 200 high, that would add 200 + (200 - 104) / 2 = 248 to
        // the band's top.
        QCOMPARE(field.top, detail.top + row + (row - 104.0) / 2);
        // Without auto-centring it stays at the row's top.
        itReportFile g;
        g.creportfile = file("zero2.json");
        auto* p = g.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD"));
        p->nheight = 0;
        // The position here is 0, so without centring the object starts exactly at the band's top.
        p->lautocenter = false;
        QVERIFY(g.save());
        QCOMPARE(g.written().records[3].top, g.written().records[2].top);
    }

    void landscapeAboveEightInches_data()
    {
        QTest::addColumn<double>("inches");
        QTest::addColumn<bool>("landscape");
        // The limit itself still fits upright: 80000 stays portrait, and half a unit more turns
        // the page.
        QTest::newRow("exactly 80000") << 8.0 << false;
        QTest::newRow("80000.5") << 8.00005 << true;
    }
    void landscapeAboveEightInches()
    {
        QFETCH(double, inches);
        QFETCH(bool, landscape);
        itReportFile f;
        f.creportfile = file("wide.json");
        f.cunits = QStringLiteral("I");
        auto* o = f.getreportband(QStringLiteral("PAGE HEADER"))->additem(QStringLiteral("BOX"));
        o->nhposition = 1;
        // The box starts at 1, so its right edge lies at the tested width. This shows that
        // position and width together are measured, not the width alone: 1 + 7 inches give 80000.
        o->nwidth = inches - 1;
        QVERIFY(f.save());
        // After save nwidth holds the width of the whole report in layout units.
        QCOMPARE(f.nwidth, inches * 10000);
        QCOMPARE(f.written().records[0].landscape, landscape);
        QCOMPARE(report::load(f.creportfile).records[0].landscape, landscape);
    }

    void landscapeWhenAsked()
    {
        itReportFile f;
        f.creportfile = file("asked.json");
        // The report is empty and far below the width limit, so the flag alone turns the page.
        f.llandscape = true;
        QVERIFY(f.save());
        QVERIFY(f.written().records[0].landscape);
    }

    void coloursAndBlackFill()
    {
        itReportFile f;
        f.creportfile = file("colour.json");
        auto* band = f.getreportband(QStringLiteral("DETAIL"));
        auto* black = band->additem(QStringLiteral("BOX"));
        // Black as a background counts as no fill. save writes -1 back into the object itself, so
        // the change remains after saving.
        black->nbackcolor = 0;
        // The lowest byte is red and the highest is blue: 0x123456 gives red 0x56, green 0x34 and
        // blue 0x12.
        black->nforecolor = 0x123456;
        auto* plain = band->additem(QStringLiteral("BOX"));
        // Keeps the two boxes from lying at the same place.
        plain->nhposition = 10;
        QVERIFY(f.save());
        QCOMPARE(black->nbackcolor, -1);
        const LayoutRecord& r = f.written().records[3];
        QVERIFY(r.fill.isDefault());
        QCOMPARE(r.pen, (report::Rgb {0x56, 0x34, 0x12}));
        // A colour that was not set is written as the default pen, not as black.
        QVERIFY(f.written().records[4].pen.isDefault());
    }

    void negativeTopLiesAboveItsBand()
    {
        itReportFile f;
        f.creportfile = file("neg.json");
        auto* o = f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD"));
        o->nvposition = -0.1;
        o->lautocenter = false; // a row's height rounded down would otherwise centre it by a fraction
        QVERIFY(f.save());
        const report::Layout& l = f.written();
        // A negative position isn't cut off at 0: the object starts a tenth of a row above its
        // band.
        QCOMPARE(l.records[3].top, l.records[2].top - 0.1 * f.nvfactor);
    }

    void objectsAtTheSameRoundedPositionAreBothWritten()
    {
        itReportFile f;
        f.creportfile = file("same.json");
        auto* band = f.getreportband(QStringLiteral("DETAIL"));
        auto* a = static_cast<itReportField*>(band->additem(QStringLiteral("FIELD")));
        auto* b = static_cast<itReportField*>(band->additem(QStringLiteral("FIELD")));
        auto* c = static_cast<itReportField*>(band->additem(QStringLiteral("FIELD")));
        a->cexpression = QStringLiteral("a");
        // Rounded, the three positions are 1, 1 and 0, so a and b meet on the same place and c
        // comes first.
        a->nvposition = 1.2;
        b->cexpression = QStringLiteral("b");
        b->nvposition = 0.8;
        c->cexpression = QStringLiteral("c");
        c->nvposition = 0.2;
        // The vector borrows the objects in sorted order; the band still owns them. A return value
        // of 3 shows that neither of the two on one place pushed the other out.
        std::vector<itreportobject*> sorted;
        QCOMPARE(band->getreportobjects(sorted), 3);
        QCOMPARE(sorted[0], c);
        QVERIFY(f.save());
        QStringList exprs;
        for (const LayoutRecord& r : f.written().records)
            if (r.kind == RecordKind::Field)
                exprs << r.expression;
        QCOMPARE(exprs.size(), 3);
        QCOMPARE(exprs[0], QStringLiteral("c"));
        // The order of a and b isn't fixed here, since they share a rounded position; the test
        // asks just that both are there.
        QVERIFY(exprs.contains(QStringLiteral("a")) && exprs.contains(QStringLiteral("b")));
    }

    // Margins and column spacing are widths, the room before a group's new page a height.
    void pageSetupAndGroupConvertEachWithItsOwnAxis()
    {
        itReportFile f;
        f.creportfile = file("axes.json");
        f.nleftmargin = 4;
        f.ncolumnspacing = 2;
        f.ncolumns = 2;
        f.creategroupband();
        static_cast<itReportGroup*>(f.getreportband(QStringLiteral("GROUP HEADER"), 1))->nnewpagewhenlessthan = 3;
        QVERIFY(f.save());
        // Makes sure that the two factors really differ. If they were equal, a value converted
        // with the wrong axis would pass the checks below.
        QVERIFY(qAbs(f.nvfactor - f.nhfactor) > 1);
        const report::Layout& l = f.written();
        QCOMPARE(l.records[0].leftMargin, 4 * f.nhfactor);
        QCOMPARE(l.records[0].columnSpacing, 2 * f.nhfactor);
        QCOMPARE(l.records[0].columns, 2);
        QCOMPARE(l.records[0].pageWidth, -1.0);
        QCOMPARE(l.records[0].fontName, QStringLiteral("宋体"));
        QCOMPARE(firstOf(l, RecordKind::Band).bandType, BandType::PageHeader);
        // With a group the header stands right after the page header, before the detail band.
        QCOMPARE(l.records[2].bandType, BandType::GroupHeader);
        QCOMPARE(l.records[2].newPageWhenLessThan, 3 * f.nvfactor);
    }

    void unitsOfInchesAndCentimetres_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<double>("factor");
        QTest::newRow("inches") << "I" << 10000.0;
        // Layout units per centimetre: 10000 / 2.54.
        QTest::newRow("centimetres") << "M" << 3937.00787401575;
    }
    void unitsOfInchesAndCentimetres()
    {
        QFETCH(QString, units);
        QFETCH(double, factor);
        itReportFile f;
        f.creportfile = file("units.json");
        f.cunits = units;
        auto* o = f.getreportband(QStringLiteral("PAGE HEADER"))->additem(QStringLiteral("FIELD"));
        o->nvposition = 0.5;
        o->nhposition = 1;
        o->nwidth = 2;
        o->nheight = 0.3;
        QVERIFY(f.save());
        const LayoutRecord& r = f.written().records[2];
        // Outside character units the factor is fixed by the unit and doesn't depend on the font.
        QCOMPARE(f.nvfactor, factor);
        QCOMPARE(r.top, 0.5 * factor);    // no centring outside character units
        QCOMPARE(r.left, factor);
        QCOMPARE(r.width, 2 * factor);
        // Heights are rounded to whole units while top, left and width keep their fractions. In
        // centimetres 0.3 gives 1181.1 and is written as 1181, but the top stays at about 1968.5.
        QCOMPARE(r.height, std::round(0.3 * factor));
        // A field's default height is one row of the report font, in these units.
        itReportFile g;
        // Has to come before additem, which works out the default height from the units.
        g.cunits = units;
        auto* h = g.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD"));
        // Dividing the row's height in layout units by the factor gives it in inches or
        // centimetres.
        QCOMPARE(h->nheight, g.getvfactor(&g) / factor);
    }

    void linesAreOnePenWide()
    {
        itReportFile f;
        f.creportfile = file("lines.json");
        f.cunits = QStringLiteral("I");
        auto* band = f.getreportband(QStringLiteral("DETAIL"));
        auto* h = static_cast<itReportLine*>(band->additem(QStringLiteral("LINE")));
        h->nwidth = 3;
        // A horizontal line takes its height from the pen, 2 x 104.166, and not from nheight.
        // Unlike other heights this one isn't rounded.
        h->npensize = 2;
        auto* v = static_cast<itReportLine*>(band->additem(QStringLiteral("line")));
        // A vertical line swaps the roles: the height is taken as given and the width comes from
        // the pen, which is 1 by default.
        v->lvertical = true;
        v->nhposition = 1;
        v->nheight = 1;
        QVERIFY(f.save());
        const LayoutRecord& hr = f.written().records[3];
        const LayoutRecord& vr = f.written().records[4];
        QCOMPARE(hr.height, 2 * 104.166);
        QCOMPARE(hr.width, 30000.0);
        QVERIFY(!hr.vertical);
        QCOMPARE(vr.width, 104.166);
        QCOMPARE(vr.height, 10000.0);
        QVERIFY(vr.vertical);
        QCOMPARE(hr.penSize, 2);
        QCOMPARE(hr.penPattern, 8);
    }

    void bandGrowsToItsObjectsAndLaterBandsFollow()
    {
        itReportFile f;
        f.creportfile = file("grow.json");
        f.cunits = QStringLiteral("I");
        // The band asks for 0.5 inches, but the box ends at 0.25 + 0.5 = 0.75, so the band is
        // written 7500 high. A set height is thus a minimum.
        f.getreportband(QStringLiteral("PAGE HEADER"))->nheight = 0.5;
        auto* o = f.getreportband(QStringLiteral("PAGE HEADER"))->additem(QStringLiteral("BOX"));
        o->nvposition = 0.25;
        o->nheight = 0.5;
        QVERIFY(f.save());
        const report::Layout& l = f.written();
        QCOMPARE(l.records[1].height, 7500.0);
        // Record 3 is the detail band, after the page header and its box. It starts below the
        // grown height, not the height that was asked for.
        QCOMPARE(l.records[3].top, 7500 + report::kBandGap);
    }

    void fieldAndTextValues()
    {
        itReportFile f;
        f.creportfile = file("values.json");
        auto* band = f.getreportband(QStringLiteral("DETAIL"));
        auto* t = static_cast<itReportText*>(band->additem(QStringLiteral("TEXT")));
        t->cexpression = QStringLiteral("入库单 A");
        t->calignment = QStringLiteral("center");
        // A width of 0 asks save to work out the width from the text.
        t->nwidth = 0;
        auto* q = static_cast<itReportText*>(band->additem(QStringLiteral("TEXT")));
        // The text holds both kinds of quote, so simply putting one of them around it wouldn't
        // give a readable expression. The check at the end shows that it still comes back
        // unchanged.
        q->cexpression = QStringLiteral("他说\"好'的\"");
        q->nhposition = 20;
        q->calignment = QStringLiteral("Right");
        auto* x = static_cast<itReportField*>(band->additem(QStringLiteral("FIELD")));
        x->cexpression = QStringLiteral("n");
        x->cpicture = QStringLiteral("999.99");
        x->lfontbold = true;
        x->lfontunderline = true;
        // Field and image are put on rows of their own, which fixes their places in the sorted
        // record list at 5 and 6.
        x->nvposition = 2;
        auto* img = static_cast<itReportImage*>(band->additem(QStringLiteral("IMAGE")));
        img->cimagesource = QStringLiteral("pic/a08.gif");
        img->nvposition = 3;
        QVERIFY(f.save());
        const report::Layout& l = f.written();
        const LayoutRecord& tr = l.records[3];
        QCOMPARE(tr.kind, RecordKind::Text);
        QCOMPARE(tr.expression, QStringLiteral("\"入库单 A\""));
        // The alignment goes into the format as well: "@I" for centred and "@J" for right,
        // whatever the case of the word given.
        QCOMPARE(tr.format, QStringLiteral("\"@I\""));
        QCOMPARE(tr.align, report::Align::Center);
        QCOMPARE(tr.width, 8 * f.nhfactor); // GBK bytes: three characters of two, a blank and a letter
        QCOMPARE(l.records[4].format, QStringLiteral("\"@J\""));
        const LayoutRecord& xr = l.records[5];
        QCOMPARE(xr.format, QStringLiteral("\"999.99\""));
        // The style is a sum of bits, bold 1 and underline 4.
        QCOMPARE(xr.fontStyle, 5);
        QCOMPARE(xr.fontName, QStringLiteral("宋体"));
        QCOMPARE(xr.fontSize, 10.0);
        // The path is written as a quoted text, since the engine evaluates the picture source as
        // an expression.
        QCOMPARE(l.records[6].pictureSource, QStringLiteral("\"pic/a08.gif\""));
        // Every text reads back as the text it was.
        report::Source s;
        s.rows << QVariantMap {{QStringLiteral("n"), 1.5}};
        s.columns = {QStringLiteral("n")};
        const report::Document doc = report::render(report::load(f.creportfile), s);
        // The picture 999.99 turns 1.5 into "1.50". The image adds no text, so three entries
        // remain.
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("入库单 A"), QStringLiteral("他说\"好'的\""), QStringLiteral("1.50")}));
    }

    void calculationsByTheirFirstLetter_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("page");
        QTest::addColumn<report::Calc>("calc");
        QTest::addColumn<report::Reset>("reset");
        // The first letter alone decides, in either case: "count", "Sum" and "a" are all
        // understood.
        QTest::newRow("none") << "N" << 0 << false << report::Calc::None << report::Reset::Report;
        QTest::newRow("count") << "count" << 0 << false << report::Calc::Count << report::Reset::Report;
        QTest::newRow("sum per page") << "Sum" << 0 << true << report::Calc::Sum << report::Reset::Page;
        // The page flag is set as well, but a group number above 0 takes precedence.
        QTest::newRow("average per group") << "a" << 2 << true << report::Calc::Average << report::Reset::Group;
        QTest::newRow("lowest") << "L" << 0 << false << report::Calc::Lowest << report::Reset::Report;
        QTest::newRow("highest") << "h" << 0 << false << report::Calc::Highest << report::Reset::Report;
        QTest::newRow("deviation") << "D" << 0 << false << report::Calc::StdDev << report::Reset::Report;
        QTest::newRow("variance") << "v" << 0 << false << report::Calc::Variance << report::Reset::Report;
        // An unknown letter means no calculation and is not an error.
        QTest::newRow("other letter") << "x" << 0 << false << report::Calc::None << report::Reset::Report;
    }
    void calculationsByTheirFirstLetter()
    {
        QFETCH(QString, type);
        QFETCH(int, group);
        QFETCH(bool, page);
        QFETCH(report::Calc, calc);
        QFETCH(report::Reset, reset);
        itReportFile f;
        f.creportfile = file("calc.json");
        auto* v = f.createvariable();
        v->cname = QStringLiteral("t");
        v->ctotaltype = type;
        v->nresetongroup = group;
        v->lresetonpage = page;
        auto* x = static_cast<itReportField*>(f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD")));
        x->ctotaltype = type;
        x->nresetongroup = group;
        x->lresetonpage = page;
        QVERIFY(f.save());
        // Variables and fields follow the same rules, so one loop checks both records against the
        // same expected values.
        for (const LayoutRecord* r : {&firstOf(f.written(), RecordKind::Variable), &firstOf(f.written(), RecordKind::Field)}) {
            QCOMPARE(r->calc, calc);
            QCOMPARE(r->reset, reset);
            QCOMPARE(r->resetGroup, group);
        }
    }

    void writtenLayoutPreviewsInTheEngine()
    {
        itReportFile f;
        f.creportfile = file("grid.json");
        // Must be set before the summary band is asked for below, because getreportband gives null
        // without it.
        f.lsummaryband = true;
        auto* head = static_cast<itReportText*>(f.getreportband(QStringLiteral("PAGE HEADER"))->additem(QStringLiteral("TEXT")));
        head->cexpression = QStringLiteral("名称");
        auto* field = static_cast<itReportField*>(f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD")));
        field->cexpression = QStringLiteral("mc");
        field->nwidth = 20;
        auto* total = static_cast<itReportField*>(f.getreportband(QStringLiteral("SUMMARY"))->additem(QStringLiteral("FIELD")));
        total->cexpression = QStringLiteral("sl");
        // The total covers the whole report: 1.5 + 3 + 4.5 = 9, printed once after the last row.
        total->ctotaltype = QStringLiteral("SUM");
        total->nwidth = 10;
        QVERIFY(f.save());
        report::Source s;
        s.table = QStringLiteral("cur");
        s.columns = {QStringLiteral("mc"), QStringLiteral("sl")};
        for (int i = 1; i <= 3; ++i)
            s.rows << QVariantMap {{QStringLiteral("mc"), QStringLiteral("商品%1").arg(i)}, {QStringLiteral("sl"), i * 1.5}};
        const report::Document doc = report::render(report::load(f.creportfile), s);
        // Three rows fit on one page, so the page header appears once in the text list.
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("名称"), QStringLiteral("商品1"), QStringLiteral("商品2"),
                                                     QStringLiteral("商品3"), QStringLiteral("9")}));
    }

    void secondSaveWritesTheWholeFileAgain()
    {
        itReportFile f;
        f.creportfile = file("twice.json");
        f.getreportband(QStringLiteral("DETAIL"))->additem(QStringLiteral("FIELD"));
        QVERIFY(f.save());
        // A copy of the first result is kept as text, because the second save fills the same
        // layout again.
        const QByteArray first = report::toJson(f.written());
        QVERIFY(f.save());
        QCOMPARE(report::toJson(f.written()), first);
        // Page header, detail and page footer. Saving again starts the count afresh instead of
        // carrying on to 6.
        QCOMPARE(f.nband, 3);
    }

    void additemKinds()
    {
        itReportFile f;
        auto* band = f.getreportband(QStringLiteral("detail"));
        // The casts are dynamic to check which class additem made. Elsewhere static casts do,
        // because the kind asked for is known.
        QVERIFY(dynamic_cast<itReportText*>(band->additem(QStringLiteral("Text"))));
        QVERIFY(dynamic_cast<itReportImage*>(band->additem(QStringLiteral("IMAGE"))));
        QVERIFY(dynamic_cast<itReportBox*>(band->additem(QStringLiteral("box"))));
        // An unknown kind gives null and adds nothing, so the list still holds the three objects
        // from before.
        QVERIFY(band->additem(QStringLiteral("circle")) == nullptr);
        QCOMPARE(band->objects.size(), size_t(3));
        auto* box = static_cast<itReportBox*>(band->objects[2].get());
        // The default height depends on the kind: a box gets 2.5 rows and a text gets one.
        QCOMPARE(box->nheight, 2.5);
        auto* text = static_cast<itReportText*>(band->objects[0].get());
        QCOMPARE(text->nheight, 1.0);
        // Font and report are handed over when the object is added, so it can already measure
        // itself by the report.
        QCOMPARE(text->cfontname, QStringLiteral("宋体"));
        QCOMPARE(text->oreport, &f);
    }

    void releaseOnce()
    {
        itReportFile f;
        auto* band = f.getreportband(QStringLiteral("DETAIL"));
        band->additem(QStringLiteral("FIELD"));
        // The first release marks the report and its bands and destroys the objects, so pointers
        // from additem are invalid afterwards. The band itself stays readable.
        QVERIFY(f.release());
        QVERIFY(f.lrelease);
        QVERIFY(band->lrelease);
        QVERIFY(band->objects.empty());
        // The lrelease mark keeps the work from being done twice: a further release or cleanup
        // returns false.
        QVERIFY(!f.release());
        QVERIFY(!f.cleanup());
    }

    void tempNames_data()
    {
        QTest::addColumn<std::optional<QString>>("ext");
        QTest::addColumn<std::optional<QString>>("user");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        // Without a user the name starts with TEMP; a given extension follows after a point.
        QTest::newRow("no user") << std::optional<QString>(QStringLiteral("frx")) << std::optional<QString>() << "TEMP" << ".frx";
        // Four characters of the user's name are used. No extension and an empty one both leave
        // out the point.
        QTest::newRow("long user") << std::optional<QString>() << std::optional<QString>(QStringLiteral("zhangsan")) << "zhan" << "";
        // The leading blank is kept, so the user's name isn't trimmed on the left.
        QTest::newRow("short user with blanks") << std::optional<QString>(QString()) << std::optional<QString>(QStringLiteral(" ab  "))
                                                << " a" << "";
        // An empty user is not the same as none: the name starts with an underscore, not with
        // TEMP.
        QTest::newRow("empty user") << std::optional<QString>(QStringLiteral("dbf")) << std::optional<QString>(QString()) << "_" << ".dbf";
    }
    void tempNames()
    {
        QFETCH(std::optional<QString>, ext);
        QFETCH(std::optional<QString>, user);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const QString a = itcustom::tempfile(ext, user);
        const QString b = itcustom::tempfile(ext, user);
        QVERIFY2(a.startsWith(prefix), qPrintable(a));
        QVERIFY(a.endsWith(suffix));
        // The part before the extension has ten characters whatever the length of the user's name,
        // so a shorter prefix is filled up with more generated characters.
        QCOMPARE(a.size(), 10 + suffix.size());
        // Two calls in a row with the same arguments have to differ, even when they come at
        // practically the same moment.
        QVERIFY(a != b);
        // The result is a bare file name; choosing the folder is left to the caller.
        QVERIFY(!a.contains(QLatin1Char('/')));
    }
};

CLGL_TEST(RptlibTest)
#include "RptlibTest.moc"
