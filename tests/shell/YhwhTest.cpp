/*
 * Tests the Yhwh window, where an operator proves name and password and may then rename that
 * operator or delete another one. Command1 checks the proof and enables the rest, Command3 renames
 * and Command4 deletes; a rename or delete attempt, even a refused one, uses the proof up. Failed
 * proofs are counted, and after the third the buttons do nothing. Each test drives the controls by
 * object name and judges the result by the messages shown and the operator names left in the
 * database.
 */
#include "ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include "shell/Operators.h"
#include "shell/yhwh.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Lets MsgAnswer be used as a column type in the data tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(MsgAnswer)

namespace {
const QString kNotValid = QStringLiteral("你不是合法用户，不能修改或删除用户！");

// Trims each name so that padding from the database does not matter, but keeps the order, which
// the comparisons therefore check as well.
QStringList names()
{
    QStringList out;
    for (const QString& n : operators::names(Database::shared()))
        out << text::trim(n);
    return out;
}
}

class YhwhTest : public QObject {
    Q_OBJECT

    struct Window {
        Yhwh dialog;
        // Gives null when no child has both this name and this type. The default type is enough
        // for checks of focus and of the enabled state.
        template <typename T = QWidget>
        T* get(const char* name) { return dialog.findChild<T*>(QString::fromUtf8(name)); }
        Window() { dialog.show(); }
        // Goes through the fields and the button like a user, so each call also counts as an
        // attempt.
        void prove(const QString& name, const QString& password)
        {
            get<QLineEdit>("Text4")->setText(name);
            get<QLineEdit>("Text3")->setText(password);
            get<QPushButton>("Command1")->click();
        }
        // True only if all four controls are enabled. False may mean that just one of them is not,
        // which is why opensUnconfirmed checks them one by one.
        bool confirmed()
        {
            return get("Text1")->isEnabled() && get("Text2")->isEnabled() && get("Command3")->isEnabled()
                && get("Command4")->isEnabled();
        }
        // Setting the index in code does not emit activated, which Qt sends only for a choice by
        // the user, so the signal is raised by hand. An unknown name gives index -1.
        void chooseVictim(const QString& name)
        {
            auto* combo = get<QComboBox>("Combo1");
            const int i = combo->findText(name);
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
        }
    };

private Q_SLOTS:
    // Runs before each test and each data row, so lifecycle state set by one cannot reach the
    // next.
    void init() { Lifecycle::resetForTests(); }

    void opensUnconfirmed()
    {
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        Window w;
        QCOMPARE(w.dialog.windowTitle(), QStringLiteral("用户维护"));
        QVERIFY(!w.get("Text1")->isEnabled());
        QVERIFY(!w.get("Text2")->isEnabled());
        QVERIFY(!w.get("Command3")->isEnabled());
        QVERIFY(!w.get("Command4")->isEnabled());
        QVERIFY(w.get("Combo1")->isEnabled());
        QVERIFY(w.get<QPushButton>("Command1")->isDefault());
        auto* actors = w.get<QComboBox>("Combo3");
        // The operator the fixture comes with and the one added above.
        QCOMPARE(actors->count(), 2);
        QCOMPARE(actors->itemText(1), QStringLiteral("张三"));
        // Stands for a user picking the second entry, which must copy the name into the field used
        // for the proof.
        Q_EMIT actors->activated(1);
        QCOMPARE(w.get<QLineEdit>("Text4")->text(), QStringLiteral("张三"));
    }

    void proof_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        // Blanks on both sides of the name are ignored, and in the next row those after the
        // password are too.
        QTest::newRow("right") << " 管理员 " << "888888" << true;
        QTest::newRow("trailing blanks of the password") << "管理员" << "888888  " << true;
        QTest::newRow("wrong password") << "管理员" << "88888" << false;
        QTest::newRow("empty name") << "" << "888888" << false;
        // Guards against a comparison that accepts the beginning of a stored name as a match.
        QTest::newRow("beginning of the name") << "管理" << "888888" << false;
    }

    void proof()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, valid);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        w.prove(name, password);
        QCOMPARE(w.confirmed(), valid);
        QCOMPARE(messages.texts(), valid ? QStringList{} : QStringList{kNotValid});
        // Only a refused proof shows a message, so there is no first entry to look at otherwise.
        if (!valid) {
            QCOMPARE(messages.shown[0].icon, MsgIcon::None);
            QCOMPARE(messages.shown[0].title, QStringLiteral("错误提示"));
        }
    }

    // As at sign-in: after the third failed proof the buttons do nothing more.
    void thirdFailedProofEndsTheProofs()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w;
        for (int i = 0; i < Yhwh::kAttempts; ++i)
            w.prove(QStringLiteral("管理员"), QStringLiteral("wrong"));
        // Written as a number on purpose of the check: if kAttempts changes, this line fails too.
        QCOMPARE(messages.shown.size(), 3);
        // The right password comes too late. It neither enables the controls nor shows a further
        // message.
        w.prove(QStringLiteral("管理员"), QStringLiteral("888888"));
        QVERIFY(!w.confirmed());
        QCOMPARE(messages.shown.size(), 3);
    }

    void failuresAfterAProofStopRenameAndDelete()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        Window w;
        w.prove(QStringLiteral("管理员"), QStringLiteral("888888"));
        QVERIFY(w.confirmed());
        // A proof that succeeded does not protect against later failures: three wrong ones still
        // end the proofs and take rename and delete with them.
        for (int i = 0; i < Yhwh::kAttempts; ++i)
            w.prove(QStringLiteral("张三"), QStringLiteral("wrong"));
        // Drops the refusals recorded so far, so the empty list checked below speaks for the two
        // buttons alone. The queued Yes would let either action through if it still asked.
        messages.clear();
        messages.reply(MsgAnswer::Yes);
        w.chooseVictim(QStringLiteral("张三"));
        w.get<QPushButton>("Command4")->click();
        w.get<QLineEdit>("Text2")->setText(QStringLiteral("新名"));
        w.get<QPushButton>("Command3")->click();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(names(), (QStringList{QStringLiteral("管理员"), QStringLiteral("张三")}));
    }

    void renameAsksAndStores_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("stored");
        const QString ask = QStringLiteral("真的要修改自己的操作员姓名吗？");
        // The blanks around the new name are cut off before it is stored.
        QTest::newRow("yes") << " 李四 " << MsgAnswer::Yes << QStringList{ask} << "李四";
        QTest::newRow("no") << "李四" << MsgAnswer::No << QStringList{ask} << "张三";
        // Yes is queued although only the refusal is expected, so the name must be checked before
        // the question is asked. The same holds for the next row.
        QTest::newRow("empty") << "  " << MsgAnswer::Yes << QStringList{QStringLiteral("修改的操作员姓名不能为空")}
                               << "张三";
        QTest::newRow("another operator's name") << "管理员" << MsgAnswer::Yes
                                                 << QStringList{QStringLiteral("操作员姓名已经存在，不能改为该名称！")}
                                                 << "张三";
    }

    void renameAsksAndStores()
    {
        QFETCH(QString, newName);
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, texts);
        QFETCH(QString, stored);
        ProgramFolderFixture fx;
        // The signed-in operator and the one who proves the password differ on purpose. The rename
        // must follow the proof, and the last check shows that g_uid keeps the signed-in name.
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        RecordingMessages messages;
        Window w;
        w.prove(QStringLiteral("张三"), QStringLiteral("1"));
        w.get<QLineEdit>("Text2")->setText(newName);
        // A known starting place for the focus: after the question it must still be here, after a
        // refusal it must have moved to the new name.
        w.get("Text4")->setFocus();
        messages.reply(answer);
        w.get<QPushButton>("Command3")->click();
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(names(), (QStringList{QStringLiteral("管理员"), stored}));
        // The proof is used up whatever the outcome, so a No or a refused name also disables the
        // controls again.
        QVERIFY(!w.get("Text1")->isEnabled());
        const MessageSpec& shown = messages.shown[0];
        // The question and the refusals are told apart by their first words, since icon, title and
        // focus differ between them.
        if (texts.size() == 1 && texts[0].startsWith(QStringLiteral("真的"))) {
            QCOMPARE(shown.icon, MsgIcon::Question);
            QCOMPARE(shown.buttons, MsgButtons::YesNo);
            // The second of Yes and No, so Enter alone does not confirm the change.
            QCOMPARE(shown.defaultButton, 2);
            QCOMPARE(shown.title, QStringLiteral("修改名称"));
            QCOMPARE(w.dialog.focusWidget(), w.get("Text4"));
        } else {
            QCOMPARE(shown.icon, MsgIcon::Exclamation);
            QCOMPARE(shown.title, QStringLiteral("警告"));
            QCOMPARE(w.dialog.focusWidget(), w.get("Text2"));
        }
        QCOMPARE(appState().g_uid, QStringLiteral("管理员"));
    }

    void deleteAsksAndDeletes_data()
    {
        QTest::addColumn<QString>("victim");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("left");
        const QString ask = QStringLiteral("真的要删除该操作员吗？");
        // The third name begins with the second, so deleting by the beginning of a name would
        // remove one operator too many.
        const QStringList all{QStringLiteral("管理员"), QStringLiteral("张三"), QStringLiteral("张三丰")};
        QTest::newRow("yes") << "张三" << MsgAnswer::Yes << QStringList{ask}
                             << QStringList{QStringLiteral("管理员"), QStringLiteral("张三丰")};
        QTest::newRow("no") << "张三" << MsgAnswer::No << QStringList{ask} << all;
        // A name that belongs to nobody is still asked about, and after Yes nothing is deleted and
        // no further message appears.
        QTest::newRow("beginning of a name") << "张" << MsgAnswer::Yes << QStringList{ask} << all;
        QTest::newRow("empty") << "" << MsgAnswer::Yes << QStringList{QStringLiteral("要删除的操作员姓名不能为空")}
                               << all;
        // Refused before the question, so the queued Yes is not used.
        QTest::newRow("signed-in operator") << "管理员" << MsgAnswer::Yes
                                            << QStringList{QStringLiteral("不能删除当前登录的操作员！")} << all;
    }

    void deleteAsksAndDeletes()
    {
        QFETCH(QString, victim);
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, left);
        ProgramFolderFixture fx;
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        fx.addOperator(QStringLiteral("张三丰"), QStringLiteral("2"), 0);
        RecordingMessages messages;
        Window w;
        // Proven by an operator who is not the victim in any row, so the tests delete someone else
        // or nobody.
        w.prove(QStringLiteral("张三丰"), QStringLiteral("2"));
        w.get<QLineEdit>("Text1")->setText(victim);
        // Moves the focus away from Combo1, where an empty name has to bring it.
        w.get("Text4")->setFocus();
        messages.reply(answer);
        w.get<QPushButton>("Command4")->click();
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(names(), left);
        // As after a rename, the proof is used up even if nothing was deleted, but the window
        // stays open.
        QVERIFY(!w.get("Text1")->isEnabled());
        QVERIFY(w.dialog.isVisible());
        const MessageSpec& shown = messages.shown[0];
        if (texts[0].startsWith(QStringLiteral("真的"))) {
            QCOMPARE(shown.icon, MsgIcon::Question);
            QCOMPARE(shown.buttons, MsgButtons::YesNo);
            QCOMPARE(shown.defaultButton, 2);
            QCOMPARE(shown.title, QStringLiteral("删除"));
        } else {
            QCOMPARE(shown.icon, MsgIcon::Exclamation);
            QCOMPARE(shown.title, QStringLiteral("警告"));
        }
        // The list is where a name can be picked, so an empty one sends the user there.
        if (victim.isEmpty())
            QCOMPARE(w.dialog.focusWidget(), w.get("Combo1"));
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("open");
        const QStringList both{QStringLiteral("管理员"), QStringLiteral("张三")};
        QTest::newRow("删除该操作员") << "Command4" << QStringList{QStringLiteral("真的要删除该操作员吗？")}
                                      << QStringList{QStringLiteral("管理员")} << true;
        QTest::newRow("修改操作员名") << "Command3" << QStringList{QStringLiteral("修改的操作员姓名不能为空")} << both
                                      << true;
        QTest::newRow("退出") << "Command2" << QStringList{} << both << false;
        // Away from the other buttons Enter presses the default button, Command1. Its proof fails
        // because the password field has been cleared.
        QTest::newRow("elsewhere: 确认密码") << "Text2" << QStringList{kNotValid} << both << true;
    }

    // Enter on a button presses that button, not 确认密码.
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, left);
        QFETCH(bool, open);
        ProgramFolderFixture fx;
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        RecordingMessages messages;
        Window w;
        // Key presses and focus need the active window, so this has to come before setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        w.prove(QStringLiteral("管理员"), QStringLiteral("888888"));
        QVERIFY(w.confirmed());
        w.get<QLineEdit>("Text1")->setText(QStringLiteral("张三"));
        // Makes a wrong target visible: if Enter reached Command1 from one of the other buttons,
        // the refusal for an invalid user would appear among the messages.
        w.get<QLineEdit>("Text3")->clear();
        // Needed by the delete row alone; the other rows ask no question.
        messages.reply(MsgAnswer::Yes);
        QWidget* target = w.get(focus.toLatin1().constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(messages.texts(), texts);
        QCOMPARE(names(), left);
        QCOMPARE(w.dialog.isVisible(), open);
    }

    void victimChosenFromTheList()
    {
        ProgramFolderFixture fx;
        fx.signInAs(QStringLiteral("管理员"));
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        RecordingMessages messages;
        Window w;
        // The list can be used before any proof, while Text1 is still disabled. The name chosen
        // there has to survive the proof and be the one that is deleted.
        w.chooseVictim(QStringLiteral("张三"));
        QCOMPARE(w.get<QLineEdit>("Text1")->text(), QStringLiteral("张三"));
        w.prove(QStringLiteral("管理员"), QStringLiteral("888888"));
        messages.reply(MsgAnswer::Yes);
        w.get<QPushButton>("Command4")->click();
        QCOMPARE(names(), QStringList{QStringLiteral("管理员")});
    }
};

CLGL_TEST(YhwhTest)
#include "YhwhTest.moc"
