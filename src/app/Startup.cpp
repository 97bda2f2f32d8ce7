/*
 * Carries the program from an unopened database to the running event loop. The run() sequence
 * opens the data first, then shows the main screen, resets the shared state, installs the quit
 * hooks, registers the windows and runs the sign-in dialog, whose callback builds the signed-in
 * screen. The event loop passed in as exec starts only after an accepted sign-in. Failure to open
 * the data returns 1, and leaving at sign-in returns 0.
 */
#include "app/Startup.h"
#include "app/MainScreen.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramFolder.h"
#include "shell/ShellWindows.h"
#include "shell/dlck.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>

namespace {
void refuse(const QString& text)
{
    Messages::show(text, MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("错误"));
}
}

QString startup::programFolder()
{
    // The result depends on the directory the program was started from, not on where its
    // executable lies. A folder "/a/b" becomes "/a/b/", while the root "/" stays as it is;
    // openData appends names without adding a separator.
    QString dir = QDir::currentPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool startup::openData(const QString& programDir)
{
    const QString dataDir = programDir + QLatin1String(data::kDataDir);
    if (!QFileInfo(dataDir).isDir()) {
        refuse(QStringLiteral("找不到数据文件夹：") + dataDir + QStringLiteral("，程序无法启动。请先安装程序。"));
        return false;
    }
    const QString dbFile = programDir + QLatin1String(data::kDatabaseFile);
    if (!QFileInfo(dbFile).isFile()) {
        refuse(QStringLiteral("找不到数据库文件：") + dbFile + QStringLiteral("，程序无法启动。请先安装程序。"));
        return false;
    }
    try {
        // The shared connection outlives a single call, so one left by an earlier start is closed
        // before the new file is opened.
        Database::shared().close();
        Database::shared().open(dbFile);
    } catch (const DbError& e) {
        refuse(QStringLiteral("无法打开数据库：") + dbFile + QStringLiteral("，程序无法启动。\n") + e.message());
        return false;
    }
    return true;
}

void startup::installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
}

void startup::installFatalHook()
{
    // Both hooks work through the shutdownHandler slot: this one selects OnQuit2, and the request
    // made by the other uses the handler it finds there.
    ErrorConvention::setQuietQuitHook([] { appState().shutdownHandler = ShutdownHandler::OnQuit2; });
    // Ends through the handler now in the slot: onquit2.
    ErrorConvention::setFatalHook([] { Lifecycle::requestFromOutside(); });
}

int startup::run(const QString& programDir, const std::function<int()>& exec)
{
    data::registerSchema();
    // Nothing of the main screen exists yet, so a refusal appears by itself and the start ends
    // with code 1.
    if (!openData(programDir))
        return 1;

    // Only the quit paths end the program, never the closing of a window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();

    ui::setProgramFolder(programDir);
    MainScreen screen;
    screen.showMaximized();

    appState().resetForStart(programDir);
    SharedFilters::instance().clearAll();
    installFatalHook();
    Lifecycle::installSystemHooks();
    registerAllWindows();

    bool signedIn = false;
    {
        // The inner block destroys the dialog before the event loop starts. Capturing screen by
        // reference is valid because it lives until run() returns.
        Dlck dlck([&screen] { shell::buildSignedInScreen(&screen); });
        signedIn = dlck.exec() == QDialog::Accepted;
    }
    // The exit button (or a request from outside) has already ended the program.
    if (!signedIn || Lifecycle::ended()) {
        // A request from outside may have ended the program while the dialog was open; onquit2
        // then must not run a second time.
        if (!Lifecycle::ended())
            Lifecycle::onquit2();
        return 0;
    }
    return exec();
}
