#pragma once
// Event handlers never let an error escape into the event loop.
//
// guarded(): the window error convention. On an error it shows the object's
// fixed text (OK, title "提示"), installs the quiet quit, closes the window and
// ends the program. The text empty means the handler ignores the error.
// unguarded(): for objects without a handler: the error's own text is shown
// (stop icon, "错误") and the event is abandoned.
// Both take text the data file cannot hold (DbError::isUnsavableText) as a
// refusal, not a fault: its text as a warning, the handler abandoned, the
// window left open as it was, nothing logged.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace ErrorConvention {
inline const char* kDefaultText = "操作不当，为了保证数据安全，请先退出再登录本窗口";
inline const char* kFoundText = "发现操作不当，为了保证数据安全，请先退出再登录本窗口";

// After the error's text, in this order: install (start-up: the quiet quit
// becomes the shutdown handler), the window closes, then the end (start-up:
// runs that handler). Tests install recorders.
void setQuietQuitHook(std::function<void()> install);
void setFatalHook(std::function<void()> hook);

// Returns false when an error was caught. The error and its statement go to
// the error log; the user sees only text.
bool guarded(QWidget* window, const QString& text, const std::function<void()>& handler);
// What guarded() does once it has caught error: also the end of an error that
// escaped every handler (the application's safety net).
void fail(QWidget* window, const QString& text, std::exception_ptr error);
bool unguarded(const std::function<void()>& handler);
// Runs steps one after another; an error in one step is ignored and the next step runs.
void ignoring(std::initializer_list<std::function<void()>> steps);
}
