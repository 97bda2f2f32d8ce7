#include "app/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "shell/ShellWindows.h"

void registerAllWindows()
{
    shell::registerShellWindows();
    catalogue::registerCatalogueWindows();
}
