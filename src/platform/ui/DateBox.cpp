/*
 * Keeps a date solely as the text of a masked line edit, parsed anew at each read, while the
 * spinner only passes its step count to a callback.
 */
#include "platform/ui/DateBox.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"

DateBox::DateBox(QWidget* parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99.99.99"));
    setFixedWidth(100);
}

QDate DateBox::date() const
{
    return text::parseDate(text());
}

void DateBox::setDate(const QDate& date)
{
    setText(text::formatDate(date));
}

void DateBox::moveBy(int days)
{
    const QDate d = date();
    // An empty box counts from today: moveBy(-1) then gives yesterday.
    setDate((d.isValid() ? d : Clock::today()).addDays(days));
}

DaySpinner::DaySpinner(std::function<void(int)> stepped, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_stepped(std::move(stepped))
{
    setReadOnly(true);
    setFixedWidth(28);
}

void DaySpinner::stepBy(int steps)
{
    m_stepped(steps);
}
