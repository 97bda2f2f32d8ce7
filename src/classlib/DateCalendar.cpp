/*
 * Draws a month as a grid of day labels and, when it sits inside a DateInput, writes the picked
 * day into that input's date box. The year and month controls lead to drawMonth(), which takes the
 * year from the spinner and the month from the list. The picked day lives in two places:
 * m_selectDay, which survives a change of month, and the red background of a cell, which
 * dateValue() reads back. Clicks arrive through eventFilter(), as the cells and the today line are
 * plain labels.
 */
#include "classlib/DateCalendar.h"

#include "classlib/DateInput.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
constexpr int kRed = 255;
constexpr int kWhite = 16777215;
constexpr int kBlue = 16711680;

constexpr int kCellsLeft = 2;
constexpr int kCellsTop = 40;
constexpr int kCellWidth = 21;
constexpr int kCellHeight = 15;

const char* const kMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                     "七月", "八月", "九月", "十月", "十一月", "十二月"};
const char* const kTodayPrefix = "今日:";
}

MonthStepper::MonthStepper(QWidget* parent)
    : QSpinBox(parent)
{
    setRange(1, 450000);
    setValue(12000);
}

// Reports just the direction, so a Page Up, ten steps to a spin box, still moves one month. The
// number itself means nothing; it starts well inside its range to leave room both ways.
void MonthStepper::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (steps != 0)
        Q_EMIT stepped(steps > 0 ? 1 : -1);
}

DateCalendar::DateCalendar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("date"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFixedSize(kWidth, kHeight);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    QPalette page = palette();
    page.setColor(QPalette::Window, colourOf(kWhite));
    setPalette(page);
    setAutoFillBackground(true);

    m_yearList = named<QComboBox>(this, "text1");
    for (int y = kFirstYear; y <= kLastYear; ++y)
        m_yearList->addItem(QString::number(y));
    m_yearList->setGeometry(1, 2, 58, 20);

    m_yearSpinner = named<QSpinBox>(this, "Spinner1");
    m_yearSpinner->setRange(kFirstYear, kLastYear);
    m_yearSpinner->setGeometry(59, 2, 14, 20);

    m_monthList = named<QComboBox>(this, "Combo1");
    for (const char* name : kMonthNames)
        m_monthList->addItem(QString::fromUtf8(name));
    m_monthList->setGeometry(75, 2, 63, 20);

    m_monthStepper = named<MonthStepper>(this, "Spinner2");
    m_monthStepper->setGeometry(138, 2, 14, 20);

    m_header = named<QLabel>(this, "Label", QString::fromUtf8("日 一 二 三 四 五 六"));
    // Letter spacing puts each weekday over its column of cells.
    {
        QFont f = m_header->font();
        const QFontMetricsF fm(f);
        const qreal glyph = fm.horizontalAdvance(QString::fromUtf8("日"));
        const qreal blank = fm.horizontalAdvance(QLatin1Char(' '));
        // One weekday and its blank, each with the spacing added, must fill one cell: with a glyph
        // 12 wide and a blank of 4 the spacing is (21 - 12 - 4) / 2 = 2.5, and 12 + 4 + 2 * 2.5 =
        // 21.
        f.setLetterSpacing(QFont::AbsoluteSpacing, (kCellWidth - glyph - blank) / 2);
        m_header->setFont(f);
        const int left = kCellsLeft + qRound((kCellWidth - glyph) / 2);
        m_header->setGeometry(left, 23, kWidth - left - 1, 14);
    }

    m_rule = named<QFrame>(this, "Line1");
    m_rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    m_rule->setGeometry(2, 37, kWidth - 4, 2);

    for (int k = 1; k <= kCells; ++k) {
        auto* c = named<QLabel>(this, QStringLiteral("Label%1").arg(k).toUtf8().constData());
        const int row = (k - 1) / 7;
        const int col = (k - 1) % 7;
        // Cells count from 1, row by row: k = 9 is row 1, column 1, so it sits at x = 2 + 21 = 23
        // and y = 40 + 15 = 55.
        c->setGeometry(kCellsLeft + col * kCellWidth, kCellsTop + row * kCellHeight, kCellWidth, kCellHeight);
        c->setAlignment(Qt::AlignCenter);
        c->setAutoFillBackground(true);
        c->installEventFilter(this);
        m_cells[k - 1] = c;
    }
    // The last cell never holds a day (a month ends at the latest in cell 37).
    m_cells[kCells - 1]->setEnabled(false);

    // Kept for the names; neither shows.
    named<QLabel>(this, "Label43")->hide();
    named<QLabel>(this, "Label44", QStringLiteral("Label44"))->hide();

    m_today = Clock::today();
    m_todayLabel = named<QLabel>(this, "Label45", QString::fromUtf8(kTodayPrefix) + formatDay(m_today));
    m_todayLabel->setGeometry(kCellsLeft + 4, kCellsTop + 6 * kCellHeight + 1, kWidth - 12, 15);
    m_todayLabel->setCursor(Qt::PointingHandCursor);
    {
        QPalette p = m_todayLabel->palette();
        p.setColor(QPalette::WindowText, colourOf(kRed));
        m_todayLabel->setPalette(p);
    }
    m_todayLabel->installEventFilter(this);

    const int year = qBound(kFirstYear, m_today.year(), kLastYear);
    m_yearList->setCurrentIndex(year - kFirstYear);
    m_yearSpinner->setValue(year);
    m_monthList->setCurrentIndex(m_today.month() - 1);
    m_selectDay = m_today.day();
    drawMonth();

    connect(m_yearList, &QComboBox::activated, this, [this](int index) {
        // drawMonth() takes the year from the spinner, so that is set first, and silently, or its
        // valueChanged would draw the month a second time.
        const QSignalBlocker quiet(m_yearSpinner);
        m_yearSpinner->setValue(kFirstYear + index);
        drawMonth();
    });
    connect(m_yearSpinner, &QSpinBox::valueChanged, this, [this] { drawMonth(); });
    connect(m_monthList, &QComboBox::activated, this, [this] {
        const QSignalBlocker quiet(m_yearSpinner);
        m_yearSpinner->setValue(m_yearList->currentText().toInt());
        drawMonth();
    });
    connect(m_monthStepper, &MonthStepper::stepped, this, [this](int direction) { stepMonth(direction); });
}

QString DateCalendar::formatDay(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

QDate DateCalendar::parseDay(const QString& s)
{
    return QDate::fromString(s.trimmed(), QStringLiteral("yyyy.MM.dd"));
}

// The numbers hold red in the lowest byte, then green, then blue: 16711680 is 255 * 65536, which
// gives (0, 0, 255).
QColor DateCalendar::colourOf(int n)
{
    return QColor(n & 255, (n >> 8) & 255, (n >> 16) & 255);
}

int DateCalendar::shownYear() const
{
    return m_yearList->currentText().toInt();
}

int DateCalendar::shownMonth() const
{
    return m_monthList->currentIndex() + 1;
}

void DateCalendar::paintCell(QLabel* c, bool marked)
{
    QPalette p = c->palette();
    p.setColor(QPalette::Window, colourOf(marked ? kRed : kWhite));
    c->setPalette(p);
}

// The background colour is the only record of which cell is marked, so the colour tested here must
// stay in step with paintCell().
bool DateCalendar::isMarked(const QLabel* c) const
{
    return c->palette().color(QPalette::Window) == colourOf(kRed);
}

void DateCalendar::drawMonth()
{
    for (QLabel* c : m_cells) {
        paintCell(c, false);
        c->clear();
        c->setVisible(true);
    }
    const int m = shownMonth();
    const int y = m_yearSpinner->value();
    m_yearList->setCurrentIndex(y - kFirstYear);

    const QDate first(y, m, 1);
    const int length = first.daysInMonth();
    // Qt counts Monday as 1 and Sunday as 7, so Sunday becomes 1 and Saturday 7. A month starting
    // on Wednesday has w = 4: day 1 goes into cell 4 and day 31 into cell 34.
    const int w = first.dayOfWeek() % 7 + 1; // 1 Sunday .. 7 Saturday
    for (int d = 1; d <= length; ++d)
        cell(w + d - 1)->setText(QString::number(d));

    QLabel* marked = nullptr;
    for (QLabel* c : m_cells) {
        if (!c->text().isEmpty() && c->text().toInt() == m_selectDay) {
            marked = c;
            break;
        }
    }
    // A month too short for m_selectDay marks its last day, but m_selectDay is kept: 31 in January
    // shows as 28 or 29 in February and as 31 again in March.
    paintCell(marked ? marked : cell(w + length - 1), true);
    hideEmptyCells();
    window()->update();
}

void DateCalendar::hideEmptyCells()
{
    for (QLabel* c : m_cells) {
        if (c->text().isEmpty())
            c->setVisible(false);
    }
}

void DateCalendar::stepMonth(int direction)
{
    // Adding 12 keeps the remainder from going negative: January back is (0 - 1 + 12) % 12 = 11,
    // December. The year stays as it is.
    const int m = (m_monthList->currentIndex() + direction + 12) % 12;
    m_monthList->setCurrentIndex(m);
    drawMonth();
}

DateInput* DateCalendar::surroundingInput() const
{
    return qobject_cast<DateInput*>(parentWidget());
}

// Besides reading the marked day this folds the surrounding input to kPickedWidth. With no cell
// marked the day is 0 and the date invalid, which formatDay() turns into empty text.
QDate DateCalendar::dateValue()
{
    int day = 0;
    for (int k = 1; k < kCells; ++k) {
        if (isMarked(cell(k))) {
            day = cell(k)->text().toInt();
            break;
        }
    }
    const QDate picked(shownYear(), shownMonth(), day);
    if (DateInput* input = surroundingInput())
        input->fold(DateInput::kPickedWidth);
    return picked;
}

void DateCalendar::pickCell(int k)
{
    if (k < 1 || k >= kCells || cell(k)->text().isEmpty())
        return;
    // The marks must be set before dateValue() is called below, since it finds the day by colour.
    for (int i = 1; i < kCells; ++i)
        paintCell(cell(i), i == k);
    m_selectDay = cell(k)->text().toInt();
    update();
    DateInput* input = surroundingInput();
    if (!input)
        return;
    input->fold();
    input->dateBox()->setText(formatDay(dateValue()));
    input->dateBox()->setFocus();
}

// Uses the day read at construction, the one the label shows, and leaves the displayed month and
// m_selectDay alone.
void DateCalendar::pickToday()
{
    DateInput* input = surroundingInput();
    if (!input)
        return;
    input->fold();
    input->dateBox()->setText(formatDay(m_today));
    input->dateBox()->setFocus();
}

bool DateCalendar::eventFilter(QObject* watched, QEvent* event)
{
    const bool click = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (watched == m_todayLabel) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QPalette p = m_todayLabel->palette();
            p.setColor(QPalette::WindowText, colourOf(event->type() == QEvent::Enter ? kBlue : kRed));
            m_todayLabel->setPalette(p);
        } else if (click) {
            pickToday();
            return true;
        }
        // Hovering changes only the colour, so the event still goes on to the label.
        return false;
    }
    if (click) {
        for (int k = 1; k < kCells; ++k) {
            if (watched == cell(k)) {
                pickCell(k);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}
