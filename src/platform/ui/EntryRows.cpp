/*
 * Builds numbered rows of entry boxes, buttons and added controls, and carries values between them
 * and the window. A box stores its exact Decimal or QDate beside the text it shows, so totals and
 * unit conversions work on stored values and not on rounded text. EntryRows owns the row objects,
 * while the widgets belong to their Qt parent and the rows keep plain pointers to them.
 * switchUnit() does nothing until addUnitSwitch() has stored its settings. After that, the row's
 * unit state and the held goods code decide whether prices are divided and what fillGoods() may
 * overwrite.
 */
#include "platform/ui/EntryRows.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>

EntryBox::EntryBox(const EntryColumn& column, QWidget* parent)
    : QLineEdit(parent)
    , m_column(column)
{
    setReadOnly(!column.editable);
    // Tab goes from one box the user types into to the next.
    if (!column.editable)
        setFocusPolicy(Qt::ClickFocus);
    if (!column.shown) {
        setVisible(false);
        setEnabled(false);
    }
    if (column.kind == EntryKind::Number) {
        setAlignment(Qt::AlignRight);
        // With 7 digits and 2 places the pattern takes "-12.5", ".5" and empty text, but not
        // "12.345".
        const QString re = QStringLiteral("[-+]?\\d{0,%1}(\\.\\d{0,%2})?").arg(column.digits).arg(column.places);
        setValidator(new QRegularExpressionValidator(QRegularExpression(re), this));
        // textEdited fires for typing and not for setText(), so a value written by setNumber()
        // keeps the decimals that its shown text drops.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { m_number = Decimal::fromString(t); });
        setNumber(Decimal());
    }
    if (column.kind == EntryKind::Date && column.editable) {
        // What is typed is the date; text that is no date is refused on leaving.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
            // Half-typed text leaves m_date at its last stored value, so m_date may differ from
            // the text until the box is left.
            const QDate d = text::parseDate(t);
            if (d.isValid() || text::trim(t).isEmpty())
                m_date = d;
        });
    }
}

void EntryBox::refuseNoDate()
{
    // m_date may already hold a date that was valid partway through the typing, so the value from
    // entry is restored instead.
    m_date = m_dateOnEntry;
    setText(m_date.isValid() ? text::formatDate(m_date) : QString());
    Messages::hint(QString::fromUtf8(kNotADate));
    setFocus();
}

void EntryBox::setNumber(const Decimal& value)
{
    m_number = value;
    setText(value.toString(m_column.places));
}

void EntryBox::setDate(const QDate& value)
{
    m_date = value;
    // A date written by the program while the box has the focus also becomes the one a refusal
    // returns to.
    m_dateOnEntry = value;
    setText(value.isValid() ? text::formatDate(value) : QString());
}

// The selection waits for the event loop because the mouse press that gave the focus is handled
// afterwards and would clear it. The timer is tied to this box, so it does not run once the box is
// deleted.
void EntryBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    m_dateOnEntry = m_date;
    // Typing replaces the value, also after a mouse click into the box.
    if (m_column.editable)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

namespace {
// Switching to another window or opening a popup does not leave the box.
bool leaves(const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}
}

void EntryBox::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // The early return keeps the key from QLineEdit, so returnPressed is not emitted, and
        // accepting it stops a parent dialog from acting on it.
        focusNextChild();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EntryBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!leaves(e))
        return;
    // The text is parsed again here because m_date may still hold an earlier valid date. A refusal
    // returns before left(), so handlers of that signal do not run on a bad date.
    if (m_column.kind == EntryKind::Date && m_column.editable && !text::trim(text()).isEmpty()
        && !text::parseDate(text()).isValid()) {
        refuseNoDate();
        return;
    }
    m_dateOnEntry = m_date;
    Q_EMIT left();
}

void EntryButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    if (leaves(e))
        Q_EMIT left();
}

QString EntryRow::text(const QString& key) const
{
    const EntryBox* b = box(key);
    return b ? b->text() : QString();
}

// Changes the shown text alone; a stored number or date stays as it was, so those columns need
// setNumber(), setDate() or set().
void EntryRow::setText(const QString& key, const QString& value)
{
    if (EntryBox* b = box(key))
        b->setText(value);
}

// Returns the stored value, not the shown one: 2.345 in a box with 2 places reads as 2.345. A key
// without a box gives a default Decimal.
Decimal EntryRow::number(const QString& key) const
{
    const EntryBox* b = box(key);
    return b ? b->number() : Decimal();
}

void EntryRow::setNumber(const QString& key, const Decimal& value)
{
    if (EntryBox* b = box(key))
        b->setNumber(value);
}

QDate EntryRow::date(const QString& key) const
{
    const EntryBox* b = box(key);
    return b ? b->date() : QDate();
}

void EntryRow::setDate(const QString& key, const QDate& value)
{
    if (EntryBox* b = box(key))
        b->setDate(value);
}

void EntryRow::set(const QString& key, const QVariant& value)
{
    EntryBox* b = box(key);
    if (!b)
        return;
    switch (b->column().kind) {
    case EntryKind::Text:
        b->setText(value.toString());
        break;
    case EntryKind::Number:
        b->setNumber(Decimal::fromVariant(value));
        break;
    case EntryKind::Date:
        b->setDate(value.typeId() == QMetaType::QDate ? value.toDate() : text::dateFromStored(value.toString()));
        break;
    }
}

bool EntryRow::isFree() const
{
    return text::trim(text(m_codeKey)).isEmpty();
}

Decimal EntryRow::inStockUnits(const Decimal& quantity) const
{
    // With a factor of 12, 30 small units give 2.5 stock units. The factor test also prevents a
    // division by zero.
    if (!m_unit.small || m_unit.factor <= Decimal())
        return quantity;
    return quantity / m_unit.factor;
}

EntryRows::EntryRows(QWidget* parent, const QList<EntryColumn>& columns, const QStringList& buttonKeys, int count,
                     const NameOf& nameOf, const QString& codeKey)
    : m_parent(parent)
    , m_nameOf(nameOf)
    , m_columns(columns)
{
    for (int n = 1; n <= count; ++n) {
        auto row = std::make_unique<EntryRow>();
        row->m_number = n;
        row->m_codeKey = codeKey;
        for (const EntryColumn& c : columns) {
            auto* b = new EntryBox(c, parent);
            b->setObjectName(nameOf(n, c.key));
            row->m_boxes.insert(c.key, b);
            // The hash has no order, so this list keeps the boxes in column order.
            row->m_order << b;
        }
        for (const QString& key : buttonKeys) {
            auto* b = new EntryButton(parent);
            b->setObjectName(nameOf(n, key));
            // Inside a QDialog a push button is auto-default unless told otherwise, and Enter
            // could then click it.
            b->setAutoDefault(false);
            row->m_buttons.insert(key, b);
        }
        m_rows.push_back(std::move(row));
    }
}

QList<EntryRow*> EntryRows::all() const
{
    QList<EntryRow*> out;
    for (const auto& r : m_rows)
        out << r.get();
    return out;
}

void EntryRows::addControls(const QString& key, const std::function<QWidget*(QWidget*)>& make)
{
    for (const auto& r : m_rows) {
        QWidget* w = make(m_parent);
        // `make` must return a widget, since the result is used unchecked.
        w->setObjectName(m_nameOf(r->m_number, key));
        r->m_controls.insert(key, w);
    }
}

EntryRow* EntryRows::firstFree(int from, int to) const
{
    // An upper bound of 0 or less means the last row, and a larger one is cut to the row count: 8
    // to 20 with 15 rows searches 8 to 15.
    const int last = to > 0 ? std::min(to, count()) : count();
    for (int n = std::max(from, 1); n <= last; ++n) {
        if (row(n).isFree())
            return &row(n);
    }
    return nullptr;
}

void EntryRows::clear(EntryRow& row, const QVariantMap& values) const
{
    for (const EntryColumn& c : m_columns) {
        // A given value wins even for a column that is kept on clear.
        if (values.contains(c.key)) {
            row.set(c.key, values.value(c.key));
            continue;
        }
        if (c.keptOnClear)
            continue;
        switch (c.kind) {
        case EntryKind::Text: row.setText(c.key, QString()); break;
        case EntryKind::Number: row.setNumber(c.key, Decimal()); break;
        case EntryKind::Date: row.setDate(c.key, QDate()); break;
        }
    }
    for (QWidget* w : std::as_const(row.m_controls)) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(-1);
            // If the index was already -1, setting it again leaves typed text in place, so that
            // text is emptied separately.
            if (combo->isEditable())
                combo->setEditText(QString());
            combo->setEnabled(true);
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            box->clear();
        } else if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable()) {
            check->setChecked(false);
        }
    }
    row.m_unit = RowUnit {};
    // Forgetting the code makes the next fill a full one, even with the same goods.
    row.m_held.clear();
}

// A field missing from the source yields an invalid QVariant, so a text box is emptied rather than
// left alone.
void EntryRows::fill(EntryRow& row, const QVariantMap& source, const QList<QPair<QString, QString>>& mapping)
{
    for (const auto& [key, field] : mapping)
        row.set(key, source.value(field));
}

Decimal EntryRows::total(const QString& key) const
{
    Decimal sum;
    for (const auto& r : m_rows) {
        if (!r->isFree())
            sum += r->number(key);
    }
    return sum;
}

void EntryRows::addUnitSwitch(const UnitSwitch& s, const QStringList& units)
{
    m_unitSwitch = s;
    addControls(s.controlKey, [&units](QWidget* parent) {
        auto* c = new QComboBox(parent);
        c->addItems(units);
        // Adding items to an empty drop-down selects the first, which would look like a chosen
        // unit.
        c->setCurrentIndex(-1);
        return c;
    });
    for (const auto& r : m_rows) {
        EntryRow* row = r.get();
        auto* c = row->control<QComboBox>(s.controlKey);
        // activated reports user choices and not setCurrentIndex(), so resetting the drop-down
        // does not start a switch. The handler keeps `this` and the row, so this object must stay
        // in place while the drop-downs are in use.
        QObject::connect(c, &QComboBox::activated, c, [this, row, c](int index) { switchUnit(*row, c->itemText(index)); });
    }
}

bool EntryRows::switchUnit(EntryRow& row, const QString& unit)
{
    if (!m_unitSwitch)
        return false;
    const UnitSwitch& s = *m_unitSwitch;
    // The prices are already in small units here, so a further choice changes the name and keeps
    // the stored factor.
    if (row.m_unit.small) {
        if (!s.rechoose)
            return false;
        row.m_unit.name = unit;
        for (const QString& k : s.zeroKeys)
            row.setNumber(k, Decimal());
        if (s.switched)
            s.switched(row);
        return true;
    }
    const Decimal factor = row.number(s.factorKey);
    const QString refusal = row.isFree() ? s.noGoodsText : factor <= Decimal() ? s.noFactorText : QString();
    // The conditions are tested again because the refusal text itself may be empty.
    if (row.isFree() || factor <= Decimal()) {
        resetUnit(row);
        if (s.refuse)
            s.refuse(refusal);
        else
            Messages::hint(refusal);
        return false;
    }
    row.setText(s.unitKey, QString());
    for (const QString& k : s.zeroKeys)
        row.setNumber(k, Decimal());
    for (const QString& k : s.priceKeys) {
        // A price of 10 with factor 12 becomes 0.8333 when pricePlaces is 4.
        const Decimal price = row.number(k) / factor;
        row.setNumber(k, s.pricePlaces ? price.rounded(*s.pricePlaces) : price);
    }
    // Keeping the factor here makes inStockUnits() independent of later edits to the factor box,
    // and the small flag stops a second division.
    row.m_unit = RowUnit {true, unit, factor};
    if (auto* c = row.control<QComboBox>(s.controlKey)) {
        c->setCurrentIndex(c->findText(unit));
        c->setEnabled(s.rechoose);
    }
    if (s.switched)
        s.switched(row);
    return true;
}

// Divided prices and the emptied unit box are not restored here; fillGoods() writes its mapped
// values after calling this.
void EntryRows::resetUnit(EntryRow& row) const
{
    row.m_unit = RowUnit {};
    if (!m_unitSwitch)
        return;
    if (auto* c = row.control<QComboBox>(m_unitSwitch->controlKey)) {
        c->setCurrentIndex(-1);
        c->setEnabled(true);
    }
}

void EntryRows::fillGoods(EntryRow& row, const QVariantMap& source, const QList<QPair<QString, QString>>& mapping) const
{
    const GoodsRule& g = m_goodsRule;
    // The goods' code: from the pair that fills the code box, else the rule's field.
    QString codeField = g.sourceCode;
    for (const auto& [key, field] : mapping) {
        if (key == row.m_codeKey)
            codeField = field;
    }
    const QString code = text::trim(source.value(codeField).toString());
    // A blank code never counts as the same goods, so it takes the full fill below.
    if (!code.isEmpty() && code == row.m_held) {
        for (const auto& [key, field] : mapping) {
            if (!g.keptForSameGoods.contains(key))
                row.set(key, source.value(field));
        }
        return;
    }
    // Clearing comes before filling so that mapped values survive for keys that are also cleared
    // or zeroed.
    resetUnit(row);
    for (const QString& k : g.clearedForOtherGoods)
        row.set(k, QVariant());
    for (const QString& k : g.zeroedForOtherGoods)
        row.setNumber(k, Decimal());
    fill(row, source, mapping);
    row.m_held = code;
}
