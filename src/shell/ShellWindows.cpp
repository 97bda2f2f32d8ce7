/*
 * Maps window codes to the code that opens them, and puts the menu and main form on the main
 * screen after sign-in. An add entry is a factory that hands back a new dialog; an addProcedure
 * entry just runs and returns nothing. The codes are what callers pass to the registry, as the
 * picture buttons of the main form do with backup or cleanup, so a code changed here must change
 * there too.
 */
#include "shell/ShellWindows.h"
#include "platform/ui/Messages.h"
#include "shell/MaintenanceActions.h"
#include "shell/ggmm.h"
#include "shell/guanyu.h"
#include "shell/mainform.h"
#include "shell/memn.h"
#include "shell/qcsj.h"
#include "shell/qxsz.h"
#include "shell/sbdr.h"
#include "shell/xtcj.h"
#include "shell/xzyh.h"
#include "shell/yhwh.h"
#include "shell/yonghuxinxi.h"
#include "shell/zhuyi.h"
#include "state/WindowRegistry.h"
#include <QMainWindow>

void shell::registerShellWindows()
{
    WindowRegistry& registry = WindowRegistry::instance();
    registry.add(QStringLiteral("qxsz"), [](QWidget* parent) -> QDialog* { return new Qxsz(parent); });
    registry.add(QStringLiteral("xzyh"), [](QWidget* parent) -> QDialog* { return new Xzyh(parent); });
    registry.add(QStringLiteral("yhwh"), [](QWidget* parent) -> QDialog* { return new Yhwh(parent); });
    registry.add(QStringLiteral("ggmm"), [](QWidget* parent) -> QDialog* { return new Ggmm(parent); });
    registry.add(QStringLiteral("关于"), [](QWidget* parent) -> QDialog* { return new Guanyu(parent); });
    registry.add(QStringLiteral("用户信息"), [](QWidget* parent) -> QDialog* { return new Yonghuxinxi(parent); });
    // The usage notes do not block the other windows.
    registry.addProcedure(QStringLiteral("注意"), [](QWidget* parent) { Zhuyi::openModeless(parent); });
    registry.addProcedure(QStringLiteral("backup"), maintenance::backup);
    registry.addProcedure(QStringLiteral("_2sa1a4pmj"), maintenance::restore);
    registry.addProcedure(QStringLiteral("repair"), maintenance::repair);
    registry.addProcedure(QStringLiteral("cleanup"), maintenance::cleanup);
    registry.add(QStringLiteral("qcsj"), [](QWidget* parent) -> QDialog* { return new Qcsj(parent); });
    registry.add(QStringLiteral("xtcj"), [](QWidget* parent) -> QDialog* { return new Xtcj(parent); });
    registry.add(QStringLiteral("sbdr"), [](QWidget* parent) -> QDialog* { return new Sbdr(parent); });
    // The program brings no help pages of its own.
    registry.addProcedure(QStringLiteral("help"),
                          [](QWidget*) { Messages::hint(QStringLiteral("本系统没有提供帮助内容。")); });
}

// The sign-in window runs its callback before it sets the operator's name and rights, so what is
// built here must not read them while it is being constructed.
void shell::buildSignedInScreen(QMainWindow* screen)
{
    Memn::build(screen);
    // The main screen takes ownership of the form.
    screen->setCentralWidget(new MainForm(screen));
}
