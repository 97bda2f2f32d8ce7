/*
 * Checks the look of the main window and that it cannot be closed by itself: close is refused
 * while the program runs and accepted once the menu quit has ended it.
 */
#include "support/TestRegistry.h"
#include "app/MainScreen.h"
#include "platform/ui/ProgramFolder.h"
#include "state/Lifecycle.h"
#include "support/Fixture.h"
#include <QTest>

class MainScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dressedAndNotClosable()
    {
        ProgramFolderFixture fx;
        ui::setProgramFolder(fx.dir() + QStringLiteral("nowhere/")); // no icon file: the built-in one
        MainScreen screen;
        screen.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(screen.windowTitle(), QStringLiteral("澄岭禾医院材料管理系统8.10"));
        const Qt::WindowFlags flags = screen.windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QCOMPARE(screen.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(screen.menuWidget() == nullptr);
        QVERIFY(!screen.windowIcon().isNull());

        // The missing close button is not enough, since close can also be called from code or by
        // the system; the refused call leaves the window visible.
        QVERIFY(!screen.close());
        QVERIFY(screen.isVisible());

        Lifecycle::menuQuit();
        QVERIFY(screen.close());
    }
};

CLGL_TEST(MainScreenTest)
#include "MainScreenTest.moc"
