/*
 * Checks that registering the shell's windows puts the expected codes into the shared registry,
 * and that opening the help code shows a message.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/WindowRegistry.h"
#include "platform/ui/Messages.h"
#include "shell/ShellWindows.h"
#include <QTest>

class ShellWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registersTheShellWindows()
    {
        ProgramFolderFixture fx;
        // The registry is a single shared instance, so entries left by an earlier test could
        // satisfy the checks below if it were not emptied first.
        WindowRegistry::instance().clear();
        shell::registerShellWindows();
        for (const char* code : {"qxsz", "xzyh", "yhwh", "ggmm", "help"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromLatin1(code)), code);
    }

    void helpSaysThereIsNoHelpContent()
    {
        ProgramFolderFixture fx;
        WindowRegistry::instance().clear();
        shell::registerShellWindows();
        RecordingMessages messages;
        QVERIFY(WindowRegistry::instance().open(QStringLiteral("help")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("本系统没有提供帮助内容。")});
        QCOMPARE(messages.shown.first().title, QStringLiteral("提示"));
    }
};

CLGL_TEST(ShellWindowsTest)
#include "ShellWindowsTest.moc"
