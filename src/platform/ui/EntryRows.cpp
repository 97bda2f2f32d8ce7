#include "platform/ui/EntryRows.h"
#include <QKeyEvent>
#include "platform/text/Text.h"
#include <QFocusEvent>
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
        const QString re = QStringLiteral("[-+]?\\d{0,%1}(\\.\\d{0,%2})?").arg(column.digits).arg(column.places);
        setValidator(new QRegularExpressionValidator(QRegularExpression(re), this));
        connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { m_number = Decimal::fromString(t); });
        setNumber(Decimal());
    }
}

void EntryBox::setNumber(const Decimal& value)
{
    m_number = value;
    setText(value.toString(m_column.places));
}

void EntryBox::setDate(const QDate& value)
{
    m_date = value;
    setText(value.isValid() ? text::formatDate(value) : QString());
}

void EntryBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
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
        focusNextChild();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EntryBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (leaves(e))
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

void EntryRow::setText(const QString& key, const QString& value)
{
    if (EntryBox* b = box(key))
        b->setText(value);
}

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
            row->m_order << b;
        }
        for (const QString& key : buttonKeys) {
            auto* b = new EntryButton(parent);
            b->setObjectName(nameOf(n, key));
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
        w->setObjectName(m_nameOf(r->m_number, key));
        r->m_controls.insert(key, w);
    }
}

EntryRow* EntryRows::firstFree(int from, int to) const
{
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
}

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
