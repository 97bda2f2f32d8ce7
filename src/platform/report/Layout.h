#pragma once
// A report layout: an ordered list of layout records, positions and sizes in
// layout units of 1/10000 inch. Band records are followed by their objects;
// every top is measured from the top of the first band, and each band starts
// kBandGap below the end of the one before it (the designer's band bar).
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace report {

constexpr double kUnitsPerInch = 10000.0;
constexpr double kUnitsPerPixel = 104.166;
constexpr double kBandGap = 2083.333;

enum class RecordKind { PageSetup, Band, Field, Text, Line, Box, Picture, Variable, DataEnvironment };
enum class BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, ColumnFooter, PageFooter, Summary };
enum class Calc { None, Count, Sum, Average, Lowest, Highest, StdDev, Variance };
enum class Reset { Report, Page, Group };
enum class Position { Floating, FromTop, FromBottom, Unset };
enum class Align { Left, Center, Right };

// Red, green, blue 0..255; -1 in all three is the engine's default colour.
struct Rgb {
    int r = -1, g = -1, b = -1;
    bool isDefault() const { return r < 0 || g < 0 || b < 0; }
    bool operator==(const Rgb&) const = default;
};

struct LayoutRecord {
    RecordKind kind = RecordKind::Field;
    QString comment;

    // Geometry (every kind but the page setup).
    double top = 0, left = 0, width = 0, height = 0;

    // Objects placed in a band.
    bool stretch = false;
    Position position = Position::FromTop;
    Rgb pen, fill;
    bool transparent = true;
    bool removeLineIfBlank = false;
    bool printRepeats = true;           // false: print only when the value changes
    bool printInFirstWholeBand = true;
    bool printOnOverflow = false;
    QString printWhen;
    int printOnGroupChange = 0;

    // Lines and boxes.
    int penSize = 1;
    int penPattern = 8;
    bool vertical = false;
    int curvature = 0;
    bool stretchToTallest = false;

    // Pictures.
    QString pictureSource;              // a file name in quotes, or a field name
    bool pictureFromFile = true;
    bool pictureCentred = false;
    int pictureFit = 0;

    // Fields and texts (a text's expression is its quoted text).
    QString expression;
    QString format;                     // format picture, in quotes when set
    QString dataType = QStringLiteral("C");
    Calc calc = Calc::None;
    Reset reset = Reset::Report;
    int resetGroup = 0;
    int fontStyle = 0;                  // 1 bold + 2 italic + 4 underline
    QString fontName = QStringLiteral("宋体");
    double fontSize = 10;
    Align align = Align::Left;

    // Bands and groups.
    BandType bandType = BandType::Detail;
    QString onEntry, onExit;
    bool newPage = false;
    QString groupExpression;
    bool newColumn = false;
    bool headerOnEachPage = false;
    bool resetPageNumber = false;
    double newPageWhenLessThan = 0;

    // Report variables.
    QString name;
    QString value;
    QString initialValue;
    bool releaseAtEnd = true;

    // Page setup.
    int columns = 1;
    double leftMargin = 0;
    double columnSpacing = 0;
    double pageWidth = -1;              // -1: the paper's
    bool wholePage = false;
    bool printColumns = false;
    bool landscape = false;
    int rulerSetting = 1;
    int rulerLines = 1;
    bool showGrid = true;
    int gridH = 12, gridV = 12;
    bool addAliases = true;
    bool showPosition = true;

    // Data environment: a document layout names the table of its lines and the
    // field that links them to the row the report runs over.
    bool privateSession = false;
    QString linesTable;
    QString linesKey;
};

struct Layout {
    QList<LayoutRecord> records;
};

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The layout file: JSON of our own, {"format": "clgl-report", "version": 1,
// "records": [...]}; each record names its kind and only the values that
// differ from a fresh record of that kind.
QByteArray toJson(const Layout& layout);
Layout fromJson(const QByteArray& json);          // throws LayoutError
void save(const Layout& layout, const QString& path); // throws LayoutError
Layout load(const QString& path);                  // throws LayoutError

QString kindName(RecordKind kind);
QString bandTypeName(BandType type);

}
