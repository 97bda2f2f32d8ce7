/*
 * Feeds a database table, filtered and sorted, to Qt views one page at a time, so memory use does
 * not grow with the table. Setters only store their settings until the first refresh(); from then
 * on each change of columns, order, filter or page size refreshes at once. refresh() reads the
 * first page, finds the current record again and resets the model, while the full row count may
 * follow through the event loop. Cell reads go through pageOf() and page(), which fetch a page
 * that is not held, by a neighbour's sort key where one is known. Edits go either to a writer
 * callback or straight to the table.
 */
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Pages held at once; keep() drops the least recently used one to make room for another.
constexpr int kMaxPages = 8;
constexpr int kMaxBounds = 512; // page edges remembered for reading by key
// Column 0 of each page read, and the last sort key. Being unique, it gives rows with equal sort
// fields a fixed order, which reading by key depends on.
const QString kRecno = QStringLiteral("recno");

// The word that joins one more condition to a clause that is either empty or already starts with
// WHERE.
QString joinedAnd(const QString& where)
{
    return where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
}
}

PagedTableModel::PagedTableModel(Database& db, const QString& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_table(table)
    , m_def(schema::get(table))
{
}

const FieldDef* PagedTableModel::fieldDef(const QString& field) const
{
    return m_def.field(field);
}

void PagedTableModel::checkField(const QString& field) const
{
    if (field != kRecno && !fieldDef(field))
        throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(m_table, field));
}

void PagedTableModel::setColumns(const QList<Column>& columns)
{
    for (const Column& c : columns)
        checkField(c.field);
    // A live model leaves the reset to refresh(), which rebuilds the field lists inside its own
    // reset because of the dirty flag.
    if (m_live) {
        m_columns = columns;
        m_fieldsDirty = true;
        refresh();
        return;
    }
    beginResetModel();
    m_columns = columns;
    m_fieldsDirty = true;
    endResetModel();
}

void PagedTableModel::setExtraFields(const QStringList& fields)
{
    for (const QString& f : fields)
        checkField(f);
    m_extraFields = fields;
    m_fieldsDirty = true;
    if (m_live)
        refresh();
}

void PagedTableModel::setOrder(const QStringList& fields, Qt::SortOrder order)
{
    QStringList keys;
    for (const QString& f : fields) {
        checkField(f);
        // recno is left out because rebuildFields() appends it as the last key anyway. Ordering by
        // recno alone therefore leaves this list empty.
        if (f != kRecno && !keys.contains(f))
            keys << f;
    }
    m_orderFields = keys;
    m_sortOrder = order;
    m_fieldsDirty = true;
    if (m_live)
        refresh();
}

void PagedTableModel::setFilter(const QString& where, const QVariantList& binds)
{
    m_ownWhere = where.trimmed();
    // Without a condition there are no placeholders, so values passed along with a blank text must
    // not be bound.
    m_ownBinds = m_ownWhere.isEmpty() ? QVariantList() : binds;
    if (m_live)
        refresh();
}

void PagedTableModel::setFilter(const QString& where, const QVariantList& binds, qint64 knownCount)
{
    // The number serves the refresh that the two-argument setFilter() runs. On a model that is not
    // live yet no refresh runs, and the number is dropped unused.
    m_knownCount = knownCount;
    setFilter(where, binds);
    m_knownCount = -1;
}

void PagedTableModel::setUseSharedFilter(bool use)
{
    m_useShared = use;
    if (m_live)
        refresh();
}

void PagedTableModel::setPageSize(int rows)
{
    // At least 1, since row numbers are divided by the page size to find their page.
    m_pageSize = std::max(1, rows);
    if (m_live)
        refresh();
}

// Derives the select list, index tables and ORDER BY texts from the columns, order and extra
// fields. With order A, columns A and B and extra field C, the fields are recno, A, B, C; the key
// indexes are 1, 0 and the column indexes 1, 2. Cached pages are laid out by these indexes, so
// they must be dropped whenever this runs.
void PagedTableModel::rebuildFields()
{
    m_fieldsDirty = false;
    m_fields.clear();
    m_fields.reserve(1 + m_orderFields.size() + m_columns.size() + m_extraFields.size());
    m_fields << kRecno;
    const auto add = [&](const QString& f) {
        if (!m_fields.contains(f))
            m_fields << f;
    };
    // Sort fields are selected even when no column shows them, because keyOf() takes a page's edge
    // keys from its cells.
    for (const QString& f : m_orderFields)
        add(f);
    for (const Column& c : m_columns)
        add(c.field);
    for (const QString& f : m_extraFields)
        add(f);
    m_fieldIndex.clear();
    m_fieldIndex.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i], i);
    m_keyIndex.clear();
    for (const QString& f : m_orderFields)
        m_keyIndex << int(m_fields.indexOf(f));
    m_keyIndex << 0;
    m_columnIndex.clear();
    m_columnDefs.clear();
    for (const Column& c : m_columns) {
        m_columnIndex << int(m_fields.indexOf(c.field));
        m_columnDefs << fieldDef(c.field);
    }
    m_selectFields.clear();
    for (const QString& f : m_fields) {
        if (!m_selectFields.isEmpty())
            m_selectFields += QLatin1Char(',');
        m_selectFields += schema::quoted(f);
    }
    m_selectHead = QStringLiteral("SELECT ") + m_selectFields + QStringLiteral(" FROM ") + schema::quoted(m_table);

    QStringList keys;
    for (const QString& f : m_orderFields)
        keys << schema::quoted(f);
    keys << schema::quoted(kRecno);
    // With several keys this is a row value such as (A,recno), which SQLite compares from left to
    // right like the sort itself. That holds only while all keys run in the same direction.
    m_keyList = keys.size() == 1 ? keys.first() : QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    // Entry 0 is the order shown, entry 1 its exact reverse, used to read the page in front of a
    // known one. The direction is put on every key, recno included.
    for (bool reversed : {false, true}) {
        const bool descending = (m_sortOrder == Qt::DescendingOrder) != reversed;
        const QString dir = descending ? QStringLiteral(" DESC") : QString();
        QStringList parts;
        for (const QString& k : keys)
            parts << k + dir;
        m_orderBy[reversed ? 1 : 0] = QStringLiteral(" ORDER BY ") + parts.join(QLatin1Char(','));
    }
}

// m_hot points into m_pages, so it is cleared together with them.
void PagedTableModel::dropCache()
{
    m_hotIndex = -1;
    m_hot = nullptr;
    m_pages.clear();
    m_bounds.clear();
}

PagedTableModel::Page PagedTableModel::read(const QString& sql, const QVariantList& binds) const
{
    Page p;
    p.width = int(m_fields.size());
    // Room for one row more than a page, which refresh() asks for.
    p.cells.reserve((size_t(m_pageSize) + 1) * size_t(p.width));
    // each() finishes the statement before it returns: no read lock stays behind.
    m_db.each(sql, binds, [&](const Row& r) {
        for (int i = 0; i < p.width; ++i)
            p.cells.push_back(r.value(i));
        ++p.rows;
    });
    return p;
}

// Stores a fetched page and the keys of its first and last row. The keys must be taken before the
// page is moved into the hash. They outlive the page, so a page dropped from memory can be read
// again by key instead of by OFFSET. An empty page has no edges to remember.
void PagedTableModel::keep(int index, Page rows) const
{
    if (m_bounds.size() >= kMaxBounds) {
        // Long scrolling: keep only the edges of the pages in memory.
        for (auto it = m_bounds.begin(); it != m_bounds.end();)
            it = m_pages.contains(it.key()) ? std::next(it) : m_bounds.erase(it);
    }
    if (rows.rows > 0)
        m_bounds.insert(index, {keyOf(rows, 0), keyOf(rows, rows.rows - 1)});
    if (m_pages.size() >= kMaxPages) {
        auto oldest = std::min_element(m_pages.begin(), m_pages.end(),
                                       [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        m_pages.erase(oldest);
    }
    rows.lastUse = ++m_useClock;
    m_pages.insert(index, std::move(rows));
    m_hotIndex = -1; // the hash may have moved its pages
}

// Builds the WHERE text and appends its values in the order of their placeholders, the shared
// filter first. The brackets keep an OR inside the model's own condition from escaping the shared
// one: a=? joined with b=? OR c=? becomes a=? AND (b=? OR c=?).
QString PagedTableModel::baseWhere(QVariantList& binds) const
{
    QString where = m_useShared ? SharedFilters::instance().whereClause(m_table, binds) : QString();
    if (!m_ownWhere.isEmpty()) {
        where += joinedAnd(where) + QLatin1Char('(') + m_ownWhere + QLatin1Char(')');
        binds << m_ownBinds;
    }
    return where;
}

// Compares the sort keys with a given row's key, where after and before mean the order shown, so a
// descending sort flips the operators. The key's values are appended to binds: those of the WHERE
// text must already be there, and a LIMIT value must follow later.
QString PagedTableModel::keyCondition(KeyRelation relation, const Key& key, QVariantList& binds) const
{
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    QString op;
    switch (relation) {
    case KeyRelation::After:
        op = descending ? QStringLiteral("<") : QStringLiteral(">");
        break;
    case KeyRelation::AtOrAfter:
        op = descending ? QStringLiteral("<=") : QStringLiteral(">=");
        break;
    case KeyRelation::Before:
        op = descending ? QStringLiteral(">") : QStringLiteral("<");
        break;
    }
    QStringList marks;
    for (const QVariant& v : key) {
        marks << QStringLiteral("?");
        binds << v;
    }
    const QString values = key.size() == 1 ? marks.first() : QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    return keyList() + op + values;
}

PagedTableModel::Key PagedTableModel::keyOf(const Page& rows, int row) const
{
    Key key;
    key.reserve(m_keyIndex.size());
    for (int i : m_keyIndex)
        key << rows.at(row, i);
    return key;
}

void PagedTableModel::refresh()
{
    if (m_fieldsDirty) {
        // Pages read with the former fields must never be read with the new ones.
        beginResetModel();
        rebuildFields();
        dropCache();
        endResetModel();
    }
    const int oldRow = m_currentRow;
    const qint64 oldRecno = m_currentRecno;
    QVariantList binds;
    const QString where = baseWhere(binds);
    // The first page and one row more, which tells whether there are more rows: the
    // first screen does not wait for a count that grows with the table. Everything is
    // read before anything changes, so a failure leaves the grid as it was.
    QVariantList firstBinds = binds;
    firstBinds << qint64(m_pageSize) + 1;
    Page first = read(m_selectHead + where + orderBy(false) + QStringLiteral(" LIMIT ?"), firstBinds);
    // With a page size of 100, 101 rows are asked for. If 60 come, the count is exactly 60. If 101
    // come, 101 stands as a provisional count, enough for views to see that more follows, and the
    // extra row is cut off the page.
    bool exact = first.rows <= m_pageSize;
    qint64 count = first.rows;
    if (!exact) {
        first.rows = m_pageSize;
        first.cells.resize(size_t(m_pageSize) * size_t(first.width));
    }
    // A count given by the caller is not used when a shared filter applies to this table, as that
    // filter may hide some of the counted rows.
    if (!exact && m_knownCount > m_pageSize && !(m_useShared && SharedFilters::instance().has(m_table))) {
        count = m_knownCount;
        exact = true;
    }
    const auto countNow = [&] {
        if (!exact) {
            count = countRows(where, binds);
            exact = true;
        }
    };

    // Where the current row goes: to its recno, else to the same place.
    int row = -1;
    qint64 recno = -1;
    if (oldRecno > 0) {
        // The first page is searched in memory before rowsBefore() is asked, which runs up to two
        // statements.
        for (int i = 0; i < first.rows && row < 0; ++i)
            if (first.at(i, 0).toLongLong() == oldRecno)
                row = i;
        if (row < 0) {
            const qint64 before = rowsBefore(oldRecno, where, binds);
            // A position past a provisional count proves nothing yet, so the rows are counted
            // before deciding. A result of -1 means the record is gone or filtered out, and the
            // old row number is used instead.
            if (before >= count)
                countNow();
            if (before >= 0 && before < count)
                row = int(before);
        }
        if (row >= 0)
            recno = oldRecno;
    }
    // With a provisional count of 101, an old row 250 would wrongly be pulled back to 100, so the
    // exact count is needed first.
    if (row < 0 && oldRow >= count)
        countNow();
    // Clamps to the last row. If no row was current, the first becomes current; with no rows at
    // all the result is -1.
    if (row < 0)
        row = int(std::min<qint64>(std::max(oldRow, 0), count - 1));
    if (row >= 0 && row < first.rows)
        recno = first.at(row, 0).toLongLong();

    beginResetModel();
    m_where = where;
    m_whereBinds = binds;
    // Qt counts rows in int, so a larger count is capped.
    m_count = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    m_countPending = !exact;
    dropCache();
    // Values handed to a writer are shown only until this point; from here the cells show what the
    // table holds.
    m_held.clear();
    if (first.rows > 0)
        keep(0, std::move(first));
    m_live = true;
    // Set before the views hear of the reset, so one that follows the current row finds it.
    m_currentRow = row;
    m_currentRecno = recno;
    endResetModel();

    // The row lies beyond the first page, and recnoAt() can look it up only now that the new
    // filter, count and cache are in place.
    if (row >= 0 && recno < 0)
        m_currentRecno = recnoAt(row);
    if (row != oldRow || m_currentRecno != oldRecno)
        Q_EMIT currentRowChanged(row);
    // One count is queued at a time, however many refreshes happen before it runs. With this model
    // as its context, the call is dropped if the model is destroyed first.
    if (m_countPending && !m_countPosted) {
        m_countPosted = true;
        QMetaObject::invokeMethod(
            this, [this] {
                m_countPosted = false;
                try {
                    completeCount();
                } catch (const DbError& e) {
                    Q_EMIT readFailed(e.message()); // still to come: asked for again when needed
                }
            },
            Qt::QueuedConnection);
    }
}

qint64 PagedTableModel::countRows(const QString& where, const QVariantList& binds) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(m_table) + where, binds).toLongLong();
}

// Replaces the provisional count by the exact one and tells the views of the difference: going
// from 101 to 950 inserts rows 101 to 949. If counting throws, the count stays pending and the
// next request tries again.
void PagedTableModel::completeCount()
{
    if (!m_countPending)
        return;
    const int count = int(std::min<qint64>(countRows(m_where, m_whereBinds), std::numeric_limits<int>::max()));
    // Cleared before the signals below, so a view that asks for rows while handling them does not
    // start a second count.
    m_countPending = false;
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        // Another copy removed rows since the first page was read.
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
        if (m_currentRow >= m_count)
            setCurrentRow(m_count - 1);
    }
}

int PagedTableModel::exactRowCount()
{
    completeCount();
    return m_count;
}

// A row beyond a provisional count may still exist, so the count is completed before the row is
// judged out of range. This can emit row signals even from a const read.
void PagedTableModel::needRow(int row) const
{
    if (m_countPending && row >= m_count)
        const_cast<PagedTableModel*>(this)->completeCount();
}

// Reads one page by the cheapest way known: after the last key of the previous page, from its own
// remembered first key, before the first key of the next page, or by OFFSET. With 100 rows a page,
// scrolling from page 2 to 3 continues after page 2's last key, while a jump to page 40 with no
// edges known nearby skips 4000 rows. Values are bound as the text runs: filter, key, limit.
PagedTableModel::Page PagedTableModel::fetchPage(int index) const
{
    const int first = index * m_pageSize;
    if (first >= m_count)
        return {};
    // A whole page, also the last: the count may still be to come.
    const int want = m_pageSize;
    QString sql = m_selectHead + m_where;
    QVariantList binds = m_whereBinds;
    // Read by the key of a neighbouring page where one is known; OFFSET only for a jump.
    if (auto prev = m_bounds.constFind(index - 1); prev != m_bounds.cend()) {
        sql += joinedAnd(m_where) + keyCondition(KeyRelation::After, prev->last, binds) + orderBy(false) + QStringLiteral(" LIMIT ?");
        binds << want;
    } else if (auto self = m_bounds.constFind(index); self != m_bounds.cend()) {
        sql += joinedAnd(m_where) + keyCondition(KeyRelation::AtOrAfter, self->first, binds) + orderBy(false) + QStringLiteral(" LIMIT ?");
        binds << want;
    } else if (auto next = m_bounds.constFind(index + 1); next != m_bounds.cend()) {
        // The rows just before the next page, read backwards and put in order again.
        sql = QStringLiteral("SELECT * FROM (") + sql + joinedAnd(m_where) + keyCondition(KeyRelation::Before, next->first, binds)
            + orderBy(true) + QStringLiteral(" LIMIT ?)") + orderBy(false);
        binds << want;
    } else {
        sql += orderBy(false) + QStringLiteral(" LIMIT ? OFFSET ?");
        binds << want << first;
    }
    return read(sql, binds);
}

// Repeated reads from the same page, as in painting, skip the hash lookup. The returned pointer
// holds only until another page is fetched or the cache is dropped, since either may move or
// remove the page.
const PagedTableModel::Page* PagedTableModel::page(int index) const
{
    if (index == m_hotIndex) {
        m_hot->lastUse = ++m_useClock;
        return m_hot;
    }
    auto it = m_pages.find(index);
    if (it == m_pages.end()) {
        keep(index, fetchPage(index));
        // Looked up again because keep() may have erased a page and inserted this one.
        it = m_pages.find(index);
    }
    it->lastUse = ++m_useClock;
    m_hotIndex = index;
    m_hot = &it.value();
    return m_hot;
}

const PagedTableModel::Page* PagedTableModel::pageOf(int row, int& at) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const Page* p = page(row / m_pageSize);
    at = row % m_pageSize;
    // A page can hold fewer rows than the count promised when rows were removed after counting;
    // such a row reads as missing.
    return at < p->rows ? p : nullptr;
}

qint64 PagedTableModel::recnoAt(int row) const
{
    needRow(row);
    int at = 0;
    const Page* p = pageOf(row, at);
    return p ? p->at(at, 0).toLongLong() : -1;
}

// Searches the pages in memory first: row 7 of page 3 with 100 rows a page is row 307. Otherwise
// the position is worked out in SQL. Returns -1 for a record that does not exist or that the
// filter hides.
int PagedTableModel::rowOfRecno(qint64 recno)
{
    if (recno <= 0 || !m_live)
        return -1;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (int i = 0; i < it->rows; ++i)
            if (it->at(i, 0).toLongLong() == recno)
                return it.key() * m_pageSize + i;
    const qint64 before = rowsBefore(recno, m_where, m_whereBinds);
    if (before < 0)
        return -1;
    needRow(int(std::min<qint64>(before, std::numeric_limits<int>::max())));
    return before < m_count ? int(before) : -1;
}

// A row's position equals the number of rows whose key sorts before its own. The key is read under
// the same filter, so a hidden record gives -1 rather than a position it does not have.
qint64 PagedTableModel::rowsBefore(qint64 recno, const QString& where, const QVariantList& whereBinds) const
{
    // Its key, then how many shown rows come before it.
    QStringList keyFields;
    for (const QString& f : m_orderFields)
        keyFields << schema::quoted(f);
    keyFields << schema::quoted(kRecno);
    QVariantList binds = whereBinds;
    binds << recno;
    const ResultRows found = m_db.select(QStringLiteral("SELECT %1 FROM %2").arg(keyFields.join(QLatin1Char(',')), schema::quoted(m_table))
                                             + where + joinedAnd(where) + QStringLiteral("\"recno\"=?"),
                                         binds);
    if (found.isEmpty())
        return -1;
    Key key;
    for (int i = 0; i < found.columnCount(); ++i)
        key << found.at(0, i);
    // The second statement has its own placeholders, so the binds start over from the filter's
    // values without the recno.
    binds = whereBinds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(m_table) + where + joinedAnd(where)
        + keyCondition(KeyRelation::Before, key, binds);
    return m_db.scalar(sql, binds).toLongLong();
}

QVariant PagedTableModel::value(int row, const QString& field) const
{
    checkField(field);
    needRow(row);
    // A held edit comes first, then the cached page. A field of the table that is not among those
    // selected is read by a statement of its own for each call.
    if (!m_held.isEmpty())
        if (const QVariant* v = held(recnoAt(row), field))
            return *v;
    const auto idx = m_fieldIndex.constFind(field);
    if (idx != m_fieldIndex.cend()) {
        int at = 0;
        const Page* p = pageOf(row, at);
        return p ? p->at(at, idx.value()) : QVariant();
    }
    const qint64 recno = recnoAt(row);
    if (recno < 0)
        return {};
    return m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE \"recno\"=?").arg(schema::quoted(field), schema::quoted(m_table)), {recno});
}

void PagedTableModel::setCurrentRow(int row)
{
    needRow(row);
    if (row >= m_count)
        row = m_count - 1;
    if (row < 0)
        row = -1;
    // The recno is compared too, because after a change in the table the same row number can stand
    // for another record.
    const qint64 recno = row >= 0 ? recnoAt(row) : -1;
    if (row == m_currentRow && recno == m_currentRecno)
        return;
    m_currentRow = row;
    m_currentRecno = recno;
    Q_EMIT currentRowChanged(row);
}

int PagedTableModel::cachedRows() const
{
    int n = 0;
    for (const Page& p : m_pages)
        n += p.rows;
    return n;
}

int PagedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PagedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void PagedTableModel::setMinimumPlaces(const QHash<QString, int>& placesByField)
{
    m_minPlaces = placesByField;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

// Formats a stored value by its field's type. minPlaces is the number of decimals kept even when
// they are zeros, capped at the field's own decimals.
QString PagedTableModel::displayText(const FieldDef* field, const QVariant& stored, int minPlaces)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    if (!field)
        return stored.toString();
    switch (field->type) {
    case FieldType::D: {
        const QString s = stored.toString();
        const QDate d = text::dateFromStored(s);
        return d.isValid() ? text::formatDate(d) : s;
    }
    case FieldType::N: {
        const int keep = std::min(minPlaces, field->decimals);
        if (field->decimals == 0 || stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int) {
            const QString whole = QString::number(stored.toLongLong());
            // A whole number in a field with decimals has no fraction to format, so the kept zeros
            // are added as text: 7 with two places gives 7.00.
            return keep > 0 ? whole + QLatin1Char('.') + QString(keep, QLatin1Char('0')) : whole;
        }
        // The stored value is already rounded to the field's decimals: as a whole number
        // of hundredths (or so) it is exact, and shows without binary noise.
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
        const double d = stored.toDouble();
        const int decimals = std::min(field->decimals, 9);
        const double scaled = std::round(d * kPowers[decimals]);
        // Below this bound a double holds whole numbers exactly. Larger values, infinities and NaN
        // are left to Qt's general format.
        if (!std::isfinite(scaled) || std::fabs(scaled) >= 9e15)
            return QString::number(d, 'g', 15);
        qulonglong units = qulonglong(std::fabs(scaled));
        char buf[32];
        char* end = buf + sizeof buf;
        char* p = end;
        // Digits are written from the right. 0.05 with two decimals is 5 units and gives 5, 0, the
        // point and 0; running at least decimals + 1 times supplies that leading zero.
        for (int i = 0; i <= decimals || units > 0; ++i) {
            if (i == decimals && i > 0)
                *--p = '.';
            *--p = char('0' + units % 10);
            units /= 10;
        }
        if (decimals > 0) {
            // Drops trailing zeros down to the places to keep: 12.50 becomes 12.5, or stays as it
            // is with minPlaces 2. 3.00 loses both zeros and then its point.
            for (int dropped = 0; dropped < decimals - keep && end[-1] == '0'; ++dropped)
                --end;
            if (end[-1] == '.')
                --end;
        }
        // The rounded value decides the sign, so -0.001 with two decimals shows as 0 without a
        // minus.
        if (scaled < 0)
            *--p = '-';
        return QString::fromLatin1(p, end - p);
    }
    case FieldType::I:
        return QString::number(stored.toLongLong());
    case FieldType::L:
        return stored.toLongLong() != 0 ? QStringLiteral(".T.") : QStringLiteral(".F.");
    default:
        return stored.toString();
    }
}

QVariant PagedTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columnDefs.size())
        return {};
    const FieldDef* f = m_columnDefs[index.column()];
    if (role == Qt::TextAlignmentRole) {
        // A column without a field definition is recno, which is a number too.
        const bool number = !f || f->type == FieldType::N || f->type == FieldType::I;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Page* p = nullptr;
    int at = 0;
    try {
        p = pageOf(index.row(), at);
    } catch (const DbError& e) {
        // Painting cannot take an exception; the owner hears of it once, after the paint.
        if (!m_reportingReadError) {
            m_reportingReadError = true;
            auto* self = const_cast<PagedTableModel*>(this);
            QMetaObject::invokeMethod(
                self, [self, message = e.message()] {
                    self->m_reportingReadError = false;
                    Q_EMIT self->readFailed(message);
                },
                Qt::QueuedConnection);
        }
        return {};
    }
    if (!p)
        return {};
    const QVariant* heldValue = m_held.isEmpty() ? nullptr : held(p->at(at, 0).toLongLong(), m_columns[index.column()].field);
    const QVariant& stored = heldValue ? *heldValue : p->at(at, m_columnIndex[index.column()]);
    if (role == Qt::EditRole || (f && (f->type == FieldType::C || f->type == FieldType::M) && stored.typeId() == QMetaType::QString))
        return stored; // text shows as stored
    return displayText(f, stored, role == Qt::DisplayRole ? m_minPlaces.value(m_columns[index.column()].field) : 0);
}

QVariant PagedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        const Column& c = m_columns[section];
        return c.header.isEmpty() ? c.field : c.header;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PagedTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A recno column has no field definition and so can never be edited.
    if (m_editable && index.isValid() && index.column() < m_columnDefs.size() && m_columns[index.column()].editable
        && m_columnDefs[index.column()])
        f |= Qt::ItemIsEditable;
    return f;
}

bool PagedTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return write(index, value);
}

// With a writer set, the value goes to it and is held here for display, and the table is not
// touched. Without one the row is updated directly. A database error is reported through
// writeFailed, not thrown into the view.
bool PagedTableModel::write(const QModelIndex& index, const QVariant& value)
{
    if (!index.isValid() || index.column() >= m_columnDefs.size() || !m_columnDefs[index.column()])
        return false;
    const int row = index.row();
    const FieldDef* f = m_columnDefs[index.column()];
    try {
        const qint64 recno = recnoAt(row);
        if (recno < 0)
            return false;
        // Normalised first, so the comparison with the shown value and the held copy both use the
        // form the field stores.
        const QVariant stored = schema::normalise(*f, value);
        if (m_writer) {
            // Told of every value, also an unchanged one: it may be what starts the row's edit.
            if (!m_writer(recno, f->name, stored))
                return false;
            m_held[recno].insert(f->name, stored);
            Q_EMIT dataChanged(index, index);
            return true;
        }
        if (this->value(row, f->name) == stored)
            return true;
        if (m_db.update(m_table, recno, {{f->name, value}}) != 1) {
            Q_EMIT writeFailed(QStringLiteral("这一行已被删除，改动未能保存"));
            return false;
        }
        // Its page is read again when next shown, so the cell shows what was stored; the
        // edges of the other pages are other rows' keys and stay good until the refresh.
        m_pages.remove(row / m_pageSize);
        m_bounds.remove(row / m_pageSize);
        // m_hot may point at the page just removed.
        m_hotIndex = -1;
    } catch (const DbError& e) {
        Q_EMIT writeFailed(e.message());
        return false;
    }
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

const QVariant* PagedTableModel::held(qint64 recno, const QString& field) const
{
    const auto row = m_held.constFind(recno);
    if (row == m_held.cend())
        return nullptr;
    const auto v = row->constFind(field);
    return v == row->cend() ? nullptr : &v.value();
}

// Reads every row under the filter in one pass, past the page cache and into memory. A live model
// uses the filter of its last refresh, so the result follows the grid even if the shared filter
// has changed since. Values held for a writer are not included, as they come from edits and not
// from the table.
QList<QVariantList> PagedTableModel::allRows(const QStringList& fields) const
{
    QStringList cols;
    for (const QString& f : fields) {
        checkField(f);
        cols << schema::quoted(f);
    }
    QVariantList binds;
    const QString where = m_live ? m_where : baseWhere(binds);
    if (m_live)
        binds = m_whereBinds;
    // The order is built here because the prepared ORDER BY texts exist only after a refresh, and
    // this may be called before one.
    QStringList keys;
    const QString dir = m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    for (const QString& f : m_orderFields)
        keys << schema::quoted(f) + dir;
    keys << schema::quoted(kRecno) + dir;
    QList<QVariantList> out;
    m_db.each(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + schema::quoted(m_table) + where
                  + QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(',')),
              binds, [&](const Row& r) {
                  QVariantList row;
                  row.reserve(fields.size());
                  for (int i = 0; i < fields.size(); ++i)
                      row << r.value(i);
                  out << row;
              });
    return out;
}

// Replaces the whole order by the one column, with recno breaking ties in the same direction. A
// column out of range, such as -1, leaves the order as it is.
void PagedTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    setOrder({m_columns[column].field}, order);
}
