/*
 * Checks that a fixed time is what both today() and now() report, and that an invalid QDateTime
 * brings the real clock back.
 */
#include "platform/ui/Clock.h"
#include "support/TestRegistry.h"

#include <QTest>

class ClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Clock::setFixed(QDateTime()); }

    void fixedAndBack()
    {
        const QDateTime when(QDate(2026, 12, 20), QTime(9, 30));
        Clock::setFixed(when);
        QCOMPARE(Clock::today(), QDate(2026, 12, 20));
        QCOMPARE(Clock::now(), when);
        Clock::setFixed(QDateTime());
        const QDate real = QDate::currentDate();
        // Midnight may pass between the two readings, so the following day also counts.
        QVERIFY(Clock::today() == real || Clock::today() == real.addDays(1));
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

CLGL_TEST(ClockTest)
#include "ClockTest.moc"
