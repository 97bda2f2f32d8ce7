/*
 * Lays out a start and an end date with three arrows each and answers whether the two form a
 * usable period. The arrows move the date boxes directly, and start(), end() and isValid() read
 * the boxes at the moment of the call, so no date is kept beside them. PeriodStatistics calls
 * check() before it sums anything; check() adds the message to what isValid() finds.
 */
#include "statistics/PeriodSelector.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include <QHBoxLayout>
#include <QLabel>

namespace statistics {

PeriodSelector::PeriodSelector(QWidget* parent, const PeriodCaptions& captions)
    : QWidget(parent)
{
    m_start = named<DateBox>(this, "Text1");
    m_end = named<DateBox>(this, "Text2");
    for (DateBox* box : {m_start, m_end})
        box->setDate(Clock::today());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto addSide = [&](const QString& caption, DateBox* box, const char* const (&names)[3]) {
        row->addWidget(new QLabel(caption, this));
        row->addWidget(box);
        const int days[] = {365, 30, 1};
        const QString labels[] = {captions.year, QStringLiteral("月"), QStringLiteral("日")};
        for (int i = 0; i < 3; ++i) {
            // step is copied because days is gone once addSide returns. Two steps on the month
            // arrow move the box by 2 * 30 = 60 days, whatever the length of the month.
            auto* spinner = new DaySpinner([box, step = days[i]](int steps) { box->moveBy(steps * step); }, this);
            spinner->setObjectName(QString::fromUtf8(names[i]));
            row->addSpacing(i == 0 ? 6 : 2);
            row->addWidget(spinner);
            row->addWidget(new QLabel(labels[i], this));
        }
    };
    const char* const startNames[3] = {"Spinner2", "Spinner1", "Spinner3"};
    const char* const endNames[3] = {"Spinner4", "Spinner5", "Spinner6"};
    addSide(captions.start, m_start, startNames);
    row->addSpacing(18);
    addSide(captions.end, m_end, endNames);
    row->addStretch();
}

QDate PeriodSelector::start() const
{
    return m_start->date();
}

QDate PeriodSelector::end() const
{
    return m_end->date();
}

void PeriodSelector::setStart(const QDate& date)
{
    m_start->setDate(date);
}

void PeriodSelector::setEnd(const QDate& date)
{
    m_end->setDate(date);
}

bool PeriodSelector::isValid() const
{
    const QDate from = start(), to = end();
    if (!to.isValid())
        return false;
    // Strictly earlier: the same day at both ends fails, so the boxes as first opened do not pass
    // until one is changed.
    return !from.isValid() || from < to;
}

bool PeriodSelector::check() const
{
    if (isValid())
        return true;
    Messages::hint(QString::fromUtf8(kPeriodMessage));
    return false;
}

}
