/*
 * Plays a list of steps against modal windows from a 20 ms timer, with m_next at the step now
 * awaited. poll() matches the active modal window to that step and runs its action, while verify()
 * keeps events going until the steps are done or a failure is noted. A script has to exist before
 * its windows open, because visible ones are taken as already seen.
 */
#include "ModalScript.h"
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTest>
#include <QThread>

namespace {
int g_active = 0;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString describe(QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("'%1' (%2)").arg(name, w->windowTitle());
}

void closeStray(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}
}

namespace testsupport {

ModalScript::ModalScript(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
    ++g_active;
    // An exec() started later runs one level deeper: built at level 0, the script polls at level 1
    // inside it and acts.
    m_baseLevel = QThread::currentThread()->loopLevel();
    m_stepStarted = now();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            m_seen << w;
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start();
}

ModalScript::~ModalScript()
{
    m_timer.stop();
    --g_active;
    // verify() has already reported an unfinished script, so this covers tests that never called
    // it.
    if (!m_verified && !finished() && m_failures.isEmpty())
        fail(QStringLiteral("modal window '%1' never appeared").arg(m_steps[m_next].name));
}

bool ModalScript::anyActive()
{
    return g_active > 0;
}

ModalScript& ModalScript::expect(const QString& objectName, Action act)
{
    // Idle time after the last step is not charged to the new one; steps added while one is
    // awaited leave its clock running.
    if (finished())
        m_stepStarted = now();
    m_steps.push_back({objectName, std::move(act)});
    return *this;
}

bool ModalScript::verify()
{
    while (!finished() && m_failures.isEmpty() && m_timer.isActive())
        QTest::qWait(20);
    m_verified = true;
    if (!finished() && m_failures.isEmpty())
        fail(QStringLiteral("modal window '%1' never appeared").arg(m_steps[m_next].name));
    return finished() && m_failures.isEmpty();
}

void ModalScript::fail(const QString& why)
{
    m_failures << why;
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
}

void ModalScript::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    // Only a window that blocks the test in its own event loop is acted on: the
    // window under test may be shown modal without exec().
    const bool blocking = QThread::currentThread()->loopLevel() > m_baseLevel;
    if (w && w->isVisible() && blocking && !m_seen.contains(w)) {
        const bool expected = !finished() && (m_steps[m_next].name.isEmpty() || m_steps[m_next].name == w->objectName());
        // Marked before the action, which may run an event loop in which poll() meets the same
        // window again.
        m_seen << w;
        // m_next stays put, so the awaited window is still acted on if it comes later, though
        // verify() returns false.
        if (!expected) {
            fail(QStringLiteral("unexpected modal window %1").arg(describe(w))
                 + (finished() ? QString() : QStringLiteral(", expected '%1'").arg(m_steps[m_next].name)));
            closeStray(w);
            return;
        }
        // Copied and stepped past first, since the action may call expect(), which can move the
        // vector, or open the next window.
        Action act = m_steps[m_next].act;
        ++m_next;
        m_stepStarted = now();
        if (act)
            act(w);
        return;
    }
    if (!finished() && m_failures.isEmpty() && now() - m_stepStarted > m_timeoutMs) {
        fail(QStringLiteral("modal window '%1' did not appear within %2 ms").arg(m_steps[m_next].name).arg(m_timeoutMs));
        // The rest of the script is given up; any window from now on is a stray.
        m_next = int(m_steps.size());
    }
}

}
