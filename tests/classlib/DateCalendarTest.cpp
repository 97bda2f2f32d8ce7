/*
 * Drives a DateCalendar through its child widgets, which are found by object name, and checks
 * which of the 42 day cells hold days, which one is marked and which date the calendar reports.
 * The helpers in the unnamed namespace reduce the grid to a first and last cell or to a list of
 * red cells, so a test can compare a whole month at once. Tests that expect a particular today fix
 * the Clock before constructing the calendar, and cleanup() resets it afterwards. Year changes
 * come from the spin box or the year list, and several tests check that one follows the other.
 */
#include "classlib/DateCalendar.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace {
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// Cell 1 is the Sunday of the first week, so a month starting on a Tuesday begins in cell 3. The
// lookup gives null when no label has that name, so k must be a cell that exists.
QLabel* cellOf(DateCalendar& c, int k)
{
    return c.findChild<QLabel*>(QStringLiteral("Label%1").arg(k));
}

// Only the background counts: a cell is marked when its palette's Window colour is exactly kRed,
// whatever its text or visibility.
bool marked(DateCalendar& c, int k)
{
    return cellOf(c, k)->palette().color(QPalette::Window) == kRed;
}

QList<int> markedCells(DateCalendar& c)
{
    QList<int> ks;
    for (int k = 1; k <= 42; ++k)
        if (marked(c, k))
            ks << k;
    return ks;
}

// Cells holding days, as (first cell, last cell); every other cell must be hidden and empty.
QPair<int, int> dayCells(DateCalendar& c)
{
    // Zero means that no day has been found yet, which works because cells count from 1. A grid
    // without text gives {0, 0}, and a cell whose text and visibility disagree gives {-1, -1};
    // neither can equal an expected pair.
    int first = 0, last = 0;
    for (int k = 1; k <= 42; ++k) {
        QLabel* l = cellOf(c, k);
        if (l->text().isEmpty()) {
            // isHidden() looks at the label's own state, so the check also works in tests that
            // never show the calendar; isVisible() would be false for every cell there.
            if (!l->isHidden())
                return {-1, -1};
            continue;
        }
        if (l->isHidden())
            return {-1, -1};
        if (!first)
            first = k;
        last = k;
    }
    return {first, last};
}

void chooseMonth(DateCalendar& c, int month)
{
    auto* list = c.findChild<QComboBox*>(QStringLiteral("Combo1"));
    // Home goes to the first month whatever was current, then month - 1 steps down reach the
    // wanted one: one step for February, none for January. Key presses make the combo box emit
    // activated as for a user, which setCurrentIndex() would not.
    QTest::keyClick(list, Qt::Key_Home);
    for (int m = 1; m < month; ++m)
        QTest::keyClick(list, Qt::Key_Down);
}

// Up asks for the next month and Down for the one before; the spin box is only the stepper, and
// the resulting month is read with monthShown().
void stepMonth(DateCalendar& c, Qt::Key arrow)
{
    QTest::keyClick(c.findChild<QSpinBox*>(QStringLiteral("Spinner2")), arrow);
}

QString monthShown(DateCalendar& c)
{
    return c.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText();
}

// The year list is a control of its own beside Spinner1, so comparing the two shows whether a
// change in one has reached the other.
QString yearShown(DateCalendar& c)
{
    return c.findChild<QComboBox*>(QStringLiteral("text1"))->currentText();
}
}

class DateCalendarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, even a failed one, so a fixed
    // date does not carry over into the next test.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void startsOnTodaysMonth()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
        DateCalendar c;
        auto* years = c.findChild<QComboBox*>(QStringLiteral("text1"));
        // Both ends count: 2040 - 1940 + 1 = 101 entries.
        QCOMPARE(years->count(), 101);
        QCOMPARE(years->itemText(0), QStringLiteral("1940"));
        QCOMPARE(years->itemText(100), QStringLiteral("2040"));
        QCOMPARE(years->currentText(), QStringLiteral("2026"));
        QCOMPARE(c.findChild<QSpinBox*>(QStringLiteral("Spinner1"))->value(), 2026);
        auto* months = c.findChild<QComboBox*>(QStringLiteral("Combo1"));
        QCOMPARE(months->count(), 12);
        QCOMPARE(months->itemText(10), QStringLiteral("十一月"));
        QCOMPARE(months->currentText(), QStringLiteral("十二月"));
        QCOMPARE(c.findChild<QLabel*>(QStringLiteral("Label"))->text(), QStringLiteral("日 一 二 三 四 五 六"));
        QCOMPARE(c.findChild<QLabel*>(QStringLiteral("Label45"))->text(), QStringLiteral("今日:2026.12.21"));
        QCOMPARE(c.selectDay(), 21);
        // 1 December 2026 is a Tuesday: day d sits in cell d + 2.
        QCOMPARE(dayCells(c), qMakePair(3, 33));
        QCOMPARE(markedCells(c), QList<int>{23});
        QCOMPARE(cellOf(c, 23)->text(), QStringLiteral("21"));
        // December 2026 ends in cell 33, so cell 42 is one of the empty ones and must not accept a
        // click.
        QVERIFY(!cellOf(c, 42)->isEnabled());
    }

    // The calendar writes years with four digits, but constructing one must leave the shared text
    // functions on their two-digit form, in both directions.
    void leavesTheProgramsDateFormAlone()
    {
        DateCalendar c;
        QCOMPARE(text::formatDate(QDate(2026, 12, 21)), QStringLiteral("26.12.21"));
        QCOMPARE(text::parseDate(QStringLiteral("26.12.21")), QDate(2026, 12, 21));
    }

    // The first cell follows from the weekday of the 1st and the last cell is firstCell + days -
    // 1. January 2022 starts on a Saturday, cell 7, and ends in 7 + 31 - 1 = 37, the furthest a
    // month can reach.
    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        QTest::newRow("31 days from a Saturday") << 2022 << 1 << 7 << 37;
        QTest::newRow("February 2000") << 2000 << 2 << 3 << 31;
        QTest::newRow("February 2026") << 2026 << 2 << 1 << 28;
        QTest::newRow("February 1940") << 1940 << 2 << 5 << 33;
        QTest::newRow("30 days from a Sunday") << 2040 << 4 << 1 << 30;
    }
    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        DateCalendar c;
        c.findChild<QSpinBox*>(QStringLiteral("Spinner1"))->setValue(year);
        chooseMonth(c, month);
        QCOMPARE(yearShown(c), QString::number(year));
        QCOMPARE(dayCells(c), qMakePair(firstCell, lastCell));
        QCOMPARE(cellOf(c, firstCell)->text(), QStringLiteral("1"));
        // The clock is not fixed here, so the marked day depends on the day the test runs; only
        // the count of marked cells can be checked.
        QCOMPARE(markedCells(c).size(), 1);
    }

    void februaryOfEveryYear()
    {
        DateCalendar c;
        auto* spinner = c.findChild<QSpinBox*>(QStringLiteral("Spinner1"));
        chooseMonth(c, 2);
        for (int y = 1940; y <= 2040; ++y) {
            spinner->setValue(y);
            const auto cells = dayCells(c);
            // Division by 4 is enough within this range: 2000 is a leap year because 400 divides
            // it, and 1900 and 2100 lie outside.
            QCOMPARE(cells.second - cells.first + 1, y % 4 == 0 ? 29 : 28);
        }
    }

    // The chosen day is remembered apart from the day marked. From 31 March the calendar marks 30
    // in April while selectDay() still gives 31, so May marks 31 again; storing the shortened day
    // would leave May on 30.
    void selectedDayFollowsShorterMonths()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(9, 0)));
        DateCalendar c;
        QCOMPARE(c.selectDay(), 31);
        stepMonth(c, Qt::Key_Up);
        QCOMPARE(monthShown(c), QStringLiteral("四月"));
        QCOMPARE(cellOf(c, markedCells(c).value(0))->text(), QStringLiteral("30"));
        QCOMPARE(c.selectDay(), 31);
        stepMonth(c, Qt::Key_Up);
        QCOMPARE(monthShown(c), QStringLiteral("五月"));
        QCOMPARE(cellOf(c, markedCells(c).value(0))->text(), QStringLiteral("31"));
    }

    void lastDayOfFebruaryIsMarked_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("marked");
        QTest::newRow("2024") << 2024 << QStringLiteral("29");
        QTest::newRow("2026") << 2026 << QStringLiteral("28");
        QTest::newRow("2000") << 2000 << QStringLiteral("29");
        QTest::newRow("1940") << 1940 << QStringLiteral("29");
        QTest::newRow("2039") << 2039 << QStringLiteral("28");
    }
    void lastDayOfFebruaryIsMarked()
    {
        QFETCH(int, year);
        QFETCH(QString, marked);
        Clock::setFixed(QDateTime(QDate(year, 1, 31), QTime(9, 0)));
        DateCalendar c;
        stepMonth(c, Qt::Key_Up);
        QCOMPARE(monthShown(c), QStringLiteral("二月"));
        QCOMPARE(markedCells(c).size(), 1);
        QCOMPARE(cellOf(c, markedCells(c).value(0))->text(), marked);
        // dateValue() gives the shortened day, such as 28 February 2026, whereas selectDay() below
        // keeps the 31 that was chosen in January.
        QCOMPARE(c.dateValue(), QDate(year, 2, marked.toInt()));
        QCOMPARE(c.selectDay(), 31);
    }

    void pickedLeapDayAcrossYears()
    {
        Clock::setFixed(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        DateCalendar c;
        c.show();
        // 1 February 2024 is a Thursday: the 29th sits in cell 33.
        QTest::mouseClick(cellOf(c, 33), Qt::LeftButton);
        QCOMPARE(c.selectDay(), 29);
        auto* spinner = c.findChild<QSpinBox*>(QStringLiteral("Spinner1"));
        // One key press moves 2024 to 2025, where the picked 29th falls back to the 28th. In 2028
        // it returns, since the pick itself was kept.
        QTest::keyClick(spinner, Qt::Key_Up);
        QCOMPARE(c.dateValue(), QDate(2025, 2, 28));
        spinner->setValue(2028);
        QCOMPARE(c.dateValue(), QDate(2028, 2, 29));
        QCOMPARE(c.selectDay(), 29);
    }

    void typingAYearRedraws()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        DateCalendar c;
        c.show();
        auto* spinner = c.findChild<QSpinBox*>(QStringLiteral("Spinner1"));
        spinner->setFocus();
        // Ctrl+A selects the old year so that the typed digits replace it. No Enter follows: the
        // grid has to redraw as soon as the typed year is complete.
        QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spinner, QStringLiteral("1950"));
        QCOMPARE(spinner->value(), 1950);
        QCOMPARE(yearShown(c), QStringLiteral("1950"));
        // 1 March 1950 was a Wednesday.
        QCOMPARE(dayCells(c), qMakePair(4, 34));
        QCOMPARE(c.dateValue(), QDate(1950, 3, 15));
    }

    // Stepping past either end of the year changes the month only: December 2026 goes up to
    // January 2026, not January 2027.
    void stepperWrapsInTheSameYear_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up from December") << 12 << int(Qt::Key_Up) << QStringLiteral("一月");
        QTest::newRow("down from January") << 1 << int(Qt::Key_Down) << QStringLiteral("十二月");
        QTest::newRow("up from June") << 6 << int(Qt::Key_Up) << QStringLiteral("七月");
    }
    void stepperWrapsInTheSameYear()
    {
        QFETCH(int, month);
        QFETCH(int, arrow);
        QFETCH(QString, shown);
        Clock::setFixed(QDateTime(QDate(2026, month, 10), QTime(9, 0)));
        DateCalendar c;
        stepMonth(c, Qt::Key(arrow));
        QCOMPARE(monthShown(c), shown);
        QCOMPARE(yearShown(c), QStringLiteral("2026"));
        QCOMPARE(c.findChild<QSpinBox*>(QStringLiteral("Spinner1"))->value(), 2026);
    }

    void yearSpinnerStopsAtTheRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("typed");
        QTest::newRow("arrow above 2040") << 2040 << int(Qt::Key_Up) << QString();
        QTest::newRow("arrow below 1940") << 1940 << int(Qt::Key_Down) << QString();
        // An arrow of 0 marks a row that types its year instead of pressing a key.
        QTest::newRow("typed 2099") << 2026 << 0 << QStringLiteral("2099");
        QTest::newRow("typed 1900") << 2026 << 0 << QStringLiteral("1900");
    }
    void yearSpinnerStopsAtTheRange()
    {
        QFETCH(int, start);
        QFETCH(int, arrow);
        QFETCH(QString, typed);
        DateCalendar c;
        c.show();
        auto* spinner = c.findChild<QSpinBox*>(QStringLiteral("Spinner1"));
        spinner->setValue(start);
        if (arrow) {
            QTest::keyClick(spinner, Qt::Key(arrow));
        } else {
            spinner->setFocus();
            QTest::keyClick(spinner, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spinner, typed);
            QTest::keyClick(spinner, Qt::Key_Return);
        }
        // For typed years the test leaves open which value results, as long as it lies in the
        // range and the year list agrees. An arrow at a limit must leave the value as it was, so
        // 2040 does not wrap to 1940.
        QVERIFY(spinner->value() >= 1940 && spinner->value() <= 2040);
        QCOMPARE(yearShown(c), QString::number(spinner->value()));
        if (arrow)
            QCOMPARE(spinner->value(), start);
    }

    void pickingAYearInTheListRedraws()
    {
        Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        DateCalendar c;
        auto* years = c.findChild<QComboBox*>(QStringLiteral("text1"));
        QTest::keyClick(years, Qt::Key_Down); // 2027
        QCOMPARE(c.findChild<QSpinBox*>(QStringLiteral("Spinner1"))->value(), 2027);
        // 1 January 2027 is a Friday.
        QCOMPARE(dayCells(c), qMakePair(6, 36));
        QCOMPARE(c.dateValue(), QDate(2027, 1, 5));
    }

    void clickingACellMarksIt()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));
        DateCalendar c;
        c.show();
        // December 2026 starts in cell 3, so cell 10 holds day 10 - 2 = 8.
        QTest::mouseClick(cellOf(c, 10), Qt::LeftButton);
        QCOMPARE(markedCells(c), QList<int>{10});
        QCOMPARE(c.selectDay(), 8);
        QCOMPARE(c.dateValue(), QDate(2026, 12, 8));
        // The selection stays with the day when another month is shown.
        stepMonth(c, Qt::Key_Down);
        QCOMPARE(c.dateValue(), QDate(2026, 11, 8));
    }
};

CLGL_TEST(DateCalendarTest)
#include "DateCalendarTest.moc"
