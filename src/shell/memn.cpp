/*
 * Builds the menu bar from two static tables and opens the window or procedure behind a chosen
 * bar. The constructor makes a drop-down menu for each of the first nine pads and an action for
 * each row of bars(); the tenth pad is a plain action that quits. An action carries its flag as
 * its data, which refresh() reads to enable or grey it when its pad opens. A click goes through
 * run(), which checks the flag again before it hands the code to the window registry.
 */
#include "shell/memn.h"
#include "platform/ui/ErrorConvention.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

const std::array<const char*, 10>& Memn::pads()
{
    static const std::array<const char*, 10> prompts{
        "基本信息", "采购管理", "入库管理", "调拨管理", "仓库管理",
        "统计分析", "数据恢复", "系统维护", "系统帮助(&H)", "系统退出"};
    return prompts;
}

// Order matters here: rows appear in their menu in table order, and pad picks the menu by index,
// so it must stay within 0..8. The array size is part of the return type, so a new row means
// changing the 63 in the header as well.
const std::array<Memn::Bar, 63>& Memn::bars()
{
    static const std::array<Bar, 63> table{{
        {0, "库别设置", 4, "yk"},
        {0, "调入部门", 3, "yh"},
        {0, "大类设置", 9, "zl"},
        {0, "小类设置", 10, "xl"},
        {0, "计量单位", 7, "dw"},
        {0, "加成率", 5, "zljc"},
        {0, "库存位置", 8, "kc"},
        {0, "初始商品", 1, "csypk"},
        {0, "商品维护", 2, "ypgl"},
        {0, "表式维护", 2, "bgwh"},
        {0, "厂商信息", 0, "cs"},
        {0, "录入供商", 0, "录入供商"},
        {0, "录入员工", 6, "yg"},
        {0, "用户信息", 0, "用户信息"},
        {1, "商品采购", 12, "ypcg"},
        {1, "供商维护", 12, "供商信息"},
        {1, "供商付款", 12, "供商付款"},
        {1, "供商往来", 12, "供商往来"},
        {2, "进货入库", 13, "cgrk"},
        {2, "入库浏览", 14, "jhln"},
        {2, "入库报表", 0, "rkbb"},
        {2, "入库明细", 19, "jhmx"},
        {2, "进货退货", 15, "jhth"},
        {2, "退货浏览", 16, "ykthln"},
        {2, "退货明细", 20, "ykthmx"},
        {3, "商品调拨", 21, "ckck"},
        {3, "调拨浏览", 22, "ckln"},
        {3, "调拨明细", 25, "ckmx"},
        {3, "退货入库", 23, "yktk"},
        {3, "退货浏览", 24, "yhthln"},
        {3, "退货明细", 26, "yhthmx"},
        {4, "管理员商品维护", 2, "ypgl"},
        {4, "管理员表式维护", 2, "bgwh"},
        {4, "操作员商品维护", 11, "ygypgl"},
        {4, "操作员表式维护", 11, "ygsp"},
        {4, "报损商品", 33, "bsyp"},
        {4, "报损浏览", 34, "bsln"},
        {4, "报损明细", 39, "bsmx"},
        {4, "报溢商品", 35, "byyp"},
        {4, "报溢浏览", 36, "byln"},
        {4, "报溢明细", 40, "bymx"},
        {4, "库存查询", 37, "kccs"},
        {4, "库存盘点", 38, "yptj"},
        {4, "进出明细", 38, "mxpd"},
        {5, "进销统计", 49, "jxc"},
        {5, "入库统计", 42, "cgtj"},
        {5, "供商查询", 42, "rktj"},
        {5, "进退统计", 43, "cgthtj"},
        {5, "调拨统计", 44, "tbtj"},
        {5, "退货统计", 45, "yhthtj"},
        {5, "报损统计", 46, "bstj"},
        {5, "报溢统计", 47, "bytj"},
        {6, "数据恢复", 30, "_2sa1a4pmj"},
        {7, "权限设置", 27, "qxsz"},
        {7, "增操作员", 28, "xzyh"},
        {7, "用户维护", 0, "yhwh"},
        {7, "更改密码", 0, "ggmm"},
        {7, "数据清除", 31, "qcsj"},
        {7, "数据整理", 0, "cleanup"},
        {7, "系统清空", 32, "xtcj"},
        {8, "系统帮助(&V)", 0, "help"},
        {8, "注意事项", 0, "注意"},
        {8, "关于...", 0, "关于"},
    }};
    return table;
}

// Counts over the whole table how many rows share the code. ypgl sits under pads 0 and 4, so its
// actions are named p0_ypgl and p4_ypgl, while yk occurs once and stays yk. Adding a second row
// for a code therefore renames the first row's action too.
QString Memn::actionName(const Bar& bar)
{
    const QString code = QString::fromUtf8(bar.code);
    int uses = 0;
    for (const Bar& b : bars())
        uses += QString::fromUtf8(b.code) == code ? 1 : 0;
    return uses > 1 ? QStringLiteral("p%1_%2").arg(bar.pad).arg(code) : code;
}

Memn::Memn(QWidget* parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("memn"));
    std::array<QMenu*, 9> menus{};
    for (int i = 0; i < 9; ++i) {
        menus[i] = addMenu(QString::fromUtf8(pads()[i]));
        menus[i]->setObjectName(QStringLiteral("pad%1").arg(i));
        QMenu* pad = menus[i];
        connect(pad, &QMenu::aboutToShow, this, [this, pad] { refresh(pad); });
    }
    for (const Bar& bar : bars()) {
        QAction* action = menus[bar.pad]->addAction(QString::fromUtf8(bar.prompt));
        action->setObjectName(actionName(bar));
        action->setData(bar.flag);
        if (QString::fromUtf8(bar.code) == QLatin1String("help")) {
            action->setShortcut(QKeySequence(Qt::Key_F1));
            action->setStatusTip(QStringLiteral("以输入的关键字寻找帮助主题"));
        }
        // The pointer stays valid after the constructor because bars() returns a static table.
        const Bar* entry = &bar;
        connect(action, &QAction::triggered, this, [this, entry] { run(*entry); });
    }
    QAction* quit = addAction(QString::fromUtf8(pads()[9]));
    quit->setObjectName(QString::fromLatin1(kQuitAction));
    connect(quit, &QAction::triggered, this, [] { Lifecycle::menuQuit(); });
    // Sets the enabled state before a pad has been opened for the first time.
    for (QMenu* pad : menus)
        refresh(pad);
}

Memn* Memn::build(QMainWindow* screen)
{
    auto* menu = new Memn(screen);
    screen->setMenuBar(menu); // deletes the bar that was there before
    screen->statusBar();      // where the bars' status texts show
    return menu;
}

void Memn::refresh(QMenu* pad)
{
    for (QAction* action : pad->actions()) {
        const int flag = action->data().toInt();
        // Unguarded bars are skipped and keep the enabled state they were created with.
        if (flag != 0)
            action->setEnabled(appState().flag(flag));
    }
}

void Memn::run(const Bar& bar)
{
    ErrorConvention::unguarded([&] {
        // Rights taken away since the pad opened count too.
        if (bar.flag != 0 && !appState().flag(bar.flag))
            return;
        WindowRegistry::instance().open(QString::fromUtf8(bar.code), window());
    });
}
