#pragma once
// The base of every work window: its code name (the object name), caption,
// modality and the window style, and the three ways of connecting a handler
// under the error convention:
//   onGuarded(): an error shows the window's error text, then the quiet quit
//                closes the window and ends the program;
//   onIgnoring(): an error is swallowed (the empty handlers);
//   on():        an error shows its own text and the event is abandoned (objects
//                without a handler).
// The handler may take the signal's arguments or none.
#include "platform/ui/ErrorConvention.h"
#include <QDialog>
#include <QPointer>
#include <functional>
#include <type_traits>
#include <utility>

class WorkWindow : public QDialog {
    Q_OBJECT
public:
    WorkWindow(const QString& code, const QString& caption, QWidget* parent = nullptr,
               const QString& errorText = QString::fromUtf8(ErrorConvention::kDefaultText));

    QString code() const { return objectName(); }
    // The text the error convention shows for this window's guarded handlers.
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString& text) { m_errorText = text; }

    // Runs a step of loading under the error convention. After a failure the
    // program is ending and failedToLoad() is true: exec() then shows nothing.
    bool load(const std::function<void()>& step);
    bool failedToLoad() const { return m_failedToLoad; }
    int exec() override;

    // Runs a handler now under one of the conventions.
    bool runGuarded(const std::function<void()>& handler) { return ErrorConvention::guarded(this, m_errorText, handler); }
    bool runIgnoring(const std::function<void()>& handler) { return ErrorConvention::guarded(this, QString(), handler); }
    bool runUnguarded(const std::function<void()>& handler) { return ErrorConvention::unguarded(handler); }

    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection onGuarded(Sender* sender, Signal signal, Handler handler)
    {
        return connectUnder(sender, signal, std::move(handler), Mode::Guarded);
    }
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection onIgnoring(Sender* sender, Signal signal, Handler handler)
    {
        return connectUnder(sender, signal, std::move(handler), Mode::Ignoring);
    }
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection on(Sender* sender, Signal signal, Handler handler)
    {
        return connectUnder(sender, signal, std::move(handler), Mode::Unguarded);
    }

private:
    enum class Mode { Guarded, Ignoring, Unguarded };
    bool run(Mode mode, const std::function<void()>& handler)
    {
        switch (mode) {
        case Mode::Guarded: return runGuarded(handler);
        case Mode::Ignoring: return runIgnoring(handler);
        case Mode::Unguarded: break;
        }
        return runUnguarded(handler);
    }

    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection connectUnder(Sender* sender, Signal signal, Handler handler, Mode mode)
    {
        return connect(sender, signal, this, [this, handler = std::move(handler), mode](auto&&... args) {
            run(mode, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    handler(std::forward<decltype(args)>(args)...);
                else
                    handler();
            });
        });
    }

    QString m_errorText;
    bool m_failedToLoad = false;
};
