#pragma once
// The program's start: everything main() does, in a function tests can run.
#include <QString>
#include <functional>

namespace startup {
// The working folder at start, with a final '/'.
QString programFolder();
// Opens programDir's database. A missing data folder or database, or one that
// does not open, is reported in a message naming it and gives false; no file is
// ever created here.
bool openData(const QString& programDir);
// "宋体" and "黑体" as the CJK fonts installed on this system.
void installFontSubstitutions();
// An error under the window error convention ends the program with onquit2.
void installFatalHook();
// Start-up up to and including the event loop (exec); returns the exit code.
int run(const QString& programDir, const std::function<int()>& exec);
}
