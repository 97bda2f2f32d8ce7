/*
 * Holds the one shared AppState, created at the first appState() call, and puts its globals back
 * to their starting values.
 */
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "platform/ui/ProgramFolder.h"

void AppState::resetForStart(const QString& programFolder)
{
    programDir = programFolder;
    // '/data/x' becomes '/data/x/'. An empty folder stays empty, since a lone '/' would mean the
    // root directory.
    if (!programDir.isEmpty() && !programDir.endsWith(QLatin1Char('/')))
        programDir += QLatin1Char('/');
    dir1 = programDir;
    ui::setProgramFolder(programDir);
    g_uid.clear();
    signedInRecno = -1;
    g_dom.fill(0);
    shutdownHandler = ShutdownHandler::None;
    exchange().clearAll();
}

AppState& appState()
{
    static AppState state;
    return state;
}
