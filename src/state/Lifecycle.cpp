#include "state/Lifecycle.h"
#include "state/AppState.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QtGlobal>
#include <csignal>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void defaultEnd()
{
    // Leaves every running loop, the modal ones included.
    QCoreApplication::exit(0);
}

std::function<void()>& endHook()
{
    static std::function<void()> hook = defaultEnd;
    return hook;
}

// Set by the first quit path; every later request finds it set and does nothing.
bool s_ending = false;

// Claims the end for the caller. The slot is emptied at once so that a request
// arriving meanwhile (a signal while the onquit message is up) runs nothing.
bool beginEnding()
{
    if (s_ending)
        return false;
    s_ending = true;
    appState().shutdownHandler = ShutdownHandler::None;
    return true;
}

void closeData()
{
    // The program ends whatever the close says; the failure is still worth a line.
    try {
        SharedFilters::instance().clearAll();
        Database::shared().close();
    } catch (const std::exception& e) {
        qWarning("closing the data at the end failed: %s", e.what());
    }
}

void emptySlot()
{
    appState().shutdownHandler = ShutdownHandler::None;
}

void finish()
{
    if (const auto& hook = endHook())
        hook();
}

int s_signalPipe[2] = {-1, -1};

void onTerminateSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(s_signalPipe[0], &byte, 1);
    (void)written;
}

void installTerminateSignal()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalPipe) != 0) {
        qWarning("no socket pair for SIGTERM; the signal keeps its default action");
        return;
    }
    auto* notifier = new QSocketNotifier(s_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        const ssize_t got = ::read(s_signalPipe[1], buffer, sizeof buffer);
        (void)got;
        Lifecycle::requestFromOutside();
    });
    struct sigaction action {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}

// The quiet quit and the menu's quit take the same steps: no question, no message.
static void endQuietly()
{
    if (!beginEnding())
        return;
    closeData();
    emptySlot();
    finish();
}

void Lifecycle::onquit2()
{
    endQuietly();
}

void Lifecycle::onquit()
{
    if (!beginEnding())
        return;
    Messages::hint(QStringLiteral("系统有自动备份，建议手工也在其他盘经常备份"));
    closeData();
    appState().g_uid.clear();
    appState().g_dom.fill(0);
    emptySlot();
    finish();
}

void Lifecycle::menuQuit()
{
    endQuietly();
}

void Lifecycle::requestFromOutside()
{
    if (s_ending)
        return;
    switch (appState().shutdownHandler) {
    case ShutdownHandler::OnQuit:
        onquit();
        break;
    case ShutdownHandler::OnQuit2:
        onquit2();
        break;
    case ShutdownHandler::None:
        // Before sign-in: end at once and silently, the data still closed cleanly.
        beginEnding();
        closeData();
        finish();
        break;
    }
}

void Lifecycle::installSystemHooks()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                         [](QSessionManager&) { Lifecycle::requestFromOutside(); });
    }
    installTerminateSignal();
}

void Lifecycle::setEndHook(std::function<void()> hook)
{
    endHook() = hook ? std::move(hook) : std::function<void()>(defaultEnd);
}

bool Lifecycle::ended()
{
    return s_ending;
}

void Lifecycle::resetForTests()
{
    s_ending = false;
    endHook() = defaultEnd;
}
