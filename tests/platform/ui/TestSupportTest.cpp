/*
 * Tests the test helpers themselves, above all that they fail a test with a clear message when a
 * window or message goes wrong. Such a failure would also fail the process it happens in, so the
 * program starts itself again as a child, with an environment variable that switches the probes
 * on, and judges the child's exit code and output. Handling windows in order is a case that
 * passes, so it is tested directly in this process.
 */
#include "platform/ui/Messages.h"
#include "support/ModalHelper.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

// Each function of the probe is a test that must fail in a given way; it runs
// only in a child process started by TestSupportTest, which reads its output.
class SupportProbe : public QObject {
    Q_OBJECT

    static bool probing() { return qEnvironmentVariableIsSet("CLGL_SUPPORT_PROBE"); }

    // Opens a modal dialog named name with exec(), as code under test does.
    static void openModal(const char* name)
    {
        // exec() returns only when something closes the dialog. The object name is what a
        // ModalScript matches and what the failure texts quote.
        QDialog dialog;
        dialog.setObjectName(QString::fromLatin1(name));
        dialog.exec();
    }

private Q_SLOTS:
    void init()
    {
        // In an ordinary run the variable is not set, and each probe is skipped here before its
        // body can fail.
        if (!probing())
            QSKIP("runs only as a probe");
    }

    void unexpectedMessage() { Messages::hint(QStringLiteral("没人等这条消息")); }

    void strayModal()
    {
        testsupport::ModalScript script(2000);
        script.expect(QStringLiteral("wanted"), [](QWidget* w) { w->close(); });
        openModal("stray");
        script.verify();
    }

    void missingModal()
    {
        // The expected text in failures_data quotes these 300 ms, so the two have to change
        // together.
        testsupport::ModalScript script(300);
        script.expect(QStringLiteral("wanted"), [](QWidget* w) { w->close(); });
        script.verify();
    }

    void leftoverScript()
    {
        // The limit lies far beyond the end of the test and verify() is not called, so the failure
        // has to come from the script ending with a step unmet.
        testsupport::ModalScript script(60000);
        script.expect(QStringLiteral("later"), [](QWidget* w) { w->close(); });
    }
    // Nothing of the last script is alive: this one passes.
    void nextTestUnaffected()
    {
        // The window has the name the previous script was waiting for, so a script still alive
        // would react to it.
        testsupport::onNextModal([](QWidget* w) { w->close(); });
        openModal("later");
    }

    void silentHelper()
    {
        // The 200 ms limit runs out during the 400 ms wait, while this test is still running and
        // can be failed.
        testsupport::onNextModal([](QWidget* w) { w->close(); }, nullptr, 200);
        QTest::qWait(400);
    }

    void nobodyClosesIt() { openModal("forgotten"); }
};
// Registered without CLGL_TEST: not a test entry of its own.
static testsupport::Registrar probeRegistrar("SupportProbe", [] { return std::unique_ptr<QObject>(new SupportProbe); });

class TestSupportTest : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 if the child had to be killed and becomes -2 if it crashed, so neither can pass
        // for the expected 1.
        int exitCode = -1;
        QString output;
        qint64 ms = 0;
    };

    // Takes one or more probe functions, separated by single spaces and run in the same child.
    static Run probe(const QString& function)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CLGL_SUPPORT_PROBE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        const QStringList args = QStringList{QStringLiteral("-only"), QStringLiteral("SupportProbe")}
                                 + function.split(QLatin1Char(' '));
        child.start(QCoreApplication::applicationFilePath(), args);
        Run run;
        // Keeps a child stuck in a modal window from blocking this test for good. The second wait
        // lets the killed process end before the QProcess is destroyed.
        if (!child.waitForFinished(40000)) {
            child.kill();
            child.waitForFinished();
            run.output = QStringLiteral("hung");
            return run;
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        run.output = QString::fromUtf8(child.readAll());
        run.ms = clock.elapsed();
        return run;
    }

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QString>("functions");
        QTest::addColumn<QString>("failure");
        QTest::newRow("unexpected message") << "unexpectedMessage" << "unexpected message: 没人等这条消息";
        QTest::newRow("stray modal") << "strayModal" << "unexpected modal window 'stray'";
        QTest::newRow("missing modal") << "missingModal" << "modal window 'wanted' did not appear within 300 ms";
        QTest::newRow("script left unmet") << "leftoverScript" << "modal window 'later' never appeared";
        QTest::newRow("silent helper") << "silentHelper" << "no modal window appeared";
        QTest::newRow("nobody closes it") << "nobodyClosesIt" << "modal window 'forgotten' () blocked the test";
    }
    void failures()
    {
        QFETCH(QString, functions);
        QFETCH(QString, failure);
        const Run run = probe(functions);
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("FAIL!  : SupportProbe::") + functions), qPrintable(run.output));
        QVERIFY2(run.output.contains(failure), qPrintable(run.output));
    }

    void scriptStopsWithItsTest()
    {
        const Run run = probe(QStringLiteral("leftoverScript nextTestUnaffected"));
        QVERIFY2(run.output.contains(QStringLiteral("PASS   : SupportProbe::nextTestUnaffected")), qPrintable(run.output));
        // Qt Test counts initTestCase and cleanupTestCase as passes, which makes three with
        // nextTestUnaffected; leftoverScript is the one failure.
        QVERIFY2(run.output.contains(QStringLiteral("Totals: 3 passed, 1 failed")), qPrintable(run.output));
    }

    void scriptActsInOrder()
    {
        QStringList seen;
        testsupport::ModalScript script;
        script.expect(QStringLiteral("first"), [&](QWidget* w) {
            seen << w->objectName();
            // The zero delay opens the second window only after this callback has returned, from
            // within the event loop of the first.
            QTimer::singleShot(0, [] {
                QDialog inner;
                inner.setObjectName(QStringLiteral("second"));
                inner.exec();
            });
            // The first window stays open for 200 ms so that the second can appear above it and be
            // handled. With w as context, the timer is dropped if the window goes first.
            QTimer::singleShot(200, w, [w] { w->close(); });
        });
        script.expect(QStringLiteral("second"), [&](QWidget* w) {
            seen << w->objectName();
            w->close();
        });
        QDialog outer;
        outer.setObjectName(QStringLiteral("first"));
        outer.exec();
        QVERIFY(script.verify());
        QCOMPARE(seen, (QStringList{"first", "second"}));
    }
};

CLGL_TEST(TestSupportTest)
#include "TestSupportTest.moc"
