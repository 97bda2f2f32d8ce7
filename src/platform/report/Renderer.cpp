#include "platform/report/Renderer.h"
#include "platform/report/Expression.h"
#include "platform/report/FontMeasure.h"
#include "platform/text/Text.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// One printable object of a band with its expressions parsed. relTop is measured from the band's
// top, so the object can be placed wherever the band lands.
struct CObject {
    LayoutRecord rec;
    double relTop = 0;
    Expression expr;
    Expression printWhen;
    int calc = -1;          // index of its accumulator when the field calculates
};

// A band with its objects in layout order. `group` is filled for group headers alone.
struct CBand {
    LayoutRecord rec;
    double top = 0;
    QList<CObject> objects;
    Expression group;
    Expression onEntry, onExit;
    // 1 is the outermost group; 0 marks a band that belongs to no group.
    int groupNo = 0;
};

struct CVariable {
    LayoutRecord rec;
    Expression value;
    Expression initial;
};

}

// The parsed layout, which the Renderer reads through a const reference. The Renderer keeps its
// running totals itself and uses the addresses of the objects here as keys, so this must outlive a
// run.
class CompiledLayout {
public:
    LayoutRecord page;
    LayoutRecord dataEnv;
    std::optional<CBand> title, pageHeader, columnHeader, detail, columnFooter, pageFooter, summary;
    QList<CBand> groupHeaders, groupFooters;   // index = group number - 1
    QList<CVariable> variables;
    // Accumulators: variables first (same index), then calculating fields.
    QList<LayoutRecord> accumulators;
    // Parallel to accumulators: entry i is the expression whose value is added to accumulator i
    // for each record.
    QList<Expression> accumulated;
};

namespace {

// `record` counts from 0, the message from 1: record 4 is reported as 5.
Expression parse(const QString& source, int record, const char* what)
{
    try {
        return Expression(source);
    } catch (const ExprError& e) {
        throw LayoutError(QStringLiteral("第%1条记录的%2“%3”：%4").arg(record + 1).arg(QString::fromUtf8(what), source, e.message()));
    }
}

bool isObject(RecordKind k)
{
    return k == RecordKind::Field || k == RecordKind::Text || k == RecordKind::Line || k == RecordKind::Box
        || k == RecordKind::Picture;
}

// ---- calculations ----

struct Acc {
    Calc calc = Calc::None;
    Value initial;
    Value last;
    Decimal sum, sumSq;
    qint64 count = 0;
    std::optional<Value> lo, hi;
    // Most decimal places seen among the added values, -1 before that. restart leaves it alone, so
    // an emptied sum keeps its format.
    int places = -1;

    void restart()
    {
        last = initial;
        // Only a sum starts from the initial value; the other calculations begin empty. `last`
        // takes it too, so a variable without a calculation shows its initial value until the
        // first record.
        sum = calc == Calc::Sum && initial.type() == Value::Type::Number ? initial.toNumber() : Decimal();
        sumSq = Decimal();
        count = 0;
        lo.reset();
        hi.reset();
    }
    void add(const Value& v)
    {
        last = v;
        if (calc == Calc::None)
            return;
        // Counts records, not filled values: a blank one adds 1 as well.
        ++count;
        if (calc == Calc::Count)
            return;
        if (calc == Calc::Lowest || calc == Calc::Highest) {
            // Two numbers or two dates compare by value; all other pairs, mixed types included,
            // compare as text, where "10" comes before "9".
            const auto less = [](const Value& a, const Value& b) {
                if (a.type() == Value::Type::Number && b.type() == Value::Type::Number)
                    return a.toNumber() < b.toNumber();
                if (a.type() == Value::Type::Date && b.type() == Value::Type::Date)
                    return a.toDate() < b.toDate();
                return a.toText() < b.toText();
            };
            if (!lo || less(v, *lo))
                lo = v;
            if (!hi || less(*hi, v))
                hi = v;
            return;
        }
        const Decimal d = v.toNumber();
        places = std::max(places, v.places());
        sum += d;
        sumSq += d * d;
    }
    Value result() const
    {
        switch (calc) {
        case Calc::None: return last;
        case Calc::Count: return Value::number(Decimal(count), 0);
        case Calc::Sum: return Value::number(sum, places);
        // No records give 0 and avoid a division by zero.
        case Calc::Average: return count ? Value::number(sum / Decimal(count)) : Value::number(Decimal(), places);
        case Calc::Lowest: return lo ? *lo : Value();
        case Calc::Highest: return hi ? *hi : Value();
        case Calc::StdDev:
        case Calc::Variance: {
            if (!count)
                return Value::number(Decimal());
            const Decimal n(count);
            const Decimal mean = sum / n;
            // Mean of the squares less the square of the mean, divided by n and not n - 1. For 2,
            // 4, 6: 56 / 3 - 4 * 4 = 2.67. Rounding can push a result near zero below it, and the
            // square root would then fail, so it is held at zero.
            Decimal var = sumSq / n - mean * mean;
            if (var.isNegative())
                var = Decimal();
            if (calc == Calc::Variance)
                return Value::number(var);
            return Value::number(Decimal::fromDouble(std::sqrt(var.toDouble())));
        }
        }
        return {};
    }
};

// ---- names ----

class RowScope : public Scope {
public:
    RowScope(const Source& s, const QHash<QString, Value>& vars) : m_src(s), m_vars(vars) {}
    const QVariantMap* row = nullptr;
    const QVariantMap* line = nullptr;
    int pageNo = 1;

    std::optional<Value> lookup(const QString& q, const QString& name) const override
    {
        // For a bare name the first match wins: page number, variable, row field, line field,
        // global. A variable therefore hides a column of the same name.
        if (q.isEmpty()) {
            if (name == QLatin1String("_pageno"))
                return Value::number(Decimal(pageNo), 0);
            if (auto it = m_vars.constFind(name); it != m_vars.constEnd())
                return *it;
            if (auto v = field(row, m_src.columns, m_src.places, name))
                return v;
            if (auto v = field(line, m_src.lineColumns, m_src.linePlaces, name))
                return v;
            if (auto it = m_src.globals.constFind(name); it != m_src.globals.constEnd())
                return Value::fromVariant(*it);
            return std::nullopt;
        }
        // A name qualified with the table is answered from that table or not at all; it does not
        // fall through to the globals.
        if (q == m_src.table)
            return field(row, m_src.columns, m_src.places, name);
        if (!m_src.linesTable.isEmpty() && q == m_src.linesTable)
            return field(line, m_src.lineColumns, m_src.linePlaces, name);
        // A global that holds a map acts as an object, with `name` as its property.
        if (auto it = m_src.globals.constFind(q); it != m_src.globals.constEnd() && it->typeId() == QMetaType::QVariantMap) {
            const QVariantMap object = it->toMap();
            if (auto p = object.constFind(name); p != object.constEnd())
                return Value::fromVariant(*p);
        }
        return std::nullopt;
    }

    std::optional<Value> call(const QString& q, const QString& name, const QList<Value>& args) const override
    {
        // Methods are registered under "object.method"; an unknown one gives nullopt and leaves
        // the error to the evaluator.
        const auto it = m_src.methods.constFind(q + QLatin1Char('.') + name);
        if (it == m_src.methods.constEnd())
            return std::nullopt;
        QVariantList plain;
        for (const Value& a : args) {
            switch (a.type()) {
            case Value::Type::Null: plain << QVariant(); break;
            case Value::Type::Bool: plain << a.toBool(); break;
            // Numbers reach the method as double, so digits beyond its precision are lost here.
            case Value::Type::Number: plain << a.toNumber().toDouble(); break;
            case Value::Type::Text: plain << a.toText(); break;
            case Value::Type::Date: plain << a.toDate(); break;
            }
        }
        return Value::fromVariant((*it)(plain));
    }

private:
    static std::optional<Value> field(const QVariantMap* r, const QStringList& columns, const QHash<QString, int>& places,
                                      const QString& name)
    {
        if (r) {
            // A column with no stated number of places is passed on with -1.
            if (auto it = r->constFind(name); it != r->constEnd())
                return Value::fromVariant(*it, places.value(name, -1));
        }
        // A known field with no current row (past the last row) is blank.
        if (columns.contains(name))
            return Value();
        return std::nullopt;
    }
    const Source& m_src;
    const QHash<QString, Value>& m_vars;
};

QString unquoted(const QString& s)
{
    // Strips one matching pair of quotes: 'logo.png' in quotes gives logo.png, while a lone or
    // mismatched quote stays.
    const QString t = s.trimmed();
    if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')) && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

// A picture is looked for only inside the picture folder: no absolute path, no "..".
QString pictureInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    // Backslashes are turned first so that the checks below see one kind of separator. Cleaning
    // then folds inner steps: a\..\b.png becomes b.png, and what still climbs out begins with
    // "..".
    const QString clean = QDir::cleanPath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (QDir::isAbsolutePath(clean) || clean.startsWith(QLatin1String("..")) || clean.contains(QLatin1String("/../"))
        || clean.contains(QLatin1Char(':')))
        return {};
    const QString path = QDir(folder).filePath(clean);
    if (!QFileInfo(path).isFile())
        return {};
    // A link inside the folder must not lead out of it.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    // The slash matters: without it a folder "pics" would also accept a file in a neighbouring
    // "pics2". An empty canonical root, from a folder that does not exist, refuses the picture.
    return !root.isEmpty() && real.startsWith(root + QLatin1Char('/')) ? path : QString();
}

// A text wider than its box prints in the size that fits it, whole: the box never
// cuts it, and a reader never takes what is left for the value.
double fittingSize(const QStringList& lines, const LayoutRecord& r)
{
    if (r.width <= 0)
        return r.fontSize;
    double widest = 0;
    for (const QString& l : lines)
        widest = std::max(widest, printedWidth(l, r.fontName, r.fontSize, r.fontStyle));
    return widest > r.width ? r.fontSize * r.width / widest : r.fontSize;
}

class Renderer {
public:
    Renderer(const CompiledLayout& l, const Source& s, const Paper& p)
        : m_l(l), m_src(s), m_paper(p), m_scope(s, m_vars)
    {
        // Paper comes in upright; only width and height trade places, the margins stay on their
        // sides.
        if (m_l.page.landscape)
            std::swap(m_paper.width, m_paper.height);
        m_doc.width = m_paper.width;
        m_doc.height = m_paper.height;
        m_doc.landscape = m_l.page.landscape;
        // Same order and count as the layout's accumulators, so one index serves both lists.
        for (const LayoutRecord& r : m_l.accumulators) {
            Acc a;
            a.calc = r.calc;
            m_acc << a;
        }
    }

    Document run()
    {
        // Detail records: one per row, or one per line of each row for a document layout.
        QList<std::pair<int, int>> records;
        const bool withLines = !m_src.linesTable.isEmpty();
        for (int r = 0; r < m_src.rows.size(); ++r) {
            if (withLines) {
                const int n = r < m_src.lines.size() ? int(m_src.lines[r].size()) : 0;
                for (int i = 0; i < n; ++i)
                    records.append({r, i});
            } else {
                records.append({r, -1});
            }
        }
        // Must precede restart and startPage, whose expressions may read fields. Without detail
        // records the first row is still current if there is one, so headers can show a document
        // that has no lines.
        setCurrent(records.isEmpty() ? (m_src.rows.isEmpty() ? std::pair {-1, -1} : std::pair {0, -1}) : records.first());
        restart(Reset::Report, 0);
        startPage();

        const int groups = int(m_l.groupHeaders.size());
        QList<Value> groupValues(groups);
        for (qsizetype i = 0; i < records.size(); ++i) {
            setCurrent(records[i]);
            // A value equal to `groups` means no group changed.
            int changed = groups; // first group level whose value changed (0-based)
            QList<Value> now(groups);
            for (int g = 0; g < groups; ++g)
                now[g] = eval(m_l.groupHeaders[g].group);
            if (i == 0) {
                changed = 0;
            } else {
                // The outermost change decides and the inner groups follow it, even where their
                // own value is the same: a new customer in the same month still opens a new month
                // group.
                for (int g = 0; g < groups; ++g) {
                    if (!(now[g] == groupValues[g])) {
                        changed = g;
                        break;
                    }
                }
            }
            // The footers belong to the group just ended, so the previous record is made current
            // while they print. They go innermost first, and each group's totals restart only
            // after its footer has shown them.
            if (i > 0 && changed < groups) {
                setCurrent(records[i - 1]);
                for (int g = groups - 1; g >= changed; --g) {
                    placeBand(m_l.groupFooters[g]);
                    restart(Reset::Group, g + 1);
                }
                setCurrent(records[i]);
            }
            // A group header is not left alone at the foot of a page: it goes over with its first line.
            if (changed < groups && m_pageHasDetail) {
                // Measures the detail and all the headers due now, placing nothing yet.
                double needed = m_l.detail ? placeBand(*m_l.detail, true) : 0;
                for (int g = changed; g < groups; ++g)
                    needed += placeBand(m_l.groupHeaders[g], true);
                if (!fits(needed))
                    newPage();
            }
            for (int g = changed; g < groups; ++g) {
                const CBand& h = m_l.groupHeaders[g];
                // A page without detail counts as new already, so the first group, or an inner
                // group right after an outer one broke the page, does not leave an empty page
                // behind.
                const bool fresh = i > 0 && m_pageHasDetail;
                if (h.rec.newPage && fresh) {
                    // startPage raises the number before use, so the new page becomes 1. The page
                    // being closed still prints its old number in the footer, because the scope
                    // holds that separately.
                    if (h.rec.resetPageNumber)
                        m_pageNo = 0;
                    newPage();
                } else if (h.rec.newPageWhenLessThan > 0 && m_limit - m_y < h.rec.newPageWhenLessThan) {
                    newPage();
                }
                groupValues[g] = now[g];
                m_groupActive = true;
                // Kept as group numbers from 1, as printOnGroupChange states them, and cleared
                // once the detail is placed.
                m_groupChanged.insert(g + 1);
                placeBand(h);
            }
            // The page breaks before this record counts, so a page's sums hold only its own lines.
            if (m_l.detail && !fits(placeBand(*m_l.detail, true)))
                newPage();
            // After the page break but before the detail is placed, so that calculating fields in
            // the detail already include this record.
            accumulate();
            if (m_l.detail)
                placeBand(*m_l.detail);
            m_pageHasDetail = true;
            m_groupChanged.clear();
        }
        // The last record is still current here, which is what these footers need.
        for (int g = groups - 1; g >= 0 && !records.isEmpty(); --g)
            placeBand(m_l.groupFooters[g]);
        // Switched off so that a page opened for the summary does not repeat group headers.
        m_groupActive = false;
        if (m_l.summary) {
            if (m_l.summary->rec.newPage)
                newPage();
            placeBand(*m_l.summary);
        }
        endPage();
        return m_doc;
    }

private:
    const CompiledLayout& m_l;
    const Source& m_src;
    Paper m_paper;
    QHash<QString, Value> m_vars;
    RowScope m_scope;
    QList<Acc> m_acc;
    // Text last shown by each field that hides repeats, keyed by the object's address in the
    // layout, which does not move during a run.
    QHash<const CObject*, QString> m_lastPrinted;
    Document m_doc;
    // Points into m_doc.pages. Appending a page can move the list, so startPage sets it anew each
    // time.
    Page* m_page = nullptr;
    int m_pageNo = 0;
    double m_y = 0;
    // Lowest position ordinary bands may reach, above the space kept for the footers.
    double m_limit = 0;
    bool m_pageHasDetail = false;
    bool m_groupActive = false;
    // True while headers or footers are being placed. fits then always agrees; otherwise a footer
    // that does not fit would call newPage, which places the footer again without end.
    bool m_inHeader = false;
    QSet<int> m_groupChanged;   // groups whose header printed since the last detail

    // Adds the expression's source to the message. An overflow is not an ExprError and passes
    // through to render.
    Value eval(const Expression& e)
    {
        try {
            return e.evaluate(m_scope);
        } catch (const ExprError& err) {
            throw LayoutError(QStringLiteral("表达式“%1”：%2").arg(e.source(), err.message()));
        }
    }

    void setCurrent(std::pair<int, int> rec)
    {
        // Any index out of range gives a null pointer, and known fields then read as blank.
        m_scope.row = rec.first >= 0 && rec.first < m_src.rows.size() ? &m_src.rows[rec.first] : nullptr;
        m_scope.line = rec.first >= 0 && rec.second >= 0 && rec.first < m_src.lines.size()
                && rec.second < m_src.lines[rec.first].size()
            ? &m_src.lines[rec.first][rec.second]
            : nullptr;
    }

    // Report restarts everything, Page only the calculations kept per page, Group those of the
    // given group and of the groups inside it. restart(Group, 2) clears groups 2 and 3 but leaves
    // the totals of group 1.
    void restart(Reset scope, int group)
    {
        for (int i = 0; i < m_acc.size(); ++i) {
            const LayoutRecord& r = m_l.accumulators[i];
            const bool hit = scope == Reset::Report
                || (scope == Reset::Page && r.reset == Reset::Page)
                || (scope == Reset::Group && r.reset == Reset::Group && r.resetGroup >= group);
            if (!hit)
                continue;
            if (i < m_l.variables.size()) {
                // Evaluated anew at each restart. The value is published at once, so a later
                // variable's initial expression can use an earlier variable.
                m_acc[i].initial = m_l.variables[i].initial.isEmpty() ? Value() : eval(m_l.variables[i].initial);
                m_acc[i].restart();
                m_vars.insert(m_l.variables[i].rec.name.toLower(), m_acc[i].result());
            } else {
                m_acc[i].restart();
            }
        }
    }

    void accumulate()
    {
        for (int i = 0; i < m_acc.size(); ++i) {
            // Runs in layout order: a variable sees the new values of those before it and the old
            // values of those after it. Calculating fields come last and see all variables
            // updated.
            m_acc[i].add(eval(m_l.accumulated[i]));
            if (i < m_l.variables.size())
                m_vars.insert(m_l.variables[i].rec.name.toLower(), m_acc[i].result());
        }
    }

    // Opens a page and prints its fixed top part: title on the first page, then page header,
    // column header and the repeated group headers.
    void startPage()
    {
        m_doc.pages.append(Page());
        m_page = &m_doc.pages.last();
        m_page->number = ++m_pageNo;
        m_scope.pageNo = m_pageNo;
        m_y = m_paper.top;
        // The footers' design heights are taken off here just as endPage uses them. With a height
        // of 110000, a bottom margin of 5000 and footers of 4000 and 3000, the limit is 98000.
        m_limit = m_paper.height - m_paper.bottom;
        if (m_l.pageFooter)
            m_limit -= m_l.pageFooter->rec.height;
        if (m_l.columnFooter)
            m_limit -= m_l.columnFooter->rec.height;
        m_pageHasDetail = false;
        m_inHeader = true;
        if (m_doc.pages.size() == 1 && m_l.title) {
            placeBand(*m_l.title);
            if (m_l.title->rec.newPage) {
                m_inHeader = false;
                // The title gets a page of its own. The nested startPage prints the headers on the
                // next page, so this call must return without printing them again. The page count
                // is then 2, so the title does not repeat.
                newPage();
                return;
            }
        }
        if (m_l.pageHeader)
            placeBand(*m_l.pageHeader);
        if (m_l.columnHeader)
            placeBand(*m_l.columnHeader);
        if (m_groupActive) {
            for (const CBand& h : m_l.groupHeaders)
                if (h.rec.headerOnEachPage)
                    placeBand(h);
        }
        m_inHeader = false;
    }

    // Places the footers at fixed positions counted from the bottom margin, whatever the page
    // holds: the column footer stands directly on top of the page footer. Page totals restart only
    // afterwards, since the footers print them.
    void endPage()
    {
        const bool was = m_inHeader;
        m_inHeader = true;
        double y = m_paper.height - m_paper.bottom;
        if (m_l.pageFooter)
            y -= m_l.pageFooter->rec.height;
        if (m_l.columnFooter) {
            m_y = y - m_l.columnFooter->rec.height;
            placeBand(*m_l.columnFooter);
        }
        if (m_l.pageFooter) {
            m_y = y;
            placeBand(*m_l.pageFooter);
        }
        m_inHeader = was;
        restart(Reset::Page, 0);
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    bool fits(double height) const
    {
        // Half a unit absorbs rounding. The last condition accepts any height on an untouched
        // page, where another break would gain no room.
        return m_inHeader || m_y + height <= m_limit + 0.5 || (!m_pageHasDetail && m_y <= m_paper.top + 0.5);
    }

    // Lays out one occurrence of a band at the current position, breaking the page first
    // when it does not fit below; with measureOnly, only answers its height.
    double placeBand(const CBand& band, bool measureOnly = false)
    {
        struct Laid {
            const CObject* obj;
            QStringList lines;
            double height;
            Align align;
            bool skip = false;
        };
        QList<Laid> laid;
        laid.reserve(band.objects.size());
        for (const CObject& o : band.objects) {
            Laid l {&o, {}, o.rec.height, o.rec.align};
            if (!o.printWhen.isEmpty()) {
                const Value w = eval(o.printWhen);
                if (w.type() != Value::Type::Bool)
                    throw LayoutError(QStringLiteral("打印条件“%1”不是逻辑值").arg(o.printWhen.source()));
                l.skip = !w.toBool();
            }
            // Printed only with the first detail of a new group (or of a page, when asked).
            if (!l.skip && o.rec.printOnGroupChange > 0 && !m_groupChanged.contains(o.rec.printOnGroupChange)
                && !(o.rec.printInFirstWholeBand && !m_pageHasDetail))
                l.skip = true;
            if (!l.skip && (o.rec.kind == RecordKind::Field || o.rec.kind == RecordKind::Text)) {
                const Value v = o.calc >= 0 ? m_acc[o.calc].result() : eval(o.expr);
                const Formatted f = applyPicture(v, o.rec.format);
                if (f.align)
                    l.align = *f.align == 1 ? Align::Center : Align::Right;
                QString textValue = f.text;
                if (o.rec.kind == RecordKind::Field && !o.rec.printRepeats) {
                    const bool firstOnPage = !m_pageHasDetail && o.rec.printInFirstWholeBand;
                    const auto it = m_lastPrinted.constFind(&o);
                    if (it != m_lastPrinted.constEnd() && *it == textValue && !firstOnPage)
                        l.skip = true;
                    if (!measureOnly)
                        m_lastPrinted.insert(&o, textValue);
                }
                if (o.rec.stretch && !textValue.isEmpty()) {
                    l.lines = wrap(textValue, o.rec.width, o.rec.fontName, o.rec.fontSize, o.rec.fontStyle);
                    if (l.lines.size() > 1)
                        l.height = std::max(o.rec.height, lineHeight(o.rec.fontSize) * double(l.lines.size()));
                } else {
                    l.lines = {textValue};
                }
            }
            laid << l;
        }
        // A blank object that may remove its line gives the line up when nothing else
        // prints beside it; everything below moves up by the lines removed.
        const auto blank = [&](int i) {
            const RecordKind k = laid[i].obj->rec.kind;
            return laid[i].obj->rec.removeLineIfBlank
                && (laid[i].skip || ((k == RecordKind::Field || k == RecordKind::Text) && laid[i].lines.join(QString()).isEmpty()));
        };
        QList<std::pair<double, double>> removed;
        for (int i = 0; i < laid.size(); ++i) {
            if (!blank(i))
                continue;
            const double from = laid[i].obj->relTop, to = from + laid[i].obj->rec.height;
            bool alone = true;
            for (int j = 0; j < laid.size() && alone; ++j) {
                const CObject& o = *laid[j].obj;
                if (j != i && !laid[j].skip && !blank(j) && o.relTop < to - 0.5 && o.relTop + o.rec.height > from + 0.5)
                    alone = false;
            }
            laid[i].skip = true;
            if (alone)
                removed.append({from, to});
        }
        std::sort(removed.begin(), removed.end());
        QList<std::pair<double, double>> merged;
        for (const auto& r : removed) {
            if (!merged.isEmpty() && r.first <= merged.last().second)
                merged.last().second = std::max(merged.last().second, r.second);
            else
                merged.append(r);
        }
        const auto liftAbove = [&](double top) {
            double up = 0;
            for (const auto& [from, to] : merged)
                if (to <= top + 0.5)
                    up += to - from;
            return up;
        };
        double totalRemoved = 0;
        for (const auto& [from, to] : merged)
            totalRemoved += to - from;

        // Floating objects move down by the growth of the stretching objects above them.
        QList<double> shift(laid.size(), 0.0);
        for (int i = 0; i < laid.size(); ++i)
            shift[i] = -liftAbove(laid[i].obj->relTop);
        double height = std::max(0.0, band.rec.height - totalRemoved);
        const double designHeight = height;
        for (int i = 0; i < laid.size(); ++i) {
            const CObject& o = *laid[i].obj;
            if (o.rec.position == Position::Floating) {
                for (int j = 0; j < laid.size(); ++j) {
                    const CObject& s = *laid[j].obj;
                    if (j != i && !laid[j].skip && laid[j].height > s.rec.height && s.relTop + s.rec.height <= o.relTop + 0.5)
                        shift[i] = std::max(shift[i], laid[j].height - s.rec.height + shift[j] - liftAbove(o.relTop) + liftAbove(s.relTop));
                }
            }
            if (!laid[i].skip)
                height = std::max(height, o.relTop + shift[i] + laid[i].height);
        }
        const double growth = height - designHeight;
        if (measureOnly)
            return height;
        // A band taller than a whole page is placed all the same, clipped at the foot.
        if (!fits(height))
            newPage();
        if (!band.onEntry.isEmpty())
            eval(band.onEntry);
        m_page->bands.append({band.rec.bandType, band.groupNo, m_y, height});
        const double x0 = m_paper.left + m_l.page.leftMargin;
        for (int i = 0; i < laid.size(); ++i) {
            if (laid[i].skip)
                continue;
            const CObject& o = *laid[i].obj;
            PageItem it;
            double top = o.relTop + shift[i];
            double h = laid[i].height;
            if (o.rec.position == Position::FromBottom)
                top += growth;
            if ((o.rec.kind == RecordKind::Box || o.rec.kind == RecordKind::Line) && (o.rec.stretch || o.rec.stretchToTallest)
                && o.rec.position != Position::FromBottom)
                h += growth;
            it.rect = QRectF(x0 + o.rec.left, m_y + top, o.rec.width, h);
            it.band = band.rec.bandType;
            it.pen = o.rec.pen;
            it.fill = o.rec.fill;
            it.opaque = !o.rec.transparent;
            switch (o.rec.kind) {
            case RecordKind::Field:
            case RecordKind::Text:
                it.kind = PageItem::Kind::Text;
                it.lines = laid[i].lines;
                it.align = laid[i].align;
                it.fontName = o.rec.fontName;
                it.fontSize = fittingSize(it.lines, o.rec);
                it.fontStyle = o.rec.fontStyle;
                break;
            case RecordKind::Line:
                it.kind = PageItem::Kind::Line;
                it.vertical = o.rec.vertical;
                it.penSize = o.rec.penSize;
                it.penPattern = o.rec.penPattern;
                break;
            case RecordKind::Box:
                it.kind = PageItem::Kind::Box;
                it.penSize = o.rec.penSize;
                it.penPattern = o.rec.penPattern;
                it.curvature = o.rec.curvature;
                break;
            case RecordKind::Picture: {
                it.kind = PageItem::Kind::Picture;
                QString name = o.rec.pictureFromFile ? unquoted(o.rec.pictureSource) : eval(Expression(o.rec.pictureSource)).toText();
                it.pictureFile = pictureInFolder(m_src.pictureFolder, name);
                it.pictureFit = o.rec.pictureFit;
                break;
            }
            default:
                break;
            }
            m_page->items.append(it);
        }
        m_y += height;
        if (!band.onExit.isEmpty())
            eval(band.onExit);
        return height;
    }
};

}

// Checks and parses the whole layout before any data is touched. Objects belong to the band record
// before them, so record order matters. The result is const and can serve several renders.
std::shared_ptr<const CompiledLayout> compile(const Layout& layout)
{
    auto c = std::make_shared<CompiledLayout>();
    if (layout.records.isEmpty() || layout.records.first().kind != RecordKind::PageSetup)
        throw LayoutError(QStringLiteral("缺少页面设置记录"));
    c->page = layout.records.first();
    CBand* current = nullptr;
    QList<CBand> bands;
    for (int i = 1; i < layout.records.size(); ++i) {
        const LayoutRecord& r = layout.records[i];
        if (r.kind == RecordKind::Band) {
            CBand b;
            b.rec = r;
            b.top = r.top;
            if (r.bandType == BandType::GroupHeader)
                b.group = parse(r.groupExpression, i, "分组表达式");
            b.onEntry = parse(r.onEntry, i, "进入带区的表达式");
            b.onExit = parse(r.onExit, i, "离开带区的表达式");
            bands << b;
            // Taken anew after each append, which may move the list's elements.
            current = &bands.last();
        } else if (isObject(r.kind)) {
            if (!current)
                throw LayoutError(QStringLiteral("第%1条记录不属于任何带区").arg(i + 1));
            CObject o;
            o.rec = r;
            o.relTop = r.top - current->top;
            if (r.kind == RecordKind::Field || r.kind == RecordKind::Text)
                o.expr = parse(r.expression, i, "表达式");
            // Parsed only to report a faulty source now; the result is dropped.
            if (r.kind == RecordKind::Picture && !r.pictureFromFile)
                parse(r.pictureSource, i, "图片字段");
            o.printWhen = parse(r.printWhen, i, "打印条件");
            current->objects << o;
        } else if (r.kind == RecordKind::Variable) {
            if (r.name.trimmed().isEmpty())
                throw LayoutError(QStringLiteral("第%1条记录：报表变量没有名字").arg(i + 1));
            c->variables << CVariable {r, parse(r.value, i, "变量值"), parse(r.initialValue, i, "变量初值")};
        } else if (r.kind == RecordKind::DataEnvironment) {
            // The last such record wins.
            c->dataEnv = r;
        } else {
            throw LayoutError(QStringLiteral("第%1条记录：页面设置只能是第一条").arg(i + 1));
        }
    }
    // Variables must come before the calculating fields: restart and accumulate treat an index
    // below the number of variables as a variable and publish its value.
    for (const CVariable& v : c->variables) {
        c->accumulators << v.rec;
        c->accumulated << v.value;
    }
    QList<CBand> footers;
    // By reference, because `calc` has to be set in the objects before the band is copied into its
    // slot.
    for (CBand& b : bands) {
        // Calculating fields get an accumulator each.
        for (CObject& o : b.objects) {
            if (o.rec.kind == RecordKind::Field && o.rec.calc != Calc::None) {
                o.calc = int(c->accumulators.size());
                c->accumulators << o.rec;
                c->accumulated << o.expr;
            }
        }
        // Refuses a second band of a kind that may occur once, instead of letting it replace the
        // first.
        const auto single = [&](std::optional<CBand>& slot) {
            if (slot)
                throw LayoutError(QStringLiteral("带区“%1”出现了两次").arg(bandTypeName(b.rec.bandType)));
            slot = b;
        };
        switch (b.rec.bandType) {
        case BandType::Title: single(c->title); break;
        case BandType::PageHeader: single(c->pageHeader); break;
        case BandType::ColumnHeader: single(c->columnHeader); break;
        case BandType::Detail: single(c->detail); break;
        case BandType::ColumnFooter: single(c->columnFooter); break;
        case BandType::PageFooter: single(c->pageFooter); break;
        case BandType::Summary: single(c->summary); break;
        case BandType::GroupHeader:
            // Headers stand outermost first, so the first one becomes group 1.
            b.groupNo = int(c->groupHeaders.size()) + 1;
            c->groupHeaders << b;
            break;
        case BandType::GroupFooter: footers << b; break;
        }
    }
    if (footers.size() != c->groupHeaders.size())
        throw LayoutError(QStringLiteral("分组页头与分组页脚的个数不同"));
    // Footers stand innermost group first.
    for (qsizetype k = footers.size() - 1; k >= 0; --k) {
        footers[k].groupNo = int(footers.size() - k);
        c->groupFooters << footers[k];
    }
    return c;
}

Document render(const CompiledLayout& layout, const Source& source, const Paper& paper)
{
    try {
        return Renderer(layout, source, paper).run();
    } catch (const std::overflow_error&) {
        // A sum or product past the exact decimal's range: the layout's fault, not the program's.
        throw LayoutError(QStringLiteral("数值超出范围"));
    }
}

// Compiles on each call; a caller printing one layout repeatedly can compile once and use the
// other overload.
Document render(const Layout& layout, const Source& source, const Paper& paper)
{
    return render(*compile(layout), source, paper);
}

double lineHeight(double fontSize)
{
    // Points to layout units with a quarter added for spacing: 10 points give 10 * 10000 / 72 *
    // 1.25, about 1736.
    return fontSize * kUnitsPerInch / 72.0 * 1.25;
}

// Line breaks in the text are kept, and an empty paragraph gives an empty line, so the result
// holds at least one entry even for empty text.
QStringList wrap(const QString& text, double width, const QString& fontName, double fontSize, int style)
{
    QStringList out;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        if (printedWidth(para, fontName, fontSize, style) <= width) {
            out << para;
            continue;
        }
        // Character by character; a line takes at least one character, however narrow the box.
        qsizetype from = 0;
        double used = 0;
        for (qsizetype i = 0; i < para.size(); ++i) {
            // A surrogate pair is measured and kept as one character; the loop then skips its
            // second half.
            const qsizetype n = para[i].isHighSurrogate() && i + 1 < para.size() ? 2 : 1;
            const double w = printedWidth(QStringView(para).mid(i, n), fontName, fontSize, style);
            // With a width of 1000 and characters of 400, two fit and the third, at 1200, opens a
            // new line. `i > from` keeps a too wide character from leaving an empty line.
            if (used + w > width && i > from) {
                out << para.mid(from, i - from);
                from = i;
                used = 0;
            }
            used += w;
            i += n - 1;
        }
        out << para.mid(from);
    }
    return out;
}

// Texts come in the order the bands placed them, not sorted by position.
QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text)
            out << it.text();
    return out;
}

QStringList Page::texts(BandType band) const
{
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && it.band == band)
            out << it.text();
    return out;
}

}

namespace report {
// The reference lives only as long as the compiled layout. A layout without such a record gives a
// default one.
const LayoutRecord& dataEnvironment(const CompiledLayout& layout)
{
    return layout.dataEnv;
}
}
