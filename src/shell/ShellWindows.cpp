#include "shell/ShellWindows.h"

void shell::registerShellWindows() {}
void shell::buildSignedInScreen(QMainWindow*) {}
