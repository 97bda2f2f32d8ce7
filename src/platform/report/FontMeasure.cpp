/*
 * Measures report text in two ways: in pixels of a 96 dpi screen, and in layout units from
 * character widths not rounded to a device. Both ways build their QFont through one helper, so
 * substitutes, style flags and shaping strategy match. The pixel calls ask Qt afresh, while the
 * layout-unit call keeps widths per font name and style in unguarded statics, which suits calls
 * from one thread at a time.
 */
#include "platform/report/FontMeasure.h"
#include "platform/report/Painter.h"
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QHash>
#include <QPrinterInfo>

namespace report {

namespace {
// Nothing is drawn on the single pixel; the image only lends its resolution, so results don't
// depend on the monitor: 3780 × 0.0254 is about 96 dots per inch.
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

namespace {
// Character widths of one font as fractions of its em, from a large unhinted size.
class Widths {
public:
    Widths(const QString& name, int style) : m_metrics(reference(name, style)) {}
    double ems(QStringView text)
    {
        double sum = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            qsizetype n = 1;
            // A surrogate pair is measured and cached as one character under its code point; a
            // lone surrogate falls through and is measured by itself.
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                n = 2;
            }
            auto it = m_ems.constFind(c);
            if (it == m_ems.constEnd())
                it = m_ems.insert(c, m_metrics.horizontalAdvance(text.mid(i, n).toString()) / kReferencePx);
            sum += *it;
            i += n - 1;
        }
        return sum;
    }

private:
    static constexpr int kReferencePx = 1000;
    static QFont reference(const QString& name, int style)
    {
        QFont f = font(name, 72, style);
        // Replaces the 72 points just passed, so an advance divided by kReferencePx is a fraction
        // of the em.
        f.setPixelSize(kReferencePx);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    QFontMetricsF m_metrics;
    QHash<char32_t, double> m_ems;
};
}

double printedWidth(QStringView text, const QString& fontName, double pointSize, int style)
{
    // Kept for the program's life: never destroyed, as font metrics must not outlive
    // the application, and still reachable at exit, so no leak.
    static auto* const fonts = new QHash<std::pair<QString, int>, Widths*>;
    static std::pair<QString, int> lastKey;
    static Widths* last = nullptr;
    const std::pair<QString, int> key {fontName, style & 3}; // underline changes no width
    if (!last || key != lastKey) {
        Widths*& w = (*fonts)[key];
        if (!w)
            w = new Widths(fontName, key.second);
        lastKey = key;
        last = w;
    }
    // Two characters of one em each at 10.5 points give 2 × 10.5 / 72 × 10000, about 2917 units.
    return last->ems(text) * pointSize / 72.0 * kUnitsPerInch;
}

bool printerReady()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

}
