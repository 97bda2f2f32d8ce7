/*
 * Runs the whole start of the program against folders with missing, damaged and good data, passing
 * a callback in place of the event loop. Refused data gives one message and a non-zero code, and
 * the exit button of the sign-in window gives 0 without reaching the loop. A good sign-in does
 * reach it, and the callback's result becomes the result of the run. The sign-in window is modal,
 * so whatever drives it has to be queued before run is called.
 */
#include "support/Typing.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "app/MainScreen.h"
#include "app/Startup.h"
#include "data/Install.h"
#include "platform/ui/Messages.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Lists files and folders at every depth, hidden ones too, so that anything startup creates shows
// up as a difference.
QStringList filesUnder(const QString& dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}


void signInFromTimer(const QString& name, const QString& password)
{
    // Copies the name and password, because the lambda runs after this function has returned.
    testsupport::onNextModal([=](QWidget* w) {
        testsupport::typeText(w->findChild<QLineEdit*>(QStringLiteral("txtuid")), name);
        testsupport::typeText(w->findChild<QLineEdit*>(QStringLiteral("txtpwd")), password);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
}
}

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }
    void cleanup() { Lifecycle::resetForTests(); }

    void missingDataIsRefused_data()
    {
        QTest::addColumn<bool>("withDataFolder");
        QTest::addColumn<QString>("named");
        QTest::newRow("no data folder") << false << QStringLiteral("ykdata");
        QTest::newRow("no database in it") << true << QStringLiteral("ykdata/cykdata.db");
    }
    void missingDataIsRefused()
    {
        QFETCH(bool, withDataFolder);
        QFETCH(QString, named);
        QTemporaryDir tmp;
        const QString dir = QDir(tmp.path()).absolutePath() + '/';
        if (withDataFolder)
            QVERIFY(QDir(dir).mkdir(QStringLiteral("ykdata")));
        const QStringList before = filesUnder(dir);
        RecordingMessages msgs;
        bool looped = false;

        const int code = startup::run(dir, [&] { looped = true; return 0; });

        QVERIFY(code != 0);
        QVERIFY(!looped);
        QCOMPARE(msgs.shown.size(), 1);
        // The comma after the path fixes where it ends: in the first row it tells ykdata from the
        // longer ykdata/cykdata.db, which starts the same.
        QVERIFY2(msgs.shown.first().text.contains(dir + named + QStringLiteral("，")), qPrintable(msgs.lastText()));
        QCOMPARE(msgs.shown.first().icon, MsgIcon::Stop);
        QCOMPARE(msgs.shown.first().title, QStringLiteral("错误"));
        QCOMPARE(filesUnder(dir), before);
    }

    void damagedDatabaseIsRefused()
    {
        QTemporaryDir tmp;
        const QString dir = QDir(tmp.path()).absolutePath() + '/';
        QVERIFY(QDir(dir).mkdir(QStringLiteral("ykdata")));
        QFile junk(dir + QLatin1String(data::kDatabaseFile));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // The file exists and is not empty, so only its content can show that it is no database.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        RecordingMessages msgs;

        const int code = startup::run(dir, [] { return 0; });

        QVERIFY(code != 0);
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY(msgs.lastText().contains(dir + QLatin1String(data::kDatabaseFile)));
    }

    void exitButtonEndsWithoutTheLoop()
    {
        ProgramFolderFixture fx;
        RecordingMessages msgs;
        bool looped = false;
        testsupport::onNextModal([](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        });

        const int code = startup::run(fx.dir(), [&] { looped = true; return 0; });

        QCOMPARE(code, 0);
        QVERIFY(!looped);
        // Leaving from the sign-in window is a full ending: one end request and a closed database.
        QCOMPARE(fx.endRequests(), 1);
        QVERIFY(!fx.db().isOpen());
        QVERIFY(msgs.shown.isEmpty());
    }

    void signInThenTheLoop()
    {
        ProgramFolderFixture fx;
        RecordingMessages msgs;
        // Values from before the start, which the run must replace: the stale user by the one
        // signing in, the empty folder by the one passed to run.
        appState().g_uid = QStringLiteral("stale");
        appState().dir1.clear();
        // The blanks around the name are dropped on the way, as g_uid is compared below with 管理员
        // alone.
        signInFromTimer(QStringLiteral(" 管理员 "), QStringLiteral("888888"));
        bool looped = false;

        const int code = startup::run(fx.dir(), [&] {
            looped = true;
            // The checks sit in a lambda of their own because a failing QCOMPARE executes a plain
            // return, which does not fit a callback that returns int.
            [&] {
                QCOMPARE(appState().g_uid, QStringLiteral("管理员"));
                QCOMPARE(appState().dir1, fx.dir());
                QCOMPARE(appState().shutdownHandler, ShutdownHandler::OnQuit);
                QVERIFY(fx.db().isOpen());
                MainScreen* screen = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* s = qobject_cast<MainScreen*>(w); s && s->isVisible())
                        screen = s;
                QVERIFY(screen);
                QVERIFY(screen->windowState() & Qt::WindowMaximized);
            }();
            return 7;
        });

        QVERIFY(looped);
        // A value other than 0 shows that run hands back the callback's result and not a fixed
        // success code.
        QCOMPARE(code, 7);
        QVERIFY(msgs.shown.isEmpty());
        QCOMPARE(fx.endRequests(), 0);
    }
};

CLGL_TEST(StartupTest)
#include "StartupTest.moc"
