#include "ModalHelper.h"
#include "ModalScript.h"
#include "StrictMessages.h"
#include "TestRegistry.h"
#include "platform/ui/Application.h"
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>

std::vector<std::pair<const char*, testsupport::Factory>>& testsupport::registry()
{
    static std::vector<std::pair<const char*, Factory>> r;
    return r;
}

namespace {
// A modal window that blocks a test with nobody acting on it fails the test
// and is closed, instead of hanging until ctest gives up.
class ModalWatchdog : public QObject {
public:
    static constexpr qint64 kPatienceMs = 10000;
    ModalWatchdog()
    {
        m_timer.setInterval(250);
        connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
        m_timer.start();
    }

private:
    void check()
    {
        QWidget* w = QApplication::activeModalWidget();
        const bool unattended = w && w->isVisible() && QThread::currentThread()->loopLevel() > 0
                                && !testsupport::ModalScript::anyActive() && !testsupport::modalHelpersPending();
        if (!unattended) {
            m_window = nullptr;
            return;
        }
        if (m_window != w) {
            m_window = w;
            m_since = QDateTime::currentMSecsSinceEpoch();
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() - m_since < kPatienceMs)
            return;
        m_window = nullptr;
        QTest::qFail(qPrintable(QStringLiteral("modal window '%1' (%2) blocked the test; nobody closed it")
                                    .arg(w->objectName(), w->windowTitle())),
                     __FILE__, __LINE__);
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_window;
    qint64 m_since = 0;
};
}

// Runs every registered class; "-only Name" limits the run to one class, the
// remaining arguments go to Qt Test as usual.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ui::Application app(argc, argv);
    ModalWatchdog watchdog;
    const char* only = nullptr;
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args << QString::fromLocal8Bit(argv[i]);
    }
    int failed = 0, ran = 0;
    for (auto& [name, make] : testsupport::registry()) {
        if (only && std::strcmp(only, name) != 0)
            continue;
        // No test shows a real message box unless it asks for one.
        Messages::setBackend(&testsupport::strictMessages());
        auto obj = make();
        failed += QTest::qExec(obj.get(), args) != 0 ? 1 : 0;
        testsupport::stopModalHelpers(false);
        ++ran;
    }
    Messages::setBackend(nullptr);
    if (ran == 0) {
        std::fprintf(stderr, "no test class %s\n", only ? only : "");
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
