/*
 * Carries values between line edits and a RowBuffer for one row. Typing goes through held into the
 * buffer; fill goes the other way, asking display for the text of each box. show makes a new
 * buffer from the bindings present at that moment, so the bind calls belong before it. With no row
 * shown there is no buffer: typing is ignored, commit succeeds and fill empties the boxes.
 */
#include "platform/ui/RecordBinder.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QLineEdit>
#include <QSignalBlocker>

RecordBinder::RecordBinder(Database& db, const QString& table, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_table(table)
{
}

void RecordBinder::bind(QLineEdit* box, const QString& field, int decimals)
{
    const FieldDef* f = schema::get(m_table).field(field);
    if (!f)
        throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(m_table, field));
    // A negative count is replaced by the schema's places for N fields. For other types it stays
    // negative, and display does not use it.
    if (decimals < 0 && f->type == FieldType::N)
        decimals = f->decimals;
    m_bindings << Binding {box, field, decimals};
    const Binding b = m_bindings.last();
    // The lambda keeps its own copy of the binding, since a reference into m_bindings could dangle
    // once the list grows.
    connect(box, &QLineEdit::textEdited, this, [this, b](const QString& t) { held(b, t); });
}

void RecordBinder::show(qint64 recno)
{
    m_recno = recno;
    // The old buffer is dropped with neither commit nor discard called on it, which is why held
    // edits must be settled first.
    m_buffer.reset();
    if (recno >= 0) {
        // Only the fields the window shows are watched: postings may change the rest.
        QStringList watched;
        for (const Binding& b : m_bindings)
            watched << b.field;
        m_buffer = std::make_unique<RowBuffer>(m_db, m_table, watched);
        m_buffer->load(recno);
    }
    fill();
}

bool RecordBinder::pending() const
{
    return m_buffer && m_buffer->pending();
}

bool RecordBinder::commit()
{
    if (!m_buffer)
        return true;
    return m_buffer->commit();
}

void RecordBinder::discard()
{
    if (m_buffer)
        m_buffer->discard();
    fill();
}

void RecordBinder::setEditable(bool editable)
{
    for (const Binding& b : m_bindings)
        b.box->setReadOnly(!editable);
}

QVariant RecordBinder::shown(const QString& field) const
{
    return m_buffer ? m_buffer->value(field) : QVariant();
}

void RecordBinder::held(const Binding& b, const QString& text)
{
    if (!m_buffer)
        return;
    const FieldDef* f = schema::get(m_table).field(b.field);
    try {
        if (f->type == FieldType::N)
            m_buffer->set(b.field, text::numberFromText(text));
        else
            m_buffer->set(b.field, text);
    } catch (const DbError& e) {
        // Only a value error is handled here; other kinds go on to the caller.
        if (e.kind() != DbError::Kind::Value)
            throw;
        // A value the field cannot hold is refused where it is typed: the box
        // goes back to what the row holds.
        Messages::show(e.message(), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        const QSignalBlocker quiet(b.box);
        b.box->setText(display(b));
    }
}

QString RecordBinder::display(const Binding& b) const
{
    if (!m_buffer)
        return QString();
    const QVariant v = m_buffer->value(b.field);
    const FieldDef* f = schema::get(m_table).field(b.field);
    if (f->type == FieldType::N)
        return QString::number(v.toDouble(), 'f', b.decimals);
    if (f->type == FieldType::D)
        return text::formatDate(text::dateFromStored(v.toString()));
    return v.toString();
}

void RecordBinder::fill()
{
    for (const Binding& b : m_bindings) {
        // setText would otherwise emit textChanged to whoever listens. held is not at stake, as
        // textEdited comes only from the user's editing.
        const QSignalBlocker quiet(b.box);
        b.box->setText(display(b));
    }
}
