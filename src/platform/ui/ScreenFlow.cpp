/*
 * Runs the window's steps in order and stops at the first that refuses. Two flags last between
 * saves: m_retry marks a completion that was wanted but not achieved, and m_completed turns later
 * saves into no-ops. emptiedCode uses neither and works only on the row passed in.
 */
#include "platform/ui/ScreenFlow.h"
#include "platform/text/Text.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"

ScreenFlow::ScreenFlow(Steps steps)
    : m_steps(std::move(steps))
{
}

void ScreenFlow::save()
{
    if (m_completed)
        return;
    // checks, screenEmpty and completed may be left unset; postScreen and complete may not, as
    // calling an empty std::function throws.
    if (m_steps.checks && !m_steps.checks())
        return;
    const bool retry = m_retry && m_steps.screenEmpty && m_steps.screenEmpty();
    if (!retry && !m_steps.postScreen())
        return;
    const Question& q = m_steps.question;
    if (Messages::show(q.text, MsgIcon::Question, MsgButtons::YesNo, q.title, q.defaultButton) != MsgAnswer::Yes)
        return;
    // Until it succeeds the lines posted so far wait for a completion.
    m_retry = true;
    // m_retry is already true, so a throw from here keeps it as a refusal does.
    if (!m_steps.complete())
        return;
    m_retry = false;
    m_completed = true;
    if (m_steps.completed)
        m_steps.completed();
}

bool ScreenFlow::emptiedCode(EntryRow& row, const QStringList& keys, const std::function<void(EntryRow&)>& clear,
                             const QString& codeKey)
{
    if (!text::trim(row.text(codeKey)).isEmpty())
        return false;
    for (const QString& k : keys) {
        const EntryBox* b = row.box(k);
        if (!b)
            continue;
        // One filled box is enough to clear the row; a row with none is left alone.
        const bool holds = b->column().kind == EntryKind::Number ? !b->number().isZero() : !text::trim(b->text()).isEmpty();
        if (holds) {
            clear(row);
            break;
        }
    }
    return true;
}
