/*
 * Shows a paged model through a gate proxy that opens or shuts editing for the view alone. Typed
 * text goes from the line editor to refusalOf, which checks it and turns it into the field's type;
 * setModelData then writes it through the gate, or shows the reason and writes nothing. The
 * current row is kept in step both ways: moving in the grid sets it in the model, and a model
 * reset brings the grid back to it. A shut gate blocks writes, so an open cell has to be committed
 * before editing is switched off.
 */
#include "platform/ui/DataGrid.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QStyledItemDelegate>

GridTextDelegate::GridTextDelegate(const PagedTableModel* model, QObject* parent, Refusal refusal)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_refusal(std::move(refusal))
{
}

QWidget* GridTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QLineEdit(parent);
    box->setFrame(false);
    return box;
}

void GridTextDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QLineEdit*>(editor))
        box->setText(index.data(Qt::DisplayRole).toString());
}

void GridTextDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const auto* box = qobject_cast<QLineEdit*>(editor);
    if (!box)
        return;
    QVariant value;
    // The column number is looked up in m_model, so the view's own model must keep that model's
    // column order, as the gate does.
    const QString why = refusalOf(index.row(), m_model->columns().value(index.column()).field, box->text(), &value);
    if (!why.isEmpty()) {
        Messages::show(why, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

QString GridTextDelegate::refusalOf(int row, const QString& field, const QString& typed, QVariant* value) const
{
    if (m_refusal) {
        const QString why = m_refusal(row, field, typed);
        if (!why.isEmpty())
            return why;
    }
    // A field the table does not define, or one that is neither N nor D, takes the text exactly as
    // typed.
    const FieldDef* f = schema::get(m_model->table()).field(field);
    QVariant taken = typed;
    if (f && f->type == FieldType::N) {
        Decimal d;
        if (!numberOf(typed, d))
            return QStringLiteral("这一列只能输入数字！");
        taken = d.toVariant();
        // normalise reports a number the field cannot hold by throwing. Only the Value kind
        // becomes a refusal; other database errors go on to the caller.
        try {
            schema::normalise(*f, taken);
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Value)
                throw;
            return e.message();
        }
    } else if (f && f->type == FieldType::D) {
        const QDate day = text::parseDate(typed);
        if (!day.isValid() && !text::trim(typed).isEmpty())
            return QStringLiteral("请按“年.月.日”输入日期！");
        // A blank date is written as an empty string, not as an invalid QDate.
        taken = day.isValid() ? QVariant(day) : QVariant(QString());
    }
    if (value)
        *value = taken;
    return QString();
}

bool GridTextDelegate::numberOf(const QString& typed, Decimal& value)
{
    bool ok = false;
    value = Decimal::fromString(typed, &ok);
    // Blank text passes even where the parse reports failure, so an emptied numeric cell is not
    // refused.
    return ok || text::trim(typed).isEmpty();
}

// Lets edits through to the paged model only while the grid is editable.
class DataGrid::EditGate : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    bool open = false;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        return open ? f : f & ~Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Checked here as well as in flags, because setData can be called without asking for the
        // flags first; while shut it returns false and leaves the source untouched.
        return open && QIdentityProxyModel::setData(index, value, role);
    }
    // The row marker column shows the current row, not numbers.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

DataGrid::DataGrid(PagedTableModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    QList<PagedTableModel::Column> columns = model->columns();
    for (PagedTableModel::Column& c : columns)
        c.editable = true;
    // Done once for all columns, so that setEditable later needs only the gate and no new
    // setColumns.
    model->setColumns(columns);
    m_gate = new EditGate(this);
    m_gate->setSourceModel(model);
    setModel(m_gate);
    // The lambda reads m_refusal at each check, so a refusal set after construction still takes
    // effect.
    setItemDelegate(new GridTextDelegate(model, this, [this](int row, const QString& field, const QString& typed) {
        return m_refusal ? m_refusal(row, field, typed) : QString();
    }));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(16);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    connect(model, &PagedTableModel::writeFailed, this, [](const QString& message) { Messages::error(message); });
    // Connected after setSourceModel, so the gate and the view have taken the reset before the
    // current cell is set again. The reset leaves the view without a current cell, whose column is
    // -1; qMax turns that into column 0.
    connect(model, &PagedTableModel::modelReset, this, [this] {
        if (m_model->currentRow() >= 0)
            setCurrentIndex(m_gate->index(m_model->currentRow(), qMax(0, currentIndex().column())));
    });
}

void DataGrid::setEditable(bool editable)
{
    m_editable = editable;
    m_gate->open = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

void DataGrid::setMinimumPlaces(const QHash<QString, int>& placesByField)
{
    m_model->setMinimumPlaces(placesByField);
    viewport()->update();
}

void DataGrid::fitColumns()
{
    const QFontMetrics fm(font());
    const int perByte = fm.horizontalAdvance(QLatin1Char('0'));
    const TableDef& t = schema::get(m_model->table());
    const QList<PagedTableModel::Column> columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const FieldDef* f = t.field(columns[i].field);
        int chars = 8;
        if (f && f->type == FieldType::C)
            chars = qBound(4, f->width, 24);
        else if (f && f->type == FieldType::N)
            chars = 10;
        // With digits 7 pixels wide, a C field of width 40 is capped at 24 characters and gets 24
        // * 7 + 12 = 180 pixels; one of width 2 is raised to 4 and gets 40, unless its heading
        // needs more.
        const int byText = chars * perByte + 12;
        const int byHeading = fm.horizontalAdvance(columns[i].header) + 16;
        setColumnWidth(i, qMax(byText, byHeading));
    }
}

void DataGrid::commitOpenEdit()
{
    const QModelIndex at = currentIndex();
    QWidget* editor = at.isValid() ? indexWidget(at) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate* d = itemDelegateForIndex(at);
    // The commit must come first, since closing gives up the editor that holds the text. A refused
    // text shows its message and goes with the editor.
    Q_EMIT d->commitData(editor);
    Q_EMIT d->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves within a row leave the model alone, and so does the reset handler's setCurrentIndex,
    // which selects the row the model already has.
    if (current.isValid() && current.row() != m_model->currentRow())
        m_model->setCurrentRow(current.row());
}
