#pragma once
// Acting on the modal windows that the code under test opens with exec(), in
// order, by object name:
//
//   testsupport::ModalScript script;
//   script.expect("xzyh", [](QWidget* w) { ...; w->close(); });
//   script.expect("", [](QWidget* box) { ... });   // "" = any window
//   QTest::mouseClick(...);                        // opens them
//   QVERIFY(script.verify());
//
// The running test fails when an expected window does not come within the
// timeout, or when another window blocks the test (that one is closed). The
// script stops with its scope: nothing of it runs into the next test.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace testsupport {

class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalScript(int timeoutMs = 5000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    ModalScript& expect(const QString& objectName, Action act);
    // Waits for what is still expected (up to the timeout); true when every
    // window came and was acted on and no other appeared.
    bool verify();
    const QStringList& failures() const { return m_failures; }
    int done() const { return m_next; }

    // Some script or helper is watching the modal windows.
    static bool anyActive();

private:
    struct Step {
        QString name;
        Action act;
    };
    void poll();
    void fail(const QString& why);
    bool finished() const { return m_next >= int(m_steps.size()); }

    std::vector<Step> m_steps;
    int m_next = 0;
    int m_timeoutMs;
    int m_baseLevel = 0;
    qint64 m_stepStarted = 0;
    bool m_verified = false;
    QStringList m_failures;
    QList<QPointer<QWidget>> m_seen;  // visible when the script began, or acted on
    QTimer m_timer;
};

}
