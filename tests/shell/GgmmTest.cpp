/*
 * Checks the dialog in which the signed-in operator changes the password, from the boxes and
 * messages down to the digest stored for that operator. The tests share no state: they make their
 * own program folder, sign in as 管理员, then build the window, fill it and click. As locals are
 * destroyed in reverse order, the window goes before the recorder and the folder. Most outcomes
 * are confirmed by reading the operator again through operators::find.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/text/Digest.h"
#include "shell/Operators.h"
#include "shell/ggmm.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class GgmmTest : public QObject {
    Q_OBJECT

    struct Window {
        // The dialog is a plain member and owns the widgets, so the pointers below are valid as
        // long as this struct lives. They are looked up by object name and would be null after a
        // rename.
        Ggmm dialog;
        QLineEdit* old;
        QLineEdit* fresh;
        QLineEdit* again;
        QPushButton* ok;
        Window()
        {
            dialog.show();
            old = dialog.findChild<QLineEdit*>(QStringLiteral("txtold"));
            fresh = dialog.findChild<QLineEdit*>(QStringLiteral("txtnew"));
            again = dialog.findChild<QLineEdit*>(QStringLiteral("txtnew2"));
            ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdok"));
        }
        // Sets the three boxes directly, without key events: old password, new password, new
        // password again.
        void type(const QString& o, const QString& n, const QString& n2)
        {
            old->setText(o);
            fresh->setText(n);
            again->setText(n2);
        }
    };

private Q_SLOTS:
    void showsSignedInName()
    {
        ProgramFolderFixture fx;
        fx.signInAs(QStringLiteral("管理员"));
        // Signing in has to come before this line, since the dialog shows the name of whoever is
        // signed in when it is built.
        Window w;
        QCOMPARE(w.dialog.windowTitle(), QStringLiteral("更改密码"));
        QCOMPARE(w.dialog.findChild<QLabel*>(QStringLiteral("lbluid"))->text(), QStringLiteral("管理员"));
        QVERIFY(w.ok->isDefault());
    }

    void changesAndCloses()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        // The repeated password has two blanks at the end and still counts as equal. What is
        // stored is the digest of the word without them.
        w.type(QStringLiteral("888888"), QStringLiteral("secret"), QStringLiteral("secret  "));
        w.ok->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您的密码已成功更改。")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Information);
        QCOMPARE(messages.shown[0].title, QStringLiteral("更改密码"));
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(operators::find(fx.db(), QStringLiteral("管理员"))->pwd, md5(QStringLiteral("secret")));
    }

    void wrongOldPasswordKeepsTheBoxes()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        // Five eights where six are needed: a password that is merely the start of the right one
        // must fail.
        w.type(QStringLiteral("88888"), QStringLiteral("a"), QStringLiteral("a"));
        w.ok->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起，您的密码不对。")});
        QVERIFY(w.dialog.isVisible());
        // The three boxes are compared in one go: 88888, a and a joined give 88888aa. The user can
        // correct the old password without typing the new one again.
        QCOMPARE(w.old->text() + w.fresh->text() + w.again->text(), QStringLiteral("88888aa"));
        QCOMPARE(operators::find(fx.db(), QStringLiteral("管理员"))->pwd, md5(QStringLiteral("888888")));
    }

    void differentNewPasswordsEmptyBoth()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        // The old password is right here, so the check of the two new ones is reached: abcd
        // against abc.
        w.type(QStringLiteral("888888"), QStringLiteral("abcd"), QStringLiteral("abc"));
        w.ok->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("对不起，您的新密码不一致。")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(messages.shown[0].title, QStringLiteral("错误"));
        QVERIFY(w.dialog.isVisible());
        QVERIFY(w.fresh->text().isEmpty());
        QVERIFY(w.again->text().isEmpty());
        QCOMPARE(w.old->text(), QStringLiteral("888888"));
        // The dialog's own focusWidget is asked, which remembers the focus inside the window even
        // if the window is not active.
        QCOMPARE(w.dialog.focusWidget(), w.fresh);
        QCOMPARE(operators::find(fx.db(), QStringLiteral("管理员"))->pwd, md5(QStringLiteral("888888")));
    }

    // 取消 closes the window, but it is no cancel button: Esc does nothing.
    void onlyCancelCloses()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        w.type(QStringLiteral("888888"), QStringLiteral("a"), QStringLiteral("a"));
        QTest::keyClick(w.fresh, Qt::Key_Escape);
        QVERIFY(w.dialog.isVisible());
        QCOMPARE(w.fresh->text(), QStringLiteral("a"));
        w.dialog.findChild<QPushButton*>(QStringLiteral("cmdexit"))->click();
        QVERIFY(!w.dialog.isVisible());
        QVERIFY(messages.shown.isEmpty());
        // Valid entries were in the boxes, so the unchanged digest proves that leaving through 取消
        // does not save them.
        QCOMPARE(operators::find(fx.db(), QStringLiteral("管理员"))->pwd, md5(QStringLiteral("888888")));
    }
    // The row went under the update (another copy deleted it): no success.
    void rowGoneIsNoSuccess()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        // RAISE(IGNORE) makes SQLite skip the update of the row without reporting an error. The
        // statement succeeds but changes no row, just as if the row had been deleted in between.
        fx.db().exec(QStringLiteral("CREATE TRIGGER gone BEFORE UPDATE ON mmtbl BEGIN SELECT RAISE(IGNORE); END"));
        Window w;
        w.type(QStringLiteral("888888"), QStringLiteral("secret"), QStringLiteral("secret"));
        w.ok->click();
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!messages.texts().contains(QStringLiteral("您的密码已成功更改。")));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Stop);
        QVERIFY(w.dialog.isVisible());
        // The trigger leaves the row in place, so find still has something to return and the old
        // digest can be checked.
        QCOMPARE(operators::find(fx.db(), QStringLiteral("管理员"))->pwd, md5(QStringLiteral("888888")));
    }
};

CLGL_TEST(GgmmTest)
#include "GgmmTest.moc"
