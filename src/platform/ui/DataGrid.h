#pragma once
// The editable data-bound grid: a table view over the paged model. Columns are
// sized by their fields, the current row follows the model's, and a cell edit is
// written when the cell is left, unless the window's refusal stops it first.
// Editing is switched on and off in the view, so the rows are not read again.
#include "platform/db/PagedTableModel.h"
#include "platform/text/Decimal.h"
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

// Edits every cell of a paged grid as text, the way the grid shows it; the value
// written is the field's type read from that text, and text that is no number or
// date for such a field is refused with a message. Serves any view over the model.
class GridTextDelegate : public QStyledItemDelegate {
public:
    // The message that refuses a typed value for a field of a row (empty: written).
    using Refusal = std::function<QString(int row, const QString& field, const QString& typed)>;
    GridTextDelegate(const PagedTableModel* model, QObject* parent, Refusal refusal = {});

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Why the cell of `field` in `row` refuses typed text (empty: it takes it, and
    // `value` is what it writes): the window's refusal first, then the field's
    // type, and for a number the field's width. The one rule of the cell, for its
    // commit and for whatever follows the typing.
    QString refusalOf(int row, const QString& field, const QString& typed, QVariant* value = nullptr) const;

    // The number a cell of a numeric field takes from typed text (blank is 0);
    // false when the text is no number.
    static bool numberOf(const QString& typed, Decimal& value);

private:
    const PagedTableModel* m_model;
    Refusal m_refusal;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(PagedTableModel* model, QWidget* parent = nullptr);
    PagedTableModel* pagedModel() const { return m_model; }

    // Every column editable, or none.
    void setEditable(bool editable);
    bool editable() const { return m_editable; }

    using Refusal = GridTextDelegate::Refusal;
    void setRefusal(Refusal refusal) { m_refusal = std::move(refusal); }
    const Refusal& refusal() const { return m_refusal; }

    // Numbers of these fields show at least this many places ("12.50", not "12.5");
    // more where the stored value has them, so editing a cell never rounds it.
    void setMinimumPlaces(const QHash<QString, int>& placesByField);

    // Widths from the fields' stored widths and the headings.
    void fitColumns();

    // Writes what the open cell editor holds and closes it, as leaving the cell
    // would; for a window that closes or ends editing without the cell losing focus.
    void commitOpenEdit();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class EditGate;
    PagedTableModel* m_model;
    EditGate* m_gate = nullptr;
    Refusal m_refusal;
    bool m_editable = false;
};
