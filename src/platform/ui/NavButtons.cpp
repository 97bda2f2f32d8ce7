/*
 * Turns clicks on four buttons into moves of a current record number through m_rows. Each handler
 * picks a target by its position in the list, moveTo asks the mover and stores the number, and say
 * shows a text unless it is empty. The current number need not be among the rows, so previous and
 * next deal with that case themselves.
 */
#include "platform/ui/NavButtons.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QPushButton>

NavButtons::NavButtons(const QStringList& names, const Texts& texts, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
{
    const QStringList captions {QStringLiteral("首条"), QStringLiteral("上条"), QStringLiteral("下条"), QStringLiteral("尾条")};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(names.value(i));
        b->setAutoDefault(false);
        row->addWidget(b);
        m_buttons << b;
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &NavButtons::first);
    connect(m_buttons[1], &QPushButton::clicked, this, &NavButtons::previous);
    connect(m_buttons[2], &QPushButton::clicked, this, &NavButtons::next);
    connect(m_buttons[3], &QPushButton::clicked, this, &NavButtons::last);
}

void NavButtons::say(const QString& text) const
{
    if (!text.isEmpty())
        Messages::show(text, MsgIcon::None, MsgButtons::Ok, m_texts.title);
}

bool NavButtons::moveTo(qint64 recno)
{
    // Being there already counts as success, so first and last still show their text, without a
    // call to the mover.
    if (recno == m_current)
        return true;
    // With no mover set the move simply succeeds. A refusal leaves m_current as it was.
    if (m_mover && !m_mover(recno))
        return false;
    m_current = recno;
    return true;
}

void NavButtons::first()
{
    if (m_rows.isEmpty())
        return;
    if (moveTo(m_rows.first()))
        say(m_texts.onFirst);
}

void NavButtons::last()
{
    if (m_rows.isEmpty())
        return;
    if (moveTo(m_rows.last()))
        say(m_texts.onLast);
}

void NavButtons::previous()
{
    const int at = int(m_rows.indexOf(m_current));
    if (at <= 0) {
        // An unknown current number gives -1 and leads to the first row. With rows {7, 9} and
        // current 7, at is 0 and the text is shown; empty rows show it too.
        if (!m_rows.isEmpty() && at < 0)
            moveTo(m_rows.first());
        else
            say(m_texts.atFirst);
        return;
    }
    moveTo(m_rows[at - 1]);
}

void NavButtons::next()
{
    const int at = int(m_rows.indexOf(m_current));
    // Empty rows are silent here, unlike in previous.
    if (at < 0) {
        if (!m_rows.isEmpty())
            moveTo(m_rows.first());
        return;
    }
    if (at == m_rows.size() - 1) {
        say(m_texts.atLast);
        return;
    }
    moveTo(m_rows[at + 1]);
}
