/*
 * Constructs the application object first, then hands its event loop to startup.
 */
#include "app/Startup.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    return startup::run(startup::programFolder(), [] { return QApplication::exec(); });
}
