#pragma once
// Every way the program ends. The shutdown handler slot in AppState names what
// runs when the program is asked to end from outside (session end, SIGTERM).
#include <functional>

namespace Lifecycle {
// The quiet quit: end the loop, close the data, empty the slot, end.
void onquit2();
// After sign-in: "系统有自动备份，建议手工也在其他盘经常备份", then as onquit2.
void onquit();
// Pad 系统退出 and the quit picture: no question, no message.
void menuQuit();
// The operating system asks the program to end: runs the installed handler;
// with none installed the program ends at once and silently.
void requestFromOutside();

// Installs SIGTERM and the session-end connection (once, at start-up).
void installSystemHooks();

// The last step of every quit path; by default QCoreApplication::exit(0).
// Tests install a recorder so that nothing really ends.
void setEndHook(std::function<void()> hook);
bool ended();
void resetForTests();
}
