/*
 * Turns an object model of a banded report into layout records and writes them through
 * report::save(). Callers fill bands, groups and variables in report units; save() then fixes the
 * conversion factors, clears the running totals and inserts the records in file order. For each
 * one, a createrecord() chain copies properties from base class to derived class, and
 * insertrecord() converts the result to layout units. The running nheight, nband and nwidth place
 * each band below the ones before it, so bands must be inserted strictly in sequence. Files own
 * bands and bands own objects, while the oreport pointers only refer back.
 */
#include "classlib/rptlib.h"
#include "platform/report/FontMeasure.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace rptlib {

using report::LayoutRecord;
using report::RecordKind;

namespace {

constexpr double kPixel = report::kUnitsPerPixel;
constexpr double kGap = report::kBandGap;
constexpr double kInch = 10000.0;
// The 10000 units of an inch divided by 2.54.
constexpr double kCentimetre = 3937.00787401575;

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

QString quotedUnlessQuoted(const QString& s)
{
    // Only the first character decides, so a text that opens with either quote passes unchanged.
    if (s.startsWith(QLatin1Char('"')) || s.startsWith(QLatin1Char('\'')))
        return s;
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A text as a literal of the layout's expressions, whatever quotes it holds.
QString textLiteral(const QString& s)
{
    if (!s.contains(QLatin1Char('"')))
        return QLatin1Char('"') + s + QLatin1Char('"');
    if (!s.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    // With both kinds of quote present, the text is cut at its double quotes and rebuilt as a sum:
    // a"b'c becomes "a" + '"' + "b'c".
    QStringList parts;
    for (const QString& p : s.split(QLatin1Char('"')))
        parts << QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QStringLiteral(" + '\"' + "));
}

// Splits a packed colour into its bytes, lowest first: 65280 gives 0, 255, 0. The value -1 yields
// a default Rgb instead.
report::Rgb colour(int c)
{
    if (c == -1)
        return {};
    return {c & 255, (c & 65535) >> 8, (c & 16777215) >> 16};
}

// Only the first letter counts, in either case, so "sum" and "S" are the same. The default "N" and
// an empty text mean no calculation.
report::Calc calcOf(const QString& totalType)
{
    switch (totalType.isEmpty() ? 0 : totalType.front().toUpper().unicode()) {
    case 'C': return report::Calc::Count;
    case 'S': return report::Calc::Sum;
    case 'A': return report::Calc::Average;
    case 'L': return report::Calc::Lowest;
    case 'H': return report::Calc::Highest;
    case 'D': return report::Calc::StdDev;
    case 'V': return report::Calc::Variance;
    default: return report::Calc::None;
    }
}

// A group number above 0 takes precedence over the page flag; without one, the total resets per
// page or runs over the whole report.
void resetOf(LayoutRecord& r, int group, bool page)
{
    if (group > 0) {
        r.reset = report::Reset::Group;
        r.resetGroup = group;
    } else {
        r.reset = page ? report::Reset::Page : report::Reset::Report;
        r.resetGroup = 0;
    }
}

// The kinds that insertrecord() may centre within a text row; bands, variables and setup records
// are left out.
bool isBandObject(RecordKind k)
{
    return k == RecordKind::Field || k == RecordKind::Text || k == RecordKind::Line || k == RecordKind::Box
        || k == RecordKind::Picture;
}

}

// ---- itcustom ----

itcustom::~itcustom() = default;

bool itcustom::release()
{
    if (lrelease)
        return false;
    cleanup();
    return true;
}

// The flag is set before releasemembers() runs, so a nested or repeated call returns at once and
// members are released a single time.
bool itcustom::cleanup()
{
    if (lrelease)
        return false;
    lrelease = true;
    releasemembers();
    return true;
}

QString itcustom::tempfile(const std::optional<QString>& tcextension, const std::optional<QString>& tcusername)
{
    // A unique name in the manner of the classic one: '_' and nine base-36 characters
    // from the clock and a counter.
    static quint64 counter = QRandomGenerator::global()->bounded(1u << 20);
    // The counter separates names made within the same millisecond, and its random start makes a
    // clash between two processes less likely.
    const quint64 n = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000 + (++counter % 1000);
    // The rightmost digits are kept because they change fastest.
    QString unique = QString::number(n, 36).toUpper().right(9).rightJustified(9, QLatin1Char('0'));
    unique.prepend(QLatin1Char('_'));

    QString prefix = QStringLiteral("TEMP");
    if (tcusername)
        prefix = tcusername->left(std::min<qsizetype>(tcusername->trimmed().size(), 4));
    // The prefix replaces as many leading characters, so the stem stays ten long: "TEMP" is
    // followed by the last six digits. A blank user name gives an empty prefix and leaves the
    // underscore in front.
    QString name = prefix + unique.mid(prefix.size());
    if (tcextension && !tcextension->isEmpty())
        name += QLatin1Char('.') + *tcextension;
    return name;
}

// ---- records ----

void itreportrecord::createrecord(LayoutRecord& r, itReportFile&)
{
    // Without a type set, the record keeps the kind it came with.
    if (nobjecttype)
        r.kind = *nobjecttype;
    r.comment = ccomment;
}

// Sizes and positions are copied in report units here; insertrecord() scales them afterwards, so
// overrides that call this first can still replace them.
void itreportobject::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportrecord::createrecord(r, f);
    r.top = nvposition;
    r.left = nhposition;
    r.width = nwidth;
    r.height = nheight;
    r.stretch = lstretch;
    switch (nfloat) {
    case 0: r.position = report::Position::Floating; break;
    case 1: r.position = report::Position::FromTop; break;
    case 2: r.position = report::Position::FromBottom; break;
    default: r.position = report::Position::Unset; break;
    }
    r.pen = colour(nforecolor);
    // This changes the member itself, which reads -1 after the first save.
    if (nbackcolor == 0)
        nbackcolor = -1; // black fill is written as the default fill
    r.fill = colour(nbackcolor);
    r.transparent = ltransparent;
    r.removeLineIfBlank = lremovelineifblank;
    r.printRepeats = lprintrepeats;
    r.printInFirstWholeBand = lprintinfirstwholeband;
    r.printOnOverflow = lprintonnewpage;
    r.printWhen = cprintwhen;
    r.printOnGroupChange = nprintongroupchange;
}

void itreportshape::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportobject::createrecord(r, f);
    r.penSize = npensize;
    r.penPattern = npenpattern;
}

// The negative sign marks a size that is already converted: insertrecord() just drops the sign,
// where a positive value would be multiplied by the row or column factor. The size along the line
// stays in report units.
void itReportLine::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportshape::createrecord(r, f);
    r.kind = RecordKind::Line;
    r.vertical = lvertical;
    // One pen width across the line, already in layout units.
    if (lvertical)
        r.width = -kPixel * npensize;
    else
        r.height = -kPixel * npensize;
}

void itReportBox::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportshape::createrecord(r, f);
    r.kind = RecordKind::Box;
    r.curvature = ncurvature;
    r.stretchToTallest = lstretchtotallest;
    // Unlike a line's thickness, both sizes stay positive report units and are scaled later.
    r.height = nheight;
    r.width = nwidth;
}

// The picture source is an expression, so a file name needs quotes to be a literal, while any
// other source is passed on as it stands. Alignment matters only in the second case and is matched
// with exact case.
void itReportImage::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportobject::createrecord(r, f);
    if (limagefile) {
        r.pictureSource = quotedUnlessQuoted(cimagesource);
        r.pictureFromFile = true;
    } else {
        r.pictureSource = cimagesource;
        r.pictureCentred = calignment.startsWith(QLatin1String("Center"));
        r.pictureFromFile = false;
    }
    r.pictureFit = nstretch;
}

// Takes over the report's font and a height of one text line as they are now; later changes to the
// report's font don't reach this field. The height is 1 in "C" units and otherwise that line
// converted to the report's unit.
void itReportField::Init(itReportFile& toreport)
{
    oreport = &toreport;
    nheight = toreport.getvvalue(1, &toreport);
    cfontname = toreport.cfontname;
    nfontsize = toreport.nfontsize;
}

void itReportField::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportobject::createrecord(r, f);
    r.expression = cexpression;
    // An empty picture must stay empty, since quoting it would produce a literal of two quote
    // marks.
    r.format = cpicture.isEmpty() ? QString() : quotedUnlessQuoted(cpicture);
    r.dataType = cdatatype;
    r.calc = calcOf(ctotaltype);
    resetOf(r, nresetongroup, lresetonpage);
    // The styles add up as bits: bold with underline is 1 + 4 = 5.
    r.fontStyle = (lfontbold ? 1 : 0) + (lfontitalic ? 2 : 0) + (lfontunderline ? 4 : 0);
    r.fontName = cfontname;
    r.fontSize = nfontsize;
    const QString a = calignment.toUpper();
    r.align = a.startsWith(QLatin1String("CENTER")) ? report::Align::Center
        : a.startsWith(QLatin1String("RIGHT"))      ? report::Align::Right
                                                    : report::Align::Left;
}

void itReportText::createrecord(LayoutRecord& r, itReportFile& f)
{
    itReportField::createrecord(r, f);
    r.kind = RecordKind::Text;
    // The base class has stored the bare text as an expression; it is replaced here so that it
    // prints as a constant.
    r.expression = textLiteral(cexpression);
    // Centred and right-aligned texts override the format taken from cpicture; left-aligned ones
    // keep it.
    if (r.align == report::Align::Center)
        r.format = QStringLiteral("\"@I\"");
    else if (r.align == report::Align::Right)
        r.format = QStringLiteral("\"@J\"");
    // A width of 0 means "fit the text". The column count is converted with this text's own font:
    // 5 columns of 800 layout units make 0.4 in an inch report, and stay 5 in "C" units.
    if (nwidth == 0)
        r.width = f.gethvalue(text::gbkWidth(cexpression), this);
}

// ---- bands ----

itReportBand::~itReportBand() = default;

// Must run before additem(), which needs oreport. Running it again destroys the objects already in
// the band.
void itReportBand::Init(const QString& tcbandtype, itReportFile& toreport)
{
    cbandtype = tcbandtype;
    oreport = &toreport;
    objects.clear();
}

itreportobject* itReportBand::additem(const QString& tctype)
{
    const QString t = tctype.toUpper();
    std::unique_ptr<itreportobject> o;
    if (t == QLatin1String("FIELD"))
        o = std::make_unique<itReportField>();
    else if (t == QLatin1String("TEXT"))
        o = std::make_unique<itReportText>();
    else if (t == QLatin1String("LINE"))
        o = std::make_unique<itReportLine>();
    else if (t == QLatin1String("IMAGE"))
        o = std::make_unique<itReportImage>();
    else if (t == QLatin1String("BOX"))
        o = std::make_unique<itReportBox>();
    // Besides an unknown kind, this catches a band that was not initialised or has been released.
    if (!o || !oreport)
        return nullptr;
    o->Init(*oreport);
    objects.push_back(std::move(o));
    // The band keeps ownership. The pointer survives later additions, because the vector moves
    // only the owning pointers and not the objects.
    return objects.back().get();
}

int itReportBand::getreportobjects(std::vector<itreportobject*>& tareturn) const
{
    tareturn.clear();
    for (const auto& o : objects)
        tareturn.push_back(o.get());
    // Rounding before comparing lets slightly uneven objects count as one row: 0.9 and 1.2 both
    // become 1 and are then ordered from left to right. Full ties keep the order in which they
    // were added.
    std::stable_sort(tareturn.begin(), tareturn.end(), [](const itreportobject* a, const itreportobject* b) {
        const double va = roundHalfAway(a->nvposition), vb = roundHalfAway(b->nvposition);
        if (va != vb)
            return va < vb;
        return roundHalfAway(a->nhposition) < roundHalfAway(b->nhposition);
    });
    return int(tareturn.size());
}

void itReportBand::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportrecord::createrecord(r, f);
    const QString t = cbandtype.toUpper();
    using report::BandType;
    // A type that matches none of these names becomes a title band.
    r.bandType = t == QLatin1String("PAGE HEADER") ? BandType::PageHeader
        : t == QLatin1String("COLUMN HEADER")      ? BandType::ColumnHeader
        : t == QLatin1String("DETAIL")             ? BandType::Detail
        : t == QLatin1String("COLUMN FOOTER")      ? BandType::ColumnFooter
        : t == QLatin1String("PAGE FOOTER")        ? BandType::PageFooter
        : t == QLatin1String("SUMMARY")            ? BandType::Summary
                                                   : BandType::Title;
    // The band grows to the lowest edge of its objects: a height of 1 with an object at 2 that is
    // 1.5 high gives 3.5. insertband() may raise it again once the sizes are converted.
    double h = nheight;
    for (const auto& o : objects)
        h = std::max(h, o->nvposition + o->nheight);
    r.height = h;
    r.onEntry = conentry;
    r.onExit = conexit;
    r.newPage = lstartonnewpage;
}

// Clearing oreport also makes additem() refuse new objects from here on.
void itReportBand::releasemembers()
{
    for (auto& o : objects)
        o->release();
    objects.clear();
    oreport = nullptr;
}

void itReportGroup::createrecord(LayoutRecord& r, itReportFile& f)
{
    itReportBand::createrecord(r, f);
    // The base class knows no group types and would have left Title here, so the type is set again
    // after its call.
    r.bandType = cbandtype.toUpper().startsWith(QLatin1String("GROUP HEADER")) ? report::BandType::GroupHeader
                                                                              : report::BandType::GroupFooter;
    r.groupExpression = cexpression;
    // Resetting the page number forces a new page as well, even when lstartonnewpage is off.
    r.newPage = lstartonnewpage || lresetpage;
    r.newColumn = lstartinnewcolumn;
    r.headerOnEachPage = lprintoneachpage;
    r.resetPageNumber = lresetpage;
    // Space left on the page is a height: converted with the vertical factor.
    r.newPageWhenLessThan = nnewpagewhenlessthan * f.nvfactor;
}

void itReportVariable::createrecord(LayoutRecord& r, itReportFile& f)
{
    itreportrecord::createrecord(r, f);
    r.name = cname;
    r.value = cvalue;
    r.initialValue = cinitialvalue;
    r.releaseAtEnd = lreleaseatend;
    r.calc = calcOf(ctotaltype);
    resetOf(r, nresetongroup, lresetonpage);
}

// ---- the file ----

itReportFile::itReportFile()
{
    // Init() only stores the reference to the file, so passing it during construction is fine.
    const auto standing = [this](const char* type) {
        auto b = std::make_unique<itReportBand>();
        b->Init(QString::fromLatin1(type), *this);
        return b;
    };
    opageheaderband = standing("Page Header");
    odetailband = standing("Detail");
    opagefooterband = standing("Page Footer");
}

itReportFile::~itReportFile()
{
    // The call belongs here: in the base destructor releasemembers() would no longer reach this
    // class's version. After an explicit release() it does nothing.
    cleanup();
}

itReportBand* itReportFile::getreportband(const QString& tcband, int tnnumber)
{
    const QString b = tcband.toUpper();
    if (b == QLatin1String("PAGE HEADER"))
        return opageheaderband.get();
    if (b == QLatin1String("PAGE FOOTER"))
        return opagefooterband.get();
    if (b == QLatin1String("DETAIL"))
        return odetailband.get();
    // Title and summary bands are made on the first request with their flag on, so save() itself
    // may create an empty one. Once made, a band is returned even if its flag is turned off.
    const auto optional = [this](std::unique_ptr<itReportBand>& slot, bool enabled, const char* type) -> itReportBand* {
        if (!slot && enabled) {
            slot = std::make_unique<itReportBand>();
            slot->Init(QString::fromLatin1(type), *this);
        }
        return slot.get();
    };
    if (b == QLatin1String("TITLE"))
        return optional(otitleband, ltitleband, "Title");
    if (b == QLatin1String("SUMMARY"))
        return optional(osummaryband, lsummaryband, "Summary");
    const bool header = b == QLatin1String("GROUP HEADER");
    if (header || b == QLatin1String("GROUP FOOTER")) {
        // Group numbers count from 1, so the default of 0 finds no group.
        if (tnnumber < 1 || tnnumber > int(groups.size()))
            return nullptr;
        auto& g = groups[size_t(tnnumber - 1)];
        return header ? g.first.get() : g.second.get();
    }
    return nullptr;
}

// Each new group nests inside the earlier ones, because save() writes headers in this order and
// footers in reverse.
void itReportFile::creategroupband()
{
    auto h = std::make_unique<itReportGroup>();
    h->Init(QStringLiteral("Group Header"), *this);
    auto f = std::make_unique<itReportGroup>();
    f->Init(QStringLiteral("Group Footer"), *this);
    groups.emplace_back(std::move(h), std::move(f));
}

itReportVariable* itReportFile::createvariable()
{
    variables.push_back(std::make_unique<itReportVariable>());
    return variables.back().get();
}

// "C" has no fixed size and gives 0 here, so callers handle it first with factors measured from
// the font.
double itReportFile::unitsPerReportUnit() const
{
    const QString u = cunits.toUpper();
    return u == QLatin1String("I") ? kInch : u == QLatin1String("M") ? kCentimetre : 0;
}

bool itReportFile::save()
{
    if (creportfile.isEmpty()) {
        Messages::show(QStringLiteral("该名字的报表未指定"), MsgIcon::None, MsgButtons::Ok, QStringLiteral("注意"));
        return false;
    }
    // In "C" units a row and a column are measured from the report's font; the other units use one
    // constant in both directions.
    if (cunits.toUpper() == QLatin1String("C")) {
        nvfactor = getvfactor(this);
        nhfactor = gethfactor(this);
    } else {
        nvfactor = nhfactor = unitsPerReportUnit();
    }
    // The totals start from zero, so that a repeated save doesn't place its bands below those of
    // the previous one.
    nband = 0;
    nheight = 0;
    nwidth = 0;
    createreportfile();
    insertheader();
    insertband(getreportband(QStringLiteral("TITLE")));
    insertband(opageheaderband.get());
    for (auto& g : groups)
        insertband(g.first.get());
    insertband(odetailband.get());
    // Footers close the groups from the inside out: with two groups the order is header 1, header
    // 2, detail, footer 2, footer 1.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        insertband(it->second.get());
    insertband(opagefooterband.get());
    insertband(getreportband(QStringLiteral("SUMMARY")));
    for (auto& v : variables)
        insertvariable(v.get());
    inserttrailer();
    insertde();
    // nwidth is complete only after the last band, so the page record, inserted first, is
    // corrected here. The limit of 80000 units equals 8 inches.
    if (nwidth > 80000 || llandscape)
        m_layout.records.first().landscape = true;
    // m_layout keeps the new records even when writing fails, so written() shows them either way.
    try {
        report::save(m_layout, creportfile);
    } catch (const report::LayoutError& e) {
        Messages::show(e.message(), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("错误"));
        return false;
    }
    return true;
}

void itReportFile::insertheader()
{
    LayoutRecord r = createreportrecord();
    r.kind = RecordKind::PageSetup;
    r.columns = ncolumns;
    // Both are widths: converted with the horizontal factor.
    r.leftMargin = nleftmargin * nhfactor;
    r.columnSpacing = ncolumnspacing * nhfactor;
    r.pageWidth = -1;
    r.fontName = cfontname;
    r.fontSize = nfontsize;
    r.wholePage = lwholepage;
    r.printColumns = lprintcolumns;
    r.rulerSetting = 1;
    r.rulerLines = 1;
    r.showGrid = true;
    r.gridH = 12;
    r.gridV = 12;
    r.addAliases = true;
    r.showPosition = true;
    // Appended directly, since insertrecord() would scale and offset a record whose margins are
    // already converted.
    m_layout.records.append(r);
}

void itReportFile::insertband(itReportBand* toband)
{
    if (!toband)
        return;
    LayoutRecord band = createreportrecord();
    toband->createrecord(band, *this);
    insertrecord(band, toband);
    // An index is kept because the appends below may move the records and invalidate a reference.
    const qsizetype at = m_layout.records.size() - 1;
    double height = m_layout.records[at].height;
    double width = nwidth;
    std::vector<itreportobject*> objs;
    toband->getreportobjects(objs);
    for (itreportobject* o : objs) {
        LayoutRecord r = createreportrecord();
        o->createrecord(r, *this);
        insertrecord(r, o);
        const LayoutRecord& w = m_layout.records.last();
        // Takes the band's offset off the object's converted top to get its lower edge within the
        // band. With nheight 5000 and one earlier band, a top of 5000 + kGap + 2000 and a height
        // of 1500 give 3500.
        height = std::max(height, w.top - nheight - nband * kGap + w.height);
        width = std::max(width, w.left + w.width);
    }
    if (height > m_layout.records[at].height)
        m_layout.records[at].height = height;
    // The totals move on only after the last object, because each object's top is computed from
    // the values the band itself used.
    ++nband;
    nheight += height;
    nwidth = width;
}

void itReportFile::insertvariable(itReportVariable* tovariable)
{
    if (!tovariable)
        return;
    LayoutRecord r = createreportrecord();
    tovariable->createrecord(r, *this);
    insertrecord(r, tovariable);
}

void itReportFile::insertde()
{
    LayoutRecord r = createreportrecord();
    r.kind = RecordKind::DataEnvironment;
    r.name = QStringLiteral("dataenvironment");
    r.privateSession = lprivatedatasession;
    insertrecord(r, this);
}

void itReportFile::inserttrailer()
{
    // Our layout file ends with its last record: there are no closing records to write.
}

LayoutRecord itReportFile::createreportrecord() const
{
    return LayoutRecord();
}

// Converts a filled record and appends it. A negative size is already in layout units and only
// loses its sign; others are scaled, with heights rounded and held to at least one pixel. The top
// is moved below all bands inserted so far, including one gap for each.
void itReportFile::insertrecord(LayoutRecord& r, itcustom* toobject)
{
    r.height = r.height < 0 ? -r.height : roundHalfAway(std::max(r.height * nvfactor, kPixel));
    r.width = r.width < 0 ? -r.width : r.width * nhfactor;
    r.left *= nhfactor;
    r.top = r.top * nvfactor + nheight + nband * kGap;
    if (cunits.toUpper() == QLatin1String("C") && isBandObject(r.kind)) {
        const auto* o = dynamic_cast<const itreportobject*>(toobject);
        // In "C" units nvfactor is one text row, so anything lower is centred in it: a height of
        // 1600 in a row of 2000 moves down by 200. Taller objects stay where they are.
        if (o && o->lautocenter && r.height < nvfactor)
            r.top += (nvfactor - r.height) / 2;
    }
    m_layout.records.append(r);
}

void itReportFile::createreportfile()
{
    // The file itself is written whole by save(), replacing any file of the name.
    m_layout = report::Layout();
}

// An object's own font counts only when both name and size are set; otherwise the report's font is
// measured. Two extra pixels are added to each row.
double itReportFile::getvfactor(const itcustom* o) const
{
    const bool own = o && !o->fontName().isEmpty() && o->fontSize() > 0;
    const report::FontMetricsPx m = report::measureFont(own ? o->fontName() : cfontname, own ? o->fontSize() : nfontsize);
    return (m.height + m.externalLeading + 2) * kPixel;
}

double itReportFile::gethfactor(const itcustom* o) const
{
    // One column is half a Chinese character: a GBK byte.
    const bool own = o && !o->fontName().isEmpty() && o->fontSize() > 0;
    return report::textWidth(QString(QChar(0x6C49)), own ? o->fontName() : cfontname, own ? o->fontSize() : nfontsize) / 2.0 * kPixel;
}

// Converts text rows to the report's unit: one row of 2000 layout units is 0.2 in an inch report.
// "C" returns early, as the divisor would be 0 for it.
double itReportFile::getvvalue(double v, const itcustom* o) const
{
    if (cunits.toUpper() == QLatin1String("C"))
        return v;
    return v * getvfactor(o) / unitsPerReportUnit();
}

double itReportFile::gethvalue(double v, const itcustom* o) const
{
    if (cunits.toUpper() == QLatin1String("C"))
        return v;
    return v * gethfactor(o) / unitsPerReportUnit();
}

void itReportFile::releasemembers()
{
    // Title and summary may never have been made, hence the null test. The bands are emptied but
    // stay allocated until the file object is destroyed.
    for (auto* b : {&otitleband, &opageheaderband, &odetailband, &osummaryband, &opagefooterband})
        if (*b)
            (*b)->release();
    for (auto& g : groups) {
        g.first->release();
        g.second->release();
    }
    for (auto& v : variables)
        v->release();
}

}
