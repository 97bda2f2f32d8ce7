#pragma once
class QMainWindow;

namespace shell {
// Registers the windows of this folder with the window registry.
void registerShellWindows();
// After a successful sign-in: builds the menu memn on the main screen and opens
// the main window 主表单 inside it.
void buildSignedInScreen(QMainWindow* screen);
}
