/*
 * Drives the sign-in window as a user would, through its named controls, and checks the outcome in
 * the global state, the recorded messages and the fixture's count of end requests. Before a test,
 * init makes a fresh program folder and message recorder; the test adds its operators to mmtbl and
 * then calls openWindow. The callback given to Dlck notes how often and in what state the main
 * part was built. Tests then go through attempt for a sign-in or choose for the operator list.
 */
#include "support/Typing.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/text/Digest.h"
#include "shell/Permissions.h"
#include "shell/dlck.h"
#include "support/Fixture.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// One text serves an empty name, an unknown or deleted operator and a wrong password alike, so the
// user isn't told which part failed.
const QString kWrong = QStringLiteral("您的用户名或密码不正确，请确认您的输入。");
const QString kAdmin = QStringLiteral("管理员");
const QString kHint = QStringLiteral("密码初始为“888888”，如初始密码修改后该窗口不再弹出。建议正式使用之前进行数据重建即清空数据库。");
// Just the fixed start of Label3. The tests append the initial password where the window is
// expected to show it and compare with the bare text where it is not.
const QString kLabel3 = QStringLiteral("屏率1024*768 初始用户：管理员 初始密码：");


template <typename T>
T* child(QWidget* w, const char* name)
{
    // The search goes by object name and type together, so a control that is renamed or changes
    // its class ends the run here through qFatal. Callers can therefore use the result without
    // testing it for null.
    auto* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

void attempt(QWidget* w, const QString& name, const QString& password)
{
    auto* uid = child<QLineEdit>(w, "txtuid");
    auto* pwd = child<QLineEdit>(w, "txtpwd");
    // Both boxes are emptied first because typing adds to what is there; without this a second
    // attempt in the same window could start with the text of the first one.
    uid->clear();
    pwd->clear();
    testsupport::typeText(uid, name);
    testsupport::typeText(pwd, password);
    QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
}

// Picks an entry of Combo1 as the user does: the choice emits activated.
void choose(QWidget* w, const QString& name)
{
    auto* combo = child<QComboBox>(w, "Combo1");
    const int index = combo->findText(name);
    // On failure QVERIFY2 returns from this helper alone, not from the test that called it. The
    // test is marked as failed but runs on.
    QVERIFY2(index >= 0, qPrintable(name));
    // setCurrentIndex by itself does not emit activated, which Qt keeps for a choice made by the
    // user. Hence the signal is sent by hand below; without it the window's reaction to a choice
    // would not run.
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}
}

// The three objects are held by unique_ptr so that cleanup can destroy them in a fixed order and
// single tests can replace the window or the folder halfway.
class DlckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolderFixture> fx;
    std::unique_ptr<RecordingMessages> msgs;
    std::unique_ptr<Dlck> win;
    int built = 0;
    QString uidWhenBuilt;

    void openWindow()
    {
        // The callback stands in for building the main part. It copies g_uid at the moment of the
        // call, so that signIn can later prove the order of building and setting the globals.
        win = std::make_unique<Dlck>([this] {
            ++built;
            uidWhenBuilt = appState().g_uid;
        });
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<ProgramFolderFixture>();
        msgs = std::make_unique<RecordingMessages>();
        built = 0;
        // A marker that differs from an empty string. signIn expects an empty g_uid at build time,
        // and a callback that did not run would leave this marker and be noticed.
        uidWhenBuilt = QStringLiteral("unset");
    }
    void cleanup()
    {
        // The reverse of the order of creation: the window goes first, while the message recorder
        // and the program folder with its database still exist.
        win.reset();
        msgs.reset();
        fx.reset();
    }

    void controls()
    {
        fx->addOperator(QStringLiteral("Wang"), QStringLiteral("abc"), 0);
        fx->addOperator(QStringLiteral("李四"), QStringLiteral("abc"), 0);
        openWindow();
        QCOMPARE(win->objectName(), QStringLiteral("dlck"));
        QVERIFY(win->windowFlags() & Qt::FramelessWindowHint);
        // The property holds the attempts left. It starts at 3, and other tests see it at 2 after
        // one failure and at 0 after three.
        QCOMPARE(win->property("times").toInt(), 3);
        QCOMPARE(child<QLabel>(win.get(), "Label1")->text(), QStringLiteral("操作用户名"));
        QCOMPARE(child<QLabel>(win.get(), "Label2")->text(), QStringLiteral("请输入口令"));
        QCOMPARE(child<QPushButton>(win.get(), "Command1")->text(), QStringLiteral("登录"));
        QVERIFY(child<QPushButton>(win.get(), "Command1")->isDefault());
        QCOMPARE(child<QPushButton>(win.get(), "Command2")->text(), QStringLiteral("退出"));
        auto* pwd = child<QLineEdit>(win.get(), "txtpwd");
        QCOMPARE(pwd->echoMode(), QLineEdit::Password);
        QVERIFY(!pwd->testAttribute(Qt::WA_InputMethodEnabled));
        auto* combo = child<QComboBox>(win.get(), "Combo1");
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The built-in operator comes first and the added ones follow in the order in which they
        // were added, so 管理员 is in the list without a call to addOperator.
        QCOMPARE(items, (QStringList{kAdmin, QStringLiteral("Wang"), QStringLiteral("李四")}));
        QVERIFY(msgs->shown.isEmpty());
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::newRow("built-in operator") << kAdmin << "888888" << true;
        // Blanks are handled differently in the two boxes: around the name they are dropped, while
        // in the password those at the end are ignored and one at the start counts. Case matters
        // in the name, so wang does not match Wang.
        QTest::newRow("blanks around the name") << "  Wang " << "abc" << true;
        QTest::newRow("name in another case") << "wang" << "abc" << false;
        QTest::newRow("trailing blanks of the password") << "Wang" << "abc  " << true;
        QTest::newRow("leading blank of the password") << "Wang" << " abc" << false;
        QTest::newRow("wrong password") << "Wang" << "abd" << false;
        QTest::newRow("empty name") << "" << "abc" << false;
        QTest::newRow("unknown name") << "Zhao" << "abc" << false;
        QTest::newRow("deleted operator") << "Li" << "pw" << false;
    }
    void signIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, success);
        fx->addOperator(QStringLiteral("Wang"), QStringLiteral("abc"), 0);
        // addOperator returns the number of the new row, which goes straight to remove. Li has
        // thus been in the table and is gone before the window opens, so even the right password
        // must fail.
        fx->db().remove(QStringLiteral("mmtbl"), fx->addOperator(QStringLiteral("Li"), QStringLiteral("pw"), 0));
        openWindow();

        attempt(win.get(), name, password);

        if (success) {
            QVERIFY(msgs->shown.isEmpty());
            QCOMPARE(built, 1);
            QCOMPARE(uidWhenBuilt, QString()); // the menu is built before the globals are set
            // The global takes the trimmed name: for the row with "  Wang " it is Wang.
            QCOMPARE(appState().g_uid, name.trimmed());
            QCOMPARE(appState().shutdownHandler, ShutdownHandler::OnQuit);
            QCOMPARE(win->result(), int(QDialog::Accepted));
            QVERIFY(!win->isVisible());
            QCOMPARE(fx->endRequests(), 0);
        } else {
            // A failure costs one attempt, empties both boxes and leaves the window open. The
            // globals must be untouched, because nothing else would undo a half-finished sign-in.
            QCOMPARE(msgs->shown.size(), 1);
            const MessageSpec& m = msgs->shown.first();
            QCOMPARE(m.text, kWrong);
            QCOMPARE(m.icon, MsgIcon::Stop);
            QCOMPARE(m.buttons, MsgButtons::Ok);
            QCOMPARE(m.title, QStringLiteral("错误"));
            QCOMPARE(win->property("times").toInt(), 2);
            QCOMPARE(child<QLineEdit>(win.get(), "txtuid")->text(), QString());
            QCOMPARE(child<QLineEdit>(win.get(), "txtpwd")->text(), QString());
            QVERIFY(win->isVisible());
            QCOMPARE(built, 0);
            QCOMPARE(appState().g_uid, QString());
            QCOMPARE(appState().shutdownHandler, ShutdownHandler::None);
        }
    }

    void focusReturnsToNameAfterFailure()
    {
        openWindow();
        win->activateWindow();
        // QApplication::focusWidget is null while no window of the program is active, so the test
        // has to wait for activation before it can ask where the focus went.
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
        attempt(win.get(), kAdmin, QStringLiteral("000000"));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(win.get(), "txtuid"));
    }

    void enterInPasswordBoxSignsIn()
    {
        openWindow();
        testsupport::typeText(child<QLineEdit>(win.get(), "txtuid"), kAdmin);
        auto* pwd = child<QLineEdit>(win.get(), "txtpwd");
        QTest::keyClicks(pwd, QStringLiteral("888888"));
        // Return is sent to the password box and not to the button. It signs in because Command1
        // is the default button of the dialog.
        QTest::keyClick(pwd, Qt::Key_Return);
        QCOMPARE(appState().g_uid, kAdmin);
        QCOMPARE(built, 1);
    }

    void permissionsAfterSignIn()
    {
        // The number is 2^48 + 1, so just its highest and lowest used bits are set. Flags are
        // numbered from the high end: 2^48 stands for flag 1 and 2^0 for flag 49.
        fx->addOperator(QStringLiteral("Zhang"), QStringLiteral("pw"), 281474976710657); // flags 1 and 49
        openWindow();
        attempt(win.get(), QStringLiteral("Zhang"), QStringLiteral("pw"));
        // The loop starts at 1 because the flags are counted from 1, and it checks the 47 others
        // for zero as well, so a shifted or reversed reading of the number would show.
        for (int n = 1; n <= 49; ++n)
            QCOMPARE(appState().g_dom[n], (n == 1 || n == 49) ? 1 : 0);
    }

    void firstMatchingRowCounts()
    {
        // Two rows with the same trimmed name: the first in table order decides.
        fx->addOperator(QStringLiteral("Wang"), QStringLiteral("first"), 1);
        fx->addOperator(QStringLiteral("Wang "), QStringLiteral("second"), 2);
        openWindow();
        // This is the second row's own password, yet it fails: the search stops at the first row
        // named Wang and does not try further ones.
        attempt(win.get(), QStringLiteral("Wang"), QStringLiteral("second"));
        QCOMPARE(msgs->texts(), QStringList{kWrong});
        attempt(win.get(), QStringLiteral("Wang"), QStringLiteral("first"));
        // The rights come from the first row too. Its value 1 sets flag 49, whereas the 2 of the
        // second row would have set flag 48.
        QCOMPARE(appState().g_dom[49], 1);
        QCOMPARE(appState().g_dom[48], 0);
    }

    void threeFailuresLeaveOnlyExit()
    {
        openWindow();
        for (int i = 0; i < 3; ++i)
            attempt(win.get(), kAdmin, QStringLiteral("bad"));
        QCOMPARE(msgs->shown.size(), 3);
        QCOMPARE(win->property("times").toInt(), 0);

        msgs->clear();
        // With no attempts left even the right password is ignored, and silently: no message, no
        // build, and the counter stays at 0 and does not drop below it.
        attempt(win.get(), kAdmin, QStringLiteral("888888"));
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(built, 0);
        QCOMPARE(appState().g_uid, QString());
        QCOMPARE(appState().shutdownHandler, ShutdownHandler::None);
        QVERIFY(win->isVisible());
        QCOMPARE(win->property("times").toInt(), 0);

        // The list and its hint still work; 退出 still ends the program.
        choose(win.get(), kAdmin);
        QCOMPARE(msgs->texts(), QStringList{kHint});
        QTest::mouseClick(child<QPushButton>(win.get(), "Command2"), Qt::LeftButton);
        QCOMPARE(fx->endRequests(), 1);
    }

    // Three ways out that must end alike: a click, Esc pressed in the name box, and Enter while 退出
    // has the focus.
    void exitEndsWithQuietQuit_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("enter");
        QTest::newRow("退出") << false << false;
        QTest::newRow("Esc") << true << false;
        QTest::newRow("Enter on 退出") << false << true;
    }
    void exitEndsWithQuietQuit()
    {
        QFETCH(bool, escape);
        QFETCH(bool, enter);
        openWindow();
        auto* exit = child<QPushButton>(win.get(), "Command2");
        if (escape) {
            QTest::keyClick(child<QLineEdit>(win.get(), "txtuid"), Qt::Key_Escape);
        } else if (enter) {
            // The focus must be on 退出 before Return is pressed, so that the key works this button
            // and not the default one, Command1.
            exit->setFocus();
            QTest::keyClick(exit, Qt::Key_Return);
        } else {
            QTest::mouseClick(exit, Qt::LeftButton);
        }
        QVERIFY(msgs->shown.isEmpty());
        QCOMPARE(fx->endRequests(), 1);
        // Leaving here ends the whole program, not just the dialog: the lifecycle is over and the
        // database closed, although nobody has signed in and no shutdown handler was set.
        QVERIFY(Lifecycle::ended());
        QVERIFY(!fx->db().isOpen());
        QCOMPARE(appState().shutdownHandler, ShutdownHandler::None);
        QVERIFY(!win->isVisible());
        QCOMPARE(win->result(), int(QDialog::Rejected));
        QCOMPARE(built, 0);
    }

    void hintWhilePasswordIsInitial()
    {
        fx->addOperator(QStringLiteral("Wang"), QStringLiteral("888888"), 0);
        fx->addOperator(QStringLiteral("Li"), QStringLiteral("abc"), 0);
        openWindow();

        // Choosing a name does two things: it copies the name into txtuid, and it shows the hint
        // if that operator still has the initial password. For Li, with another password, just the
        // copying remains.
        choose(win.get(), kAdmin);
        QCOMPARE(child<QLineEdit>(win.get(), "txtuid")->text(), kAdmin);
        QCOMPARE(msgs->shown.size(), 1);
        QCOMPARE(msgs->shown.first().text, kHint);
        QCOMPARE(msgs->shown.first().title, QStringLiteral("提示"));
        QCOMPARE(msgs->shown.first().buttons, MsgButtons::Ok);

        msgs->clear();
        choose(win.get(), QStringLiteral("Wang")); // any operator still on the initial password
        QCOMPARE(msgs->texts(), QStringList{kHint});

        msgs->clear();
        choose(win.get(), QStringLiteral("Li"));
        QCOMPARE(child<QLineEdit>(win.get(), "txtuid")->text(), QStringLiteral("Li"));
        QVERIFY(msgs->shown.isEmpty());
    }

    void label3AndHintAfterPasswordChange()
    {
        fx->addOperator(QStringLiteral("Wang"), QStringLiteral("888888"), 0);
        openWindow();
        QCOMPARE(child<QLabel>(win.get(), "Label3")->text(), kLabel3 + QStringLiteral("888888"));

        const auto admin = fx->db().scalar(QStringLiteral("SELECT recno FROM mmtbl WHERE uid = ?"), {kAdmin});
        // The table holds the md5 of a password, not the password itself, so a direct change of
        // the row must store the digest.
        fx->db().update(QStringLiteral("mmtbl"), admin.toLongLong(), {{QStringLiteral("pwd"), md5(QStringLiteral("135790"))}});
        // The first window was built while the old password was in force. A new one is opened so
        // that Label3 is filled from the changed row.
        win.reset();
        openWindow();
        QCOMPARE(child<QLabel>(win.get(), "Label3")->text(), kLabel3);
        choose(win.get(), kAdmin);
        QVERIFY(msgs->shown.isEmpty());
        // Once 管理员 has left it, no operator's choice shows the initial password any more.
        choose(win.get(), QStringLiteral("Wang"));
        QCOMPARE(child<QLineEdit>(win.get(), "txtuid")->text(), QStringLiteral("Wang"));
        QVERIFY(msgs->shown.isEmpty());
    }

    void label3ShowsTheInstalledPassword()
    {
        // The old fixture is destroyed before the new one is made. A plain assignment would build
        // the new one first, and for a moment two would exist side by side.
        fx.reset();
        fx = std::make_unique<ProgramFolderFixture>(QStringLiteral("246810"));
        openWindow();
        QCOMPARE(child<QLabel>(win.get(), "Label3")->text(), kLabel3 + QStringLiteral("246810"));
        // With another password installed, the usual initial one is refused like any wrong
        // password, which shows that it is not built into the check.
        attempt(win.get(), kAdmin, QStringLiteral("888888"));
        QCOMPARE(msgs->texts(), QStringList{kWrong});
        attempt(win.get(), kAdmin, QStringLiteral("246810"));
        QCOMPARE(appState().g_uid, kAdmin);
    }
    // Without the program folder's copy the built-in background shows, as for every picture.
    void backgroundFallsBackOnTheBuiltInPicture()
    {
        // The result of remove is checked because it is false for a missing file; the test would
        // otherwise pass without having taken a copy away.
        QVERIFY(QFile::remove(fx->dir() + QStringLiteral("pic/bg9.gif")));
        openWindow();
        const QImage shown = win->grab().toImage();
        // The picture is scaled to the window's size, as the window is expected to paint it, so
        // that the same coordinates can be compared in both images.
        const QImage builtIn = ui::loadPicture(QStringLiteral("pic/bg9.gif")).scaled(win->size()).toImage();
        QVERIFY(!builtIn.isNull());
        // A corner no control covers (inside the painted edge).
        QCOMPARE(shown.pixelColor(4, 4), builtIn.pixelColor(4, 4));
        QCOMPARE(shown.pixelColor(win->width() - 5, win->height() - 5),
                 builtIn.pixelColor(win->width() - 5, win->height() - 5));
    }
};

CLGL_TEST(DlckTest)
#include "DlckTest.moc"
