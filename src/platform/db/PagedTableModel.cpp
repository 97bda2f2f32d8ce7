#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include <QSqlError>
#include <algorithm>
#include <limits>

namespace {
constexpr int kMaxPages = 8;
constexpr int kMaxStatements = 32;
const QString kRecno = QStringLiteral("recno");

QString sqlError(const QSqlQuery& q)
{
    const QString text = q.lastError().text().trimmed();
    return QStringLiteral("数据库语句错误：%1").arg(text.isEmpty() ? QStringLiteral("未知错误") : text);
}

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
    rebuildFields();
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
    if (m_live) {
        m_columns = columns;
        rebuildFields();
        refresh();
        return;
    }
    beginResetModel();
    m_columns = columns;
    rebuildFields();
    endResetModel();
}

void PagedTableModel::setExtraFields(const QStringList& fields)
{
    for (const QString& f : fields)
        checkField(f);
    m_extraFields = fields;
    rebuildFields();
    if (m_live)
        refresh();
}

void PagedTableModel::setOrder(const QStringList& fields, Qt::SortOrder order)
{
    QStringList keys;
    for (const QString& f : fields) {
        checkField(f);
        if (f != kRecno && !keys.contains(f))
            keys << f;
    }
    m_orderFields = keys;
    m_sortOrder = order;
    rebuildFields();
    if (m_live)
        refresh();
}

void PagedTableModel::setFilter(const QString& where, const QVariantList& binds)
{
    m_ownWhere = where.trimmed();
    m_ownBinds = m_ownWhere.isEmpty() ? QVariantList() : binds;
    if (m_live)
        refresh();
}

void PagedTableModel::setPageSize(int rows)
{
    m_pageSize = std::max(1, rows);
    if (m_live)
        refresh();
}

void PagedTableModel::rebuildFields()
{
    m_fields = QStringList {kRecno};
    const auto add = [&](const QString& f) {
        if (!m_fields.contains(f))
            m_fields << f;
    };
    for (const QString& f : m_orderFields)
        add(f);
    for (const Column& c : m_columns)
        add(c.field);
    for (const QString& f : m_extraFields)
        add(f);
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields[i], i);
    m_keyIndex.clear();
    for (const QString& f : m_orderFields)
        m_keyIndex << m_fieldIndex.value(f);
    m_keyIndex << 0;
    m_columnIndex.clear();
    m_columnDefs.clear();
    for (const Column& c : m_columns) {
        m_columnIndex << m_fieldIndex.value(c.field);
        m_columnDefs << fieldDef(c.field);
    }
    QStringList quotedFields;
    for (const QString& f : m_fields)
        quotedFields << schema::quoted(f);
    m_selectHead = QStringLiteral("SELECT %1 FROM %2").arg(quotedFields.join(QLatin1Char(',')), schema::quoted(m_table));
}

void PagedTableModel::dropCache()
{
    m_pages.clear();
    m_bounds.clear();
}

QString PagedTableModel::baseWhere(QVariantList& binds) const
{
    QString where = SharedFilters::instance().whereClause(m_table, binds);
    if (!m_ownWhere.isEmpty()) {
        where += joinedAnd(where) + QLatin1Char('(') + m_ownWhere + QLatin1Char(')');
        binds << m_ownBinds;
    }
    return where;
}

QString PagedTableModel::keyList() const
{
    if (m_orderFields.isEmpty())
        return schema::quoted(kRecno);
    QStringList keys;
    for (const QString& f : m_orderFields)
        keys << schema::quoted(f);
    keys << schema::quoted(kRecno);
    return QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString PagedTableModel::orderBy(bool reversed) const
{
    const bool descending = (m_sortOrder == Qt::DescendingOrder) != reversed;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (const QString& f : m_orderFields)
        parts << schema::quoted(f) + dir;
    parts << schema::quoted(kRecno) + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QLatin1Char(','));
}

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

PagedTableModel::Key PagedTableModel::keyOf(const QVariantList& row) const
{
    Key key;
    key.reserve(m_keyIndex.size());
    for (int i : m_keyIndex)
        key << row.value(i);
    return key;
}

void PagedTableModel::refresh()
{
    const int oldRow = m_currentRow;
    const qint64 oldRecno = m_currentRecno;
    QVariantList binds;
    const QString where = baseWhere(binds);
    // Counted before anything changes: a failing count leaves the grid as it was.
    const qint64 count = selectOne(QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(m_table) + where, binds).toLongLong();
    beginResetModel();
    m_where = where;
    m_whereBinds = binds;
    m_count = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    dropCache();
    m_live = true;
    endResetModel();

    int row = oldRecno > 0 ? rowOfRecno(oldRecno) : -1;
    if (row < 0)
        row = std::min(std::max(oldRow, 0), m_count - 1);
    m_currentRow = row;
    m_currentRecno = row >= 0 ? recnoAt(row) : -1;
    if (row != oldRow || m_currentRecno != oldRecno)
        Q_EMIT currentRowChanged(row);
}

QSqlQuery& PagedTableModel::prepared(const QString& sql) const
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it.value();
    if (m_statements.size() >= kMaxStatements)
        m_statements.clear();
    QSqlQuery q(m_db.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(sqlError(q), sql);
    return m_statements.insert(sql, q).value();
}

QList<QVariantList> PagedTableModel::select(const QString& sql, const QVariantList& binds, int width) const
{
    if (!m_db.isOpen())
        throw DbError(QStringLiteral("数据库未打开"), sql);
    const auto run = [&]() -> QSqlQuery& {
        QSqlQuery& q = prepared(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds[i]);
        if (!q.exec()) {
            // A statement kept from before the connection was closed and opened again.
            m_statements.remove(sql);
            QSqlQuery& fresh = prepared(sql);
            for (int i = 0; i < binds.size(); ++i)
                fresh.bindValue(i, binds[i]);
            if (!fresh.exec()) {
                const DbError e(sqlError(fresh), sql);
                fresh.finish();
                throw e;
            }
            return fresh;
        }
        return q;
    };
    QSqlQuery& q = run();
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << q.value(i);
        out << row;
    }
    // Finished here, before the event loop runs again: no read lock stays behind.
    q.finish();
    return out;
}

QVariant PagedTableModel::selectOne(const QString& sql, const QVariantList& binds) const
{
    const QList<QVariantList> rows = select(sql, binds, 1);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

QList<QVariantList> PagedTableModel::fetchPage(int index) const
{
    const int first = index * m_pageSize;
    const int want = std::min(m_pageSize, m_count - first);
    if (want <= 0)
        return {};
    QString sql = m_selectHead + m_where;
    QVariantList binds = m_whereBinds;
    bool reversed = false;
    // Read by the key of a neighbouring page where one is known; OFFSET only for a jump.
    if (auto prev = m_bounds.constFind(index - 1); prev != m_bounds.cend()) {
        sql += joinedAnd(m_where) + keyCondition(KeyRelation::After, prev->last, binds) + orderBy(false);
        sql += QStringLiteral(" LIMIT ?");
        binds << want;
    } else if (auto self = m_bounds.constFind(index); self != m_bounds.cend()) {
        sql += joinedAnd(m_where) + keyCondition(KeyRelation::AtOrAfter, self->first, binds) + orderBy(false);
        sql += QStringLiteral(" LIMIT ?");
        binds << want;
    } else if (auto next = m_bounds.constFind(index + 1); next != m_bounds.cend()) {
        sql += joinedAnd(m_where) + keyCondition(KeyRelation::Before, next->first, binds) + orderBy(true);
        sql += QStringLiteral(" LIMIT ?");
        binds << want;
        reversed = true;
    } else {
        sql += orderBy(false) + QStringLiteral(" LIMIT ? OFFSET ?");
        binds << want << first;
    }
    QList<QVariantList> rows = select(sql, binds, int(m_fields.size()));
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    if (!rows.isEmpty())
        m_bounds.insert(index, {keyOf(rows.first()), keyOf(rows.last())});
    return rows;
}

const PagedTableModel::Page* PagedTableModel::page(int index) const
{
    auto it = m_pages.find(index);
    if (it == m_pages.end()) {
        Page p;
        p.rows = fetchPage(index);
        if (m_pages.size() >= kMaxPages) {
            auto oldest = std::min_element(m_pages.begin(), m_pages.end(),
                                           [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
            m_pages.erase(oldest);
        }
        it = m_pages.insert(index, std::move(p));
    }
    it->lastUse = ++m_useClock;
    return &it.value();
}

const QVariantList* PagedTableModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    const Page* p = page(row / m_pageSize);
    const int at = row % m_pageSize;
    return at < p->rows.size() ? &p->rows[at] : nullptr;
}

qint64 PagedTableModel::recnoAt(int row) const
{
    const QVariantList* r = rowAt(row);
    return r ? r->value(0).toLongLong() : -1;
}

int PagedTableModel::rowOfRecno(qint64 recno)
{
    if (recno <= 0 || !m_live)
        return -1;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (int i = 0; i < it->rows.size(); ++i)
            if (it->rows[i].value(0).toLongLong() == recno)
                return it.key() * m_pageSize + i;
    // Not in memory: its key, then how many shown rows come before it.
    QStringList keyFields;
    for (const QString& f : m_orderFields)
        keyFields << schema::quoted(f);
    keyFields << schema::quoted(kRecno);
    QVariantList binds = m_whereBinds;
    binds << recno;
    const QList<QVariantList> found = select(QStringLiteral("SELECT %1 FROM %2").arg(keyFields.join(QLatin1Char(',')), schema::quoted(m_table))
                                                 + m_where + joinedAnd(m_where) + QStringLiteral("\"recno\"=?"),
                                             binds, int(keyFields.size()));
    if (found.isEmpty())
        return -1;
    binds = m_whereBinds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(m_table) + m_where + joinedAnd(m_where)
        + keyCondition(KeyRelation::Before, found.first(), binds);
    const qint64 before = selectOne(sql, binds).toLongLong();
    return before < m_count ? int(before) : -1;
}

QVariant PagedTableModel::value(int row, const QString& field) const
{
    checkField(field);
    const auto idx = m_fieldIndex.constFind(field);
    if (idx != m_fieldIndex.cend()) {
        const QVariantList* r = rowAt(row);
        return r ? r->value(idx.value()) : QVariant();
    }
    const qint64 recno = recnoAt(row);
    if (recno < 0)
        return {};
    return selectOne(QStringLiteral("SELECT %1 FROM %2 WHERE \"recno\"=?").arg(schema::quoted(field), schema::quoted(m_table)), {recno});
}

void PagedTableModel::setCurrentRow(int row)
{
    if (row >= m_count)
        row = m_count - 1;
    if (row < 0)
        row = -1;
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
        n += int(p.rows.size());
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

QString PagedTableModel::displayText(const FieldDef* field, const QVariant& stored)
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
        if (field->decimals == 0 || stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Int)
            return QString::number(stored.toLongLong());
        // The stored value is already rounded to the field's decimals; showing it with
        // them and dropping the trailing zeros gives the value without binary noise.
        QString s = QString::number(stored.toDouble(), 'f', field->decimals);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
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
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const FieldDef* f = m_columnDefs[index.column()];
    if (role == Qt::TextAlignmentRole) {
        const bool number = !f || f->type == FieldType::N || f->type == FieldType::I;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QVariantList* r = nullptr;
    try {
        r = rowAt(index.row());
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
    if (!r)
        return {};
    const QVariant stored = r->value(m_columnIndex[index.column()]);
    return role == Qt::EditRole ? stored : QVariant(displayText(f, stored));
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
    if (index.isValid() && index.column() < m_columns.size() && m_columns[index.column()].editable && m_columnDefs[index.column()])
        f |= Qt::ItemIsEditable;
    return f;
}

bool PagedTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const FieldDef* f = m_columnDefs[index.column()];
    try {
        const qint64 recno = recnoAt(row);
        if (recno < 0)
            return false;
        const QVariant stored = schema::normalise(*f, value);
        const int fieldAt = m_columnIndex[index.column()];
        if (const QVariantList* r = rowAt(row); r && r->value(fieldAt) == stored)
            return true;
        if (m_db.update(m_table, recno, {{f->name, value}}) != 1) {
            Q_EMIT writeFailed(QStringLiteral("这一行已被删除，改动未能保存"));
            return false;
        }
        auto pageIt = m_pages.find(row / m_pageSize);
        if (pageIt != m_pages.end() && row % m_pageSize < pageIt->rows.size())
            pageIt->rows[row % m_pageSize][fieldAt] = stored;
        // The row keeps its place until the next refresh; keys read before no longer describe it.
        if (m_orderFields.contains(f->name))
            m_bounds.clear();
    } catch (const DbError& e) {
        Q_EMIT writeFailed(e.message());
        return false;
    }
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

void PagedTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    setOrder({m_columns[column].field}, order);
}
