/*
 * Builds a window in two framed parts: the upper one proves who is working, the lower one renames
 * that operator or deletes a named one. prove() stores the matched row in m_confirmed and enables
 * the lower boxes and buttons; both actions return at once without that row. Wrong proofs are
 * counted in m_failures, and once kAttempts is reached all three handlers do nothing. Each action
 * runs its OperatorAdmin check first, then asks the question, then makes the change and shows its
 * message if that is refused.
 */
#include "shell/yhwh.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "shell/OperatorAdmin.h"
#include "shell/Operators.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* box(QWidget* parent, const char* name)
{
    return named<QLineEdit>(parent, name);
}

// The minimum width keeps a list readable while it has no entries.
QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = named<QComboBox>(parent, name);
    c->setMinimumWidth(120);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named<QPushButton>(parent, name, caption);
    b->setMinimumWidth(104);
    return b;
}

}

Yhwh::Yhwh(QWidget* parent)
    : WorkWindow(QStringLiteral("yhwh"), QStringLiteral("用户维护"), parent, QString::fromUtf8(ErrorConvention::kFoundText))
{

    QFrame* proof = sunkenFrame(this, "Shape1");
    auto* proofGrid = new QGridLayout(proof);
    proofGrid->setContentsMargins(14, 12, 14, 12);
    m_actor = box(proof, "Text4");
    m_actorList = list(proof, "Combo3");
    m_password = box(proof, "Text3");
    makePasswordBox(m_password);
    auto* confirm = button(proof, "Command1", QStringLiteral("确认密码"));
    confirm->setDefault(true);
    proofGrid->addWidget(new QLabel(QStringLiteral("操作用户"), proof), 0, 0);
    proofGrid->addWidget(m_actor, 0, 1);
    proofGrid->addWidget(m_actorList, 0, 2);
    proofGrid->addWidget(new QLabel(QStringLiteral("用户密码："), proof), 1, 0);
    proofGrid->addWidget(m_password, 1, 1);
    proofGrid->addWidget(confirm, 1, 2);

    QFrame* work = sunkenFrame(this, "Shape2");
    auto* workGrid = new QGridLayout(work);
    workGrid->setContentsMargins(14, 12, 14, 12);
    auto* victimLabel = new QLabel(QStringLiteral("要删除操作员姓名"), work);
    victimLabel->setObjectName(QStringLiteral("要删除用户名"));
    m_victim = box(work, "Text1");
    // Typing a name to delete has to wait for the proof; prove() enables this box together with
    // the new name and the two buttons.
    m_victim->setEnabled(false);
    m_victimList = list(work, "Combo1");
    m_newName = box(work, "Text2");
    m_newName->setEnabled(false);
    m_rename = button(work, "Command3", QStringLiteral("修改操作员名"));
    m_rename->setEnabled(false);
    m_remove = button(work, "Command4", QStringLiteral("删除该操作员"));
    m_remove->setEnabled(false);
    workGrid->addWidget(victimLabel, 0, 0);
    workGrid->addWidget(m_victim, 0, 1);
    workGrid->addWidget(m_victimList, 0, 2);
    workGrid->addWidget(new QLabel(QStringLiteral("修改操作员姓名为"), work), 1, 0);
    workGrid->addWidget(m_newName, 1, 1);
    auto* workButtons = new QHBoxLayout;
    workButtons->addStretch();
    workButtons->addWidget(m_rename);
    workButtons->addWidget(m_remove);
    workGrid->addLayout(workButtons, 2, 0, 1, 3);

    auto* exit = button(this, "Command2", QStringLiteral("退出"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(12);
    layout->addWidget(proof);
    layout->addWidget(work);
    layout->addLayout(bottom);

    load([this] {
        const QStringList names = operators::names(Database::shared());
        for (QComboBox* c : {m_actorList, m_victimList}) {
            c->addItems(names);
            // Adding items to an empty combo box selects the first one. Index -1 takes that back,
            // so no operator appears to be chosen already.
            c->setCurrentIndex(-1);
        }
    });

    // activated fires for a choice made by the user, not for setCurrentIndex(), so filling the
    // lists leaves the text boxes empty.
    connect(m_actorList, &QComboBox::activated, this, [this](int i) { m_actor->setText(m_actorList->itemText(i)); });
    // setText() also works on a disabled box, so a pick from this list fills the name whether or
    // not the box accepts typing.
    connect(m_victimList, &QComboBox::activated, this, [this](int i) { m_victim->setText(m_victimList->itemText(i)); });
    on(confirm, &QPushButton::clicked, [this] { prove(); });
    onGuarded(m_rename, &QPushButton::clicked, [this] { renameConfirmed(); });
    onGuarded(m_remove, &QPushButton::clicked, [this] { removeOperator(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(440);
}

// With kAttempts at 3, the third wrong proof raises m_failures from 2 to 3 and still shows the
// message; from the fourth click on, the method returns silently. A correct proof does not set the
// counter back. Because the rename and delete handlers test the counter too, a third failure also
// stops an operator confirmed earlier in the same window.
void Yhwh::prove()
{
    if (m_failures >= kAttempts)
        return;
    const auto op = operators::find(Database::shared(), text::trim(m_actor->text()));
    // Trailing blanks are cut from the stored digest, since padding would make equal digests
    // differ. An unknown name and a wrong password take the same path below, with the same
    // message.
    if (op && text::trimRight(op->pwd) == OperatorAdmin::digest(m_password->text())) {
        // The row number is kept rather than the name, so later typing in the 操作用户 box does not
        // change whom a rename affects.
        m_confirmed = op->recno;
        for (QWidget* w : std::initializer_list<QWidget*>{m_victim, m_newName, m_rename, m_remove})
            w->setEnabled(true);
        return;
    }
    ++m_failures;
    Messages::show(QStringLiteral("你不是合法用户，不能修改或删除用户！"), MsgIcon::None, MsgButtons::Ok,
                   QStringLiteral("错误提示"));
}

// Renames the confirmed operator, whatever name stands in the deletion box. The check comes before
// the question, so an unacceptable name is refused without asking; rename() reports a result of
// its own, which is examined because the data may change while the question is open.
void Yhwh::renameConfirmed()
{
    if (m_failures >= kAttempts || !m_confirmed)
        return;
    // Stays disabled after a refusal or a 'no' as well; the next successful prove() enables it
    // again.
    m_victim->setEnabled(false);
    OperatorAdmin admin;
    const OperatorAdmin::Result check = admin.checkRename(*m_confirmed, m_newName->text());
    if (!check.ok()) {
        Messages::show(check.message);
        m_newName->setFocus();
        return;
    }
    if (!Messages::askYesNo(QStringLiteral("真的要修改自己的操作员姓名吗？"), QStringLiteral("修改名称")))
        return;
    const OperatorAdmin::Result done = admin.rename(*m_confirmed, m_newName->text());
    if (!done.ok())
        Messages::show(done.message);
}

// Deletes the operator named in the box. The name is read once, so the check, the question and the
// removal all concern the same text.
void Yhwh::removeOperator()
{
    if (m_failures >= kAttempts || !m_confirmed)
        return;
    m_victim->setEnabled(false);
    const QString name = m_victim->text();
    // Trimming serves only the test for blanks: a name of two spaces is stopped here, while any
    // other text goes on to OperatorAdmin as it was typed.
    if (text::trim(name).isEmpty()) {
        Messages::warn(QStringLiteral("要删除的操作员姓名不能为空"));
        // The name box has just been disabled and cannot take the focus, so the list gets it.
        m_victimList->setFocus();
        return;
    }
    OperatorAdmin admin;
    const OperatorAdmin::Result check = admin.checkRemove(name);
    if (!check.ok()) {
        Messages::show(check.message);
        return;
    }
    if (!Messages::askYesNo(QStringLiteral("真的要删除该操作员吗？"), QStringLiteral("删除")))
        return;
    const OperatorAdmin::Result done = admin.remove(name);
    if (!done.ok())
        Messages::show(done.message);
}
