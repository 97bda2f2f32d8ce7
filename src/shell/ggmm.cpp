/*
 * Shows the signed-in operator's name with three password boxes and hands their text to
 * OperatorAdmin, which decides whether the change is made. The answer comes back as a refusal code
 * with a message: success closes the window, any other answer leaves it open for another try.
 */
#include "shell/ggmm.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "shell/OperatorAdmin.h"
#include "state/AppState.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = named<QLineEdit>(parent, name);
    makePasswordBox(box);
    return box;
}
}

Ggmm::Ggmm(QWidget* parent)
    : WorkWindow(QStringLiteral("ggmm"), QStringLiteral("更改密码"), parent)
{

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto* uid = new QLabel(appState().g_uid, this);
    uid->setObjectName(QStringLiteral("lbluid"));
    m_old = passwordBox(this, "txtold");
    m_new = passwordBox(this, "txtnew");
    m_new2 = passwordBox(this, "txtnew2");
    auto* lblpwd = new QLabel(QStringLiteral("新密码："), this);
    lblpwd->setObjectName(QStringLiteral("lblpwd"));
    auto* lblpwd2 = new QLabel(QStringLiteral("确认新密码："), this);
    lblpwd2->setObjectName(QStringLiteral("lblpwd2"));
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 0, 0);
    grid->addWidget(uid, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("旧密码："), this), 1, 0);
    grid->addWidget(m_old, 1, 1);
    grid->addWidget(lblpwd, 2, 0);
    grid->addWidget(m_new, 2, 1);
    grid->addWidget(lblpwd2, 3, 0);
    grid->addWidget(m_new2, 3, 1);

    auto* ok = named<QPushButton>(this, "cmdok", QStringLiteral("确定"));
    ok->setDefault(true);
    auto* exit = named<QPushButton>(this, "cmdexit", QStringLiteral("取消"));
    QHBoxLayout* buttons = buttonRow({ok, exit});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The this-> is needed because the local button ok hides the method of the same name.
    on(ok, &QPushButton::clicked, [this] { this->ok(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

// QDialog closes on Esc, so the key is caught here before it gets there. Accepting the event also
// keeps it from passing on to the parent widget. 取消 still closes the window, as its click is
// connected to reject.
void Ggmm::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    WorkWindow::keyPressEvent(event);
}

void Ggmm::ok()
{
    const OperatorAdmin::Result result =
        OperatorAdmin().changeOwnPassword(m_old->text(), m_new->text(), m_new2->text());
    switch (result.refusal) {
    case OperatorAdmin::Refusal::None:
        Messages::show(QStringLiteral("您的密码已成功更改。"), MsgIcon::Information, MsgButtons::Ok,
                       QStringLiteral("更改密码"));
        accept();
        break;
    case OperatorAdmin::Refusal::NewPasswordsDiffer:
        Messages::show(result.message);
        // Only the two new passwords have to be retyped; the old one stays in its box.
        m_new->clear();
        m_new2->clear();
        m_new->setFocus();
        break;
    // Any other refusal keeps all three boxes as typed and shows the reason OperatorAdmin gave.
    default:
        Messages::show(result.message);
        break;
    }
}
