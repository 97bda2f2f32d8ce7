/*
 * Checks a typed name and password against the operator table and, on a match, fills the
 * program-wide name, rights and record number. Choosing a name from the list fills the name box
 * and may show the initial password; the typed password is compared as an MD5 digest with the
 * stored one. The window ends in one of two ways, a sign-in or the end of the program, and
 * m_leaving records that one of them has begun so that the exit path does not run again.
 */
#include "shell/dlck.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "data/Install.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "platform/ui/Pictures.h"
#include "platform/text/Digest.h"
#include "shell/Operators.h"
#include "shell/Permissions.h"
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

Dlck::Dlck(std::function<void()> signedIn, QWidget* parent)
    : WorkWindow(QStringLiteral("dlck"), QStringLiteral("用户登录窗口"), parent)
    , m_signedIn(std::move(signedIn))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 250);

    m_label1 = named<QLabel>(this, "Label1", QStringLiteral("操作用户名"));
    m_label1->setGeometry(60, 52, 80, 24);

    m_uid = named<QLineEdit>(this, "txtuid");
    m_uid->setGeometry(145, 52, 120, 24);

    m_names = named<QComboBox>(this, "Combo1");
    m_names->setGeometry(270, 52, 90, 24);

    m_label2 = named<QLabel>(this, "Label2", QStringLiteral("请输入口令"));
    m_label2->setGeometry(60, 92, 80, 24);

    m_pwd = named<QLineEdit>(this, "txtpwd");
    m_pwd->setGeometry(145, 92, 215, 24);
    makePasswordBox(m_pwd);

    m_signIn = named<QPushButton>(this, "Command1", QStringLiteral("登录"));
    m_signIn->setGeometry(110, 138, 80, 28);
    m_signIn->setDefault(true);

    m_exit = named<QPushButton>(this, "Command2", QStringLiteral("退出"));
    m_exit->setGeometry(230, 138, 80, 28);

    m_label3 = named<QLabel>(this, "Label3");
    m_label3->setGeometry(20, 195, 380, 24);
    m_label3->setAlignment(Qt::AlignCenter);

    setTabOrder(m_uid, m_names);
    setTabOrder(m_names, m_pwd);
    setTabOrder(m_pwd, m_signIn);
    setTabOrder(m_signIn, m_exit);

    m_background = ui::loadPicture(QStringLiteral("pic/bg9.gif"));

    on(m_signIn, &QPushButton::clicked, [this] { signIn(); });
    on(m_exit, &QPushButton::clicked, [this] { exitProgram(); });
    on(m_names, &QComboBox::activated, [this](int index) { chooseName(index); });

    runUnguarded([this] { loadNames(); });
    m_uid->setFocus();
}

void Dlck::loadNames()
{
    // Must come first: with m_initialPassword still empty, adminStillInitial below would be false
    // and the hint would lack the password.
    m_initialPassword = data::initialPassword(appState().programDir);
    Database& db = Database::shared();
    m_names->addItems(operators::names(db));
    // Filling an empty combo box selects its first entry; -1 leaves none chosen.
    m_names->setCurrentIndex(-1);

    QString hint = QStringLiteral("屏率1024*768 初始用户：管理员 初始密码：");
    if (adminStillInitial())
        hint += m_initialPassword;
    m_label3->setText(hint);
}

// An empty initial password never counts, or an operator with a blank password would match its
// digest.
bool Dlck::stillInitial(const QString& storedDigest) const
{
    return !m_initialPassword.isEmpty() && storedDigest == md5(m_initialPassword);
}

// The initial password is shown, in Label3 and in the hint, only while the
// built-in operator still has it.
bool Dlck::adminStillInitial() const
{
    const auto admin = operators::find(Database::shared(), QStringLiteral("管理员"));
    return admin && stillInitial(admin->pwd);
}

// Each failure takes one from m_times; starting from 3, a fourth click returns before the table is
// read. An unknown name and a wrong password get the same message.
void Dlck::signIn()
{
    const QString name = text::trim(m_uid->text());
    // Only trailing blanks are dropped, so leading ones are part of the password.
    const QString digest = md5(text::trimRight(m_pwd->text()));
    if (m_times == 0)
        return;

    const auto op = operators::find(Database::shared(), name);
    if (op && op->pwd == digest) {
        if (m_signedIn)
            m_signedIn();
        appState().g_dom = permissions::unpack(op->dom);
        appState().g_uid = name;
        appState().signedInRecno = op->recno;
        // Set before the dialog closes, so a reject that follows does not take the exit path.
        m_leaving = true;
        accept();
        appState().shutdownHandler = ShutdownHandler::OnQuit;
        return;
    }

    Messages::show(QStringLiteral("您的用户名或密码不正确，请确认您的输入。"), MsgIcon::Stop, MsgButtons::Ok,
                   QStringLiteral("错误"));
    --m_times;
    m_uid->clear();
    m_pwd->clear();
    m_uid->setFocus();
}

void Dlck::exitProgram()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The base class is called directly, since this class's own reject leads back into
    // exitProgram.
    QDialog::reject();
    appState().shutdownHandler = ShutdownHandler::OnQuit2;
    Lifecycle::onquit2();
}

void Dlck::reject()
{
    runUnguarded([this] { exitProgram(); });
}

void Dlck::chooseName(int index)
{
    if (index < 0)
        return;
    const QString name = m_names->itemText(index);
    m_uid->setText(name);
    const auto op = operators::find(Database::shared(), name);
    // Both the chosen operator and 管理员 must still have the initial password for it to be shown.
    if (op && stillInitial(op->pwd) && adminStillInitial()) {
        Messages::hint(QStringLiteral("密码初始为“") + m_initialPassword
                       + QStringLiteral("”，如初始密码修改后该窗口不再弹出。建议正式使用之前进行数据重建即清空数据库。"));
    }
}

void Dlck::showEvent(QShowEvent* event)
{
    WorkWindow::showEvent(event);
    // availableGeometry leaves out the space of taskbars and the like, so the window is centred in
    // what remains.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Dlck::paintEvent(QPaintEvent* event)
{
    WorkWindow::paintEvent(event);
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(rect(), m_background);
    // Without a title bar the edge would vanish against a light desktop.
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline covers one pixel more than its rectangle each way, so 419 by 249 reaches
    // exactly the edge of the 420 by 250 window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
