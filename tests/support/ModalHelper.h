#pragma once
// Acting on a modal window that the code under test opens with exec(): the
// action runs from a timer once the window is up.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {
// Calls act(window) on the first modal widget other than `except` that shows up
// within timeoutMs. The action usually ends with window->close() or a click.
inline void onNextModal(std::function<void(QWidget*)> act, QWidget* except = nullptr, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != except && w->isVisible()) {
            timer->stop();
            act(w);
            timer->deleteLater();
            delete clock;
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}
}
