#pragma once
// The program's QApplication: the one style sheet, and a safety net under every
// event. An error that escaped its handler would otherwise unwind through Qt
// and end the program with a crash; here it ends the way the window error
// convention ends (the default text, the active window closed, the quiet quit).
#include <QApplication>

namespace ui {
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_failing = false;
};
}
