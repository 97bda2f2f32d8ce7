/*
 * Builds the dialog that adds an operator and hands the two typed texts to OperatorAdmin, which
 * decides whether they are acceptable. ok() turns the returned refusal into what the window does:
 * close as accepted, show the message and close as rejected, or show the message and stay open for
 * another try.
 */
#include "shell/xzyh.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "shell/OperatorAdmin.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Xzyh::Xzyh(QWidget* parent)
    : WorkWindow(QStringLiteral("xzyh"), QStringLiteral("新增操作员"), parent)
{

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(new QLabel(QStringLiteral("请输入新的操作员姓名和密码："), this));

    auto* form = new QFormLayout;
    form->setHorizontalSpacing(10);
    m_uid = named<QLineEdit>(this, "txtuid");
    m_pwd = named<QLineEdit>(this, "txtpwd");
    makePasswordBox(m_pwd);
    form->addRow(QStringLiteral("操作员姓名："), m_uid);
    form->addRow(QStringLiteral("操作员密码："), m_pwd);
    layout->addLayout(form);

    auto* ok = named<QPushButton>(this, "cmdok", QStringLiteral("确定(&Y)"));
    ok->setDefault(true);
    auto* cancel = named<QPushButton>(this, "cmdcancel", QStringLiteral("取消(&C)"));
    layout->addLayout(buttonRow({ok, cancel}));

    // The this-> is needed: inside the constructor the plain name ok means the local button, not
    // the method.
    on(ok, &QPushButton::clicked, [this] { this->ok(); });
    // Esc presses 取消 through reject().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(340);
}

void Xzyh::ok()
{
    const OperatorAdmin::Result result = OperatorAdmin().add(m_uid->text(), m_pwd->text());
    switch (result.refusal) {
    case OperatorAdmin::Refusal::None:
        accept();
        break;
    // A name already taken ends the dialog as rejected, while the refusals under default leave it
    // open.
    case OperatorAdmin::Refusal::NameExists:
        Messages::show(result.message);
        reject();
        break;
    // The typed texts stay in their boxes, so the operator corrects them and presses 确定 again.
    default:
        Messages::show(result.message);
        m_uid->setFocus();
        break;
    }
}
