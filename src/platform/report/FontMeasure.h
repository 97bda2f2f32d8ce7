#pragma once
// Font measurement as the screen shows fonts (96 pixels to the inch), in whole
// pixels like the classic text metrics, with the report fonts' substitutes.
#include <QString>
#include <QStringView>

namespace report {

struct FontMetricsPx {
    int height = 0;            // character height: ascent + descent
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
};

FontMetricsPx measureFont(const QString& fontName, double pointSize, int style = 0); // style: 1 bold, 2 italic
// Width of a text in the font, in pixels.
double textWidth(const QString& text, const QString& fontName, double pointSize, int style = 0);
// Width of a text as it prints, in layout units (1/10000 inch): the font's own
// character widths, not rounded to any device's pixels. The widths of each font
// are measured once per character and kept.
double printedWidth(QStringView text, const QString& fontName, double pointSize, int style = 0);
// Whether a printer is installed to print on.
bool printerReady();

}
