/*
 * Exercises a DateInput inside a real, active window: the button unfolds the calendar, a pick or
 * the today label fills the box, and keys or a loss of focus fold it again. Host builds the window
 * and finds the parts by object name, and the tests tell the folded from the unfolded state mainly
 * by the input's size. init() fixes today at 21 December 2026 before each test, so every calendar
 * opens on a month whose day d sits in cell d + 2.
 */
#include "classlib/DateCalendar.h"
#include "classlib/DateInput.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {
// A window holding one date input and a box to move the focus to.
struct Host {
    // The window is held by value and is the parent of both widgets below, so it deletes them when
    // the Host goes out of scope.
    QWidget window;
    DateInput* input = nullptr;
    QLineEdit* other = nullptr;
    Host()
    {
        window.resize(400, 300);
        input = new DateInput(&window);
        input->move(20, 20);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->setGeometry(200, 20, 100, 20);
        window.show();
        window.activateWindow();
        // Focus events and QApplication::focusWidget() depend on an active window, so the tests
        // may start only after the activation has arrived.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit* box() const { return input->findChild<QLineEdit*>(QStringLiteral("Text1")); }
    QPushButton* button() const { return input->findChild<QPushButton*>(QStringLiteral("Command1")); }
    DateCalendar* calendar() const { return input->findChild<DateCalendar*>(QStringLiteral("DATE0")); }
    QLabel* cell(int k) const { return calendar()->findChild<QLabel*>(QStringLiteral("Label%1").arg(k)); }
    QLabel* todayLabel() const { return calendar()->findChild<QLabel*>(QStringLiteral("Label45")); }
    // Works only from the folded state with a box that can be edited. The unfolded height of 169
    // is the 20 of the box line plus the 149 of the calendar.
    void unfold()
    {
        QTest::mouseClick(button(), Qt::LeftButton);
        QCOMPARE(input->size(), QSize(154, 169));
    }
};
}

class DateInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(10, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void unfoldsAndTakesThePickedDay()
    {
        Host h;
        QCOMPARE(h.input->size(), QSize(108, 20));
        QVERIFY(!h.calendar()->isVisible());
        QCOMPARE(h.box()->text(), QString());
        h.unfold();
        QVERIFY(h.calendar()->isVisible());
        QCOMPARE(h.calendar()->geometry(), QRect(0, 20, 154, 149));
        // Day 15 of December 2026 sits in cell 17.
        QTest::mouseClick(h.cell(17), Qt::LeftButton);
        QCOMPARE(h.box()->text(), QStringLiteral("2026.12.15"));
        QCOMPARE(h.input->value(), QDate(2026, 12, 15));
        // A pick folds to 103, which is exactly the box of 83 plus the button of 20; the initial
        // state and the other ways of folding give 108.
        QCOMPARE(h.input->size(), QSize(103, 20));
        QVERIFY(!h.calendar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), h.box());
        QCOMPARE(h.calendar()->selectDay(), 15);
        QCOMPARE(text::formatDate(QDate(2026, 12, 15)), QStringLiteral("26.12.15"));
    }

    void browsingLeavesTheBoxAlone()
    {
        Host h;
        h.box()->setText(QStringLiteral("2026.01.02"));
        h.unfold();
        // Up from December wraps to January. This also shows that unfolding does not move the
        // calendar to the month in the box: from January, Up would have led to February.
        QTest::keyClick(h.calendar()->findChild<QSpinBox*>(QStringLiteral("Spinner2")), Qt::Key_Up);
        h.calendar()->findChild<QSpinBox*>(QStringLiteral("Spinner1"))->setValue(2030);
        QCOMPARE(h.box()->text(), QStringLiteral("2026.01.02"));
        // A pick then takes the browsed month: January 2030 starts on a Tuesday.
        QTest::mouseClick(h.cell(3), Qt::LeftButton);
        QCOMPARE(h.input->value(), QDate(2030, 1, 1));
    }

    void todayLabelGivesTodayAndKeepsTheSelection()
    {
        Host h;
        h.unfold();
        // Down leads to November 2026, which starts on a Sunday, so day and cell numbers are the
        // same and cell 12 is the 12th.
        QTest::keyClick(h.calendar()->findChild<QSpinBox*>(QStringLiteral("Spinner2")), Qt::Key_Down);
        QTest::mouseClick(h.cell(12), Qt::LeftButton); // 12 November
        h.unfold();
        QTest::mouseClick(h.todayLabel(), Qt::LeftButton);
        QCOMPARE(h.box()->text(), QStringLiteral("2026.12.21"));
        QCOMPARE(h.input->value(), QDate(2026, 12, 21));
        QCOMPARE(h.input->size(), QSize(108, 20));
        QCOMPARE(QApplication::focusWidget(), h.box());
        // Taking today fills the box but is not a pick in the grid: the calendar stays on 12
        // November, with its month and day unchanged.
        QCOMPARE(h.calendar()->selectDay(), 12);
        QCOMPARE(h.calendar()->dateValue(), QDate(2026, 11, 12));
    }

    // The label is given a misleading text before the click, so the right year can only come from
    // the date itself.
    void todayComesFromTheDateNotTheLabelsText()
    {
        Host h;
        h.unfold();
        // Read back in another date form, "26.12.21" would be a date of the year 26.
        h.todayLabel()->setText(QStringLiteral("今日:26.12.21"));
        QTest::mouseClick(h.todayLabel(), Qt::LeftButton);
        QCOMPARE(h.input->value(), QDate(2026, 12, 21));
    }

    void todayLabelColoursUnderTheMouse()
    {
        Host h;
        h.unfold();
        QLabel* label = h.todayLabel();
        const QPointF inside(5, 5);
        // The events are sent straight to the label, which makes the test independent of where the
        // real mouse pointer is.
        QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
        QApplication::sendEvent(label, &enter);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(label, &leave);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    void buttonDoesNothingForALockedBox_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("disabled") << false;
    }
    void buttonDoesNothingForALockedBox()
    {
        QFETCH(bool, readOnly);
        Host h;
        if (readOnly)
            h.box()->setReadOnly(true);
        else
            h.box()->setEnabled(false);
        // The button is clicked directly because unfold() expects the size to change, and here it
        // must not.
        QTest::mouseClick(h.button(), Qt::LeftButton);
        QCOMPARE(h.input->size(), QSize(108, 20));
        QVERIFY(!h.calendar()->isVisible());
    }

    void keysInTheBoxFold_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void keysInTheBoxFold()
    {
        QFETCH(int, key);
        Host h;
        h.unfold();
        // Unfolding clicked the button, so the focus is put into the box to make sure that the key
        // arrives there.
        h.box()->setFocus();
        QTest::keyClick(h.box(), Qt::Key(key));
        QCOMPARE(h.input->size(), QSize(108, 20));
        QVERIFY(!h.calendar()->isVisible());
        // The key keeps its ordinary effect: Tab moves on, Enter stays.
        QCOMPARE(QApplication::focusWidget() == h.box(), key != Qt::Key_Tab);
    }

    // The button starts where the box ends, at 83, and ends at 103, inside the folded width of
    // 108. Unfolding must not shift it.
    void buttonFitsTheFoldedLine()
    {
        Host h;
        QCOMPARE(h.box()->geometry(), QRect(0, 0, 83, 20));
        QCOMPARE(h.button()->geometry(), QRect(83, 0, 20, 20));
        QCOMPARE(h.button()->text(), QStringLiteral("v"));
        h.unfold();
        QCOMPARE(h.button()->geometry(), QRect(83, 0, 20, 20));
    }

    void focusLeavingTheInputFolds()
    {
        Host h;
        h.box()->setFocus();
        h.unfold();
        h.other->setFocus();
        QCOMPARE(h.input->size(), QSize(108, 20));
    }

    void boxTakingTheFocusEnablesTheButton()
    {
        Host h;
        // The box must gain the focus anew: setFocus() on a widget that already has it sends no
        // event, and the button would stay disabled.
        h.other->setFocus();
        h.button()->setEnabled(false);
        h.box()->setFocus();
        QVERIFY(h.button()->isEnabled());
    }

    // The parts are laid out by hand with the calendar on top and the box line at 149. Folding
    // reverses this: the input moves down by 150, from 20 to 170, the box line goes to the top and
    // the calendar to 150 below it.
    void calendarAboveTheBoxMovesBelowOnFolding()
    {
        Host h;
        h.calendar()->move(0, 0);
        h.box()->move(0, 149);
        h.button()->move(83, 149);
        h.input->fold();
        QCOMPARE(h.input->pos(), QPoint(20, 170));
        QCOMPARE(h.box()->y(), 0);
        QCOMPARE(h.button()->y(), 0);
        QCOMPARE(h.calendar()->y(), 150);
        QCOMPARE(h.input->size(), QSize(108, 20));
    }
};

CLGL_TEST(DateInputTest)
#include "DateInputTest.moc"
