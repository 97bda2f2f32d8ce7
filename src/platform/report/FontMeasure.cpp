#include "platform/report/FontMeasure.h"
#include "platform/report/Painter.h"
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinterInfo>

namespace report {

namespace {
const QImage& screen()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

QFont font(const QString& name, double size, int style)
{
    installFontSubstitutes();
    QFont f(name);
    f.setPointSizeF(size);
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setStyleStrategy(QFont::PreferNoShaping); // as the pages are painted
    return f;
}
}

FontMetricsPx measureFont(const QString& fontName, double pointSize, int style)
{
    const QFontMetrics m(font(fontName, pointSize, style), &screen());
    return {m.height(), std::max(0, m.leading()), m.averageCharWidth(), m.maxWidth()};
}

double textWidth(const QString& text, const QString& fontName, double pointSize, int style)
{
    return QFontMetricsF(font(fontName, pointSize, style), &screen()).horizontalAdvance(text);
}

bool printerReady()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

}
