/*
 * Ties a RecordBinder, which holds the edits of one row, to navigation buttons that walk a list of
 * record numbers. A button press goes through leaveTo, which commits held edits before it shows
 * the next row. Call makeNavigation before readRows and showRow, since both pass their result on
 * only to buttons that already exist.
 */
#include "platform/ui/BoundRecordWindow.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordBinder.h"

BoundRecordWindow::BoundRecordWindow(const QString& code, const QString& caption, const QString& table, QWidget* parent,
                           const QString& errorText)
    : WorkWindow(code, caption, parent, errorText)
    , m_table(table)
{
    m_binder = new RecordBinder(Database::shared(), table, this);
}

NavButtons* BoundRecordWindow::makeNavigation(const QStringList& names, const NavButtons::Texts& texts)
{
    m_nav = new NavButtons(names, texts, this);
    m_nav->setMover([this](qint64 recno) {
        // Stays false unless leaveTo finishes and reports success.
        bool moved = false;
        runUnguarded([&] { moved = leaveTo(recno); });
        return moved;
    });
    return m_nav;
}

void BoundRecordWindow::readRows(const Predicate& within)
{
    QList<qint64> rows;
    for (const auto& r : Database::shared().rows(
             QStringLiteral("SELECT recno FROM %1%2 ORDER BY recno").arg(schema::quoted(m_table), within.where()), within.binds()))
        rows << r.value(QStringLiteral("recno")).toLongLong();
    if (m_nav)
        m_nav->setRows(rows);
}

void BoundRecordWindow::showRow(qint64 recno)
{
    m_binder->show(recno);
    if (m_nav)
        m_nav->setCurrent(recno);
}

qint64 BoundRecordWindow::shownRow() const
{
    return m_binder->recno();
}

bool BoundRecordWindow::commitHeld()
{
    // The order matters: refusal() is asked only when edits are pending, and before anything is
    // written.
    if (!m_binder->pending())
        return true;
    const QString why = refusal();
    if (!why.isEmpty()) {
        Messages::show(why, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    if (!m_binder->commit()) {
        Messages::show(m_conflictText, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
        return false;
    }
    return true;
}

bool BoundRecordWindow::leaveTo(qint64 recno)
{
    if (!commitHeld())
        return false;
    showRow(recno);
    return true;
}

// An override must call this version too, or editing() and the lock on the boxes would disagree.
void BoundRecordWindow::setEditing(bool editing)
{
    m_editing = editing;
    m_binder->setEditable(editing);
}
