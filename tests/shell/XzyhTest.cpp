/*
 * Tests the Xzyh dialog for adding an operator by filling in its name and password fields,
 * clicking cmdok and reading the operators back from the fixture database. Three outcomes are told
 * apart: a new name is stored and closes the dialog, an empty or too long name is refused and
 * leaves it open, and an existing name is refused but closes it. The fixture starts with one
 * operator, so a count of 1 afterwards means that nothing was added.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include "platform/text/Digest.h"
#include "shell/OperatorAdmin.h"
#include "shell/Operators.h"
#include "shell/xzyh.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class XzyhTest : public QObject {
    Q_OBJECT

    struct Window {
        Xzyh dialog;
        QLineEdit* uid;
        QLineEdit* pwd;
        QPushButton* ok;
        Window()
        {
            dialog.show();
            uid = dialog.findChild<QLineEdit*>(QStringLiteral("txtuid"));
            pwd = dialog.findChild<QLineEdit*>(QStringLiteral("txtpwd"));
            ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdok"));
        }
    };

private Q_SLOTS:
    void controls()
    {
        ProgramFolderFixture fx;
        Window w;
        QCOMPARE(w.dialog.windowTitle(), QStringLiteral("新增操作员"));
        QCOMPARE(w.pwd->echoMode(), QLineEdit::Password);
        QVERIFY(w.ok->isDefault());
        QCOMPARE(w.ok->text(), QStringLiteral("确定(&Y)"));
        QCOMPARE(w.dialog.findChild<QPushButton*>(QStringLiteral("cmdcancel"))->text(), QStringLiteral("取消(&C)"));
    }

    void addsAndCloses()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        // The blanks around the name must be gone when it is stored, because the lookup below uses
        // the bare name.
        w.uid->setText(QStringLiteral(" 赵六 "));
        // Typed as key presses, so the field's own input handling takes part, which setText would
        // skip.
        QTest::keyClicks(w.pwd, QStringLiteral("abc"));
        w.ok->click();
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(w.dialog.result(), int(QDialog::Accepted));
        QVERIFY(messages.shown.isEmpty());
        const auto op = operators::find(fx.db(), QStringLiteral("赵六"));
        QVERIFY(op);
        // What is stored is the digest, not the typed password.
        QCOMPARE(op->pwd, md5(QStringLiteral("abc")));
        QCOMPARE(op->dom, qint64(0));
    }

    void emptyPasswordIsAllowed()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        w.uid->setText(QStringLiteral("赵六"));
        w.ok->click();
        // An empty password is stored as the digest of empty text, in the same way as one that was
        // typed. The result is dereferenced directly, so the operator has to exist at this point.
        QCOMPARE(operators::find(fx.db(), QStringLiteral("赵六"))->pwd, md5(QString()));
    }

    void emptyNameStays()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        w.uid->setText(QStringLiteral("   "));
        // Puts the focus elsewhere first, so that finding it on the name field later shows that
        // the refusal moved it there.
        w.pwd->setFocus();
        w.ok->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("用户名不能为空！")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(messages.shown[0].title, QStringLiteral("错误"));
        QVERIFY(w.dialog.isVisible());
        QCOMPARE(w.dialog.focusWidget(), w.uid);
        QCOMPARE(operators::all(fx.db()).size(), 1);
    }

    void existingNameIsRefusedAndCloses()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        // Compared without the surrounding blanks: the name counts as taken, and the message shows
        // it trimmed.
        w.uid->setText(QStringLiteral("  管理员 "));
        w.ok->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("用户名为管理员的用户已经存在！")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(messages.shown[0].title, QStringLiteral("错误"));
        // Unlike the refusals for an empty or too long name, this one closes the dialog.
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(operators::all(fx.db()).size(), 1);
    }

    void tooLongNameStays()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        // One character over the limit. The limit is read from OperatorAdmin, so the test follows
        // if it changes; it counts each Latin letter as one unit of width.
        w.uid->setText(QString(OperatorAdmin::maxNameWidth() + 1, QLatin1Char('x')));
        w.ok->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].icon, MsgIcon::Exclamation);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("操作员姓名太长")));
        QVERIFY(w.dialog.isVisible());
        QCOMPARE(operators::all(fx.db()).size(), 1);
    }
};

CLGL_TEST(XzyhTest)
#include "XzyhTest.moc"
