/*
 * Builds one SELECT from a table's shared filter, the grid's own condition and its order, and
 * serves the rows to a Qt view in pages. refresh() reads the first page; the view then pulls
 * further ones through canFetchMore() and fetchMore(). A row in memory is laid out as m_fields,
 * recno first, so a model column sits one place further along in the row. Edits pass through
 * write(), which stores the value before the row in memory changes. A new condition or order needs
 * a refresh(), or later pages would follow other terms than the first.
 */
#include "catalogue/GridRows.h"
#include "platform/db/Database.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/Schema.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"

namespace catalogue {

GridRows::GridRows(Database& db, const QString& table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_table(table)
{
    m_fields << QStringLiteral("recno");
}

void GridRows::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    // Taken while m_columns still holds the old columns, since their count marks where the extras
    // begin: with three columns, mid(4) skips recno and those three.
    const QStringList extra = m_fields.mid(1 + int(m_columns.size()));
    m_columns = columns;
    m_defs.clear();
    m_fields = QStringList {QStringLiteral("recno")};
    const TableDef& def = schema::get(m_table);
    for (const Column& c : columns) {
        m_defs << def.field(c.field);
        m_fields << c.field;
    }
    m_fields << extra;
    m_rows.clear();
    endResetModel();
}

void GridRows::setExtraFields(const QStringList& fields)
{
    // Rows already read keep their old layout, so a refresh() has to follow before the new fields
    // can be looked up.
    m_fields = m_fields.mid(0, 1 + int(m_columns.size())) + fields;
}

QString GridRows::whereClause(QVariantList& binds) const
{
    Predicate p = m_condition;
    if (m_useShared)
        p = SharedFilters::instance().predicate(m_table) && p;
    binds << p.binds();
    // The text is joined straight onto the table name in read(), so it has to bring its own
    // leading space and keyword.
    return p.where();
}

QList<QVariantList> GridRows::read(int offset, int limit, const QStringList& fields) const
{
    QStringList cols;
    for (const QString& f : fields)
        cols << schema::quoted(f);
    QVariantList binds;
    const QString where = whereClause(binds);
    // recno ends every order, so rows with equal sort values keep one sequence across reads;
    // without it OFFSET could repeat or skip a row at a page boundary.
    QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(cols.join(QLatin1Char(',')), schema::quoted(m_table), where,
                           m_order.isEmpty() ? QStringLiteral("recno") : m_order + QStringLiteral(", recno"));
    if (limit >= 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        // The placeholders are positional: these two come after the condition's values, limit
        // before offset.
        binds << limit << offset;
    }
    const ResultRows r = m_db.select(sql, binds);
    QList<QVariantList> out;
    out.reserve(r.size());
    for (int i = 0; i < r.size(); ++i) {
        QVariantList row;
        row.reserve(r.columnCount());
        for (int c = 0; c < r.columnCount(); ++c)
            row << r.at(i, c);
        out << row;
    }
    return out;
}

void GridRows::refresh()
{
    beginResetModel();
    m_rows = read(0, m_screen, m_fields);
    // A short page proves the end. With 40 rows a screen and exactly 40 stored, the end stays open
    // until the next fetch comes back empty.
    m_atEnd = m_rows.size() < m_screen;
    endResetModel();
}

bool GridRows::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void GridRows::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    // Continues after the rows held, four screens at a time: with a screen of 40, the first fetch
    // reads 160 rows from offset 40.
    const QList<QVariantList> more = read(int(m_rows.size()), m_screen * 4, m_fields);
    m_atEnd = more.size() < m_screen * 4;
    // An empty insert must not be announced, as its last row would lie before its first.
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
    m_rows << more;
    endInsertRows();
}

qint64 GridRows::recnoAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].value(0).toLongLong() : -1;
}

QVariant GridRows::value(int row, const QString& field) const
{
    const int i = int(m_fields.indexOf(field));
    if (row < 0 || row >= m_rows.size() || i < 0)
        return {};
    return m_rows[row].value(i);
}

void GridRows::setValue(int row, const QString& field, const QVariant& stored)
{
    const int i = int(m_fields.indexOf(field));
    if (row < 0 || row >= m_rows.size() || i < 0)
        return;
    m_rows[row][i] = stored;
    // Field 3 is shown in model column 2; recno and the extra fields have no cell to repaint.
    if (i >= 1 && i <= m_columns.size())
        Q_EMIT dataChanged(index(row, i - 1), index(row, i - 1));
}

int GridRows::rowOfRecno(qint64 recno) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].value(0).toLongLong() == recno)
            return i;
    }
    return -1;
}

QList<QVariantList> GridRows::allRows(const QStringList& fields) const
{
    return read(0, -1, fields);
}

int GridRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant& v = m_rows[index.row()].value(index.column() + 1);
    const FieldDef* f = m_defs.value(index.column());
    if (role == Qt::DisplayRole)
        return PagedTableModel::displayText(f, v, m_minPlaces.value(m_columns.value(index.column()).field));
    if (role == Qt::EditRole) // typed over as text, so every editor is a line
        return f && (f->type == FieldType::N || f->type == FieldType::D) ? QVariant(PagedTableModel::displayText(f, v)) : v;
    if (role == Qt::TextAlignmentRole && f && f->type == FieldType::N)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant GridRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_columns[section].header;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridRows::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Both switches are needed: the grid's own and the column's.
    if (m_editable && index.isValid() && m_columns.value(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return write(index, value);
}

// Typed text is parsed for date and number fields and normalised to the field's definition, then
// handed to the writer or stored at once by recno. The cell changes only after that succeeds, so a
// refused or failed write leaves the old value on show; a DbError is also reported through
// writeFailed. The column's editable flag is not asked here, only in setData().
bool GridRows::write(const QModelIndex& index, const QVariant& value)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    const int row = index.row();
    const QString field = m_columns[index.column()].field;
    const qint64 recno = recnoAt(row);
    const FieldDef* f = m_defs.value(index.column());
    QVariant stored;
    try {
        QVariant typed = value;
        if (f && f->type == FieldType::D && typed.typeId() == QMetaType::QString)
            typed = text::parseDate(typed.toString());
        else if (f && f->type == FieldType::N && typed.typeId() == QMetaType::QString)
            typed = Decimal::fromString(typed.toString()).toVariant();
        stored = f ? schema::normalise(*f, typed) : typed;
        if (m_writer) {
            if (!m_writer(recno, field, stored))
                return false;
        } else {
            m_db.updateOne(m_table, recno, {{field, stored}});
        }
    } catch (const DbError& e) {
        Q_EMIT writeFailed(e.message());
        return false;
    }
    setValue(row, field, stored);
    return true;
}

}
