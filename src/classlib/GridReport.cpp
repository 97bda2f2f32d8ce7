/*
 * Writes a temporary report layout from the column descriptions, then runs it over the captured
 * rows. prepare() has to come first: it chooses the layout name that run() puts in its request.
 * The layout holds expressions, not values, for the header, footer and date, and globals()
 * supplies these under the same loReport names when the report runs. Printer output is built as a
 * document and offered in the printer dialog; any other output goes to the preview. The destructor
 * removes the layout file.
 */
#include "classlib/GridReport.h"

#include "classlib/GridReportBuilder.h"
#include "classlib/rptlib.h"
#include "platform/db/Database.h"
#include "classlib/ValueKinds.h"
#include "platform/report/FontMeasure.h"
#include "platform/report/Painter.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

using classlib::isNumber;

namespace {
// Both hooks are shared by all reports in the process; an empty one means that the real check or
// dialog is used.
std::function<bool()> g_printerReady;
std::function<bool(QPrinter&)> g_printDialog;

bool printerReady()
{
    if (g_printerReady)
        return g_printerReady();
    return report::printerReady();
}

bool printDialog(QPrinter& printer)
{
    if (g_printDialog)
        return g_printDialog(printer);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

template <class T>
T* add(rptlib::itReportBand* band, const char* kind)
{
    return static_cast<T*>(band->additem(QString::fromLatin1(kind)));
}

rptlib::itReportField* field(rptlib::itReportBand* band, const QString& expr, double top, double left, double width,
                             const QString& font, double size)
{
    auto* f = add<rptlib::itReportField>(band, "FIELD");
    f->cexpression = expr;
    f->nvposition = top;
    f->nhposition = left;
    f->nwidth = width;
    f->cfontname = font;
    f->nfontsize = size;
    return f;
}

rptlib::itReportLine* verticalLine(rptlib::itReportBand* band, double top, double left, double height)
{
    auto* l = add<rptlib::itReportLine>(band, "LINE");
    l->lvertical = true;
    l->nvposition = top;
    l->nhposition = left;
    l->nheight = height;
    return l;
}

rptlib::itReportBox* box(rptlib::itReportBand* band, double top, double width, double height)
{
    auto* b = add<rptlib::itReportBox>(band, "BOX");
    b->nvposition = top;
    b->nhposition = 0;
    b->nwidth = width;
    b->nheight = height;
    return b;
}

// The layout reaches the running report under this name.
const char* const kReportObject = "loReport";
// The part after the dot must match a key in globals(), or, for the method, the name registered in
// run().
const char* const kHeader = "loReport.cheader";
const char* const kFooter = "loReport.cfooter";
const char* const kDate = "loReport.dreportdate";
const char* const kOnEntryDetail = "loReport.onentrydetail()";
}

GridReport::GridReport()
    : reportDate(Clock::today())
{
}

GridReport::~GridReport()
{
    removeTempFiles();
}

void GridReport::setPrinterReadyCheck(std::function<bool()> check)
{
    g_printerReady = std::move(check);
}

void GridReport::setPrintDialog(std::function<bool(QPrinter&)> dialog)
{
    g_printDialog = std::move(dialog);
}

QString GridReport::tempLayoutPath() const
{
    return tempLayoutName.isEmpty() ? QString() : ReportService::layoutPath(tempLayoutName);
}

void GridReport::removeTempFiles()
{
    const QString path = tempLayoutPath();
    // The path is empty until prepare() has chosen a name, so a report that was never prepared
    // removes nothing.
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

QVariantMap GridReport::globals() const
{
    QVariant date = Clock::today();
    if (reportDate.typeId() == QMetaType::QDate) {
        date = reportDate;
    } else if (reportDate.typeId() == QMetaType::QDateTime) {
        const QDateTime t = reportDate.toDateTime();
        // A date with a time is passed on as text, the formatted date followed by a time such as
        // 14:05:09, while a plain date stays a date value.
        date = QString(text::formatDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("hh:mm:ss")));
    }
    // A header or footer that is not text becomes an empty string, so the layout's expressions
    // still find their names.
    const QVariantMap self {
        {QStringLiteral("cheader"), isText(header) ? header.toString() : QString()},
        {QStringLiteral("cfooter"), isText(footer) ? footer.toString() : QString()},
        {QStringLiteral("dreportdate"), date},
    };
    return {{QString::fromLatin1(kReportObject), self}};
}

void GridReport::onEntryDetail()
{
    // A printing window would cover the screen while the pages are made.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matched by the exact window title; hidden windows and other titles are left where they
        // are.
        if (w->isVisible() && w->windowTitle() == QStringLiteral("正在打印..."))
            w->move(-1000, -1000);
    }
}

bool GridReport::prepare()
{
    if (!fields)
        return false;
    const double leftMargin = isNumber(margin) ? margin.toDouble() : 0;
    // The name is kept once made, so a second prepare() writes to the same file and the destructor
    // has only one to remove.
    if (tempLayoutName.isEmpty())
        tempLayoutName = rptlib::itcustom::tempfile(QString(), QString());
    QDir().mkpath(ReportService::layoutFolder());

    rptlib::itReportFile file;
    file.creportfile = tempLayoutPath();
    file.lsummaryband = true;
    file.nleftmargin = leftMargin;
    rptlib::itReportBand* head = file.getreportband(QStringLiteral("PAGE HEADER"));
    rptlib::itReportBand* detail = file.getreportband(QStringLiteral("DETAIL"));
    rptlib::itReportBand* summary = file.getreportband(QStringLiteral("SUMMARY"));
    rptlib::itReportBand* foot = file.getreportband(QStringLiteral("PAGE FOOTER"));
    head->nheight = 8;
    detail->nheight = 1;
    detail->conentry = QString::fromLatin1(kOnEntryDetail);
    summary->nheight = 3;

    double x = 0;
    // The rows come in the builder's sort order, while row.position is the column's one-based
    // place in the collection, which is what item() expects.
    for (const GridReportBuilder::FieldRow& row : fields->fieldArray()) {
        const ReportColumn* c = fields->item(row.position);
        // A column without width is left out entirely and does not advance x, so it leaves no gap.
        if (!c || c->width <= 0)
            continue;
        const double w = c->width;
        QString expr = c->fieldExpr.trimmed().toUpper();
        // Expression and alias are both upper-cased so that they match whatever their case: with
        // alias Orders, ORDERS.QTY becomes QTY.
        if (stripAlias && !c->alias.isEmpty())
            expr.replace(c->alias.toUpper() + QLatin1Char('.'), QString());
        const QString font = c->fontName.isEmpty() ? fontName : c->fontName;
        const double size = c->fontSize > 0 ? c->fontSize : fontSize;
        // A position of -1 means none was set, and the column follows the one before it. A set
        // position also shifts the columns after it, since x continues from there.
        const double left = c->hPosition != -1 ? c->hPosition : x;

        auto* title = add<rptlib::itReportText>(head, "TEXT");
        const int captionBytes = text::gbkWidth(c->caption);
        title->cexpression = c->caption;
        title->nvposition = 7.1;
        // Centres the caption by its GBK byte width, in which a Chinese character takes two
        // columns. Four such characters in a column 12 wide start 2 to the right of its left edge;
        // a caption wider than the column starts at the edge.
        title->nhposition = left + std::max(w - captionBytes, 0.0) / 2;
        title->nwidth = 0; // as wide as the caption
        title->nheight = 1;
        title->lfontbold = true;
        title->calignment = QStringLiteral("Center");
        title->cfontname = font;
        title->nfontsize = size;
        verticalLine(head, 6.5, left, 1.9);

        auto* value = field(detail, expr, 0.3, left, w, font, size);
        value->calignment = QStringLiteral("Center");
        value->cpicture = QStringLiteral("@I");
        value->lfontbold = c->bold;
        value->lfontitalic = c->italic;
        value->lfontunderline = c->underline;
        value->nforecolor = c->foreColor;
        value->nbackcolor = c->backColor;
        value->lprintrepeats = !c->suppress;
        value->lstretch = true;
        // Value, separating line and the row's box below all stretch, so the frame can grow with a
        // value that needs more height.
        verticalLine(detail, -0.1, left, 1.6)->lstretch = true;

        // One column is left for the separating line. Widths of 10 and 20 start at 0 and 11, and x
        // ends at 32.
        x = left + w + 1;
    }
    // Takes off the gap after the last column, giving 31 in that example; with no printable
    // columns x is still 0 and the width is held at 0.
    const double width = std::max(x - 1, 0.0);

    auto* heading = field(head, QString::fromLatin1(kHeader), 2.5, 0, width, QStringLiteral("黑体"), 16);
    heading->calignment = QStringLiteral("Center");
    heading->lfontbold = true;
    // Ten columns hold a plain date; the wider field leaves room for a time after it.
    field(head, QString::fromLatin1(kDate), 5, 0, reportDate.typeId() == QMetaType::QDate ? 10 : 22, file.cfontname,
          fontSize);
    // The label ends where the page number's field begins, so the number never
    // covers its colon.
    const double numberLeft = std::max(width - 3, 15.0);
    auto* pageLabel = add<rptlib::itReportText>(head, "TEXT");
    pageLabel->cexpression = QStringLiteral("页号:");
    pageLabel->nvposition = 5;
    // The label takes 5 columns, two Chinese characters and a colon. In a report 80 wide the
    // number starts at 77 and the label at 72; in a narrow one the number stays at 15 and the
    // label at 10.
    pageLabel->nhposition = numberLeft - text::gbkWidth(pageLabel->cexpression);
    pageLabel->cfontname = file.cfontname;
    pageLabel->nfontsize = fontSize;
    field(head, QStringLiteral("_pageno"), 5, numberLeft, 3, fontName, fontSize)->calignment
        = QStringLiteral("Center");
    box(head, 6.4, width, 2);

    box(detail, -0.1, width, 1.6)->lstretch = true;

    auto* count = field(summary, QStringLiteral("\"共\"+alltrim(str(lnCount))+\"条记录\""), 1, 0, 21, fontName, fontSize);
    count->lfontbold = true;
    // Summing the constant 1 from a start of 0 makes lnCount the record count that the summary
    // expression prints.
    rptlib::itReportVariable* counter = file.createvariable();
    counter->cname = QStringLiteral("lnCount");
    counter->cvalue = QStringLiteral("1");
    counter->cinitialvalue = QStringLiteral("0");
    counter->ctotaltype = QStringLiteral("Sum");

    foot->nheight = 1;
    auto* footer = field(foot, QString::fromLatin1(kFooter), 0, 0, width, fontName, fontSize);
    footer->calignment = QStringLiteral("Center");
    footer->lfontbold = true;

    if (!file.save())
        return false;
    // The width is taken from the layout object before release(), and only after a successful
    // save.
    checkWidth(file.nwidth);
    file.release();
    return true;
}

void GridReport::checkWidth(double layoutWidth)
{
    // The limit is in ten-thousandths of an inch, so 105000 is 10.5 inches. Only a message is
    // left; prepare() still succeeds.
    if ((output == QLatin1String("PRINTER") || output == QLatin1String("PREVIEW")) && layoutWidth > 105000)
        errorMessage = QStringLiteral("报表太宽. 继续吗?");
}

bool GridReport::run()
{
    ReportRequest request;
    request.layout = tempLayoutName;
    request.table = cursor;
    request.rows = rows;
    request.globals = globals();
    // The method is registered without its parentheses and in lower case, as
    // loreport.onentrydetail, while the band's entry expression keeps the call form.
    request.methods.insert(QString::fromLatin1(kOnEntryDetail).section(QLatin1Char('('), 0, 0).toLower(),
                           [](const QVariantList&) {
                               onEntryDetail();
                               return QVariant();
                           });
    request.title = reportName;
    if (output == QLatin1String("PRINTER")) {
        // The document is built before the dialog opens, because preparePrinter() sets the printer
        // up from it.
        const report::Document doc = ReportService::build(request, Database::shared());
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer, doc);
        if (printDialog(printer))
            report::printDocument(printer, doc);
        // Cancelling the dialog also counts as success, so false here means only that a preview
        // could not go ahead.
        return true;
    }
    if (!printerReady()) {
        QApplication::beep();
        Messages::show(QStringLiteral("请在 Windows 控制面板下安装打印机!!!"), MsgIcon::Exclamation, MsgButtons::Ok,
                       QStringLiteral("提示信息"));
        return false;
    }
    return ReportService::preview(request);
}
