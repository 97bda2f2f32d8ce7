#include "platform/ui/ErrorConvention.h"

#include "platform/db/DbError.h"
#include "platform/ui/ErrorLog.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace {
std::function<void()>& quietQuitHook()
{
    static std::function<void()> hook = [] {};
    return hook;
}

std::function<void()>& fatalHook()
{
    static std::function<void()> hook = [] { QCoreApplication::exit(0); };
    return hook;
}

// The error's own text for the default error report.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// Text the data file cannot hold was refused before anything was kept (a
// posting's transaction rolled back): the user corrects it in the window, which
// stays as it was. True when the error was that refusal.
bool refusedText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        if (!e.isUnsavableText())
            return false;
        Messages::warn(e.message());
        return true;
    } catch (...) {
    }
    return false;
}
}

namespace ErrorConvention {

void setQuietQuitHook(std::function<void()> install)
{
    quietQuitHook() = install ? std::move(install) : [] {};
}

void setFatalHook(std::function<void()> hook)
{
    fatalHook() = hook ? std::move(hook) : [] { QCoreApplication::exit(0); };
}

bool guarded(QWidget* window, const QString& text, const std::function<void()>& handler)
{
    // The handler may delete its window.
    QPointer<QWidget> target(window);
    std::exception_ptr error;
    try {
        handler();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    if (refusedText(error))
        return false;
    if (!text.isEmpty())
        fail(target, text, error);
    return false;
}

void fail(QWidget* window, const QString& text, std::exception_ptr error)
{
    QPointer<QWidget> target(window);
    ErrorLog::write(window ? window->objectName() : QString(), error);
    Messages::show(text, MsgIcon::None, MsgButtons::Ok, QStringLiteral("提示"));
    quietQuitHook()();
    // The window closes while the data is still open; only then does the end close it.
    if (target)
        target->close();
    fatalHook()();
}

bool unguarded(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!refusedText(error))
            Messages::show(describe(error), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("错误"));
        return false;
    }
}

void ignoring(std::initializer_list<std::function<void()>> steps)
{
    for (const auto& step : steps) {
        try {
            step();
        } catch (...) {
        }
    }
}

}
