#include "app/WindowRegistry.h"
#include "shell/ShellWindows.h"

void registerAllWindows()
{
    shell::registerShellWindows();
}
