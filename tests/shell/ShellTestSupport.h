#pragma once
// Shared by the shell's tests: a window registry whose entries only record that
// they ran, and flag sets given as lists of flag numbers.
#include "shell/Permissions.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include <QStringList>
#include <memory>

namespace shelltest {

// Replaces every entry of the registry by a recorder for the given codes.
inline std::shared_ptr<QStringList> recordingRegistry(const QStringList& codes)
{
    auto ran = std::make_shared<QStringList>();
    WindowRegistry::instance().clear();
    for (const QString& code : codes)
        WindowRegistry::instance().addProcedure(code, [ran, code](QWidget*) { *ran << code; });
    return ran;
}

inline permissions::Flags flagsOf(const QList<int>& granted)
{
    permissions::Flags flags{};
    for (int n : granted)
        flags[n] = 1;
    return flags;
}

inline qint64 numberOf(const QList<int>& granted)
{
    return permissions::pack(flagsOf(granted));
}

inline QList<int> allFlags()
{
    QList<int> all;
    for (int n = 1; n <= permissions::kFlags; ++n)
        all << n;
    return all;
}

inline void grant(const QList<int>& granted)
{
    appState().g_dom = flagsOf(granted);
}

}
