/*
 * Checks a period control made of two date boxes and six arrow spinners, three for each box, and
 * its rule that the end must be later than the start. Each test builds its own selector under a
 * clock fixed at 1 March 2026, so both boxes open on that day and a step back crosses a month end.
 * Arrows, typing and the setters all change a box, and start() and end() read the dates back.
 * isValid() answers silently, while check() also shows the refusal.
 */
#include "platform/ui/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "statistics/PeriodSelector.h"
#include "support/TestRegistry.h"
#include <QAbstractSpinBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

using statistics::PeriodSelector;

class PeriodSelectorTest : public QObject {
    Q_OBJECT

    static QStringList labels(const PeriodSelector& p)
    {
        QStringList out;
        // The search goes through all levels of children and returns them in the order of the
        // object tree, so the comparisons cover the order of the captions as well as their text.
        for (const QLabel* l : p.findChildren<QLabel*>())
            out << l->text();
        return out;
    }

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opensOnTodayWithItsNames()
    {
        PeriodSelector p;
        QCOMPARE(p.findChild<DateBox*>(QStringLiteral("Text1"))->text(), QStringLiteral("26.03.01"));
        QCOMPARE(p.findChild<DateBox*>(QStringLiteral("Text2"))->text(), QStringLiteral("26.03.01"));
        QCOMPARE(p.start(), QDate(2026, 3, 1));
        QCOMPARE(p.end(), QDate(2026, 3, 1));
        QCOMPARE(labels(p), (QStringList{QStringLiteral("时间从"), QStringLiteral("调年"), QStringLiteral("月"),
                                         QStringLiteral("日"), QStringLiteral("至"), QStringLiteral("调年"),
                                         QStringLiteral("月"), QStringLiteral("日")}));
    }

    void captionsAreConfigured()
    {
        // Only three captions are replaced; 月 and 日 keep their defaults. The year caption is set
        // once and appears at both boxes.
        statistics::PeriodCaptions captions;
        captions.start = QStringLiteral("上次结账时间");
        captions.end = QStringLiteral("至本次结账时间");
        captions.year = QStringLiteral("年");
        PeriodSelector p(nullptr, captions);
        QCOMPARE(labels(p), (QStringList{QStringLiteral("上次结账时间"), QStringLiteral("年"), QStringLiteral("月"),
                                         QStringLiteral("日"), QStringLiteral("至本次结账时间"), QStringLiteral("年"),
                                         QStringLiteral("月"), QStringLiteral("日")}));
    }

    // Plain day counts, not calendar years or months; each arrow moves only its own box.
    void arrowsMoveTheirBoxByDays_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        const QDate today(2026, 3, 1);
        // A year step is 365 days and a month step 30. One month down from 1 March gives 30
        // January, where a calendar month would give 1 February; one month up gives 31 March. The
        // spinner numbers do not follow the order year, month, day: for the start box these are 2,
        // 1 and 3.
        QTest::newRow("start year up") << QStringLiteral("Spinner2") << 1 << QDate(2027, 3, 1) << today;
        QTest::newRow("start month down") << QStringLiteral("Spinner1") << -1 << QDate(2026, 1, 30) << today;
        QTest::newRow("start day down twice") << QStringLiteral("Spinner3") << -2 << QDate(2026, 2, 27) << today;
        QTest::newRow("end year down") << QStringLiteral("Spinner4") << -1 << today << QDate(2025, 3, 1);
        QTest::newRow("end month up") << QStringLiteral("Spinner5") << 1 << today << QDate(2026, 3, 31);
        QTest::newRow("end day up") << QStringLiteral("Spinner6") << 1 << today << QDate(2026, 3, 2);
    }

    void arrowsMoveTheirBoxByDays()
    {
        QFETCH(QString, spinner);
        QFETCH(int, steps);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        PeriodSelector p;
        auto* s = p.findChild<QAbstractSpinBox*>(spinner);
        QVERIFY(s);
        s->stepBy(steps);
        QCOMPARE(p.start(), start);
        QCOMPARE(p.end(), end);
    }

    void arrowClickedWithTheMouse()
    {
        PeriodSelector p;
        p.show();
        auto* s = p.findChild<QAbstractSpinBox*>(QStringLiteral("Spinner6"));
        // The option is filled by hand because the spin box's own initStyleOption is protected.
        // The style needs the sub-controls and the enabled steps to work out where the down arrow
        // lies, whatever style is in use.
        QStyleOptionSpinBox opt;
        opt.initFrom(s);
        opt.subControls = QStyle::SC_All;
        opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect down = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, s);
        QTest::mouseClick(s, Qt::LeftButton, {}, down.center());
        QCOMPARE(p.end(), QDate(2026, 2, 28));
    }

    void typedDatesAreRead()
    {
        PeriodSelector p;
        // Today's date has to go first, as the box opens filled. Only digits are typed: the box
        // adds the dots and reads the year 26 as 2026.
        p.startBox()->clear();
        QTest::keyClicks(p.startBox(), QStringLiteral("260215"));
        QCOMPARE(p.startBox()->text(), QStringLiteral("26.02.15"));
        QCOMPARE(p.start(), QDate(2026, 2, 15));
    }

    void check_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two days") << QDate(2026, 3, 1) << QDate(2026, 3, 2) << true;
        QTest::newRow("one day") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << false;
        QTest::newRow("end earlier") << QDate(2026, 3, 2) << QDate(2026, 3, 1) << false;
        // An invalid QDate sorts before every valid one, so an empty start counts as earlier than
        // the end and passes. An empty end is earlier than the start, and two empty dates are
        // equal, so both of those are refused.
        QTest::newRow("empty start") << QDate() << QDate(2026, 3, 1) << true;
        QTest::newRow("empty end") << QDate(2026, 3, 1) << QDate() << false;
        QTest::newRow("both empty") << QDate() << QDate() << false;
    }

    void check()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, valid);
        RecordingMessages messages;
        PeriodSelector p;
        p.setStart(start);
        p.setEnd(end);
        QCOMPARE(p.isValid(), valid);
        // Comes before check(), to prove that isValid() has shown nothing by itself.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(p.check(), valid);
        if (valid) {
            QVERIFY(messages.shown.isEmpty());
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早")});
            QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
            QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(messages.shown[0].icon, MsgIcon::None);
        }
    }

    void emptyBoxStepsFromToday()
    {
        PeriodSelector p;
        p.startBox()->clear();
        QVERIFY(!p.start().isValid());
        // With no date in the box the step counts from the fixed today, 1 March plus one day, and
        // the box holds a valid date again.
        p.findChild<QAbstractSpinBox*>(QStringLiteral("Spinner3"))->stepBy(1);
        QCOMPARE(p.start(), QDate(2026, 3, 2));
    }
};

CLGL_TEST(PeriodSelectorTest)
#include "PeriodSelectorTest.moc"
