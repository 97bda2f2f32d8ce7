/*
 * Keeps a one-line date box and the calendar beneath it in step, with the widget's own height as
 * the fold state. unfold() grows the widget and shows the calendar, and fold() hides it and
 * shrinks back to one line. Folding starts from Tab or Enter in the box, seen by the event filter,
 * or from focus leaving the widget, seen through the application's focus signal. The date itself
 * is not stored: value() parses the box's text at each call.
 */
#include "classlib/DateInput.h"

#include "classlib/DateCalendar.h"
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kBoxWidth = 83;
constexpr int kButtonWidth = 20;
// How far a calendar placed above the box moves down when it folds.
constexpr int kCalendarDrop = 150;
}

DateInput::DateInput(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dinput"));
    m_box = named<QLineEdit>(this, "Text1");
    m_box->setGeometry(0, 0, kBoxWidth, kFoldedHeight);
    m_box->installEventFilter(this);
    m_button = named<QPushButton>(this, "Command1", QStringLiteral("v"));
    // The program's button padding and least height would not fit a 20-pixel line.
    m_button->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px; }"));
    m_button->setGeometry(kBoxWidth, 0, kButtonWidth, kFoldedHeight);
    m_calendar = new DateCalendar(this);
    m_calendar->setObjectName(QStringLiteral("DATE0"));
    m_calendar->move(0, kFoldedHeight);
    m_calendar->hide();
    resize(kFoldedWidth, kFoldedHeight);

    connect(m_button, &QPushButton::clicked, this, [this] { unfold(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) { focusMoved(from, to); });
}

QDate DateInput::value() const
{
    return DateCalendar::parseDay(m_box->text());
}

void DateInput::fold(int width)
{
    // Moving the widget down while the box goes to its top keeps the box where the user sees it.
    // With the widget at y 100 and the box at 150 inside it, the widget goes to 250 and the box to
    // 0, still 250 in the parent.
    if (m_calendar->y() < m_box->y()) {
        move(x(), y() + kCalendarDrop);
        m_box->move(m_box->x(), 0);
        m_button->move(m_button->x(), 0);
        m_calendar->move(m_calendar->x(), kCalendarDrop);
    }
    m_calendar->hide();
    resize(width, kFoldedHeight);
}

void DateInput::unfold()
{
    if (!m_box->isEnabled() || m_box->isReadOnly())
        return;
    resize(kUnfoldedWidth, kUnfoldedHeight);
    m_calendar->show();
    // The unfolded widget overlaps its siblings, so it must stand above them.
    raise();
}

void DateInput::focusMoved(QWidget* from, QWidget* to)
{
    // A drop-down list's popup is a window of its own: not a move away.
    if (!from || !to || (to->window()->windowFlags() & Qt::Popup) == Qt::Popup)
        return;
    // isAncestorOf() does not count the widget itself, hence the separate comparisons. Moves
    // between the box, the button and the calendar stay inside and do not fold.
    if ((from == this || isAncestorOf(from)) && to != this && !isAncestorOf(to))
        fold();
}

bool DateInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        if (event->type() == QEvent::FocusIn) {
            m_button->setEnabled(true);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)
                fold();
        }
    }
    // The key is not consumed, so Tab still moves the focus and Enter still reaches the box.
    return QWidget::eventFilter(watched, event);
}
