/*
 * Records an error in three files in the current folder, tells the user and returns the chosen
 * answer. err drives it: errorReport describes the screen, the active form and control and the
 * error, memoryListing the values in AppState, and statusListing the database with its tables and
 * filters. Each of these texts, and that of the message box, passes through masked first. Much of
 * it is read from live widgets at the time of the call, so err has to run on the GUI thread.
 */
#include "shell/ErrorLog.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "shell/Pinyin.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QStorageInfo>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace shell {
namespace {

const QString kRule = u' ' + QString(69, u'-');

QString label(const char* name, const QString& value)
{
    return QStringLiteral(" %1: %2").arg(QString::fromUtf8(name), value);
}

QString fixed(const char* text)
{
    return u' ' + QString::fromUtf8(text);
}

// Null when there is no main window, at start-up for instance; errorReport and windowState allow
// for that.
QMainWindow* mainScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w))
            return m;
    return nullptr;
}

// Minimised is tested first because Qt can hold both states at once, for a window that was
// maximised before. No window counts as normal.
QString windowState(const QWidget* w)
{
    if (!w)
        return QStringLiteral("普通");
    if (w->isMinimized())
        return QStringLiteral("最小化");
    if (w->isMaximized() || w->isFullScreen())
        return QStringLiteral("最大化");
    return QStringLiteral("普通");
}

// Dialogs that are hidden but still alive are not counted; with a null screen every visible window
// is.
int openWindows(const QWidget* screen)
{
    const QWidgetList all = QApplication::topLevelWidgets();
    return int(std::count_if(all.begin(), all.end(), [screen](const QWidget* w) {
        return w != screen && w->isWindow() && w->isVisible();
    }));
}

// The Qt class a class of ours is built on.
QString baseClass(const QObject* o)
{
    // Climbs from the object's own class to the first name starting with Q. A plain QLineEdit
    // gives its own name at once, while a namespaced class such as returns::Yktk is passed over
    // for a base.
    for (const QMetaObject* m = o->metaObject(); m; m = m->superClass()) {
        const QString name = QString::fromLatin1(m->className());
        if (name.startsWith(u'Q'))
            return name;
    }
    return QString();
}

QString programFile()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString freeBytes(const QString& folder)
{
    const QStorageInfo storage(folder);
    // A folder whose volume cannot be determined is reported as 0.
    return storage.isValid() ? QString::number(storage.bytesFree()) : QStringLiteral("0");
}

QString memoryPool()
{
    // Files under /proc report a size of 0, so a loop on atEnd would stop at once; readAll gets
    // the content. What follows the seven characters of VmSize: keeps its unit, as in 123456 kB.
    // Without /proc the result is empty.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                return QString::fromLatin1(line.mid(7).trimmed());
    return QString();
}

// has tells an empty caption from a control that has none, such as a line edit; errorReport then
// leaves out the caption line.
QString caption(const QWidget* control, bool* has)
{
    *has = true;
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(control))
        return g->title();
    *has = false;
    return QString();
}

// Passwords typed into any open window never reach a file or the message.
QString masked(QString text)
{
    // Collected anew on each call from all widgets, hidden ones included, whose echo mode is not
    // Normal.
    QStringList secrets;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QLineEdit*>(w); box && box->echoMode() != QLineEdit::Normal && !box->text().isEmpty())
            secrets << box->text();
    // Longest first: with abc and abcdef both typed, replacing abc first would leave def readable.
    std::sort(secrets.begin(), secrets.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : secrets)
        text.replace(s, QString(s.size(), u'*'));
    return text;
}

// A failure shows only in the result. err does not look at it, so a folder that cannot be written
// does not keep the message from the user.
bool writeFile(const QString& name, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    QFile f(QDir::current().filePath(name));
    if (!f.open(mode))
        return false;
    return f.write(bytes) == bytes.size();
}

QString userName()
{
    // A user id can lack an entry in the user database, in which case the environment has to
    // supply the name.
    if (const passwd* pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString handlerName(ShutdownHandler h)
{
    switch (h) {
    case ShutdownHandler::OnQuit: return QStringLiteral("onquit");
    case ShutdownHandler::OnQuit2: return QStringLiteral("onquit2");
    case ShutdownHandler::None: break;
    }
    return QString();
}

} // namespace

// Builds all lines first and masks them at the end, so a password that turns up in a title, a
// message or a statement is covered too.
QStringList errorReport(const ErrorDetails& d)
{
    const QMainWindow* screen = mainScreen();
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QDateTime now = Clock::now();
    QStringList lines;
    lines << kRule;
    lines << QStringLiteral(" %1 %2 错误记录").arg(text::formatDate(now.date()), now.time().toString(QStringLiteral("hh:mm:ss")));
    lines << label("程序标题", screen ? screen->windowTitle() : QString());
    lines << label("程序开发版本", QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())));
    lines << label("窗口状态", windowState(screen));
    lines << label("窗口可视", screen && screen->isVisible() ? QStringLiteral("可见") : QStringLiteral("不可见"));
    lines << label("窗口集合数", QString::number(openWindows(screen)));
    lines << label("网络机器信息",
                   QStringLiteral("%1 # %2").arg(QSysInfo::machineHostName(), userName()));
    lines << QString();
    lines << label("执行程序", programFile());
    lines << label("执行程序所在目录", QDir::toNativeSeparators(exeDir));
    lines << label("执行程序所在目录磁盘空间", freeBytes(exeDir));
    lines << QString();
    lines << label("默认目录", QDir::toNativeSeparators(QDir::currentPath()));
    lines << label("默认目录磁盘空间", freeBytes(QDir::currentPath()));
    lines << label("文件搜寻路径", QString());
    lines << QString();
    lines << label("系统临时目录", QDir::toNativeSeparators(QDir::tempPath()));
    lines << label("虚拟内存池大小", memoryPool());
    lines << QString();
    lines << label("正在使用的工作区", d.table);
    lines << label("活动字段", d.field);
    lines << QString();

    // A modal dialog comes before the active window, since it is the one taking input. The main
    // screen does not count as a form and is reported like no form at all.
    QWidget* form = QApplication::activeModalWidget();
    if (!form)
        form = QApplication::activeWindow();
    if (form == screen)
        form = nullptr;
    if (form) {
        lines << label("活动表单", form->objectName());
        lines << label("表单标题", form->windowTitle());
        lines << label("表单基类", baseClass(form));
        lines << label("表单派生", QString::fromLatin1(form->metaObject()->className()));
        lines << label("表单派生库", programFile());
        lines << label("表单位置", QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    } else {
        lines << fixed("无活动表单");
    }
    QWidget* control = QApplication::focusWidget();
    // The focused widget is described only if it lies inside the form reported above; a form that
    // has the focus itself has no active control.
    if (form && control && control->window() == form && control != form) {
        lines << label("活动控制", control->objectName());
        bool hasCaption = false;
        const QString title = caption(control, &hasCaption);
        if (hasCaption)
            lines << label("控制标题", title);
        lines << label("控件基类", baseClass(control));
        lines << label("控件派生", QString::fromLatin1(control->metaObject()->className()));
        lines << label("控件派生库", programFile());
        lines << label("控件位置", QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    } else {
        lines << fixed("无活动控制");
    }
    lines << QString();
    lines << label("错误代号", QString::number(d.number));
    lines << label("错误信息", d.message);
    lines << label("产生错误的位置", d.procedure);
    lines << label("所在行号", QString::number(d.line));
    lines << label("产生错误的代码", d.statement);
    lines << QString();
    lines << fixed("输出内存使用情况 -> MemoryLog.txt");
    lines << fixed("输出工作环境到 -> StatusLog.txt");
    lines << QString();
    lines << kRule;
    for (QString& line : lines)
        line = masked(line);
    return lines;
}

// One line for each value, with tabs between name, scope, type and value; type C is quoted so that
// blanks show, type N is not.
QString memoryListing()
{
    const AppState& s = appState();
    QStringList lines;
    const auto var = [&](const QString& name, const char* type, const QString& value) {
        lines << QStringLiteral("%1\t公共\t%2\t%3").arg(name, QString::fromLatin1(type), value);
    };
    var(QStringLiteral("g_uid"), "C", u'"' + s.g_uid + u'"');
    // Listed from index 1 up to 49, so g_dom must have at least 50 elements.
    for (int n = 1; n <= 49; ++n)
        var(QStringLiteral("g_dom(%1)").arg(n), "N", QString::number(s.g_dom[size_t(n)]));
    var(QStringLiteral("dir1"), "C", u'"' + s.dir1 + u'"');
    var(QStringLiteral("programDir"), "C", u'"' + s.programDir + u'"');
    var(QStringLiteral("signedInRecno"), "N", QString::number(s.signedInRecno));
    var(QStringLiteral("shutdownHandler"), "C", u'"' + handlerName(s.shutdownHandler) + u'"');
    return masked(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QString statusListing()
{
    QStringList lines;
    Database& db = Database::shared();
    lines << QStringLiteral("数据库: %1").arg(db.isOpen() ? QDir::toNativeSeparators(db.filePath()) : QStringLiteral("未打开"));
    if (db.isOpen()) {
        for (const TableDef& t : schema::all()) {
            if (t.freeTable)
                continue;
            QString rows;
            // A failed count puts its error text where the number would stand, so one unreadable
            // table does not end the listing of the others.
            try {
                rows = db.scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(t.name)).toString();
            } catch (const std::exception& e) {
                rows = QString::fromUtf8(e.what());
            }
            lines << QStringLiteral("表 %1: %2 行").arg(t.name, rows);
            for (const IndexDef& ix : t.indexes)
                lines << QStringLiteral("    索引 %1: %2").arg(ix.tag, ix.fields.join(u'+'));
            // The condition only: its values may be typed text.
            const Predicate filter = SharedFilters::instance().predicate(t.name);
            if (!filter.isEmpty())
                lines << QStringLiteral("    筛选: %1").arg(filter.sql());
        }
    }
    lines << QString();
    lines << QStringLiteral("默认目录: %1").arg(QDir::toNativeSeparators(QDir::currentPath()));
    lines << QStringLiteral("日期格式: yy.mm.dd");
    lines << QStringLiteral("排序次序: %1")
                 .arg(textCollation() == TextCollation::Pinyin ? QStringLiteral("PINYIN") : QStringLiteral("MACHINE"));
    lines << QStringLiteral("退出处理: %1").arg(handlerName(appState().shutdownHandler));
    return masked(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

ErrAnswer err(const ErrorDetails& d)
{
    QByteArray report;
    // The break comes before each line, so a report appended to the file starts on a new line
    // whatever the file ended with.
    for (const QString& line : errorReport(d))
        report += "\r\n" + line.toUtf8();
    // The files are written before the message opens, so they exist even if the program ends while
    // it waits. ErrorLog.txt keeps growing; the other two are replaced and show the state at the
    // latest error.
    writeFile(QStringLiteral("ErrorLog.txt"), report, QIODevice::WriteOnly | QIODevice::Append);
    writeFile(QStringLiteral("MemoryLog.txt"), memoryListing().toUtf8(), QIODevice::WriteOnly | QIODevice::Truncate);
    writeFile(QStringLiteral("StatusLog.txt"), statusListing().toUtf8(), QIODevice::WriteOnly | QIODevice::Truncate);

    // Masked separately, because this text is made from the raw details and not from the report.
    const QString text = masked(QStringList{
        QStringLiteral("程序发生错误！详细信息如下："),
        QString(),
        QStringLiteral("错误代号: %1").arg(d.number),
        QStringLiteral("错误行号: %1").arg(d.line),
        QStringLiteral("错误信息: %1").arg(d.message),
        QStringLiteral("错误代码: %1").arg(d.statement),
        QStringLiteral("错误位置: %1").arg(d.procedure),
        QString(),
        QStringLiteral("该错误已经记录到文件:Errorlog.txt,Memorylog.txt,Statuslog.txt。"),
    }.join(u'\n'));
    // Retry and Ignore only go back to the caller. Any other answer counts as Abort and also makes
    // a request to Lifecycle; control still returns, so the caller must stop its own work.
    switch (Messages::show(text, MsgIcon::Exclamation, MsgButtons::AbortRetryIgnore, QStringLiteral("信息"))) {
    case MsgAnswer::Retry:
        return ErrAnswer::Retry;
    case MsgAnswer::Ignore:
        return ErrAnswer::Ignore;
    default:
        Lifecycle::requestFromOutside();
        return ErrAnswer::Abort;
    }
}

}
