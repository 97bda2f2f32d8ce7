/*
 * Drives the Qxsz dialog, where an operator's 49 permission flags are shown as tick boxes and
 * changed. Choosing a name in the list loads that operator's stored number into the boxes; saving
 * writes the boxes back and, if that operator is the one signed in, updates the session's g_dom as
 * well. The tests therefore compare three places: the boxes through ticked(), the table through
 * domOf() and the session through appState(). An operator has to be added before the Window is
 * built to appear in its list.
 */
#include "ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/ui/Messages.h"
#include "shell/Operators.h"
#include "shell/qxsz.h"
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
// Reads the number from the table, so it shows what was saved and not what the dialog holds. The
// operator must exist, as the result of find() is unwrapped straight away.
qint64 domOf(const QString& name)
{
    return operators::find(Database::shared(), name).value().dom;
}
}

class QxszTest : public QObject {
    Q_OBJECT

    struct Window {
        Qxsz dialog;
        QListWidget* list;
        Window()
        {
            dialog.show();
            list = dialog.findChild<QListWidget*>(QStringLiteral("lstuid"));
        }
        void choose(const QString& name)
        {
            const auto items = list->findItems(name, Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            // Making the item current is what loads the boxes.
            list->setCurrentItem(items.first());
        }
        void click(const char* name) { dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
        // Returns the flags in ascending order, so expected lists have to be ascending too.
        QList<int> ticked() const
        {
            QList<int> flags;
            for (int n = 1; n <= permissions::kFlags; ++n)
                if (dialog.box(n)->isChecked())
                    flags << n;
            return flags;
        }
        // Sets every box, not just those named: tick({31}) also clears 27, and an empty list
        // clears them all.
        void tick(const QList<int>& flags)
        {
            for (int n = 1; n <= permissions::kFlags; ++n)
                dialog.box(n)->setChecked(flags.contains(n));
        }
    };

private Q_SLOTS:
    // The registry is shared by all tests; emptying it after each one keeps entries from reaching
    // the next.
    void cleanup() { WindowRegistry::instance().clear(); }

    // Box K of a page stands for the page's first flag + K - 1.
    void pagesAndBoxes()
    {
        ProgramFolderFixture fx;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        QCOMPARE(w.dialog.windowTitle(), QStringLiteral("权限设置"));
        QCOMPARE(w.dialog.findChild<QLabel*>(QStringLiteral("lbluid"))->text(), QStringLiteral("管理员"));
        auto* pages = w.dialog.findChild<QTabWidget*>(QStringLiteral("Pageframe1"));
        const QStringList captions{"基本信息", "入库管理", "调拨管理", "系统维护", "库存管理", "统计分析"};
        // The first flag of each page, with 50 as an end mark that gives the last page its size.
        // The pages hold 11, 9, 6, 6, 9 and 8 boxes, 49 together.
        const int first[] = {1, 12, 21, 27, 33, 42, 50};
        QCOMPARE(pages->count(), 6);
        for (int p = 0; p < 6; ++p) {
            QCOMPARE(pages->tabText(p), captions[p]);
            QWidget* page = pages->widget(p);
            QCOMPARE(page->findChildren<QCheckBox*>().size(), first[p + 1] - first[p]);
            for (int flag = first[p]; flag < first[p + 1]; ++flag) {
                // Searched within the page, because a name such as Check1 occurs on all six. Flag
                // 44 lies on the last page: 44 - 42 + 1 = 3, so its box is Check3.
                auto* box = page->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(flag - first[p] + 1));
                QCOMPARE(box, w.dialog.box(flag));
                QVERIFY(!box->isChecked());
            }
        }
        QCOMPARE(w.dialog.box(27)->text(), QStringLiteral("权限设置"));
        QCOMPARE(w.dialog.box(44)->text(), QStringLiteral("调拔统计"));
        QCOMPARE(w.dialog.box(12)->text(), QStringLiteral("采购计划、供应付款与维护"));
        QVERIFY(w.dialog.findChild<QPushButton*>(QStringLiteral("cmdsave"))->isDefault());
    }

    void listInTableOrderAndChoosingLoads()
    {
        ProgramFolderFixture fx;
        // 乙 is added before 甲, while pinyin order would put 甲 (jia) before 乙 (yi), so the list can
        // be seen to follow the table. The third entry, 管理员, comes with the fixture.
        fx.addOperator(QStringLiteral("乙"), QStringLiteral("1"), shelltest::numberOf({1, 17, 49}));
        fx.addOperator(QStringLiteral("甲"), QStringLiteral("1"), shelltest::numberOf({2}));
        Window w;
        QCOMPARE(w.list->count(), 3);
        QCOMPARE(w.list->item(1)->text(), QStringLiteral("乙"));
        QCOMPARE(w.list->item(2)->text(), QStringLiteral("甲"));
        QVERIFY(w.ticked().isEmpty());
        w.choose(QStringLiteral("乙"));
        QCOMPARE(w.ticked(), (QList<int>{1, 17, 49}));
        w.choose(QStringLiteral("甲"));
        QCOMPARE(w.ticked(), QList<int>{2});
        w.choose(QStringLiteral("管理员"));
        QCOMPARE(w.ticked(), shelltest::allFlags());
    }

    void unsavedTicksAreLostOnChoosingAgainOrRestore()
    {
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("乙"), QStringLiteral("1"), shelltest::numberOf({3}));
        Window w;
        w.choose(QStringLiteral("乙"));
        // Two ways of dropping ticks follow: going to another operator and back, then cmdres. Both
        // load flag 3 from the table again.
        w.tick({5, 6});
        w.choose(QStringLiteral("管理员"));
        w.choose(QStringLiteral("乙"));
        QCOMPARE(w.ticked(), QList<int>{3});
        w.tick({7});
        w.click("cmdres");
        QCOMPARE(w.ticked(), QList<int>{3});
        QCOMPARE(domOf(QStringLiteral("乙")), shelltest::numberOf({3}));
    }

    void saveStoresTheTicks_data()
    {
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("every box") << shelltest::allFlags() << permissions::kAll;
        QTest::newRow("no box") << QList<int>{} << qint64(0);
        // Flag 1 counts 2^48 and flag 49 counts 1, which add up to this number.
        QTest::newRow("first and last") << QList<int>{1, 49} << qint64(281474976710657);
    }

    // Another operator's rights change in the table only; he gets them at his next sign-in.
    void saveStoresTheTicks()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(qint64, stored);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("乙"), QStringLiteral("1"), shelltest::numberOf({3}));
        // A copy taken before the save, to show that editing 乙 leaves the session of the signed-in
        // 管理员 alone.
        const auto before = appState().g_dom;
        Window w;
        w.choose(QStringLiteral("乙"));
        w.tick(ticks);
        w.click("cmdsave");
        QCOMPARE(domOf(QStringLiteral("乙")), stored);
        QCOMPARE(appState().g_dom, before);
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(w.dialog.isVisible());
        QCOMPARE(w.ticked(), ticks);
    }

    void savingOwnRightsTakesEffectAtOnce()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.addOperator(QStringLiteral("乙"), QStringLiteral("1"), shelltest::numberOf({27}));
        fx.signInAs(QStringLiteral("乙"));
        Window w;
        w.choose(QStringLiteral("乙"));
        w.tick({27, 31});
        w.click("cmdsave");
        // Table and session must agree, though the table keeps a number, here 2^22 + 2^18 =
        // 4456448, and the session an array of flags.
        QCOMPARE(domOf(QStringLiteral("乙")), shelltest::numberOf({27, 31}));
        QCOMPARE(appState().g_dom, shelltest::flagsOf({27, 31}));
        // 管理员 still holds flag 27, so one may give one's own away.
        w.tick({31});
        w.click("cmdsave");
        QCOMPARE(appState().g_dom, shelltest::flagsOf({31}));
        QVERIFY(w.dialog.isVisible());
        QVERIFY(messages.shown.isEmpty());
    }

    void lastRightsHolderKeepsTheRightsFlag()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        w.choose(QStringLiteral("管理员"));
        // 管理员 is the only operator here, so clearing 27 would leave nobody able to grant rights.
        // The save is refused as a whole, and the stored number stays at kAll.
        w.dialog.box(27)->setChecked(false);
        w.click("cmdsave");
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("不能取消最后一个拥有权限设置权的操作员的权限设置权！")});
        QCOMPARE(domOf(QStringLiteral("管理员")), permissions::kAll);
        QVERIFY(appState().flag(27));
    }

    void saveWithNoOperatorChosenStoresNothing()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        // With no name chosen this tick belongs to nobody. It must not fall to the signed-in 管理员,
        // whose 49 flags would shrink to one.
        w.tick({1});
        w.click("cmdsave");
        QCOMPARE(domOf(QStringLiteral("管理员")), permissions::kAll);
        QCOMPARE(appState().g_dom, shelltest::flagsOf(shelltest::allFlags()));
        QVERIFY(messages.shown.isEmpty());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<bool>("open");
        // "stored" is what the table holds after Enter, "shown" what the boxes show, and "open"
        // whether the dialog is still visible. 乙 starts with flag 3 and box 5 is ticked by hand,
        // so a stored {3, 5} means that Enter saved.
        QTest::newRow("on a box: 保存") << "Check5" << QList<int>{3, 5} << QList<int>{3, 5} << true;
        QTest::newRow("on the list: 保存") << "lstuid" << QList<int>{3, 5} << QList<int>{3, 5} << true;
        QTest::newRow("还原") << "cmdres" << QList<int>{3} << QList<int>{3} << true;
        // Leaving does not reload the boxes: 5 is still ticked in them but never reaches the
        // table.
        QTest::newRow("退出") << "cmdexit" << QList<int>{3} << QList<int>{3, 5} << false;
    }

    // Enter on a button presses that button; 保存 answers Enter only elsewhere,
    // so 还原 and 退出 never store the ticks they are meant to drop.
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, shown);
        QFETCH(bool, open);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("乙"), QStringLiteral("1"), shelltest::numberOf({3}));
        Window w;
        // Keyboard focus needs an active window; without this wait setFocus() might not take hold
        // before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        w.choose(QStringLiteral("乙"));
        w.dialog.box(5)->setChecked(true);
        // Every page has a Check5, so a search of the whole dialog by that name could find the
        // wrong box; box(5) names the flag itself.
        QWidget* target = focus == QLatin1String("Check5") ? w.dialog.box(5) : w.dialog.findChild<QWidget*>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(domOf(QStringLiteral("乙")), shelltest::numberOf(stored));
        QCOMPARE(w.ticked(), shown);
        QCOMPARE(w.dialog.isVisible(), open);
        QVERIFY(messages.shown.isEmpty());
    }

    void helpAndNewOperator()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        // Collects the names of the windows the dialog asks for, so it is read only after the
        // click on cmdappend.
        auto ran = shelltest::recordingRegistry({QStringLiteral("xzyh")});
        Window w;
        w.click("Command1");
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("如果要授权给某用户时，请在相应的选择框前打上钩即在前面方框点击")});
        QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
        fx.addOperator(QStringLiteral("新人"), QString(), 0);
        w.click("cmdappend");
        QCOMPARE(*ran, QStringList{QStringLiteral("xzyh")});
        // The list is filled once, at opening.
        QCOMPARE(w.list->count(), 1);
    }
};

CLGL_TEST(QxszTest)
#include "QxszTest.moc"
