#pragma once
// Paginates a layout over a snapshot of rows into page models: what each page
// shows and where, in layout units from the page's top-left corner. Nothing
// here paints, so tests can read the pages as they are.
#include "platform/report/Layout.h"
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace report {

// The rows a report runs over. Field names in lower case; dates as QDate,
// numbers as numbers.
struct Source {
    QString table;                       // the name the rows answer to, e.g. "jhzb"
    QStringList columns;                 // known even when no row is current
    QHash<QString, int> places;          // decimals of numeric fields
    QList<QVariantMap> rows;
    // A document layout's lines: for each row, its lines (same order as rows).
    QString linesTable;
    QStringList lineColumns;
    QHash<QString, int> linePlaces;
    QList<QList<QVariantMap>> lines;
    // Program globals the layout may name (lower-case keys), e.g. "rkdh". A global
    // holding a QVariantMap is an object: `name.property` reads its (lower-case) keys.
    QVariantMap globals;
    // Methods of named objects, by "object.method" in lower case: `loreport.onentrydetail()`.
    QHash<QString, std::function<QVariant(const QVariantList&)>> methods;
    // Folder that picture file names are taken relative to.
    QString pictureFolder;
};

struct Paper {
    double width = 82677;   // A4, portrait
    double height = 116929;
    double left = 2500;     // printable margins, before the layout's own left margin
    double top = 4000;
    double bottom = 4000;
};

struct PageItem {
    enum class Kind { Text, Line, Box, Picture } kind = Kind::Text;
    QRectF rect;
    BandType band = BandType::Detail;
    QStringList lines;      // Text: one entry per printed line
    Align align = Align::Left;
    QString fontName;
    double fontSize = 10;
    int fontStyle = 0;
    Rgb pen, fill;
    bool opaque = false;
    int penSize = 1;
    int penPattern = 8;
    bool vertical = false;
    int curvature = 0;
    QString pictureFile;
    int pictureFit = 0;
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct PlacedBand {
    BandType type;
    int group = 0;          // 1-based for group headers and footers
    double top = 0;
    double height = 0;
};

struct Page {
    int number = 0;
    QList<PlacedBand> bands;
    QList<PageItem> items;
    QStringList texts() const;
    // Texts of the items of one kind of band, in order.
    QStringList texts(BandType band) const;
};

struct Document {
    double width = 0, height = 0;
    bool landscape = false;
    QList<Page> pages;
};

// A layout checked and with its expressions parsed, ready to render many times.
class CompiledLayout;
std::shared_ptr<const CompiledLayout> compile(const Layout& layout); // throws LayoutError

// Throws LayoutError when an expression fails on the data (unknown name, wrong type).
Document render(const CompiledLayout& layout, const Source& source, const Paper& paper = {});
Document render(const Layout& layout, const Source& source, const Paper& paper = {});

// Row height the renderer gives one wrapped line of a font size, in layout units.
double lineHeight(double fontSize);
// Splits text into lines no wider than width (layout units) as the font prints
// them; a line is never empty of characters, however narrow the width.
QStringList wrap(const QString& text, double width, const QString& fontName, double fontSize, int style = 0);

}

namespace report {
// The layout's data environment record (linesTable/linesKey name a document's lines).
const LayoutRecord& dataEnvironment(const CompiledLayout& layout);
}
