/*
 * Checks the rules for adding, renaming and deleting operators and for changing passwords and
 * rights, each against a fresh fixture database that starts with the single operator 管理员. A call
 * to OperatorAdmin returns a refusal with its message, and the tests then read the operators back
 * to see that a refused call wrote nothing and an accepted one wrote the right row. The fixture
 * has to exist before the OperatorAdmin, because both work on the shared database. Later tests add
 * a second connection on another thread, and a trigger that makes updates miss their row.
 */
#include "ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/text/Text.h"
#include "platform/text/Digest.h"
#include "shell/OperatorAdmin.h"
#include "shell/Operators.h"
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

using Refusal = OperatorAdmin::Refusal;
// Lets the enum travel through QTest::addColumn and QFETCH; it has to stand at global scope, ahead
// of the first use as a column.
Q_DECLARE_METATYPE(OperatorAdmin::Refusal)

namespace {
// The only operator in a new fixture. He holds flag 27, the right to set rights, which the tests
// on the last holder rely on.
const QString kAdmin = QStringLiteral("管理员");

// Trimmed, because a row may hold a name with trailing blanks. The order is the one
// operators::names gives, and the list comparisons below depend on it.
QStringList names()
{
    QStringList out;
    for (const QString& n : operators::names(Database::shared()))
        out << text::trim(n);
    return out;
}

// The name must be present, as the result is unwrapped without a test; do not call this for an
// operator who may have been deleted.
qint64 domOf(const QString& name)
{
    return operators::find(Database::shared(), name).value().dom;
}

// A name of exactly `bytes` GBK bytes, Chinese characters and one letter as needed.
QString nameOfWidth(int bytes)
{
    // A Chinese character takes two bytes in GBK. Width 5 gives two characters and the letter a: 2
    // + 2 + 1.
    QString name(bytes / 2, QChar(0x5f20)); // 张
    if (bytes % 2)
        name += QLatin1Char('a');
    return name;
}
}

class OperatorAdminTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addStoresTrimmedNameDigestAndNoRights()
    {
        ProgramFolderFixture fx;
        OperatorAdmin admin;
        // The name loses blanks on both sides, the password only those at its end: " pw  " is
        // stored as the digest of " pw".
        QVERIFY(admin.add(QStringLiteral("  李四 "), QStringLiteral(" pw  ")).ok());
        const auto op = operators::find(fx.db(), QStringLiteral("李四"));
        QVERIFY(op);
        QCOMPARE(op->uid, QStringLiteral("李四"));
        QCOMPARE(op->pwd, md5(QStringLiteral(" pw")));
        QCOMPARE(op->dom, qint64(0));
        QCOMPARE(names(), (QStringList{kAdmin, QStringLiteral("李四")}));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString() << Refusal::EmptyName << QStringLiteral("用户名不能为空！");
        QTest::newRow("blanks") << QStringLiteral("   ") << Refusal::EmptyName << QStringLiteral("用户名不能为空！");
        QTest::newRow("existing with blanks") << QStringLiteral(" 管理员  ") << Refusal::NameExists
                                              << QStringLiteral("用户名为管理员的用户已经存在！");
        // Names are compared whole, so neither a beginning of 管理员 nor a longer name counts as
        // existing. An accepted name has no message, hence the empty text.
        QTest::newRow("prefix is another name") << QStringLiteral("管理") << Refusal::None << QString();
        QTest::newRow("longer is another name") << QStringLiteral("管理员2") << Refusal::None << QString();
    }

    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(Refusal, refusal);
        QFETCH(QString, text);
        ProgramFolderFixture fx;
        // Taken before the call, so that a refused name can be shown to have left the list as it
        // was.
        const QStringList before = names();
        const OperatorAdmin::Result r = OperatorAdmin().add(name, QStringLiteral("x"));
        QCOMPARE(r.refusal, refusal);
        if (refusal == Refusal::None) {
            QCOMPARE(names().size(), before.size() + 1);
            // The message is only looked at for a refusal.
            return;
        }
        QCOMPARE(names(), before);
        QCOMPARE(r.message.text, text);
        QCOMPARE(r.message.icon, MsgIcon::Stop);
        QCOMPARE(r.message.title, QStringLiteral("错误"));
    }

    // A name that does not fit mmtbl.uid would be cut when stored: two long
    // names with one beginning would become one operator name.
    void nameLongerThanTheFieldIsRefused()
    {
        ProgramFolderFixture fx;
        // The limit counts GBK bytes, not characters, so tests build their names from this value
        // and keep working if the field width changes.
        const int width = OperatorAdmin::maxNameWidth();
        QVERIFY(width >= 10);
        OperatorAdmin admin;
        const QString fits = nameOfWidth(width);
        QVERIFY(admin.add(fits, QStringLiteral("a")).ok());
        // Reading the name back in full shows that a name of exactly the limit is stored uncut.
        QCOMPARE(operators::find(fx.db(), fits)->uid, fits);

        // One byte over the limit. Cut to the field width it would equal the name just stored,
        // which is the clash the refusal prevents.
        const OperatorAdmin::Result r = admin.add(fits + QStringLiteral("b"), QStringLiteral("b"));
        QCOMPARE(r.refusal, Refusal::NameTooLong);
        // The message gives the limit both ways: a width of 10 would read as 5 Chinese characters
        // or 10 plain ones.
        QCOMPARE(r.message.text, QStringLiteral("操作员姓名太长，最多%1个汉字或%2个字符！").arg(width / 2).arg(width));
        QCOMPARE(r.message.icon, MsgIcon::Exclamation);
        QCOMPARE(r.message.title, QStringLiteral("警告"));
        QCOMPARE(names().size(), 2);

        // addOperator returns the row's recno, which rename takes in place of a name.
        const qint64 other = fx.addOperator(QStringLiteral("王五"), QStringLiteral("c"), 0);
        QCOMPARE(admin.rename(other, nameOfWidth(width + 1)).refusal, Refusal::NameTooLong);
        // One byte under the limit rather than exactly on it, because nameOfWidth(width) is
        // already taken by the operator added above.
        QCOMPARE(admin.rename(other, nameOfWidth(width - 1)).refusal, Refusal::None);
    }

    void renameChecks_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<Refusal>("refusal");
        // The name 张三's row should hold afterwards, whether or not the rename went through.
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QStringLiteral("  ") << Refusal::EmptyName << QStringLiteral("张三");
        QTest::newRow("another operator's") << QStringLiteral(" 管理员 ") << Refusal::NameTaken << QStringLiteral("张三");
        // The trimmed name equals the one in the row being renamed; that row must not count as
        // another operator who has the name.
        QTest::newRow("own name") << QStringLiteral("张三 ") << Refusal::None << QStringLiteral("张三");
        QTest::newRow("new, trimmed") << QStringLiteral(" 张小三 ") << Refusal::None << QStringLiteral("张小三");
        QTest::newRow("prefix of another") << QStringLiteral("管理") << Refusal::None << QStringLiteral("管理");
    }

    void renameChecks()
    {
        QFETCH(QString, newName);
        QFETCH(Refusal, refusal);
        QFETCH(QString, stored);
        ProgramFolderFixture fx;
        const qint64 row = fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        OperatorAdmin admin;
        // The check alone and the rename itself must give the same answer, so a caller can ask
        // first without being told something else later.
        QCOMPARE(admin.checkRename(row, newName).refusal, refusal);
        const OperatorAdmin::Result r = admin.rename(row, newName);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(names(), (QStringList{kAdmin, stored}));
        if (refusal == Refusal::NameTaken)
            QCOMPARE(r.message.text, QStringLiteral("操作员姓名已经存在，不能改为该名称！"));
        if (refusal == Refusal::EmptyName)
            QCOMPARE(r.message.text, QStringLiteral("修改的操作员姓名不能为空"));
        if (refusal != Refusal::None) {
            QCOMPARE(r.message.icon, MsgIcon::Exclamation);
            QCOMPARE(r.message.title, QStringLiteral("警告"));
        }
    }

    void removeChecks_data()
    {
        QTest::addColumn<QList<int>>("otherFlags"); // rights of 张三
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QStringList>("left");
        const QStringList both{QStringLiteral("管理员"), QStringLiteral("张三")};
        // 张三 also holds flag 27 here, and so does 管理员, so only the sign-in can be the reason for
        // the refusal. The blanks show that the target is trimmed before it is compared.
        QTest::newRow("signed-in operator") << QList<int>{27} << "张三" << " 张三 " << Refusal::DeleteSignedIn << both;
        // 张三 has no rights in this row, which leaves 管理员 as the only holder of flag 27.
        QTest::newRow("last rights holder") << QList<int>{} << "张三" << "管理员" << Refusal::DeleteLastRightsHolder
                                            << both;
        // The same deletion is allowed once 张三 holds flag 27 as well, since one holder remains.
        QTest::newRow("rights held elsewhere") << QList<int>{27} << "张三" << "管理员" << Refusal::None
                                               << QStringList{QStringLiteral("张三")};
        QTest::newRow("operator without rights") << QList<int>{1, 2} << "管理员" << "张三" << Refusal::None
                                                 << QStringList{QStringLiteral("管理员")};
        // Refusal::None means that nothing speaks against the deletion, not that a row was
        // deleted: an unknown name passes and the list stays the same.
        QTest::newRow("unknown name") << QList<int>{} << "管理员" << "李四" << Refusal::None << both;
        QTest::newRow("prefix deletes nothing") << QList<int>{} << "管理员" << "张" << Refusal::None << both;
    }

    void removeChecks()
    {
        QFETCH(QList<int>, otherFlags);
        QFETCH(QString, signedIn);
        QFETCH(QString, target);
        QFETCH(Refusal, refusal);
        QFETCH(QStringList, left);
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf(otherFlags));
        fx.signInAs(signedIn);
        OperatorAdmin admin;
        QCOMPARE(admin.checkRemove(target).refusal, refusal);
        const OperatorAdmin::Result r = admin.remove(target);
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(names(), left);
        if (refusal == Refusal::DeleteSignedIn)
            QCOMPARE(r.message.text, QStringLiteral("不能删除当前登录的操作员！"));
        if (refusal == Refusal::DeleteLastRightsHolder)
            QCOMPARE(r.message.text, QStringLiteral("不能删除最后一个拥有权限设置权的操作员！"));
    }

    void signedInOperatorStaysAfterRenamingHimself()
    {
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf({27}));
        fx.signInAs(QStringLiteral("张三"));
        OperatorAdmin admin;
        // Looked up before the rename, because the row number stays the same when the name
        // changes.
        const auto row = operators::find(fx.db(), QStringLiteral("张三"));
        QVERIFY(row);
        QVERIFY(admin.rename(row->recno, QStringLiteral("张三丰")).ok());
        QCOMPARE(appState().g_uid, QStringLiteral("张三")); // the run keeps the name signed in with
        // g_uid still says 张三 and no row has that name any more, so the refusal has to come from
        // the row signed in with, not from comparing names.
        const OperatorAdmin::Result r = admin.remove(QStringLiteral("张三丰"));
        QCOMPARE(r.refusal, Refusal::DeleteSignedIn);
        QCOMPARE(names(), (QStringList{kAdmin, QStringLiteral("张三丰")}));
    }

    void lastOperatorStays()
    {
        ProgramFolderFixture fx;
        // Set directly, so the run is not tied to the row of 管理员 and the refusal for the signed-in
        // operator does not come first.
        appState().g_uid = QStringLiteral("别人"); // signed in under a name that was renamed meanwhile
        const OperatorAdmin::Result r = OperatorAdmin().remove(kAdmin);
        // 管理员 is both the last operator and the last holder of flag 27; the refusal for the last
        // operator is the one reported.
        QCOMPARE(r.refusal, Refusal::DeleteLast);
        QCOMPARE(r.message.text, QStringLiteral("不能删除最后一个操作员！"));
        QCOMPARE(names(), QStringList{kAdmin});
    }

    void changeOwnPassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("wrong old") << "12" << "new" << "new" << Refusal::WrongPassword;
        // Blanks at the end of the old password are dropped before the comparison, while a leading
        // blank counts, as the next row shows.
        QTest::newRow("old with trailing blanks") << "123  " << "new" << "new" << Refusal::None;
        QTest::newRow("old with a leading blank") << " 123" << "new" << "new" << Refusal::WrongPassword;
        // The two entries must match as a whole; a confirmation that is only the beginning of the
        // new password is not enough.
        QTest::newRow("confirmation is a beginning") << "123" << "newer" << "new" << Refusal::NewPasswordsDiffer;
        QTest::newRow("confirmation empty") << "123" << "new" << "" << Refusal::NewPasswordsDiffer;
        // Both entries lose their trailing blanks first, so "new " and "new" agree and the digest
        // of "new" is stored.
        QTest::newRow("trailing blanks do not count") << "123" << "new " << "new" << Refusal::None;
        // An empty new password is accepted if the confirmation is empty too; what is stored is
        // the digest of an empty string.
        QTest::newRow("both empty") << "123" << "" << "" << Refusal::None;
    }

    void changeOwnPassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(Refusal, refusal);
        ProgramFolderFixture fx;
        // One name is the beginning of the other and both have the same password, so a loose match
        // on the name would show as a changed digest in the row of 张三.
        fx.addOperator(QStringLiteral("张"), QStringLiteral("123"), 0);
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("123"), 0);
        fx.signInAs(QStringLiteral("张"));
        const OperatorAdmin::Result r = OperatorAdmin().changeOwnPassword(oldPassword, newPassword, confirmation);
        QCOMPARE(r.refusal, refusal);
        // After a refusal the old digest must still be there; after a success it is the digest of
        // the new password without its trailing blanks.
        const QString expected = md5(refusal == Refusal::None ? text::trimRight(newPassword) : QStringLiteral("123"));
        QCOMPARE(operators::find(fx.db(), QStringLiteral("张"))->pwd, expected);
        QCOMPARE(operators::find(fx.db(), QStringLiteral("张三"))->pwd, md5(QStringLiteral("123")));
        if (refusal == Refusal::WrongPassword)
            QCOMPARE(r.message.text, QStringLiteral("对不起，您的密码不对。"));
        if (refusal == Refusal::NewPasswordsDiffer)
            QCOMPARE(r.message.text, QStringLiteral("对不起，您的新密码不一致。"));
        if (refusal != Refusal::None) {
            QCOMPARE(r.message.icon, MsgIcon::Stop);
            QCOMPARE(r.message.title, QStringLiteral("错误"));
        }
    }

    void passwordOfAVanishedOperatorIsRefused()
    {
        ProgramFolderFixture fx;
        fx.signInAs(kAdmin);
        // No row has this name, so even the password that is right for 管理员 gets the ordinary
        // wrong-password answer.
        appState().g_uid = QStringLiteral("旧名");
        QCOMPARE(OperatorAdmin().changeOwnPassword(QStringLiteral("888888"), QString(), QString()).refusal,
                 Refusal::WrongPassword);
    }

    void setRights_data()
    {
        QTest::addColumn<QList<int>>("otherFlags"); // rights of 张三 before
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<qint64>("adminDom");
        QTest::addColumn<qint64>("otherDom");
        const qint64 all = permissions::kAll;
        // adminDom is kAll in the rows that leave 管理员 alone, because the test raises him to that
        // value before the call.
        QTest::newRow("every box") << QList<int>{} << "张三" << shelltest::allFlags() << Refusal::None << all << all;
        QTest::newRow("no box") << QList<int>{3} << " 张三 " << QList<int>{} << Refusal::None << all << qint64(0);
        // Flag 1 is 2^0 and flag 49 is 2^48, so the sum is 1 + 281474976710656.
        QTest::newRow("first and last") << QList<int>{} << "张三" << QList<int>{1, 49} << Refusal::None << all
                                        << qint64(281474976710657);
        // An empty name stands for no operator chosen: the call is accepted and changes nobody, so
        // 张三 keeps flag 3.
        QTest::newRow("none chosen") << QList<int>{3} << "" << shelltest::allFlags() << Refusal::None << all
                                     << shelltest::numberOf({3});
        QTest::newRow("prefix is no operator") << QList<int>{3} << "张" << QList<int>{} << Refusal::None << all
                                               << shelltest::numberOf({3});
        // Ticking only flag 1 would take flag 27 from 管理员 while 张三 holds just flag 3, leaving
        // nobody able to set rights.
        QTest::newRow("last holder loses the rights flag")
            << QList<int>{3} << "管理员" << QList<int>{1} << Refusal::RemoveLastRightsHolder << all
            << shelltest::numberOf({3});
        // 张三 holds flag 27, so 管理员 may give it up and ends with flag 1 alone, the number 1.
        QTest::newRow("another holder remains") << QList<int>{27} << "管理员" << QList<int>{1} << Refusal::None
                                                << shelltest::numberOf({1}) << shelltest::numberOf({27});
    }

    void setRights()
    {
        QFETCH(QList<int>, otherFlags);
        QFETCH(QString, name);
        QFETCH(QList<int>, ticks);
        QFETCH(Refusal, refusal);
        QFETCH(qint64, adminDom);
        QFETCH(qint64, otherDom);
        ProgramFolderFixture fx;
        // Written straight to the row, so the expected number of 管理员 does not depend on what the
        // fixture gave him.
        fx.db().update(QStringLiteral("mmtbl"), operators::find(fx.db(), kAdmin)->recno,
                       {{QStringLiteral("dom"), permissions::kAll}});
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf(otherFlags));
        // The ticks replace the whole number and are not added to it: 张三 with flag 3 and no tick
        // ends at 0.
        const OperatorAdmin::Result r = OperatorAdmin().setRights(name, shelltest::flagsOf(ticks));
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(domOf(kAdmin), adminDom);
        QCOMPARE(domOf(QStringLiteral("张三")), otherDom);
        if (refusal != Refusal::None) {
            QCOMPARE(r.message.text, QStringLiteral("不能取消最后一个拥有权限设置权的操作员的权限设置权！"));
            QCOMPARE(r.message.icon, MsgIcon::Exclamation);
            QCOMPARE(r.message.title, QStringLiteral("警告"));
        }
    }

    // Every row of the chosen name takes the rights, as in the table before names were unique.
    void rightsGoToEveryRowOfTheName()
    {
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), 0);
        // Goes in through the fixture, because OperatorAdmin::add would refuse the name: trimmed,
        // it already exists.
        fx.addOperator(QStringLiteral("张三 "), QStringLiteral("2"), 0);
        QVERIFY(OperatorAdmin().setRights(QStringLiteral("张三"), shelltest::flagsOf({5})).ok());
        for (const Operator& op : operators::all(fx.db()))
            if (text::trim(op.uid) == QStringLiteral("张三"))
                QCOMPARE(op.dom, shelltest::numberOf({5}));
    }
    // Two copies each take flag 27 from a different one of its last two
    // holders. The second copy's check waits for the first copy's write and
    // then sees the one holder left: refused, and one holder stays.
    void lastRightsHolderRaceIsRefusedInsideTheTransaction_data()
    {
        QTest::addColumn<bool>("byDeleting");
        QTest::newRow("rights taken away") << false;
        QTest::newRow("operator deleted") << true;
    }
    void lastRightsHolderRaceIsRefusedInsideTheTransaction()
    {
        QFETCH(bool, byDeleting);
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf({27}));
        fx.addOperator(QStringLiteral("李四"), QStringLiteral("1"), 0);
        // 李四 has no rights and is not a target, so neither deletion can be refused for being the
        // signed-in operator.
        fx.signInAs(QStringLiteral("李四"));
        const QString file = fx.db().filePath();

        // Both ways end with the named operator no longer holding flag 27: his row goes, or his
        // rights become flag 1 alone.
        auto takeRights = [byDeleting](OperatorAdmin& admin, const QString& name) {
            return byDeleting ? admin.remove(name) : admin.setRights(name, shelltest::flagsOf({1}));
        };

        std::atomic<bool> written{false};
        // Starts with a refusal these calls do not lead to, so the later comparison fails if the
        // thread never stored its result. It needs no atomic, because it is read only after the
        // join.
        Refusal first = Refusal::EmptyName;
        // The thread opens its own Database on the same file and so plays the part of a second
        // running program.
        std::thread otherCopy([&] {
            Database copy(QStringLiteral("other-copy"));
            copy.open(file);
            {
                // The outer transaction keeps the change of 管理员 uncommitted until commit() below;
                // without it the write would be finished before the other side begins and nothing
                // would overlap.
                Transaction held(copy);
                OperatorAdmin admin(copy);
                first = takeRights(admin, kAdmin).refusal;
                // Set only after the write, so the main thread starts its own attempt while the
                // change is pending and not before it.
                written = true;
                // Still uncommitted while this copy checks.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                held.commit();
            }
            copy.close();
        });
        // Holds the main thread back until the other copy has written, which fixes who comes
        // first.
        while (!written)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        OperatorAdmin admin;
        // If the check ran before the wait for the other copy, it would still see 管理员 with flag
        // 27, let 张三 go too and leave no holder. Checking inside the transaction makes it see the
        // committed change.
        const OperatorAdmin::Result second = takeRights(admin, QStringLiteral("张三"));
        // Joined before the first QCOMPARE, because a failed comparison returns from the function
        // and destroying a thread that is still joinable ends the process.
        otherCopy.join();

        QCOMPARE(first, Refusal::None);
        QCOMPARE(second.refusal, byDeleting ? Refusal::DeleteLastRightsHolder : Refusal::RemoveLastRightsHolder);
        // 管理员's own rights are not read here, since in the deleting case his row is gone.
        QCOMPARE(domOf(QStringLiteral("张三")), shelltest::numberOf({27}));
        QCOMPARE(names().contains(kAdmin), !byDeleting);
    }

    // The delete refusal follows the signed-in row: another operator now
    // carrying the name he signed in with may go.
    void signedInRowNotNameStays()
    {
        ProgramFolderFixture fx;
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("1"), shelltest::numberOf({27}));
        fx.signInAs(QStringLiteral("张三"));
        OperatorAdmin admin;
        QVERIFY(admin.rename(operators::find(fx.db(), QStringLiteral("张三"))->recno, QStringLiteral("张三丰")).ok());
        // Now the name signed in with belongs to a different row, while the signed-in operator is
        // called 张三丰.
        fx.addOperator(QStringLiteral("张三"), QStringLiteral("2"), 0);
        QCOMPARE(appState().g_uid, QStringLiteral("张三"));

        // Comparing with g_uid would turn both answers round: it would protect the new 张三 and let
        // the signed-in 张三丰 be deleted.
        QCOMPARE(admin.remove(QStringLiteral("张三")).refusal, Refusal::None);
        QCOMPARE(names(), (QStringList{kAdmin, QStringLiteral("张三丰")}));
        QCOMPARE(admin.remove(QStringLiteral("张三丰")).refusal, Refusal::DeleteSignedIn);
    }

    // A write that finds its row gone is an error, never a success.
    void writeThatChangesNoRowFails_data()
    {
        QTest::addColumn<int>("write");
        QTest::newRow("own password") << 0;
        QTest::newRow("rights") << 1;
        QTest::newRow("rename") << 2;
    }
    // RAISE(IGNORE) makes SQLite skip the row's update without reporting an error. The statement
    // succeeds with no row changed, so the write must look at the number of changed rows to
    // notice.
    void writeThatChangesNoRowFails()
    {
        QFETCH(int, write);
        ProgramFolderFixture fx;
        fx.signInAs(kAdmin);
        // The row vanishes under the update, as when another copy deleted it.
        fx.db().exec(QStringLiteral("CREATE TRIGGER gone BEFORE UPDATE ON mmtbl BEGIN SELECT RAISE(IGNORE); END"));
        OperatorAdmin admin;
        // The trigger acts on updates only, so the row can still be read and the checks ahead of
        // each write pass.
        const qint64 recno = operators::find(fx.db(), kAdmin)->recno;
        bool failed = false;
        try {
            if (write == 0)
                admin.changeOwnPassword(QStringLiteral("888888"), QStringLiteral("x"), QStringLiteral("x"));
            else if (write == 1)
                admin.setRights(kAdmin, shelltest::flagsOf(shelltest::allFlags()));
            else
                admin.rename(recno, QStringLiteral("张三"));
        } catch (const DbError&) {
            failed = true;
        }
        QVERIFY(failed);
        // The failed write must also have rolled back, or the shared connection would carry an
        // open transaction into whatever runs next.
        QVERIFY(!fx.db().inTransaction());
    }
};

CLGL_TEST(OperatorAdminTest)
#include "OperatorAdminTest.moc"
