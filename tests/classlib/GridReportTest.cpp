/*
 * Lays out reports from column lists and runs them from live grids, then checks the stored layout
 * or the finished pages. layOut calls prepare, which writes a temporary layout file, and loads
 * that file; objects, of and withExpression pick records out of it. Expected positions are counted
 * in characters and multiplied by hfactor to get layout units. The grid tests start from a
 * GoodsGrid and go through GridReportBuilder::run, with RecordingReports catching the request
 * where no real window is wanted. Layout folder, clock and printer hooks are static settings, so
 * init and cleanup set and reset them around each test.
 */
#include "classlib/GridReport.h"
#include "classlib/GridReportBuilder.h"
#include "classlib/rptlib.h"
#include "platform/db/PagedTableModel.h"
#include "platform/report/FontMeasure.h"
#include "platform/report/Layout.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTest>

using report::BandType;
using report::LayoutRecord;
using report::RecordKind;

namespace {
struct Placed {
    BandType band;
    LayoutRecord rec;
};

// Pairs each object with its band by position: a band record comes before its objects, so the last
// band seen applies to what follows. Page setup, variables and the data environment are no objects
// and are dropped.
QList<Placed> objects(const report::Layout& l)
{
    QList<Placed> out;
    BandType band = BandType::Title;
    for (const LayoutRecord& r : l.records) {
        if (r.kind == RecordKind::Band)
            band = r.bandType;
        else if (r.kind != RecordKind::PageSetup && r.kind != RecordKind::Variable && r.kind != RecordKind::DataEnvironment)
            out.append({band, r});
    }
    return out;
}

QList<LayoutRecord> of(const QList<Placed>& all, BandType band, RecordKind kind)
{
    QList<LayoutRecord> out;
    for (const Placed& p : all)
        if (p.band == band && p.rec.kind == kind)
            out << p.rec;
    // Sorting by the left edge lets the tests index columns from left to right, whatever the order
    // in the file. Records with equal left edges come out in no fixed order.
    std::sort(out.begin(), out.end(), [](const LayoutRecord& a, const LayoutRecord& b) { return a.left < b.left; });
    return out;
}

// Returns the first match or null. The pointer leads into the list passed in, so that list must
// outlive it and stay unchanged; callers keep it in a named variable for this reason.
const LayoutRecord* withExpression(const QList<Placed>& all, const QString& expr)
{
    for (const Placed& p : all)
        if (p.rec.expression == expr)
            return &p.rec;
    return nullptr;
}

// The factor comes from a report file with default font and units, so the expected positions hold
// as long as GridReport keeps those defaults too.
double hfactor()
{
    rptlib::itReportFile f;
    return f.gethfactor(&f);
}

// Sets by hand what measure would read off a grid. The width is in characters, and a width of 0
// keeps the column out of the report.
ReportColumn* column(GridReportBuilder& b, const QString& expr, const QString& caption, double width, int order)
{
    ReportColumn* c = b.addItem(expr);
    c->fieldName = c->fieldExpr = expr.toUpper();
    c->alias = expr.section(QLatin1Char('.'), 0, 0).toUpper();
    c->caption = caption;
    c->width = width;
    c->order = order;
    return c;
}

// Lays the columns out and reads the layout back.
report::Layout layOut(GridReport& r)
{
    // A failed prepare gives a layout without records, so callers that take the first record rely
    // on success.
    if (!r.prepare())
        return {};
    // The file has to be read while the report lives, because it is deleted together with it.
    return report::load(r.tempLayoutPath());
}

// Temporary layouts start with an underscore; other files in the folder don't count as leftovers.
QStringList leftoverLayouts()
{
    return QDir(ReportService::layoutFolder()).entryList({QStringLiteral("_*.json")}, QDir::Files);
}

// Three goods shown by code, name and quantity, the second one current.
struct GoodsGrid {
    // Declared before the view so that it is destroyed after it; the view holds a pointer to this
    // model.
    PagedTableModel model;
    QTableView view;
    explicit GoodsGrid(Database& db)
        : model(db, QStringLiteral("ypb"))
    {
        // The rows go in with codes 3, 1, 2, so a report that lists them as 1, 2, 3 shows that the
        // model's order was used.
        db.insert(QStringLiteral("ypb"), {{"ypbh", "0000000000003"}, {"ypmc", "医用纱布"}, {"ypsl", 12.5}});
        db.insert(QStringLiteral("ypb"), {{"ypbh", "0000000000001"}, {"ypmc", "一次性注射器"}, {"ypsl", 300}});
        db.insert(QStringLiteral("ypb"), {{"ypbh", "0000000000002"}, {"ypmc", "碘伏"}, {"ypsl", 0}});
        model.setColumns({{QStringLiteral("ypbh"), QStringLiteral("编码")},
                          {QStringLiteral("ypmc"), QStringLiteral("名称")},
                          {QStringLiteral("ypsl"), QStringLiteral("数量")}});
        // The order is set before refresh, which loads the rows.
        model.setOrder({QStringLiteral("ypbh")});
        model.refresh();
        view.setModel(&model);
        view.setColumnWidth(0, 110);
        view.setColumnWidth(1, 150);
        view.setColumnWidth(2, 70);
        // A current row other than the first makes it visible if a run moves the position.
        model.setCurrentRow(1);
    }
};
}

class GridReportTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private Q_SLOTS:
    void init()
    {
        // All tests of this class share one temporary folder, so a file that one test leaves there
        // is seen by the next.
        ReportService::setLayoutFolder(m_tmp.filePath(QStringLiteral("reports")));
        // The printed date is taken from this clock and appears in the page header as 26.12.21.
        Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
        // Without this hook the preview tests would depend on the printers installed on the
        // machine.
        GridReport::setPrinterReadyCheck([] { return true; });
    }
    // Runs after each test and each data row, also after a failed one, so a hook can't leak into
    // the next. The empty values switch the settings back to their defaults.
    void cleanup()
    {
        ReportService::setLayoutFolder(QString());
        Clock::setFixed(QDateTime());
        GridReport::setPrinterReadyCheck(nullptr);
        GridReport::setPrintDialog(nullptr);
    }

    void columnsSideBySide()
    {
        GridReportBuilder b;
        column(b, QStringLiteral("ypb.ypbh"), QStringLiteral("编码"), 8, 0);
        column(b, QStringLiteral("ypb.ypmc"), QStringLiteral("名称"), 12, 1);
        column(b, QStringLiteral("ypb.ypgg"), QStringLiteral("规格"), 0, 2);
        GridReport r;
        r.fields = &b;
        r.output = QStringLiteral("PREVIEW");
        const auto all = objects(layOut(r));
        const double h = hfactor();

        const auto values = of(all, BandType::Detail, RecordKind::Field);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[0].expression, QStringLiteral("YPB.YPBH"));
        QCOMPARE(values[0].left, 0.0);
        QCOMPARE(values[0].width, 8 * h);
        QCOMPARE(values[1].expression, QStringLiteral("YPB.YPMC"));
        // One character separates neighbouring columns: the first takes 0 to 8, so the second
        // starts at 8 + 1 = 9.
        QCOMPARE(values[1].left, 9 * h);
        QCOMPARE(values[1].width, 12 * h);
        for (const LayoutRecord& v : values) {
            QCOMPARE(v.align, report::Align::Center);
            QCOMPARE(v.format, QStringLiteral("\"@I\""));
            QVERIFY(v.stretch);
        }
        // The column of width 0 is left out altogether.
        QVERIFY(!withExpression(all, QStringLiteral("YPB.YPGG")));
        QVERIFY(!withExpression(all, QStringLiteral("\"规格\"")));

        const auto titles = of(all, BandType::PageHeader, RecordKind::Text);
        const LayoutRecord* code = withExpression(all, QStringLiteral("\"编码\""));
        const LayoutRecord* name = withExpression(all, QStringLiteral("\"名称\""));
        QVERIFY(code && name);
        // A title is centred over its column by the width of its text, in which a Chinese
        // character counts as two.
        QCOMPARE(code->left, 2 * h);  // (8 - 4) / 2
        QCOMPARE(code->width, 4 * h);
        // 9 is the column's start and (12 - 4) / 2 = 4 the free space on the left of the title.
        QCOMPARE(name->left, (9 + 4) * h);
        QCOMPARE(code->align, report::Align::Center);
        // Bit 1 of the style is bold; the mask leaves the other bits out of the check.
        QCOMPARE(code->fontStyle & 1, 1);

        const auto rules = of(all, BandType::PageHeader, RecordKind::Line);
        // Each printed column has a rule at its left edge. The frame on the right comes from the
        // box, so there is no third rule.
        QCOMPARE(rules.size(), 2);
        QCOMPARE(rules[0].left, 0.0);
        QCOMPARE(rules[1].left, 9 * h);
        QCOMPARE(of(all, BandType::Detail, RecordKind::Line).size(), 2);

        // 8 + 1 + 12: the gap stands between columns, with none after the last. Boxes, header and
        // footer all take this full width.
        const double total = 21 * h;
        QCOMPARE(of(all, BandType::PageHeader, RecordKind::Box).value(0).width, total);
        QCOMPARE(of(all, BandType::Detail, RecordKind::Box).value(0).width, total);
        QCOMPARE(withExpression(all, QStringLiteral("loReport.cheader"))->width, total);
        QCOMPARE(withExpression(all, QStringLiteral("loReport.cfooter"))->width, total);
        // The label starts 8 characters before the right edge and the number 3 before it: 21 - 8 =
        // 13 and 21 - 3 = 18.
        QCOMPARE(withExpression(all, QStringLiteral("\"页号:\""))->left, 13 * h);
        QCOMPARE(withExpression(all, QStringLiteral("_pageno"))->left, 18 * h);
    }

    void pageNumberKeepsItsPlaceOnANarrowReport_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("labelLeft");
        QTest::addColumn<double>("numberLeft");
        // Counting back from the right edge would give -8 and -3 here, and -3 and 2 for the width
        // of 5, so the fixed places 10 and 15 apply. At 40 the edge decides: 40 - 8 = 32 and 40 -
        // 3 = 37.
        QTest::newRow("no columns") << 0.0 << 10.0 << 15.0;
        QTest::newRow("narrow") << 5.0 << 10.0 << 15.0;
        QTest::newRow("wide") << 40.0 << 32.0 << 37.0;
    }
    void pageNumberKeepsItsPlaceOnANarrowReport()
    {
        QFETCH(double, width);
        QFETCH(double, labelLeft);
        QFETCH(double, numberLeft);
        GridReportBuilder b;
        // Width 0 stands for a builder without entries here, not for a column of width 0.
        if (width > 0)
            column(b, QStringLiteral("t.a"), QStringLiteral("甲"), width, 0);
        GridReport r;
        r.fields = &b;
        const auto all = objects(layOut(r));
        const double h = hfactor();
        QCOMPARE(withExpression(all, QStringLiteral("\"页号:\""))->left, labelLeft * h);
        QCOMPARE(withExpression(all, QStringLiteral("_pageno"))->left, numberLeft * h);
    }

    void withoutColumnsTheFrameStays()
    {
        GridReportBuilder b;
        GridReport r;
        r.fields = &b;
        const report::Layout l = layOut(r);
        const auto all = objects(l);
        QVERIFY(withExpression(all, QStringLiteral("loReport.cheader")));
        QVERIFY(withExpression(all, QStringLiteral("loReport.dreportdate")));
        QVERIFY(withExpression(all, QStringLiteral("_pageno")));
        QVERIFY(withExpression(all, QStringLiteral("loReport.cfooter")));
        // The expression reads lnCount at the end of the report, so the variable checked below has
        // to be in the same layout.
        const LayoutRecord* count = withExpression(all, QStringLiteral("\"共\"+alltrim(str(lnCount))+\"条记录\""));
        QVERIFY(count);
        QCOMPARE(of(all, BandType::Summary, RecordKind::Field).size(), 1);
        // Without columns the boxes are still written, with no width.
        QCOMPARE(of(all, BandType::PageHeader, RecordKind::Box).value(0).width, 0.0);
        QCOMPARE(of(all, BandType::Detail, RecordKind::Box).value(0).width, 0.0);
        bool counted = false;
        for (const LayoutRecord& rec : l.records) {
            // The variable sums the constant 1 from 0 and isn't reset before the report ends,
            // which makes it a row counter: three rows give 3.
            if (rec.kind == RecordKind::Variable && rec.name == QLatin1String("lnCount")) {
                counted = rec.calc == report::Calc::Sum && rec.value == QLatin1String("1")
                    && rec.initialValue == QLatin1String("0") && rec.reset == report::Reset::Report;
            }
        }
        QVERIFY(counted);
        for (const LayoutRecord& rec : l.records) {
            // The hook into the report object belongs to the frame as well, so it is there without
            // any column.
            if (rec.kind == RecordKind::Band && rec.bandType == BandType::Detail)
                QCOMPARE(rec.onEntry, QStringLiteral("loReport.onentrydetail()"));
        }
    }

    void sameExpressionTwiceKeepsEachDescription()
    {
        GridReportBuilder b;
        column(b, QStringLiteral("ypb.ypmc"), QStringLiteral("名称"), 10, 0);
        column(b, QStringLiteral("ypb.ypmc"), QStringLiteral("又名"), 6, 1)->bold = true;
        GridReport r;
        r.fields = &b;
        const auto all = objects(layOut(r));
        const double h = hfactor();
        // The titles belong to the entries. A lookup by expression would give the first title
        // twice, since both columns share one expression.
        QVERIFY(withExpression(all, QStringLiteral("\"名称\"")));
        QVERIFY(withExpression(all, QStringLiteral("\"又名\"")));
        const auto values = of(all, BandType::Detail, RecordKind::Field);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[0].width, 10 * h);
        QCOMPARE(values[0].fontStyle, 0);
        // 10 characters of the first column plus the gap of one.
        QCOMPARE(values[1].left, 11 * h);
        QCOMPARE(values[1].width, 6 * h);
        // Bold was set on the second entry alone, so the first value keeps style 0.
        QCOMPARE(values[1].fontStyle, 1);
    }

    void wideReportWarnsAndTurnsLandscape()
    {
        const double h = hfactor();
        GridReportBuilder b;
        // Dividing by h gives a width in characters that comes back as 110000 layout units, or 11
        // inches, whatever the font measures.
        column(b, QStringLiteral("t.a"), QStringLiteral("甲"), 110000 / h, 0);
        GridReport r;
        r.fields = &b;
        r.output = QStringLiteral("PREVIEW");
        const report::Layout l = layOut(r);
        // The warning is kept as text and doesn't stop prepare: the layout is still written and
        // can be loaded.
        QCOMPARE(r.errorMessage, QStringLiteral("报表太宽. 继续吗?"));
        // The first record is the page setup, which carries the orientation.
        QVERIFY(l.records.first().landscape);

        GridReportBuilder narrow;
        column(narrow, QStringLiteral("t.a"), QStringLiteral("甲"), 20, 0);
        GridReport n;
        n.fields = &narrow;
        n.output = QStringLiteral("PREVIEW");
        QVERIFY(!layOut(n).records.first().landscape);
        QVERIFY(n.errorMessage.isEmpty());
    }

    void layoutGoesWithTheRun()
    {
        GridReportBuilder b;
        QString path;
        {
            // The inner scope ends the report's life while the builder lives on. The path is
            // copied out first, because the report can't be asked for it afterwards.
            GridReport r;
            r.fields = &b;
            QVERIFY(r.prepare());
            path = r.tempLayoutPath();
            QVERIFY(QFileInfo::exists(path));
            QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1Char('_')));
        }
        QVERIFY(!QFileInfo::exists(path));
        GridReport none;
        // Without a column list prepare fails before there is a layout, so no path is set either.
        QVERIFY(!none.prepare());
        QVERIFY(none.tempLayoutPath().isEmpty());
    }

    void previewsTheGridsRows()
    {
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        RecordingReports reports;
        // Has the recorder render the pages too; the checks below need them besides the request.
        reports.buildDocuments = true;
        // The last argument picks the preview; false prints.
        QVERIFY(GridReportBuilder::run(&grid.view, QStringLiteral("货品清单"), true));
        QCOMPARE(reports.requests.size(), 1);
        const ReportRequest& req = reports.requests[0];
        // The title travels with the request as an optional text, so an empty title differs from
        // none.
        QCOMPARE(req.title, std::optional<QString>(QStringLiteral("货品清单")));
        QCOMPARE(req.table, QStringLiteral("ypb"));
        QCOMPARE(req.rows->size(), 3);
        QCOMPARE(reports.documents.size(), 1);
        const report::Page& page = reports.documents[0].pages.value(0);
        const QStringList head = page.texts(BandType::PageHeader);
        for (const char* t : {"货品清单", "26.12.21", "页号:", "1", "编码", "名称", "数量"})
            QVERIFY2(head.contains(QString::fromUtf8(t)), t);
        // The page number, centred in its field, starts right of the label's colon.
        const report::PageItem* label = nullptr;
        const report::PageItem* number = nullptr;
        for (const report::PageItem& it : page.items) {
            if (it.band != BandType::PageHeader || it.kind != report::PageItem::Kind::Text)
                continue;
            if (it.text() == QStringLiteral("页号:"))
                label = &it;
            else if (it.text() == QStringLiteral("1"))
                number = &it;
        }
        QVERIFY(label && number);
        // Scales a text's width from 96 per inch to the layout units that the item rectangles use.
        const auto units = [](const report::PageItem& it) {
            return report::textWidth(it.text(), it.fontName, it.fontSize, it.fontStyle) * report::kUnitsPerInch / 96.0;
        };
        QVERIFY(label->align == report::Align::Left);
        // The label is left-aligned and ends at its left edge plus its text width. The number is
        // centred in its field, so its ink starts half its own width before the field's centre.
        // Comparing the two field rectangles wouldn't show whether the texts touch.
        QVERIFY2(label->rect.left() + units(*label) <= number->rect.center().x() - units(*number) / 2,
                 qPrintable(QStringLiteral("%1 + %2 > %3").arg(label->rect.left()).arg(units(*label)).arg(number->rect.center().x() - units(*number) / 2)));
        // Rows come in the model's order and cells from left to right. Numbers print without
        // padding or added decimals.
        QCOMPARE(page.texts(BandType::Detail),
                 (QStringList{"0000000000001", "一次性注射器", "300", "0000000000002", "碘伏", "0",
                              "0000000000003", "医用纱布", "12.5"}));
        QCOMPARE(page.texts(BandType::Summary), QStringList{"共3条记录"});
        // The temporary layout is gone once run has returned.
        QVERIFY(leftoverLayouts().isEmpty());
        // The report goes through all three rows, and the grid's current row is still the one from
        // before.
        QCOMPARE(grid.model.currentRow(), 1);
    }

    void printingWindowIsKeptOutOfSight()
    {
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        QWidget printing;
        // The window is recognised by this title, so the text has to match exactly.
        printing.setWindowTitle(QStringLiteral("正在打印..."));
        printing.move(100, 100);
        printing.show();
        RecordingReports reports;
        reports.buildDocuments = true;
        QVERIFY(GridReportBuilder::run(&grid.view, QStringLiteral("货品清单"), true));
        // The window is moved off the screen, not closed, and still stands there after the run.
        QCOMPARE(printing.pos(), QPoint(-1000, -1000));
    }

    void titleThatIsNoText()
    {
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        RecordingReports reports;
        reports.buildDocuments = true;
        QVERIFY(GridReportBuilder::run(&grid.view, QVariant(5), true));
        // A header that isn't text isn't converted: the request holds an empty title, which is not
        // the same as holding no title.
        QCOMPARE(reports.requests.value(0).title, std::optional<QString>(QString()));
        const QStringList head = reports.documents.value(0).pages.value(0).texts(BandType::PageHeader);
        // The page number is 1 here, so a 5 in the header could come from the title alone.
        QVERIFY(!head.contains(QStringLiteral("5")));
    }

    void previewWindowTakesTheTitle_data()
    {
        QTest::addColumn<QVariant>("header");
        QTest::addColumn<QString>("title");
        QTest::newRow("a text") << QVariant(QStringLiteral("货品清单")) << QStringLiteral("货品清单");
        // Never the temporary layout's name.
        QTest::newRow("no text") << QVariant(5) << QString();
        QTest::newRow("an empty text") << QVariant(QString()) << QString();
    }
    void previewWindowTakesTheTitle()
    {
        QFETCH(QVariant, header);
        QFETCH(QString, title);
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        // A start value that no row expects tells "no preview opened" apart from "preview with an
        // empty title".
        QString seen = QStringLiteral("(no preview)");
        // The preview is modal and blocks run, so the handler has to be in place before the call
        // and must close the window for run to return. No RecordingReports is created here, so the
        // real dialog opens.
        testsupport::onNextModal([&](QWidget* w) {
            if (qobject_cast<QPrintPreviewDialog*>(w))
                seen = w->windowTitle();
            w->close();
        });
        QVERIFY(GridReportBuilder::run(&grid.view, header, true));
        QCOMPARE(seen, title);
        QVERIFY(leftoverLayouts().isEmpty());
    }

    void previewWithoutAPrinter()
    {
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        // Replaces the answer set in init for this test; cleanup takes the hook out again.
        GridReport::setPrinterReadyCheck([] { return false; });
        RecordingReports reports;
        RecordingMessages messages;
        QVERIFY(!GridReportBuilder::run(&grid.view, QStringLiteral("货品清单"), true));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("请在 Windows 控制面板下安装打印机!!!"));
        QCOMPARE(messages.shown[0].title, QStringLiteral("提示信息"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
        // The printer is checked before the report is requested, so after the message nothing has
        // to be undone.
        QVERIFY(reports.requests.isEmpty());
        QVERIFY(leftoverLayouts().isEmpty());
    }

    void printsThroughThePrinterDialog_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("printed") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void printsThroughThePrinterDialog()
    {
        QFETCH(bool, accepted);
        ProgramFolderFixture fx;
        GoodsGrid grid(fx.db());
        // Printing leaves a missing printer to the printer dialog.
        int asked = 0;
        GridReport::setPrinterReadyCheck([&] { ++asked; return false; });
        const QString pdf = m_tmp.filePath(QStringLiteral("goods.pdf"));
        // Both data rows use the same path. The file printed by the first row would otherwise make
        // the cancelled row look printed.
        QFile::remove(pdf);
        // Takes the place of the printer dialog. The PDF output is set up in the cancelled case
        // too, so a file that isn't there shows that nothing was printed, not that no target was
        // set.
        GridReport::setPrintDialog([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return accepted;
        });
        RecordingReports reports;
        RecordingMessages messages;
        // Cancelling the dialog counts as a finished run: the result is true for both rows.
        QVERIFY(GridReportBuilder::run(&grid.view, QStringLiteral("货品清单"), false));
        // The counter shows that printing doesn't ask the printer check at all, not merely that
        // its answer was ignored.
        QCOMPARE(asked, 0);
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(reports.requests.isEmpty());
        QCOMPARE(QFileInfo::exists(pdf), accepted);
        if (accepted) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A PDF file starts with these five characters, so the output really went through the
            // PDF engine.
            QVERIFY(f.read(5) == "%PDF-");
            QVERIFY(f.size() > 1000);
        }
        QVERIFY(leftoverLayouts().isEmpty());
    }
};

CLGL_TEST(GridReportTest)
#include "GridReportTest.moc"
