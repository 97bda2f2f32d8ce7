/*
 * Checks how the program ends, by a direct quit, a request from outside, SIGTERM or a fatal error,
 * and that it ends just once however often it is asked. Each case gets a fresh program folder,
 * message recorder and end record; the hook set in init copies the state of database, filters and
 * handler slot into the record at the moment of ending. Signing in changes the outcome: it puts
 * the onquit handler in the slot, which adds the backup note to a request from outside.
 */
#include "support/TestRegistry.h"
#include "app/Startup.h"
#include "platform/db/DbError.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "support/Fixture.h"
#include <QDialog>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>

namespace {
const QString kBackupNote = QStringLiteral("系统有自动备份，建议手工也在其他盘经常备份");

// What the program looked like at the moment it ended.
struct EndRecord {
    // The starting values are the opposite of what the tests expect after an ending, so a hook
    // that never ran cannot pass for a good one.
    int ends = 0;
    bool dataOpen = true;
    bool filtersLeft = true;
    ShutdownHandler slot = ShutdownHandler::OnQuit;
};
}

class LifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<RecordingMessages> msgs;
    std::shared_ptr<EndRecord> rec;

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        msgs = std::make_unique<RecordingMessages>();
        rec = std::make_shared<EndRecord>();
        auto r = rec;
        // The hook holds its own copy of the shared pointer, so the record stays valid for as long
        // as the hook is set, even after init gives rec a new one for the next case.
        Lifecycle::setEndHook([r] {
            ++r->ends;
            r->dataOpen = Database::shared().isOpen();
            r->filtersLeft = SharedFilters::instance().has(QStringLiteral("ypb"));
            r->slot = appState().shutdownHandler;
        });
        // Planted so there is something to drop: filtersLeft turns false only if the shared
        // filters are cleared before the hook runs.
        SharedFilters::instance().set(QStringLiteral("ypb"),
                                      TableFilter(Predicate::exact(QStringLiteral("ypbh"), QStringLiteral("0000000000001"))));
    }
    void cleanup()
    {
        msgs.reset();
        fx.reset();
        SharedFilters::instance().clearAll();
    }

    void quitPaths_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("onquit2") << 0 << QStringList{};
        QTest::newRow("onquit") << 1 << QStringList{kBackupNote};
        QTest::newRow("menu quit") << 2 << QStringList{};
    }
    void quitPaths()
    {
        QFETCH(int, path);
        QFETCH(QStringList, messages);
        fx->signInAs(QStringLiteral("管理员"));
        // Indexed by the path column: 1 is onquit, the only one of the three whose row expects the
        // backup note.
        const std::function<void()> paths[] = {Lifecycle::onquit2, Lifecycle::onquit, Lifecycle::menuQuit};

        paths[path]();

        QCOMPARE(msgs->texts(), messages);
        if (!messages.isEmpty()) {
            QCOMPARE(msgs->shown.first().title, QStringLiteral("提示"));
            QCOMPARE(msgs->shown.first().buttons, MsgButtons::Ok);
        }
        QCOMPARE(rec->ends, 1);
        QVERIFY(!rec->dataOpen);
        QVERIFY(!rec->filtersLeft);
        QCOMPARE(rec->slot, ShutdownHandler::None);
        QVERIFY(Lifecycle::ended());

        // Nothing runs a second time, whichever way the next request comes.
        Lifecycle::requestFromOutside();
        Lifecycle::onquit();
        Lifecycle::onquit2();
        Lifecycle::menuQuit();
        QCOMPARE(msgs->texts(), messages);
        QCOMPARE(rec->ends, 1);
    }

    void outsideRequest_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("before sign-in") << int(ShutdownHandler::None) << QStringList{};
        QTest::newRow("after sign-in") << int(ShutdownHandler::OnQuit) << QStringList{kBackupNote};
        QTest::newRow("quiet quit installed") << int(ShutdownHandler::OnQuit2) << QStringList{};
    }
    void outsideRequest()
    {
        QFETCH(int, handler);
        QFETCH(QStringList, messages);
        // Set directly, without signing in, so that the slot alone decides which message appears.
        // Even with None in it the request ends the program.
        appState().shutdownHandler = ShutdownHandler(handler);

        Lifecycle::requestFromOutside();
        Lifecycle::requestFromOutside();

        QCOMPARE(msgs->texts(), messages);
        QCOMPARE(rec->ends, 1);
        QVERIFY(!rec->dataOpen);
        QCOMPARE(rec->slot, ShutdownHandler::None);
    }

    // A request arriving while the onquit message is still up finds the slot empty.
    void requestDuringTheMessageRunsNothing()
    {
        class Reentering : public MessageBackend {
        public:
            QStringList texts;
            MsgAnswer show(const MessageSpec& spec) override
            {
                texts << spec.text;
                // Sent while onquit is still inside show. Had onquit stayed in the slot, this
                // would call show again and texts would hold more than the one note.
                Lifecycle::requestFromOutside();
                return MsgAnswer::Ok;
            }
        } backend;
        Messages::setBackend(&backend);
        fx->signInAs(QStringLiteral("管理员"));
        Lifecycle::requestFromOutside();
        // Put back before the checks: a failing QCOMPARE returns at once and would leave Messages
        // pointing at a local object that is gone.
        Messages::setBackend(msgs.get());
        QCOMPARE(backend.texts, QStringList{kBackupNote});
        QCOMPARE(rec->ends, 1);
    }

    void terminateSignal_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("before sign-in") << false << QStringList{};
        QTest::newRow("after sign-in") << true << QStringList{kBackupNote};
    }
    void terminateSignal()
    {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, messages);
        if (signedIn)
            fx->signInAs(QStringLiteral("管理员"));
        // Comes before the raise, because an unhandled SIGTERM ends the test process itself.
        Lifecycle::installSystemHooks();

        ::raise(SIGTERM);

        // Keeps processing events until the ending has happened, which may be after raise has
        // returned.
        QTRY_COMPARE(rec->ends, 1);
        QCOMPARE(msgs->texts(), messages);
        QVERIFY(!rec->dataOpen);
    }

    void errorAfterSignInEndsQuietly()
    {
        // What the window saw when it was closed: the data and the handler in the slot.
        class Window : public QDialog {
        public:
            bool closed = false;
            bool dataOpenAtClose = false;
            ShutdownHandler slotAtClose = ShutdownHandler::None;
            void reject() override
            {
                // Taken before QDialog::reject hides the window; a close of a visible dialog
                // arrives in reject too.
                closed = true;
                dataOpenAtClose = Database::shared().isOpen();
                slotAtClose = appState().shutdownHandler;
                QDialog::reject();
            }
        };
        fx->signInAs(QStringLiteral("管理员"));
        startup::installFatalHook();
        Window window;
        window.show();

        const bool ok = ErrorConvention::guarded(&window, QString::fromUtf8(ErrorConvention::kDefaultText),
                                                 [] { throw DbError(QStringLiteral("disk full")); });

        QVERIFY(!ok);
        // The user sees the default text, not the "disk full" of the exception, and no backup note
        // follows although the sign-in had installed onquit.
        QCOMPARE(msgs->texts(), QStringList{QString::fromUtf8(ErrorConvention::kDefaultText)});
        QCOMPARE(msgs->shown.first().title, QStringLiteral("提示"));
        QCOMPARE(rec->ends, 1);
        QVERIFY(!rec->dataOpen);
        QCOMPARE(rec->slot, ShutdownHandler::None);
        QVERIFY(!window.isVisible());
        QVERIFY(window.closed);
        // Pins the order of a fatal ending: the slot changes from OnQuit to OnQuit2, the window
        // closes with the data still open, and only then is the data closed.
        QVERIFY(window.dataOpenAtClose);
        QCOMPARE(window.slotAtClose, ShutdownHandler::OnQuit2);

        // The operating system's request after that shows no onquit message.
        Lifecycle::requestFromOutside();
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(rec->ends, 1);
    }
};

CLGL_TEST(LifecycleTest)
#include "LifecycleTest.moc"
