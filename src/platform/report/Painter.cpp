/*
 * Draws finished report pages onto a printer, a print preview or a PDF, with paintPage doing the
 * drawing for all three. Positions come in layout units and are scaled to the target's resolution,
 * and items are drawn in list order, so later ones cover earlier ones. For printing,
 * preparePrinter sets the paper and must run before printDocument opens its painter, as preview
 * does. writePdf builds the document in memory, passes it through correctTextMaps and only then
 * writes the file.
 */
#include "platform/report/Painter.h"
#include "platform/report/PdfText.h"
#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

QColor colour(const Rgb& c, const QColor& fallback)
{
    return c.isDefault() ? fallback : QColor(c.r, c.g, c.b);
}

Qt::PenStyle penStyle(int pattern)
{
    switch (pattern) {
    case 0: return Qt::NoPen;
    case 1: return Qt::DotLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// QPageLayout expects the upright size and turns it itself, so a landscape document's sides are
// swapped back: 110000 wide by 85000 high becomes 8.5 by 11 inches.
QPageSize pageSize(const Document& doc)
{
    const double w = doc.landscape ? doc.height : doc.width;
    const double h = doc.landscape ? doc.width : doc.height;
    return QPageSize(QSizeF(w / kUnitsPerInch, h / kUnitsPerInch), QPageSize::Inch, QString(), QPageSize::FuzzyOrientationMatch);
}

}

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    for (const char* name : {"宋体", "新宋体", "仿宋", "楷体", "仿宋_GB2312", "楷体_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(name), {serif, sans});
    for (const char* name : {"黑体", "微软雅黑", "幼圆"})
        QFont::insertSubstitutions(QString::fromUtf8(name), {sans, serif});
}

void paintPage(QPainter& painter, const Page& page, double dpi)
{
    installFontSubstitutes();
    const double k = dpi / kUnitsPerInch;
    const auto dev = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& it : page.items) {
        const QRectF r = dev(it.rect);
        // A pen of size 1 is about 6.25 pixels at 600 dpi; the floor of 1 keeps thin lines visible
        // at low resolutions.
        const double penWidth = std::max(1.0, it.penSize * kUnitsPerPixel * k);
        QPen pen(colour(it.pen, Qt::black), penWidth, penStyle(it.penPattern));
        switch (it.kind) {
        case PageItem::Kind::Text: {
            if (it.opaque)
                painter.fillRect(r, colour(it.fill, Qt::white));
            QFont f(it.fontName);
            // The size stays in points, as the painter's device converts it to its own resolution;
            // scaling by k too would apply the resolution twice.
            f.setPointSizeF(it.fontSize);
            f.setBold(it.fontStyle & 1);
            f.setItalic(it.fontStyle & 2);
            f.setUnderline(it.fontStyle & 4);
            // Shaping gave digits after letters glyphs the PDF could not name, so
            // "rk0000000001" was copied out as "rk".
            f.setStyleStrategy(QFont::PreferNoShaping);
            painter.setFont(f);
            painter.setPen(colour(it.pen, Qt::black));
            const int h = int(it.align == Align::Center ? Qt::AlignHCenter : it.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft);
            // Several lines are stacked from the top at the height of one line; a single line gets
            // the whole frame and so sits in its vertical middle.
            const double lh = it.lines.size() > 1 ? lineHeight(it.fontSize) * k : r.height();
            // This inner save keeps the clip to the current text; without it later items would be
            // cut off too.
            painter.save();
            // A little room past the frame, so a tight frame does not cut the glyphs' edges.
            painter.setClipRect(r.adjusted(-2 * k * kUnitsPerPixel, -k * kUnitsPerPixel, 2 * k * kUnitsPerPixel, k * kUnitsPerPixel));
            for (int i = 0; i < it.lines.size(); ++i)
                painter.drawText(QRectF(r.x(), r.y() + i * lh, r.width(), lh), h | Qt::AlignVCenter | Qt::TextSingleLine, it.lines[i]);
            painter.restore();
            break;
        }
        case PageItem::Kind::Line: {
            painter.setPen(pen);
            if (it.vertical)
                painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
            else
                painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            break;
        }
        case PageItem::Kind::Box: {
            painter.setPen(pen);
            painter.setBrush(it.opaque ? QBrush(colour(it.fill, Qt::white)) : QBrush(Qt::NoBrush));
            if (it.curvature > 0) {
                // Just under half the shorter side at most: a 400 by 200 box with curvature 50
                // gets a radius of 50, and values above 99 count as 99.
                const double radius = std::min(r.width(), r.height()) * std::min(it.curvature, 99) / 200.0;
                painter.drawRoundedRect(r, radius, radius);
            } else {
                painter.drawRect(r);
            }
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PageItem::Kind::Picture: {
            if (it.pictureFile.isEmpty())
                break;
            const QImage img(it.pictureFile);
            if (img.isNull())
                break;
            // Fit 2 stretches to the frame. Fit 1 keeps proportions from the top left corner, so
            // 400 by 200 in a 300 by 300 frame becomes 300 by 150. Other values take 96 image
            // pixels as one inch and clip what overhangs.
            if (it.pictureFit == 2) {
                painter.drawImage(r, img);
            } else if (it.pictureFit == 1) {
                const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), s), img);
            } else {
                painter.save();
                painter.setClipRect(r);
                painter.drawImage(QRectF(r.topLeft(), QSizeF(img.width() * dpi / 96.0, img.height() * dpi / 96.0)), img);
                painter.restore();
            }
            break;
        }
        }
    }
    painter.restore();
}

void preparePrinter(QPrinter& printer, const Document& doc)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize(doc), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

void printDocument(QPrinter& printer, const Document& doc)
{
    QPainter painter(&printer);
    const double dpi = printer.resolution();
    for (int i = 0; i < doc.pages.size(); ++i) {
        // The painter begins on the first page, so a new one is needed only between pages.
        if (i > 0)
            printer.newPage();
        paintPage(painter, doc.pages[i], dpi);
    }
}

void writePdf(const Document& doc, const QString& path)
{
    // Held in memory because correctTextMaps takes the whole document. The inner block closes the
    // painter, writer and buffer before the bytes are moved.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(pageSize(doc), doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&pdf);
        for (int i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            paintPage(painter, doc.pages[i], pdf.resolution());
        }
        painter.end();
    }
    bytes = correctTextMaps(std::move(bytes));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw LayoutError(QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()));
}

void preview(const Document& doc, const QString& title, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, doc);
    QPrintPreviewDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
    dlg.setWindowTitle(title);
    dlg.setWindowModality(Qt::ApplicationModal);
    // The dialog may ask for painting more than once. Capturing doc by reference holds because
    // exec() does not return until the dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter* p) { printDocument(*p, doc); });
    dlg.resize(1000, 720);
    dlg.exec();
}

}
