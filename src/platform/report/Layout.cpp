/*
 * Turns report layouts into JSON and back, and reads and writes them as files. A single table of
 * members drives both directions: each entry pairs a JSON key with a getter and a setter, so
 * toJson and fromJson work through it instead of naming fields. Enums go through name tables, and
 * only values that differ from a default LayoutRecord are written, with the record kind handled
 * apart. Bad input surfaces as LayoutError, with the entry, record number and path added where
 * they are known.
 */
#include "platform/report/Layout.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <functional>

namespace report {

namespace {

// Pairs enumerators with their names in the file, searched in order. An enumerator without a row
// in its table would be saved as empty text, which value() then rejects on loading, so enum and
// table must grow together.
template <typename E>
struct EnumNames {
    QList<std::pair<E, const char*>> names;
    QString name(E e) const
    {
        for (const auto& [v, n] : names)
            if (v == e)
                return QString::fromLatin1(n);
        return {};
    }
    E value(const QString& s, const QString& key) const
    {
        for (const auto& [v, n] : names)
            if (s == QLatin1String(n))
                return v;
        throw LayoutError(QStringLiteral("“%1”的值“%2”无法识别").arg(key, s));
    }
};

const EnumNames<RecordKind> kKinds {{{RecordKind::PageSetup, "page"}, {RecordKind::Band, "band"}, {RecordKind::Field, "field"},
                                     {RecordKind::Text, "text"}, {RecordKind::Line, "line"}, {RecordKind::Box, "box"},
                                     {RecordKind::Picture, "picture"}, {RecordKind::Variable, "variable"},
                                     {RecordKind::DataEnvironment, "dataenv"}}};
const EnumNames<BandType> kBands {{{BandType::Title, "title"}, {BandType::PageHeader, "pageHeader"},
                                   {BandType::ColumnHeader, "columnHeader"}, {BandType::GroupHeader, "groupHeader"},
                                   {BandType::Detail, "detail"}, {BandType::GroupFooter, "groupFooter"},
                                   {BandType::ColumnFooter, "columnFooter"}, {BandType::PageFooter, "pageFooter"},
                                   {BandType::Summary, "summary"}}};
const EnumNames<Calc> kCalcs {{{Calc::None, "none"}, {Calc::Count, "count"}, {Calc::Sum, "sum"}, {Calc::Average, "average"},
                               {Calc::Lowest, "lowest"}, {Calc::Highest, "highest"}, {Calc::StdDev, "stddev"},
                               {Calc::Variance, "variance"}}};
const EnumNames<Reset> kResets {{{Reset::Report, "report"}, {Reset::Page, "page"}, {Reset::Group, "group"}}};
const EnumNames<Position> kPositions {{{Position::Floating, "floating"}, {Position::FromTop, "top"},
                                       {Position::FromBottom, "bottom"}, {Position::Unset, "unset"}}};
const EnumNames<Align> kAligns {{{Align::Left, "left"}, {Align::Center, "center"}, {Align::Right, "right"}}};

// One entry per member: how it is written to and read from a record object.
struct Member {
    const char* key;
    std::function<QJsonValue(const LayoutRecord&)> get;
    std::function<void(LayoutRecord&, const QJsonValue&)> set;
};

// A colour with any negative channel counts as default and is written as the single number -1, so
// (-1, 5, 5) does not keep its 5s.
QJsonValue rgbJson(const Rgb& c)
{
    return c.isDefault() ? QJsonValue(-1) : QJsonValue(QJsonArray {c.r, c.g, c.b});
}

Rgb rgbFrom(const QJsonValue& v, const QString& key)
{
    if (v.isDouble() && v.toInt() == -1)
        return {};
    // toArray() gives an empty array for text, objects or other numbers, so the size check also
    // catches wrong types.
    const QJsonArray a = v.toArray();
    if (a.size() != 3)
        throw LayoutError(QStringLiteral("“%1”应为 -1 或 [红, 绿, 蓝]").arg(key));
    return {a[0].toInt(), a[1].toInt(), a[2].toInt()};
}

double number(const QJsonValue& v, const QString& key)
{
    if (!v.isDouble())
        throw LayoutError(QStringLiteral("“%1”应为数字").arg(key));
    return v.toDouble();
}

bool boolean(const QJsonValue& v, const QString& key)
{
    if (!v.isBool())
        throw LayoutError(QStringLiteral("“%1”应为 true 或 false").arg(key));
    return v.toBool();
}

QString string(const QJsonValue& v, const QString& key)
{
    if (!v.isString())
        throw LayoutError(QStringLiteral("“%1”应为文字").arg(key));
    return v.toString();
}

// These macros build a table entry from a key and a member name. The key must be a string literal,
// as QStringLiteral needs one. The decltype cast lets M_NUM serve int and double members alike; a
// fraction read into an int member loses its decimals, 2.7 becoming 2.
#define M_NUM(k, m) Member {k, [](const LayoutRecord& r) { return QJsonValue(double(r.m)); }, \
    [](LayoutRecord& r, const QJsonValue& v) { r.m = decltype(r.m)(number(v, QStringLiteral(k))); }}
#define M_BOOL(k, m) Member {k, [](const LayoutRecord& r) { return QJsonValue(r.m); }, \
    [](LayoutRecord& r, const QJsonValue& v) { r.m = boolean(v, QStringLiteral(k)); }}
#define M_STR(k, m) Member {k, [](const LayoutRecord& r) { return QJsonValue(r.m); }, \
    [](LayoutRecord& r, const QJsonValue& v) { r.m = string(v, QStringLiteral(k)); }}
#define M_ENUM(k, m, names) Member {k, [](const LayoutRecord& r) { return QJsonValue(names.name(r.m)); }, \
    [](LayoutRecord& r, const QJsonValue& v) { r.m = names.value(string(v, QStringLiteral(k)), QStringLiteral(k)); }}
#define M_RGB(k, m) Member {k, [](const LayoutRecord& r) { return rgbJson(r.m); }, \
    [](LayoutRecord& r, const QJsonValue& v) { r.m = rgbFrom(v, QStringLiteral(k)); }}

// The list is built on first use and does not change afterwards, so fromJson may keep pointers to
// its entries. A new LayoutRecord member needs an entry, or it is silently lost on saving. The
// kind has no entry, since toJson and fromJson deal with it themselves.
const QList<Member>& members()
{
    static const QList<Member> all {
        M_STR("comment", comment),
        M_NUM("top", top), M_NUM("left", left), M_NUM("width", width), M_NUM("height", height),
        M_BOOL("stretch", stretch), M_ENUM("position", position, kPositions),
        M_RGB("pen", pen), M_RGB("fill", fill), M_BOOL("transparent", transparent),
        M_BOOL("removeLineIfBlank", removeLineIfBlank), M_BOOL("printRepeats", printRepeats),
        M_BOOL("printInFirstWholeBand", printInFirstWholeBand), M_BOOL("printOnOverflow", printOnOverflow),
        M_STR("printWhen", printWhen), M_NUM("printOnGroupChange", printOnGroupChange),
        M_NUM("penSize", penSize), M_NUM("penPattern", penPattern), M_BOOL("vertical", vertical),
        M_NUM("curvature", curvature), M_BOOL("stretchToTallest", stretchToTallest),
        M_STR("pictureSource", pictureSource), M_BOOL("pictureFromFile", pictureFromFile),
        M_BOOL("pictureCentred", pictureCentred), M_NUM("pictureFit", pictureFit),
        M_STR("expression", expression), M_STR("format", format), M_STR("dataType", dataType),
        M_ENUM("calc", calc, kCalcs), M_ENUM("reset", reset, kResets), M_NUM("resetGroup", resetGroup),
        M_NUM("fontStyle", fontStyle), M_STR("fontName", fontName), M_NUM("fontSize", fontSize),
        M_ENUM("align", align, kAligns),
        M_ENUM("bandType", bandType, kBands), M_STR("onEntry", onEntry), M_STR("onExit", onExit),
        M_BOOL("newPage", newPage), M_STR("groupExpression", groupExpression), M_BOOL("newColumn", newColumn),
        M_BOOL("headerOnEachPage", headerOnEachPage), M_BOOL("resetPageNumber", resetPageNumber),
        M_NUM("newPageWhenLessThan", newPageWhenLessThan),
        M_STR("name", name), M_STR("value", value), M_STR("initialValue", initialValue),
        M_BOOL("releaseAtEnd", releaseAtEnd),
        M_NUM("columns", columns), M_NUM("leftMargin", leftMargin), M_NUM("columnSpacing", columnSpacing),
        M_NUM("pageWidth", pageWidth), M_BOOL("wholePage", wholePage), M_BOOL("printColumns", printColumns),
        M_BOOL("landscape", landscape), M_NUM("rulerSetting", rulerSetting), M_NUM("rulerLines", rulerLines),
        M_BOOL("showGrid", showGrid), M_NUM("gridH", gridH), M_NUM("gridV", gridV), M_BOOL("addAliases", addAliases),
        M_BOOL("showPosition", showPosition),
        M_BOOL("privateSession", privateSession), M_STR("linesTable", linesTable), M_STR("linesKey", linesKey),
    };
    return all;
}

}

QString kindName(RecordKind kind) { return kKinds.name(kind); }
QString bandTypeName(BandType type) { return kBands.name(type); }

QByteArray toJson(const Layout& layout)
{
    // Supplies the defaults to compare with. As omitted values take the defaults current at
    // loading time, changing a default in LayoutRecord also changes what existing files mean.
    const LayoutRecord fresh;
    QJsonArray records;
    for (const LayoutRecord& r : layout.records) {
        QJsonObject o;
        // Written even for a Field, the default kind, because fromJson refuses a record without
        // it.
        o.insert(QStringLiteral("kind"), kKinds.name(r.kind));
        for (const Member& m : members()) {
            const QJsonValue v = m.get(r);
            // A penSize of 1 equals the default and is left out; a penSize of 2 is written.
            if (v != m.get(fresh))
                o.insert(QString::fromLatin1(m.key), v);
        }
        records.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("clgl-report"));
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("records"), records);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Layout fromJson(const QByteArray& json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw LayoutError(QStringLiteral("格式错误（第%1个字符）：%2").arg(err.offset).arg(err.errorString()));
    // A document whose top level is an array yields an empty object here and so fails the format
    // check below.
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("clgl-report"))
        throw LayoutError(QStringLiteral("不是报表格式文件"));
    if (root.value(QStringLiteral("version")).toInt() != 1)
        throw LayoutError(QStringLiteral("报表格式文件的版本 %1 不受支持").arg(root.value(QStringLiteral("version")).toInt()));
    QHash<QString, const Member*> byKey;
    for (const Member& m : members())
        byKey.insert(QString::fromLatin1(m.key), &m);
    Layout layout;
    // Without a records array the loop has nothing to do and the result is a layout with no
    // records.
    const QJsonArray records = root.value(QStringLiteral("records")).toArray();
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject o = records[i].toObject();
        // Starts from the defaults, so keys absent from the file keep them, mirroring what toJson
        // leaves out.
        LayoutRecord r;
        try {
            // An entry that is not an object became an empty one above, and its missing kind
            // throws here.
            r.kind = kKinds.value(o.value(QStringLiteral("kind")).toString(), QStringLiteral("kind"));
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (it.key() == QLatin1String("kind"))
                    continue;
                const Member* m = byKey.value(it.key());
                // Unknown keys are errors rather than being skipped, so a misspelt name can't
                // quietly leave a default in place.
                if (!m)
                    throw LayoutError(QStringLiteral("未知的项目“%1”").arg(it.key()));
                m->set(r, it.value());
            }
        } catch (const LayoutError& e) {
            // Adds the record's position counted from one, so an error in records[2] is reported
            // as record 3.
            throw LayoutError(QStringLiteral("第%1条记录：%2").arg(i + 1).arg(e.message()));
        }
        layout.records << r;
    }
    return layout;
}

void save(const Layout& layout, const QString& path)
{
    // QSaveFile collects the data in a temporary file and replaces the target on commit, so a
    // failed save leaves an earlier file as it was.
    QSaveFile f(path);
    const QByteArray json = toJson(layout);
    // The order matters: commit() is reached only when open() succeeded and the whole text was
    // accepted.
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size() || !f.commit())
        throw LayoutError(QStringLiteral("无法写入报表格式文件 %1：%2").arg(path, f.errorString()));
}

Layout load(const QString& path)
{
    QFile f(path);
    // Tested apart from open() so that a missing file gets its own message.
    if (!f.exists())
        throw LayoutError(QStringLiteral("报表格式文件 %1 不存在").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw LayoutError(QStringLiteral("报表格式文件 %1 无法读取：%2").arg(path, f.errorString()));
    try {
        return fromJson(f.readAll());
    } catch (const LayoutError& e) {
        throw LayoutError(QStringLiteral("报表格式文件 %1 无法读取：%2").arg(path, e.message()));
    }
}

}
