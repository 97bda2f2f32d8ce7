/*
 * Lays out three wrapped notes and, below them, a hidden row with a password box and a restore
 * button. prove() compares the password with the row of the signed-in operator and enables the
 * button; restore() then restores the named tables from appState().dir1 and reports the outcome.
 * openModeless() keeps at most one window that it opened and brings it to the front when asked
 * again.
 */
#include "shell/zhuyi.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "shell/Digest.h"
#include "shell/NotesRestore.h"
#include "shell/Operators.h"
#include "shell/win1.h"
#include "state/AppState.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* note(QWidget* parent, const char* name, const QString& text)
{
    auto* label = named<QLabel>(parent, name, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
}

Zhuyi::Zhuyi(QWidget* parent)
    : WorkWindow(QStringLiteral("注意"), QStringLiteral("注意事项"), parent, QString())
{
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 20);
    layout->setSpacing(14);
    layout->addWidget(note(this, "Label3",
                           QStringLiteral("一、扫描商品条码时如果调出的不是所要的商品，请运行“系统维护”中的“数据整理”，"
                                          "整理数据并重建索引后再扫描。")));
    layout->addWidget(note(this, "Label4",
                           QStringLiteral("二、登录后打开的窗口如果显示英文提示而不能运行，请重新登录，"
                                          "然后点击主窗口上的“数据修复”。")));
    layout->addWidget(note(this, "Label5",
                           QStringLiteral("三、使用一段时间后如果系统运行变慢，请先在某个磁盘上新建一个文件夹，把数据备份到"
                                          "该文件夹中，再到“系统维护”下的删除窗口中删除较早的业务数据；如要再查看已删除的"
                                          "数据，请先把当前数据备份到另一个文件夹，再从先前的备份文件夹恢复数据。")));

    auto* prompt = named<QLabel>(this, "Label1", QStringLiteral("输入密码"));
    m_password = named<QLineEdit>(this, "Text1");
    makePasswordBox(m_password);
    auto* prove = named<QPushButton>(this, "Command2", QStringLiteral("确认"));
    m_restore = named<QPushButton>(this, "Command1", QStringLiteral("恢复数据库"));
    // Only a successful prove() enables this button.
    m_restore->setEnabled(false);
    auto* hidden = new QHBoxLayout;
    hidden->addWidget(prompt);
    hidden->addWidget(m_password);
    hidden->addWidget(prove);
    hidden->addWidget(m_restore);
    layout->addLayout(hidden);
    // The stretch takes up spare height when the window is enlarged, so it does not open gaps
    // between the notes.
    layout->addStretch();
    // Nothing in the program shows these.
    for (QWidget* w : {static_cast<QWidget*>(prompt), static_cast<QWidget*>(m_password),
                       static_cast<QWidget*>(prove), static_cast<QWidget*>(m_restore)})
        w->hide();

    // Inside the constructor the plain name prove means the local button, hence this-> for the
    // method.
    on(prove, &QPushButton::clicked, [this] { this->prove(); });
    on(m_restore, &QPushButton::clicked, [this] { restore(); });
    // Wrapped notes: as tall as they need at this width.
    const int width = 560;
    // The height of a wrapped label depends on its width, so the layout is asked how tall it is at
    // 560, margins included. sizeHint() serves only if the layout has no such dependence.
    resize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : sizeHint().height());
}

// The QPointer turns null when the window is destroyed, and the next call then builds a new one.
// While a window lives, a further call only shows and raises it, and the parent passed in is not
// used.
void Zhuyi::openModeless(QWidget* parent)
{
    static QPointer<Zhuyi> open;
    if (!open) {
        open = new Zhuyi(parent);
        // Without this, closing would merely hide the window, and the next call would bring it
        // back with its old password text and button state.
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void Zhuyi::prove()
{
    // Looked up by the name signed in with: a renamed or deleted row proves nothing.
    const auto op = operators::find(Database::shared(), appState().g_uid);
    // Trailing blanks of the typed password are cut before hashing, so 'abc  ' counts as 'abc';
    // leading blanks still matter. When no row is found, op is empty and the test stops before
    // reading it.
    if (op && op->pwd == md5(text::trimRight(m_password->text())))
        m_restore->setEnabled(true);
    else
        Messages::hint(QStringLiteral("您录入密码不正确，如不是本次进入系统的用户，请不要乱点！"));
}

// Both refusals show their own message and return, so the closing message appears only when the
// refusal is None.
void Zhuyi::restore()
{
    shell::NotesRestoreResult result;
    {
        // The inner block destroys the progress window before any message below opens. The result
        // is declared outside because it is needed afterwards.
        Win1 progress(QStringLiteral("数据恢复"), QStringLiteral("正在恢复数据，请稍候"));
        result = shell::restoreNamedTables(Database::shared(), appState().dir1);
    }
    switch (result.refusal) {
    case shell::NotesRestoreRefusal::NoFolder:
        Messages::show(QStringLiteral("没有选择恢复数据所在的目录，数据未恢复。"), MsgIcon::Exclamation, MsgButtons::Ok,
                       QStringLiteral("数据恢复"));
        return;
    case shell::NotesRestoreRefusal::NoBackup:
        Messages::show(QStringLiteral("所选目录中没有完整的备份数据，数据未恢复。"), MsgIcon::Exclamation, MsgButtons::Ok,
                       QStringLiteral("数据恢复"));
        return;
    case shell::NotesRestoreRefusal::None:
        break;
    }
    Messages::show(QStringLiteral("数据已恢复。"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("完成"));
}
