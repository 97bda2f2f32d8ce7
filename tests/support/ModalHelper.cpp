/*
 * Watches for a modal window with a timer that ticks every 20 ms, also inside the window's own
 * exec() loop. onNextModal() returns at once, so it is called before the code that opens the
 * window; pending() lists the timers still waiting so that they can be stopped together.
 */
#include "ModalHelper.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
QList<QPointer<QTimer>>& pending()
{
    static QList<QPointer<QTimer>> timers;
    return timers;
}

void forget(QTimer* timer)
{
    timer->stop();
    pending().removeAll(timer);
    // Deleted later because forget() also runs inside the timer's own timeout signal.
    timer->deleteLater();
}
}

void testsupport::onNextModal(std::function<void(QWidget*)> act, QWidget* except, int timeoutMs)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    pending() << timer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != except && w->isVisible()) {
            // Taken off before act runs: act may spin an event loop, where another tick would call
            // it again.
            forget(timer);
            act(w);
        } else if (clock->elapsed() > timeoutMs) {
            forget(timer);
            QTest::qFail("no modal window appeared", __FILE__, __LINE__);
        }
    });
    timer->start();
}

void testsupport::stopModalHelpers(bool failPending)
{
    // A copy, as forget() removes entries from pending() during the loop.
    const QList<QPointer<QTimer>> timers = pending();
    for (QTimer* timer : timers)
        if (timer)
            forget(timer);
    if (failPending && !timers.isEmpty())
        QTest::qFail("a modal helper still waited at the end of the test: no modal window appeared", __FILE__, __LINE__);
}

bool testsupport::modalHelpersPending()
{
    pending().removeAll(nullptr);
    return !pending().isEmpty();
}
