/*
 * Describes a grid's columns as report columns and starts a report over them. run() measures the
 * grid, captures its cell texts with rowsOf() and hands both to a GridReport. Both steps name
 * columns through boundExpression(), which keeps the layout's expressions and the row keys in
 * agreement. Columns are stored in the order added and addressed by one-based position or by name;
 * fieldArray() returns a sorted view of them without reordering the store.
 */
#include "classlib/GridReportBuilder.h"

#include "classlib/GridReport.h"
#include "platform/db/PagedTableModel.h"
#include "classlib/ValueKinds.h"
#include "platform/report/FontMeasure.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <tuple>

using classlib::isNumber;

namespace {
void indexError(const char* text)
{
    Messages::show(QString::fromUtf8(text), MsgIcon::None, MsgButtons::Ok, QStringLiteral("错误"));
}

// An alignment the model sets on its first row wins; failing that, a number in that row means
// right. A model without rows gives left, as there is no cell to judge by.
int alignmentCode(const QAbstractItemModel* model, int column)
{
    const bool hasRow = model->rowCount() > 0;
    const QModelIndex first = hasRow ? model->index(0, column) : QModelIndex();
    const QVariant a = hasRow ? model->data(first, Qt::TextAlignmentRole) : QVariant();
    if (a.isValid()) {
        const Qt::Alignment h = Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignRight)
            return ReportColumn::Right;
        if (h & Qt::AlignHCenter)
            return ReportColumn::Centre;
        if (h & Qt::AlignLeft)
            return ReportColumn::Left;
    }
    return hasRow && isNumber(model->data(first, Qt::EditRole)) ? ReportColumn::Right : ReportColumn::Left;
}

// Pixels per character column of a font, measured as the layout writer
// measures: a column is half a Chinese character (one GBK byte), so a printed
// column is as wide as the grid shows it.
double characterFactor(const QFont& font)
{
    const int style = (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0);
    // If the character measures 14 pixels, a column is 7, and a grid column of 140 pixels becomes
    // 20 wide.
    return report::textWidth(QString(QChar(0x6C49)), font.family(), font.pointSizeF(), style) / 2.0;
}
}

QString GridReportBuilder::boundExpression(const QAbstractItemModel* model, int column)
{
    if (const auto* paged = qobject_cast<const PagedTableModel*>(model)) {
        if (column < paged->columns().size())
            return paged->table() + QLatin1Char('.') + paged->columns().at(column).field;
    }
    // Used for other models and for a column beyond the paged model's list; numbering starts at
    // one, so column 0 is col1.
    return QStringLiteral("col%1").arg(column + 1);
}

void GridReportBuilder::measure(const QTableView* grid)
{
    // Cleared before the model check, so measuring a null grid leaves no columns from an earlier
    // one.
    clear();
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    const QFont font = grid->font();
    const double factor = characterFactor(font);
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString name = boundExpression(model, c).toUpper();
        ReportColumn* col = addItem(name);
        col->fieldName = name;
        col->fieldExpr = name;
        // ORDERS.QTY gives the alias ORDERS; a name without a dot, such as COL3, has none.
        col->alias = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0) : QString();
        col->caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col->fontName = font.family();
        // A font sized in pixels reports a negative point size. Storing 0 makes GridReport fall
        // back on its own size.
        col->fontSize = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
        col->bold = font.bold();
        col->italic = font.italic();
        col->align = alignmentCode(model, c);
        // A hidden grid column has width 0, and GridReport skips columns without width, so it is
        // not printed.
        col->width = factor > 0 ? grid->columnWidth(c) / factor : 0;
        // The visual index follows columns the user has dragged, so the report can keep the order
        // on screen.
        col->order = grid->horizontalHeader()->visualIndex(c);
    }
}

ReportColumn* GridReportBuilder::addItem(const QString& name, const QString& other)
{
    auto item = std::make_unique<ReportColumn>();
    item->fieldName = name.isEmpty() ? other : name;
    ReportColumn* added = add(std::move(item), name.toUpper());
    // add() has already given a generated object name; only a plain name replaces it. ORDERS.QTY
    // fails the test because of its dot and keeps the generated one.
    if (isValidName(name))
        added->objectName = name;
    return added;
}

ReportColumn* GridReportBuilder::addItem(std::unique_ptr<ReportColumn> item)
{
    return item ? add(std::move(item), QString()) : nullptr;
}

ReportColumn* GridReportBuilder::add(std::unique_ptr<ReportColumn> item, const QString& name)
{
    item->objectName = QStringLiteral("_column%1").arg(++m_unnamed);
    m_entries.push_back({std::move(item), name});
    // The pointer stays good as the list grows, since the list holds owning pointers and the
    // column itself does not move.
    return m_entries.back().item.get();
}

ReportColumn* GridReportBuilder::item(const QVariant& index) const
{
    const int at = indexOf(index);
    return at > 0 ? m_entries[size_t(at - 1)].item.get() : nullptr;
}

int GridReportBuilder::indexOf(const QVariant& index) const
{
    if (index.typeId() == QMetaType::QString) {
        // Stored names from addItem() are upper-cased, so the key is too, after NULs and outer
        // blanks are removed. The first match wins, and an unknown name gives 0 without a message.
        const QString key = index.toString().remove(QChar(0)).trimmed().toUpper();
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].name == key)
                return int(i) + 1;
        }
        return 0;
    }
    if (isNumber(index)) {
        // Fractions are cut off: 2.9 finds the second column, while 0.5 becomes 0 and brings up
        // the message.
        const double whole = std::trunc(index.toDouble());
        if (whole >= 1 && whole <= count())
            return int(whole);
        indexError("无效的下标引用");
        return 0;
    }
    indexError("数据类型不匹配");
    return 0;
}

bool GridReportBuilder::isValidName(const QString& name)
{
    if (name.isEmpty() || !name.at(0).isLetter())
        return false;
    // Digits may follow the first letter, but underscores, dots and blanks make the name invalid.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QList<GridReportBuilder::FieldRow> GridReportBuilder::fieldArray(
    const std::function<bool(const ReportColumn&)>& filter) const
{
    struct Sorted {
        FieldRow row;
        int aliasNumber;
        int order;
    };
    QStringList aliases;
    QList<Sorted> rows;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ReportColumn& c = *m_entries[i].item;
        const QString aliasCaption = c.shownAliasCaption();
        int number = 0;
        // A caption already listed that begins with this one counts as the same.
        for (int k = 0; k < aliases.size(); ++k) {
            if (text::prefixEq(aliases[k], aliasCaption)) {
                number = k + 1;
                break;
            }
        }
        // Alias numbers are given out before the filter is applied, so a filtered-out column can
        // still fix its group's place in the order.
        if (number == 0 && !aliasCaption.isEmpty()) {
            aliases << aliasCaption;
            number = int(aliases.size());
        }
        if (filter && !filter(c))
            continue;
        // The position is the one before sorting, so callers can pass it to item() afterwards.
        rows.append({{c.caption, c.fieldName, aliasCaption, int(i) + 1}, number, c.order});
    }
    // Absolute order overrides the other settings. Without alphabetical sorting, columns group by
    // alias and keep their order within it; with it, alias groups count only when aliases are
    // shown.
    auto by = [this](const Sorted& a, const Sorted& b) {
        if (sortAbsoluteOrder)
            return a.order < b.order;
        if (!sortAlpha)
            return std::tie(a.aliasNumber, a.order) < std::tie(b.aliasNumber, b.order);
        if (showAlias)
            return std::tie(a.aliasNumber, a.row.aliasCaption, a.row.caption)
                < std::tie(b.aliasNumber, b.row.aliasCaption, b.row.caption);
        return a.row.caption < b.row.caption;
    };
    // A stable sort leaves columns that compare equal in the order they were added.
    std::stable_sort(rows.begin(), rows.end(), by);
    QList<FieldRow> out;
    for (const Sorted& s : rows)
        out << s.row;
    return out;
}

QList<QVariantMap> GridReportBuilder::rowsOf(const QAbstractItemModel* model)
{
    QList<QVariantMap> rows;
    if (!model)
        return rows;
    QStringList keys;
    // Keys are the bare field name in lower case: Orders.Qty gives qty. Two columns with the same
    // field name share one key, and the later one's text stays.
    for (int c = 0; c < model->columnCount(); ++c)
        keys << boundExpression(model, c).section(QLatin1Char('.'), -1).toLower();
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantMap row;
        // The display text is captured, so the report prints values as the grid formats them.
        for (int c = 0; c < keys.size(); ++c)
            row.insert(keys[c], model->data(model->index(r, c), Qt::DisplayRole).toString());
        rows << row;
    }
    return rows;
}

bool GridReportBuilder::run(QTableView* grid, const QVariant& header, bool preview)
{
    GridReportBuilder columns;
    columns.measure(grid);
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    const auto* paged = qobject_cast<const PagedTableModel*>(model);

    // Declared after the columns it points to, so it is destroyed before them; its destructor also
    // removes the temporary layout on return.
    GridReport report;
    report.cursor = paged ? paged->table() : QString();
    report.output = preview ? QStringLiteral("PREVIEW") : QStringLiteral("PRINTER");
    report.header = header.typeId() == QMetaType::QString ? header : QVariant(QString());
    report.fields = &columns;
    report.stripAlias = false;
    report.reportName = report.header.toString();
    // What the grid shows, in its present order and filter.
    report.rows = rowsOf(model);
    // run() is reached only if the layout was written.
    return report.prepare() && report.run();
}
