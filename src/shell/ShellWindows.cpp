#include "shell/ShellWindows.h"
#include "app/WindowRegistry.h"
#include "shell/ggmm.h"
#include "shell/mainform.h"
#include "shell/memn.h"
#include "shell/qxsz.h"
#include "shell/xzyh.h"
#include "shell/yhwh.h"
#include <QMainWindow>

void shell::registerShellWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.add(QStringLiteral("qxsz"), [](QWidget* parent) -> QDialog* { return new Qxsz(parent); });
    registry.add(QStringLiteral("xzyh"), [](QWidget* parent) -> QDialog* { return new Xzyh(parent); });
    registry.add(QStringLiteral("yhwh"), [](QWidget* parent) -> QDialog* { return new Yhwh(parent); });
    registry.add(QStringLiteral("ggmm"), [](QWidget* parent) -> QDialog* { return new Ggmm(parent); });
}

void shell::buildSignedInScreen(QMainWindow* screen)
{
    Memn::build(screen);
    screen->setCentralWidget(new MainForm(screen));
}
