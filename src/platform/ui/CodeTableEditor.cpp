/*
 * Shows one code table in a grid and writes edits row by row. setData() checks a typed value and
 * holds it in the row; commit() later inserts or updates the row, comparing the values read
 * earlier so that a concurrent change is noticed. The window calls commit() through rowLeft() when
 * the current row changes, and also before appending a row or closing. m_moving marks selection
 * moves the window makes itself, which must not count as leaving a row. m_state decides whether
 * the model accepts edits and what the first two buttons do.
 */
#include "platform/ui/CodeTableEditor.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace codetable {

Model::Model(Database& db, const Config& config, QObject* parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_config(config)
{
}

void Model::reload()
{
    beginResetModel();
    m_rows.clear();
    const TableDef& t = schema::get(m_config.table);
    for (const QVariantMap& r : m_db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY recno").arg(schema::quoted(t.name)))) {
        Row row;
        row.recno = r.value(QStringLiteral("recno")).toLongLong();
        // Every schema field is kept, not just the displayed columns, because commit() compares
        // them all with the stored row.
        for (const FieldDef& f : t.fields)
            row.read.insert(f.name, r.value(f.name));
        m_rows << row;
    }
    endResetModel();
}

// An unwritten appended row has recno -1 too, so looking up -1 can find that row instead of
// failing; second() tests for a negative recno first.
int Model::rowOfRecno(qint64 recno) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].recno == recno)
            return i;
    }
    return -1;
}

int Model::appendBlank()
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows << Row {};
    endInsertRows();
    return at;
}

bool Model::pending(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // An appended row is pending even without edits, so leaving it blank still inserts it.
    return m_rows[row].recno < 0 || !m_rows[row].changes.isEmpty();
}

bool Model::commit(int row)
{
    if (!pending(row))
        return true;
    Row& r = m_rows[row];
    const TableDef& t = schema::get(m_config.table);
    if (r.recno < 0) {
        // Assigned only once insert() has returned: if that throws, the row keeps recno -1 and its
        // edits and is still an unwritten one.
        r.recno = m_db.insert(t.name, r.changes);
        // The stored row is read back, since it can hold values for fields nobody typed, and the
        // next update compares against these.
        const auto stored = m_db.rows(QStringLiteral("SELECT * FROM %1 WHERE recno = ?").arg(schema::quoted(t.name)), {r.recno});
        r.read.clear();
        for (const FieldDef& f : t.fields)
            r.read.insert(f.name, stored.isEmpty() ? QVariant() : stored.first().value(f.name));
        r.changes.clear();
        return true;
    }
    // Written only while the row still holds every value this grid read.
    QStringList sets, same;
    QVariantList binds;
    for (auto it = r.changes.cbegin(); it != r.changes.cend(); ++it) {
        sets << schema::quoted(it.key()) + QStringLiteral(" = ?");
        binds << schema::normalise(*t.field(it.key()), it.value());
    }
    // The binding order follows the placeholders: new values, recno, then old values. Changing a
    // in a table of a and b gives SET a = ? WHERE recno = ? AND a IS ? AND b IS ?, bound to new a,
    // recno, old a, old b. IS instead of = lets a NULL that was read match a NULL still stored.
    binds << r.recno;
    for (const FieldDef& f : t.fields) {
        same << schema::quoted(f.name) + QStringLiteral(" IS ?");
        binds << r.read.value(f.name);
    }
    const int changed = m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE recno = ? AND %3")
                                      .arg(schema::quoted(t.name), sets.join(QStringLiteral(", ")), same.join(QStringLiteral(" AND "))),
                                  binds);
    // No row matched, so it was changed or deleted after it was read. The values in read are stale
    // now, which is why rowLeft() reloads after a false.
    if (changed != 1) {
        r.changes.clear();
        return false;
    }
    // The normalised values become the new baseline; without this the next update of the row would
    // compare with the old ones and match nothing.
    for (auto it = r.changes.cbegin(); it != r.changes.cend(); ++it)
        r.read.insert(it.key(), schema::normalise(*t.field(it.key()), it.value()));
    r.changes.clear();
    return true;
}

void Model::discard(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows[row].recno < 0) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    m_rows[row].changes.clear();
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool Model::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return true;
    // An unwritten row has nothing to delete in the database and just leaves the grid. When the
    // database deletes no row, the grid keeps its own and the caller has to reload.
    if (m_rows[row].recno >= 0 && m_db.remove(m_config.table, m_rows[row].recno) != 1)
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

int Model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_config.columns.size());
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        const FieldDef* f = schema::get(m_config.table).field(m_config.columns[index.column()].field);
        return QVariant::fromValue(Qt::AlignVCenter | (f && f->type == FieldType::N ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Row& r = m_rows[index.row()];
    const QString& field = m_config.columns[index.column()].field;
    const QVariant v = r.changes.contains(field) ? r.changes.value(field) : r.read.value(field);
    const FieldDef* f = schema::get(m_config.table).field(field);
    if (f && f->type == FieldType::N) {
        if (v.isNull())
            return QString();
        // Two places, more where the value has them: a cell left as shown keeps its value.
        const Decimal d = Decimal::fromVariant(v);
        // 2.5 equals its rounding and is shown as 2.50; 0.125 differs from its rounding and is
        // shown with all its places.
        return d.rounded(2) == d ? d.toString(2) : d.toString();
    }
    return v.toString();
}

QVariant Model::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return m_config.columns.value(section).heading;
    return {};
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_editable)
        return false;
    const QString& field = m_config.columns[index.column()].field;
    const FieldDef* f = schema::get(m_config.table).field(field);
    const QString typed = value.toString();
    if (m_config.refusal) {
        const QString why = m_config.refusal(field, typed, m_rows[index.row()].recno);
        if (!why.isEmpty()) {
            Messages::show(why, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
            return false;
        }
    }
    QVariant held = typed;
    if (f->type == FieldType::N) {
        // Read as a leading number, "1,234.50" would be held as 1.
        bool ok = false;
        const Decimal d = Decimal::fromString(typed, &ok);
        if (!ok && !text::trim(typed).isEmpty()) {
            Messages::show(QStringLiteral("这一列只能输入数字！"), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
            return false;
        }
        held = d.toVariant();
    }
    try {
        // The result is dropped because the call serves only to raise the error; commit()
        // normalises again when it updates.
        schema::normalise(*f, held);
    } catch (const DbError& e) {
        // Refused where it is typed, not when the row is left.
        if (e.kind() != DbError::Kind::Value)
            throw;
        Messages::show(e.message(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    Row& r = m_rows[index.row()];
    // Typing the value read back in removes the edit: A1 changed to B2 and then to A1 again leaves
    // nothing to write. An appended row has no values read, so its input is held in any case.
    if (r.recno >= 0 && schema::normalise(*f, held) == r.read.value(field))
        r.changes.remove(field);
    else
        r.changes.insert(field, held);
    Q_EMIT dataChanged(index, index);
    return true;
}

}

CodeTableEditor::CodeTableEditor(const codetable::Config& config, QWidget* parent)
    : WorkWindow(config.code, config.caption, parent, config.errorText)
    , m_config(config)
{
    m_model = new codetable::Model(Database::shared(), config, this);
    m_grid = named<QTableView>(this, "Grid1");
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->verticalHeader()->setFixedWidth(18);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    int width = 40;
    for (int i = 0; i < config.columns.size(); ++i) {
        m_grid->setColumnWidth(i, config.columns[i].width);
        width += config.columns[i].width;
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* group = named<QWidget>(this, "Commandgroup1");
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    if (config.columns.size() > 2)
        buttons->addStretch();
    m_first = named<QPushButton>(group, "Command1", QStringLiteral("添加"));
    m_second = named<QPushButton>(group, "Command2", QStringLiteral("编辑"));
    auto* remove = named<QPushButton>(group, "Command3", QStringLiteral("删除"));
    auto* exit = named<QPushButton>(group, "Command4", QStringLiteral("退出"));
    for (QPushButton* b : {m_first, m_second, remove, exit}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(72);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_grid, 1);
    layout->addWidget(group);
    // Two columns of 160 make width 40 + 320 = 360 and the window 400 wide; a single one gives
    // 240, which qBound raises to 360.
    resize(qBound(360, width + 40, 1000), 420);

    // The buttons and the grid carry no handler of their own.
    on(m_first, &QPushButton::clicked, [this] { first(); });
    on(m_second, &QPushButton::clicked, [this] { second(); });
    on(remove, &QPushButton::clicked, [this] { removeCurrent(); });
    on(exit, &QPushButton::clicked, [this] { close(); });

    load([this] {
        m_model->reload();
        setState(State::Browse);
        select(0);
    });
    // Connected after setModel(), which gives the view a new selection model; a handler on an
    // earlier one would miss the moves in this grid.
    on(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged,
       [this](const QModelIndex&, const QModelIndex& previous) {
           if (!m_moving && previous.isValid())
               rowLeft(previous.row());
       });
}

int CodeTableEditor::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void CodeTableEditor::select(int row)
{
    // A row outside the grid, -1 included, means the last row: with three rows select(5) goes to
    // row 2. In an empty grid that is still -1, and the selection is cleared.
    if (row < 0 || row >= m_model->rowCount())
        row = m_model->rowCount() - 1;
    const QScopedValueRollback<bool> quiet(m_moving, true);
    if (row < 0) {
        m_grid->setCurrentIndex({});
        return;
    }
    const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void CodeTableEditor::rowLeft(int row)
{
    if (m_model->commit(row))
        return;
    Messages::show(conflictText(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
    // Taken before the reload, since resetting the model clears the view's current index. During a
    // selection change this is already the new row, so the user ends up where they were going.
    const int now = currentRow();
    m_model->reload();
    select(now);
}

void CodeTableEditor::commitHeld()
{
    rowLeft(currentRow());
}

// What the open cell editor holds goes into the row's held edits, as leaving the cell does.
void CodeTableEditor::commitOpenCell()
{
    const QModelIndex at = m_grid->currentIndex();
    QWidget* editor = at.isValid() ? m_grid->indexWidget(at) : nullptr;
    if (!editor)
        return;
    // The view listens to its delegate's signals: commitData() makes it pass the editor's content
    // to setData(), and closeEditor() then removes the editor.
    QAbstractItemDelegate* d = m_grid->itemDelegateForIndex(at);
    Q_EMIT d->commitData(editor);
    Q_EMIT d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CodeTableEditor::setState(State s)
{
    m_state = s;
    const bool editing = s != State::Browse;
    m_model->setEditable(editing);
    m_first->setText(editing ? QStringLiteral("保存") : QStringLiteral("添加"));
    m_second->setText(s == State::Editing ? QStringLiteral("取消") : QStringLiteral("编辑"));
}

void CodeTableEditor::first()
{
    if (m_state != State::Browse) {
        // 保存 writes nothing itself: the held row is written when it is left.
        commitOpenCell();
        // The state changes only after the open cell is committed, because setData() refuses input
        // once the model is no longer editable.
        setState(State::Browse);
        return;
    }
    m_grid->setFocus();
    m_rememberedRow = currentRow();
    m_remembered = m_model->recnoAt(m_rememberedRow);
    // The old row has to be written here: select() below moves with m_moving set, so that move
    // does not write it.
    commitHeld();
    const int row = m_model->appendBlank();
    setState(State::Adding);
    select(row);
}

void CodeTableEditor::second()
{
    // While adding, this button still reads 编辑 and switches to Editing, where it becomes 取消 and
    // can drop the appended row.
    if (m_state != State::Editing) {
        m_rememberedRow = currentRow();
        m_remembered = m_model->recnoAt(m_rememberedRow);
        setState(State::Editing);
        return;
    }
    setState(State::Browse);
    const int row = currentRow();
    const bool appended = row >= 0 && m_model->recnoAt(row) < 0;
    {
        // The view moves its current row off a removed one: that is no leaving.
        const QScopedValueRollback<bool> quiet(m_moving, true);
        m_model->discard(row);
    }
    // An appended row that was never written has gone; the last row takes its place.
    const int back = m_remembered >= 0 ? m_model->rowOfRecno(m_remembered) : -1;
    // Starting at recno 7 and cancelling on recno 9 drops the edits held for 9 and returns to 7,
    // whose own edits were dealt with when it was left.
    select(appended && back < 0 ? m_model->rowCount() - 1 : back >= 0 ? back : row);
}

void CodeTableEditor::removeCurrent()
{
    if (!Messages::askYesNo(QStringLiteral("是否确认删除当前记录!"), QStringLiteral("删除记录")))
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    bool removed = false;
    {
        const QScopedValueRollback<bool> quiet(m_moving, true);
        removed = m_model->removeRow(row);
    }
    if (!removed) {
        Messages::show(goneText(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        const QScopedValueRollback<bool> quiet(m_moving, true);
        m_model->reload();
    }
    // After a deletion the row number belongs to the next row. If the last of five rows went, row
    // 4 is out of range and select() takes row 3.
    select(row);
}

void CodeTableEditor::done(int r)
{
    // Closing writes the held edits, as leaving the row does.
    if (!m_closing) {
        // A done() arriving while the edits are being written goes straight to WorkWindow::done()
        // and does not start writing them a second time.
        const QScopedValueRollback<bool> once(m_closing, true);
        runGuarded([this] {
            commitOpenCell();
            commitHeld();
        });
    }
    WorkWindow::done(r);
}
