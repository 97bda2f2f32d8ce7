/*
 * Carries out the changes to the operator table and turns a request that breaks a rule into a
 * Result with its message. Each change runs its checks against the table and its write inside one
 * checkedWrite transaction. The rules for renaming and removing sit in checkRename and
 * checkRemove, which a window can call beforehand and which rename and remove call again before
 * writing. A refusal is a returned value; a row that has vanished by the time of the write is a
 * thrown DbError.
 */
#include "shell/OperatorAdmin.h"
#include "state/AppState.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"
#include "platform/text/Digest.h"
#include "shell/Operators.h"
#include <algorithm>

namespace {
const QString kTable = QStringLiteral("mmtbl");

OperatorAdmin::Result refuse(OperatorAdmin::Refusal why, const QString& text, MsgIcon icon, const QString& title)
{
    OperatorAdmin::Result r;
    r.refusal = why;
    r.message = MessageSpec{text, icon, MsgButtons::Ok, title, 1};
    return r;
}

OperatorAdmin::Result warning(OperatorAdmin::Refusal why, const QString& text)
{
    return refuse(why, text, MsgIcon::Exclamation, QStringLiteral("警告"));
}

bool sameName(const Operator& op, const QString& name)
{
    // Both sides are trimmed, so blanks around a stored name do not make it a different operator.
    return text::trim(op.uid) == text::trim(name);
}

bool holdsRights(const Operator& op)
{
    return permissions::unpack(op.dom)[OperatorAdmin::kRightsFlag] == 1;
}

// A write that changed no row means the row went meanwhile: never report it as done.
void expectOneRow(int changed)
{
    if (changed != 1)
        throw DbError(QStringLiteral("操作员记录已不存在或已被更改，没有保存。"));
}

// The checks read the rows inside the write's transaction: with the write lock
// taken at its start, no other copy can change them between check and write.
// A refusal writes nothing; the transaction ends with a commit so that an
// enclosing one is not spoiled.
template <class Work>
OperatorAdmin::Result checkedWrite(Database& db, Work work)
{
    Transaction tx(db);
    // An exception from work, such as the one expectOneRow throws, skips the commit below; a
    // refusal is an ordinary return and reaches it.
    OperatorAdmin::Result result = work();
    tx.commit();
    return result;
}

// Names are cut to the field's width when stored: a longer one would lose its
// end and could become another operator's name.
std::optional<OperatorAdmin::Result> tooLong(const QString& name)
{
    // Widths count GBK bytes, two for a Chinese character. If the field were 10 wide, six Chinese
    // characters would take 12 and be refused, and the message would offer 5 or 10. A width of 0
    // means the field was not found, and then no limit applies.
    const int width = OperatorAdmin::maxNameWidth();
    if (width <= 0 || text::gbkWidth(name) <= width)
        return std::nullopt;
    return warning(OperatorAdmin::Refusal::NameTooLong,
                   QStringLiteral("操作员姓名太长，最多%1个汉字或%2个字符！").arg(width / 2).arg(width));
}
}

OperatorAdmin::OperatorAdmin(Database& db)
    : m_db(db)
{
}

int OperatorAdmin::maxNameWidth()
{
    const FieldDef* uid = schema::get(kTable).field(QStringLiteral("uid"));
    return uid ? uid->width : 0;
}

QString OperatorAdmin::digest(const QString& password)
{
    // add and changeOwnPassword both come through here, so a password is cut the same way when it
    // is stored and when it is checked.
    return md5(text::trimRight(password));
}

OperatorAdmin::Result OperatorAdmin::add(const QString& typedName, const QString& password)
{
    const QString name = text::trim(typedName);
    if (name.isEmpty())
        return refuse(Refusal::EmptyName, QStringLiteral("用户名不能为空！"), MsgIcon::Stop, QStringLiteral("错误"));
    // The lookup for an existing name belongs inside the transaction; outside it, two copies of
    // the program could both find the name free and both insert it.
    return checkedWrite(m_db, [&]() -> Result {
        if (operators::find(m_db, name))
            return refuse(Refusal::NameExists, QStringLiteral("用户名为") + name + QStringLiteral("的用户已经存在！"),
                          MsgIcon::Stop, QStringLiteral("错误"));
        if (auto refusal = tooLong(name))
            return *refusal;
        m_db.insert(kTable, {{QStringLiteral("uid"), name},
                             {QStringLiteral("pwd"), digest(password)},
                             {QStringLiteral("dom"), 0}});
        return {};
    });
}

OperatorAdmin::Result OperatorAdmin::checkRename(qint64 recno, const QString& newName) const
{
    const QString name = text::trim(newName);
    if (name.isEmpty())
        return warning(Refusal::EmptyName, QStringLiteral("修改的操作员姓名不能为空"));
    if (auto refusal = tooLong(name))
        return *refusal;
    const QList<Operator> all = operators::all(m_db);
    // The row's own name does not count as taken, so saving an operator under an unchanged name is
    // no refusal.
    const bool taken = std::any_of(all.begin(), all.end(),
                                   [&](const Operator& op) { return op.recno != recno && sameName(op, name); });
    if (taken)
        return warning(Refusal::NameTaken, QStringLiteral("操作员姓名已经存在，不能改为该名称！"));
    return {};
}

OperatorAdmin::Result OperatorAdmin::rename(qint64 recno, const QString& newName)
{
    return checkedWrite(m_db, [&]() -> Result {
        // Checked again even if the window has already called checkRename, because the table may
        // have changed while its question was open.
        Result check = checkRename(recno, newName);
        if (!check.ok())
            return check;
        expectOneRow(m_db.update(kTable, recno, {{QStringLiteral("uid"), text::trim(newName)}}));
        return {};
    });
}

OperatorAdmin::Result OperatorAdmin::checkRemove(const QString& name) const
{
    const QList<Operator> all = operators::all(m_db);
    const auto target = std::find_if(all.begin(), all.end(), [&](const Operator& op) { return sameName(op, name); });
    if (target == all.end())
        return {};
    // His row, not his name: another operator may carry the name he signed in with.
    if (target->recno == appState().signedInRecno)
        return warning(Refusal::DeleteSignedIn, QStringLiteral("不能删除当前登录的操作员！"));
    if (all.size() <= 1)
        return warning(Refusal::DeleteLast, QStringLiteral("不能删除最后一个操作员！"));
    if (holdsRights(*target)) {
        // Only other rows count. With two holders of the flag, the first can be removed; the
        // second is then refused, even if operators without the flag remain.
        const bool another = std::any_of(all.begin(), all.end(), [&](const Operator& op) {
            return op.recno != target->recno && holdsRights(op);
        });
        if (!another)
            return warning(Refusal::DeleteLastRightsHolder, QStringLiteral("不能删除最后一个拥有权限设置权的操作员！"));
    }
    return {};
}

OperatorAdmin::Result OperatorAdmin::remove(const QString& name)
{
    return checkedWrite(m_db, [&]() -> Result {
        Result check = checkRemove(name);
        if (!check.ok())
            return check;
        // An unknown name passes checkRemove without a refusal and finds no row here, so the
        // result is ok and nothing is written.
        if (auto op = operators::find(m_db, name))
            expectOneRow(m_db.remove(kTable, op->recno));
        return {};
    });
}

OperatorAdmin::Result OperatorAdmin::changeOwnPassword(const QString& oldPassword, const QString& newPassword,
                                                       const QString& confirmation)
{
    return checkedWrite(m_db, [&]() -> Result {
        const auto op = operators::find(m_db, appState().g_uid);
        // A signed-in name that no longer has a row gets the same refusal as a wrong old password.
        if (!op || text::trimRight(op->pwd) != digest(oldPassword))
            return refuse(Refusal::WrongPassword, QStringLiteral("对不起，您的密码不对。"), MsgIcon::Stop,
                          QStringLiteral("错误"));
        // Trailing blanks are cut before comparing because digest ignores them too: "abc" and "abc
        // " would be stored alike, so they count as the same new password.
        if (!text::exactEq(text::trimRight(newPassword), text::trimRight(confirmation)))
            return refuse(Refusal::NewPasswordsDiffer, QStringLiteral("对不起，您的新密码不一致。"), MsgIcon::Stop,
                          QStringLiteral("错误"));
        expectOneRow(m_db.update(kTable, op->recno, {{QStringLiteral("pwd"), digest(newPassword)}}));
        return {};
    });
}

OperatorAdmin::Result OperatorAdmin::setRights(const QString& typedName, const permissions::Flags& flags)
{
    const QString name = text::trim(typedName);
    if (name.isEmpty())
        return {};
    return checkedWrite(m_db, [&]() -> Result {
        const QList<Operator> all = operators::all(m_db);
        QList<qint64> rows;
        // Rows sharing the name all receive the new flags, so they count together as here. If two
        // rows of one name are the only holders, taking the flag away is refused, since neither
        // would keep it.
        bool heldHere = false, heldElsewhere = false;
        for (const Operator& op : all) {
            if (sameName(op, name)) {
                rows << op.recno;
                heldHere = heldHere || holdsRights(op);
            } else {
                heldElsewhere = heldElsewhere || holdsRights(op);
            }
        }
        // Without the rights flag nobody could ever give rights again.
        if (flags[kRightsFlag] != 1 && heldHere && !heldElsewhere)
            return warning(Refusal::RemoveLastRightsHolder,
                           QStringLiteral("不能取消最后一个拥有权限设置权的操作员的权限设置权！"));
        // Packed once, so each row of that name gets the same number. If one of the rows has
        // vanished, the exception leaves before the commit.
        const qint64 number = permissions::pack(flags);
        for (qint64 recno : rows)
            expectOneRow(m_db.update(kTable, recno, {{QStringLiteral("dom"), number}}));
        return {};
    });
}
