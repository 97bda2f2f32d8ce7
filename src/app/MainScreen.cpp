#include "app/MainScreen.h"
#include "platform/ui/Pictures.h"
#include "state/Lifecycle.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

MainScreen::MainScreen(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainScreen"));
    setWindowTitle(QStringLiteral("澄岭禾医院材料管理系统8.10"));
    // Minimise and maximise, but no close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);

    setWindowIcon(ui::programIcon());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // Without a window manager nothing maximises the screen; cover the desktop anyway.
    if (const QScreen* desktop = QGuiApplication::primaryScreen())
        setGeometry(desktop->availableGeometry());
    // No menu bar until sign-in builds one: QMainWindow creates it only when asked for.
}

void MainScreen::closeEvent(QCloseEvent* event)
{
    if (Lifecycle::ended())
        event->accept();
    else
        event->ignore();
}
