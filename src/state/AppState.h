#pragma once
// Program-wide state: the globals every window may read.
#include <QString>
#include <array>
#include <functional>

enum class ShutdownHandler { None, OnQuit, OnQuit2 };

struct AppState {
    QString programDir;  // with a final '/'
    QString g_uid;
    // The signed-in operator's row: g_uid keeps the name signed in with even
    // when the row is renamed meanwhile.
    qint64 signedInRecno = -1;
    std::array<int, 50> g_dom{}; // flags 1..49; index 0 unused
    QString dir1;
    ShutdownHandler shutdownHandler = ShutdownHandler::None;

    bool flag(int n) const { return n >= 1 && n <= 49 && g_dom[n] == 1; }
    void resetForStart(const QString& programFolder);
};

AppState& appState();
