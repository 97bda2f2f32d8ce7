/*
 * Moves list items between an available list and a chosen list. fill() loads the first from a
 * table definition and empties the second; after that, moveRows() and moveCurrent() hand over the
 * item objects themselves, so a field stands in one list at a time. The order of the choice lives
 * in the right-hand widget alone, and chosen() reads it from there. m_fields records what the last
 * fill offered and is not touched by moves.
 */
#include "classlib/FieldMoverList.h"

#include "platform/db/Schema.h"
#include "platform/ui/Controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString typeLetter(FieldType t)
{
    switch (t) {
    case FieldType::C: return QStringLiteral("C");
    case FieldType::N: return QStringLiteral("N");
    case FieldType::D: return QStringLiteral("D");
    case FieldType::L: return QStringLiteral("L");
    case FieldType::M: return QStringLiteral("M");
    case FieldType::I: return QStringLiteral("I");
    case FieldType::T: return QStringLiteral("T");
    }
    // Reached only by a value outside the cases above; the letter is then empty.
    return QString();
}

bool offered(FieldType t)
{
    // Memo text (like pictures and other blobs) cannot be a column of a list.
    return t != FieldType::M;
}

QPushButton* moverButton(QWidget* parent, const char* name, const char* caption, const char* tip)
{
    auto* b = named<QPushButton>(parent, name, QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(tip));
    return b;
}
}

FieldMoverList::FieldMoverList(const QString& table, QWidget* parent)
    : QWidget(parent)
{
    // The lists must exist before fill() clears and loads them, so build() comes first in both
    // constructors.
    build();
    fill(table.isEmpty() ? nullptr : schema::find(table));
}

FieldMoverList::FieldMoverList(const TableDef* table, QWidget* parent)
    : QWidget(parent)
{
    build();
    fill(table);
}

void FieldMoverList::build()
{
    setObjectName(QStringLiteral("fieldsort"));
    m_source = named<QListWidget>(this, "lstSource");
    m_source->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_source->installEventFilter(this);
    m_selected = named<QListWidget>(this, "lstSelected");
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Dragging only reorders this list; it neither copies items nor takes them from the source
    // list. chosen() picks up the new order without further work.
    m_selected->setDragDropMode(QAbstractItemView::InternalMove);
    m_selected->setDefaultDropAction(Qt::MoveAction);

    auto* add = moverButton(this, "cmdAdd", "添加 >", "Add Selected Items");
    auto* addAll = moverButton(this, "cmdAddAll", "全部添加 >>", "Add All Items");
    auto* remove = moverButton(this, "cmdRemove", "< 移除", "Remove Selected Items");
    auto* removeAll = moverButton(this, "cmdRemoveAll", "<< 全部移除", "Remove All Items");

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {add, addAll, remove, removeAll})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_source, 1);
    row->addLayout(buttons);
    row->addWidget(m_selected, 1);

    connect(add, &QPushButton::clicked, this, [this] { moveRows(m_source, m_selected, true); });
    connect(addAll, &QPushButton::clicked, this, [this] { moveRows(m_source, m_selected, false); });
    connect(remove, &QPushButton::clicked, this, [this] { moveRows(m_selected, m_source, true); });
    connect(removeAll, &QPushButton::clicked, this, [this] { moveRows(m_selected, m_source, false); });
    // A double click moves the current item alone, even when others are selected.
    connect(m_source, &QListWidget::itemDoubleClicked, this, [this] { moveCurrent(m_source, m_selected); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { moveCurrent(m_selected, m_source); });
}

void FieldMoverList::fill(const TableDef* table)
{
    // Both lists are emptied before the null check, so a null table leaves the widget blank
    // instead of showing the former table's fields.
    m_source->clear();
    m_selected->clear();
    m_fields.clear();
    if (!table)
        return;
    for (const FieldDef& f : table->fields) {
        if (!offered(f.type))
            continue;
        m_fields.append(FieldRow{f.name, typeLetter(f.type), f.width, f.decimals});
        m_source->addItem(f.name);
    }
    // NoUpdate makes the first row current without selecting it, so pressing the add button
    // straight after a fill moves nothing.
    if (m_source->count() > 0)
        m_source->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

QStringList FieldMoverList::chosen() const
{
    QStringList names;
    for (int i = 0; i < m_selected->count(); ++i)
        names << m_selected->item(i)->text();
    return names;
}

void FieldMoverList::selectAll(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(true);
}

void FieldMoverList::moveRows(QListWidget* from, QListWidget* to, bool onlySelected)
{
    // In the order the items stand in their list, whatever order they were selected in.
    int firstRow = -1;
    // The index advances only past items that stay, because taking a row slides the next one into
    // its place. With A, B, C, D and B and C selected, B is taken at 1, then C at 1 as well, and D
    // is passed over at 1.
    for (int i = 0; i < from->count();) {
        if (onlySelected && !from->item(i)->isSelected()) {
            ++i;
            continue;
        }
        if (firstRow < 0)
            firstRow = i;
        // takeItem() gives up the list's ownership of the item, and addItem() passes it to the
        // other list, so nothing is copied or deleted.
        QListWidgetItem* item = from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
    }
    from->clearSelection();
    // The current row goes to where the first moved item stood, or to the last row if that place
    // is gone. In the example above firstRow is 1 and two rows remain, so D becomes current, again
    // without being selected.
    if (firstRow >= 0 && from->count() > 0)
        from->setCurrentRow(qMin(firstRow, from->count() - 1), QItemSelectionModel::NoUpdate);
}

void FieldMoverList::moveCurrent(QListWidget* from, QListWidget* to)
{
    // A list without a current item gives -1, and nothing moves.
    const int row = from->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = from->takeItem(row);
    item->setSelected(false);
    to->addItem(item);
}

bool FieldMoverList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_source && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that it cannot spoil the exact comparison with Shift
        // below; Ctrl or Alt held as well still rules the shortcut out.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->text() == QLatin1String("?") && mods == Qt::ShiftModifier) {
            selectAll(m_source);
            // Consuming the key keeps the list's own keyboard search from acting on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
