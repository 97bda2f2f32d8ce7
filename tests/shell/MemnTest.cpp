/*
 * Compares the main menu with a hand-written table: order and wording, which entries each
 * permission flag enables, and what an entry runs when chosen. The tests build Memn on a
 * QMainWindow and, in most cases, put a recording registry behind it, so that choosing an entry
 * only logs its code. Enabling is worked out when a pad opens, so tests that look at it set the
 * rights first and then emit aboutToShow themselves. The window registry is shared by the whole
 * process and is emptied after each test.
 */
#include "ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "platform/ui/Messages.h"
#include "shell/ShellWindows.h"
#include "shell/memn.h"
#include "shell/qxsz.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {
// pad is the zero-based position among the pads that have a list, and flag 0 marks an entry open
// to everyone. For example {2, "入库明细", 19, "jhmx"} stands in the third pad, needs flag 19 and runs
// jhmx.
struct Expected {
    int pad;
    const char* prompt;
    int flag;
    const char* code;
};

// The menu as the users know it, written out independently of the menu's own table.
const Expected kMenu[] = {
    {0, "库别设置", 4, "yk"}, {0, "调入部门", 3, "yh"}, {0, "大类设置", 9, "zl"}, {0, "小类设置", 10, "xl"},
    {0, "计量单位", 7, "dw"}, {0, "加成率", 5, "zljc"}, {0, "库存位置", 8, "kc"}, {0, "初始商品", 1, "csypk"},
    {0, "商品维护", 2, "ypgl"}, {0, "表式维护", 2, "bgwh"}, {0, "厂商信息", 0, "cs"}, {0, "录入供商", 0, "录入供商"},
    {0, "录入员工", 6, "yg"}, {0, "用户信息", 0, "用户信息"},
    {1, "商品采购", 12, "ypcg"}, {1, "供商维护", 12, "供商信息"}, {1, "供商付款", 12, "供商付款"},
    {1, "供商往来", 12, "供商往来"},
    {2, "进货入库", 13, "cgrk"}, {2, "入库浏览", 14, "jhln"}, {2, "入库报表", 0, "rkbb"}, {2, "入库明细", 19, "jhmx"},
    {2, "进货退货", 15, "jhth"}, {2, "退货浏览", 16, "ykthln"}, {2, "退货明细", 20, "ykthmx"},
    {3, "商品调拨", 21, "ckck"}, {3, "调拨浏览", 22, "ckln"}, {3, "调拨明细", 25, "ckmx"}, {3, "退货入库", 23, "yktk"},
    {3, "退货浏览", 24, "yhthln"}, {3, "退货明细", 26, "yhthmx"},
    {4, "管理员商品维护", 2, "ypgl"}, {4, "管理员表式维护", 2, "bgwh"}, {4, "操作员商品维护", 11, "ygypgl"},
    {4, "操作员表式维护", 11, "ygsp"}, {4, "报损商品", 33, "bsyp"}, {4, "报损浏览", 34, "bsln"},
    {4, "报损明细", 39, "bsmx"}, {4, "报溢商品", 35, "byyp"}, {4, "报溢浏览", 36, "byln"}, {4, "报溢明细", 40, "bymx"},
    {4, "库存查询", 37, "kccs"}, {4, "库存盘点", 38, "yptj"}, {4, "进出明细", 38, "mxpd"},
    {5, "进销统计", 49, "jxc"}, {5, "入库统计", 42, "cgtj"}, {5, "供商查询", 42, "rktj"}, {5, "进退统计", 43, "cgthtj"},
    {5, "调拨统计", 44, "tbtj"}, {5, "退货统计", 45, "yhthtj"}, {5, "报损统计", 46, "bstj"}, {5, "报溢统计", 47, "bytj"},
    {6, "数据恢复", 30, "_2sa1a4pmj"},
    {7, "权限设置", 27, "qxsz"}, {7, "增操作员", 28, "xzyh"}, {7, "用户维护", 0, "yhwh"}, {7, "更改密码", 0, "ggmm"},
    {7, "数据清除", 31, "qcsj"}, {7, "数据整理", 0, "cleanup"}, {7, "系统清空", 32, "xtcj"},
    {8, "系统帮助(&V)", 0, "help"}, {8, "注意事项", 0, "注意"}, {8, "关于...", 0, "关于"},
};

// ypgl and bgwh each stand under two pads, so repeated codes are dropped and each is registered
// once.
QStringList allCodes()
{
    QStringList codes;
    for (const Expected& e : kMenu)
        if (!codes.contains(QString::fromUtf8(e.code)))
            codes << QString::fromUtf8(e.code);
    return codes;
}

// 系统退出 has no list and is left out, so ten actions give nine pads. It stands last, so the
// positions still match Expected::pad.
QList<QMenu*> padsOf(Memn* menu)
{
    QList<QMenu*> pads;
    for (QAction* a : menu->actions())
        if (a->menu())
            pads << a->menu();
    return pads;
}

// Emitting the signal runs what is connected to the opening of a pad without popping up a menu on
// screen.
void openEveryPad(Memn* menu)
{
    for (QMenu* pad : padsOf(menu))
        Q_EMIT pad->aboutToShow();
}
}

class MemnTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }
    void cleanup() { WindowRegistry::instance().clear(); }

    void padsAndBarsInOrder()
    {
        ProgramFolderFixture fx;
        QMainWindow screen;
        Memn* menu = Memn::build(&screen);
        QCOMPARE(screen.menuBar(), menu);
        QCOMPARE(menu->objectName(), QStringLiteral("memn"));

        const QStringList padPrompts{"基本信息", "采购管理", "入库管理", "调拨管理", "仓库管理",
                                     "统计分析", "数据恢复", "系统维护", "系统帮助(&H)", "系统退出"};
        QStringList shown;
        for (QAction* a : menu->actions())
            shown << a->text();
        QCOMPARE(shown, padPrompts);
        // Checked here because padsOf would silently count a quit entry with a list as a tenth
        // pad.
        QVERIFY2(!menu->actions().last()->menu(), "系统退出 acts at once, it has no list");

        const QList<QMenu*> pads = padsOf(menu);
        QCOMPARE(pads.size(), 9);
        int row = 0;
        for (int p = 0; p < 9; ++p) {
            for (QAction* bar : pads[p]->actions()) {
                // Stops a menu with too many bars before the next line reads past the end of
                // kMenu.
                QVERIFY(row < int(std::size(kMenu)));
                const Expected& e = kMenu[row++];
                QCOMPARE(p, e.pad);
                QCOMPARE(bar->text(), QString::fromUtf8(e.prompt));
            }
        }
        // The loop only compares bars that exist, so a menu that lost its last entries would pass
        // without this count of the table's rows.
        QCOMPARE(row, 63);
        QCOMPARE(pads[6]->actions().size(), 1);
    }

    void helpBarHasF1AndStatusText()
    {
        ProgramFolderFixture fx;
        QMainWindow screen;
        Memn::build(&screen);
        auto* help = screen.findChild<QAction*>(QStringLiteral("help"));
        QVERIFY(help);
        QCOMPARE(help->shortcut().toString(), QStringLiteral("F1"));
        QCOMPARE(help->statusTip(), QStringLiteral("以输入的关键字寻找帮助主题"));
    }

    void f1RunsTheHelpSearch()
    {
        ProgramFolderFixture fx;
        auto ran = shelltest::recordingRegistry(allCodes());
        QMainWindow screen;
        Memn::build(&screen);
        screen.show();
        QApplication::setActiveWindow(&screen);
        // A shortcut fires only in the active window, so the key must wait until the window system
        // has made this one active.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTest::keyClick(&screen, Qt::Key_F1);
        QCOMPARE(*ran, QStringList{QStringLiteral("help")});
    }

    void barsFollowFlags_data()
    {
        QTest::addColumn<QList<int>>("granted");
        QTest::newRow("new operator") << QList<int>{};
        QTest::newRow("every flag") << shelltest::allFlags();
        QTest::newRow("purchasing only") << QList<int>{12};
        // Flag 2 guards four entries, 38 two and 42 two, so eight open besides those with flag 0.
        QTest::newRow("goods and counting") << QList<int>{2, 38, 42};
        // None of these four numbers stands in kMenu, so the result must be the same as for a new
        // operator.
        QTest::newRow("unused flags only") << QList<int>{17, 18, 41, 48};
        QTest::newRow("backup flag guards no bar") << QList<int>{29};
        QTest::newRow("first and last") << QList<int>{1, 49, 27, 30};
        // Each flag alone opens exactly the entries it guards.
        for (int n = 1; n <= permissions::kFlags; ++n)
            QTest::addRow("flag %d alone", n) << QList<int>{n};
    }

    // Exactly the bars whose flag is off are greyed; every selectable bar opens
    // its own entry, and a greyed one opens nothing.
    void barsFollowFlags()
    {
        QFETCH(QList<int>, granted);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        auto ran = shelltest::recordingRegistry(allCodes());
        QMainWindow screen;
        Memn* menu = Memn::build(&screen);
        // The grant comes after the build and before the opening, so a menu that read the rights
        // while being built would fail here.
        shelltest::grant(granted);
        openEveryPad(menu);

        const QList<QMenu*> pads = padsOf(menu);
        QStringList expectedRuns;
        int row = 0;
        for (QMenu* pad : pads) {
            for (QAction* bar : pad->actions()) {
                const Expected& e = kMenu[row++];
                const bool open = e.flag == 0 || granted.contains(e.flag);
                QVERIFY2(bar->isEnabled() == open, e.prompt);
                // Greyed bars are triggered as well: QAction ignores trigger() while disabled, so
                // only open entries may reach the log. Bars are walked in table order, which lets
                // the whole log be compared as one list, with ypgl in it twice when flag 2 is
                // granted.
                bar->trigger();
                if (open)
                    expectedRuns << QString::fromUtf8(e.code);
            }
        }
        QCOMPARE(*ran, expectedRuns);
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(fx.endRequests(), 0);
    }

    void quitPadEndsAtOnce()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        auto ran = shelltest::recordingRegistry(allCodes());
        QMainWindow screen;
        Memn::build(&screen);
        auto* quit = screen.findChild<QAction*>(QString::fromLatin1(Memn::kQuitAction));
        QVERIFY(quit);
        quit->trigger();
        // One end request and no message: quitting asks no question and does not pass through the
        // window registry.
        QCOMPARE(fx.endRequests(), 1);
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(ran->isEmpty());
    }

    // A right is read when the pad opens, not when the menu was built.
    void rightTakenAwayGreysAtNextOpening()
    {
        ProgramFolderFixture fx;
        auto ran = shelltest::recordingRegistry(allCodes());
        QMainWindow screen;
        Memn* menu = Memn::build(&screen);
        shelltest::grant({31});
        openEveryPad(menu);
        auto* clear = screen.findChild<QAction*>(QStringLiteral("qcsj"));
        QVERIFY(clear->isEnabled());
        // The action is still enabled at this point, so QAction lets the trigger through and only
        // a check made at the moment of choosing can stop it.
        shelltest::grant({});
        // Chosen before the pad opened again: the right is gone, nothing opens.
        clear->trigger();
        QVERIFY(ran->isEmpty());
        openEveryPad(menu);
        QVERIFY(!clear->isEnabled());
    }

    // The rights window grants the signed-in operator flag 31: 数据清除 becomes
    // selectable at the next opening of 系统维护, without signing in again.
    void rightGrantedInQxszShowsAtNextOpening()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        // Flag n is bit n-1 of the rights number, so flag 27 alone is 2^26 = 67108864. It opens
        // 权限设置 but not 数据清除, which needs 31.
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf({27}));
        fx.signInAs(QStringLiteral("张三"));
        WindowRegistry::instance().clear();
        // The real windows are registered because this test works the rights window itself. qcsj
        // gets an empty procedure, as the test only watches whether its entry is enabled.
        shell::registerShellWindows();
        WindowRegistry::instance().addProcedure(QStringLiteral("qcsj"), [](QWidget*) {});

        QMainWindow screen;
        Memn* menu = Memn::build(&screen);
        // Position 7 is 系统维护, the pad that holds both qxsz and qcsj.
        QMenu* system = padsOf(menu).at(7);
        Q_EMIT system->aboutToShow();
        auto* clear = screen.findChild<QAction*>(QStringLiteral("qcsj"));
        auto* rights = screen.findChild<QAction*>(QStringLiteral("qxsz"));
        QVERIFY(!clear->isEnabled());
        QVERIFY(rights->isEnabled());

        bool acted = false;
        // Must be set up before the trigger below, which does not return until the modal window
        // closes. The handler therefore has to close the window itself, and its references to
        // local variables stay valid while it runs.
        testsupport::onNextModal([&](QWidget* w) {
            auto* list = w->findChild<QListWidget*>(QStringLiteral("lstuid"));
            const auto items = list->findItems(QStringLiteral("张三"), Qt::MatchExactly);
            list->setCurrentItem(items.value(0));
            auto* qxsz = qobject_cast<Qxsz*>(w);
            // The operator is selected first, so that the tick and the save apply to him.
            qxsz->box(31)->setChecked(true);
            w->findChild<QPushButton*>(QStringLiteral("cmdsave"))->click();
            acted = true;
            w->close();
        });
        rights->trigger();
        // Without this check a window that never opened would look like a right that was not
        // granted.
        QVERIFY(acted);
        // Saving alone leaves the action grey; the next opening of the pad makes the difference.
        QVERIFY(!clear->isEnabled());
        Q_EMIT system->aboutToShow();
        QVERIFY(clear->isEnabled());
        QVERIFY(messages.shown.isEmpty());
    }
};

// The moc file is included below because a class with Q_OBJECT is declared in this .cpp and its
// generated code needs to see the class.
CLGL_TEST(MemnTest)
#include "MemnTest.moc"
