/*
 * Checks how a code is turned into a window or a procedure. Factories are registered with add()
 * and procedures with addProcedure(); open() then runs what belongs to the code, or tells the user
 * that nothing does. The tests share the one registry instance, so it is emptied around each of
 * them.
 */
#include "support/TestRegistry.h"
#include "state/WindowRegistry.h"
#include "state/Lifecycle.h"
#include "support/Fixture.h"
#include "platform/ui/Messages.h"
#include "support/ModalHelper.h"
#include "support/ModalScript.h"
#include <QDialog>
#include <QPointer>
#include <QTest>

class WindowRegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { WindowRegistry::instance().clear(); }
    // The registered lambdas hold references to local variables of the test and must not outlive
    // it.
    void cleanup() { WindowRegistry::instance().clear(); }

    void unknownCodeSaysSo()
    {
        RecordingMessages msgs;
        QVERIFY(!WindowRegistry::instance().has(QStringLiteral("cgrk")));
        QVERIFY(WindowRegistry::instance().create(QStringLiteral("cgrk")) == nullptr);
        QVERIFY(!WindowRegistry::instance().open(QStringLiteral("cgrk")));
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("该功能尚未提供。")});
        QCOMPARE(msgs.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(msgs.shown.first().buttons, MsgButtons::Ok);
    }

    void openRunsTheWindowModalAndDeletesIt()
    {
        auto& reg = WindowRegistry::instance();
        // QPointer turns null when the dialog is deleted, which is how the test sees that open()
        // cleaned up.
        QPointer<QDialog> made;
        reg.add(QStringLiteral("yk"), [&](QWidget* parent) {
            auto* d = new QDialog(parent);
            d->setObjectName(QStringLiteral("yk"));
            made = d;
            return d;
        });
        bool wasModal = false;
        // Has to be set up before open(), which does not return until the modal window is closed;
        // this callback closes it.
        testsupport::onNextModal([&](QWidget* w) {
            wasModal = w->objectName() == QStringLiteral("yk");
            w->close();
        });
        RecordingMessages msgs;

        QVERIFY(reg.open(QStringLiteral("yk")));

        QVERIFY(wasModal);
        QVERIFY(made.isNull());
        QVERIFY(msgs.shown.isEmpty());
    }

    void windowWhoseLoadingEndedTheProgramIsNotShown()
    {
        ProgramFolderFixture fx;
        auto& reg = WindowRegistry::instance();
        QPointer<QDialog> made;
        reg.add(QStringLiteral("yhwh"), [&](QWidget* parent) {
            auto* d = new QDialog(parent);
            made = d;
            Lifecycle::onquit2(); // what the error convention does when loading fails
            return d;
        });
        testsupport::ModalScript noWindow; // any window shown fails the test

        QVERIFY(reg.open(QStringLiteral("yhwh")));
        // Gives the event loop time, so that a window shown late would still be noticed.
        QTest::qWait(100);

        QVERIFY(noWindow.verify());
        QVERIFY(made.isNull());
    }

    void proceduresAndReplacement()
    {
        auto& reg = WindowRegistry::instance();
        QWidget parent;
        QWidget* seen = nullptr;
        int first = 0;
        // Registering the same code again replaces the first procedure, so first stays 0. create()
        // gives null because a procedure has no window.
        reg.addProcedure(QStringLiteral("cleanup"), [&](QWidget*) { ++first; });
        reg.addProcedure(QStringLiteral("cleanup"), [&](QWidget* p) { seen = p; });
        QVERIFY(reg.has(QStringLiteral("cleanup")));
        QVERIFY(reg.create(QStringLiteral("cleanup")) == nullptr);
        QVERIFY(reg.open(QStringLiteral("cleanup"), &parent));
        QCOMPARE(first, 0);
        QCOMPARE(seen, &parent);
        QCOMPARE(reg.codes(), QStringList{QStringLiteral("cleanup")});
    }
};

CLGL_TEST(WindowRegistryTest)
#include "WindowRegistryTest.moc"
