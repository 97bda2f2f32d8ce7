/*
 * Tests the shell's helper routines: the error report with its log files and message box, the
 * volume serial number, and the factory that makes objects by name. The error tests run in a
 * temporary working folder, because the logs are written to the current directory, and they queue
 * the answer to the message box before calling err. The answer decides what err returns and
 * whether the program is asked to end. Clock, application state and factory are shared between
 * tests, so what a test sets there must not leak into the next.
 */
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PasswordBox.h"
#include "shell/ErrorLog.h"
#include "shell/ObjectFactory.h"
#include "shell/VolumeSerial.h"
#include "state/AppState.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Runs in a working folder of its own and restores the previous one.
class WorkingFolder {
public:
    WorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time QTemporaryDir removes it.
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    // A file that cannot be opened reads as empty, the same as an empty file. A test that looks
    // for the absence of a text must first check that there is content.
    QByteArray read(const char* name) const
    {
        QFile f(QDir(m_dir.path()).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Only the number varies. With number 12 the error code and the line number are equal, so they are
// told apart by their labels alone.
shell::ErrorDetails details(int number)
{
    shell::ErrorDetails d;
    d.number = number;
    d.message = QStringLiteral("找不到变量 x");
    d.statement = QStringLiteral("replace ypsl with x");
    d.procedure = QStringLiteral("cgrk.command1.click");
    d.line = 12;
    return d;
}

// The log starts with a line break, so the first element is empty and the caller drops it.
QStringList reportLines(const QByteArray& log)
{
    return QString::fromUtf8(log).split(QStringLiteral("\r\n"));
}

class Sample : public QObject {
    Q_OBJECT
public:
    // Copies the list before changing its first value, so a test can check both what arrived and
    // whether a change reaches the caller's list.
    explicit Sample(QVariantList& params)
    {
        seen = params;
        if (!params.isEmpty())
            params[0] = QStringLiteral("changed");
    }
    QVariantList seen;
};
}

class UtilityRoutinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, a failed one included, so the moment fixed for the log test does not
    // stay in force.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void errorLogAppendsReports()
    {
        ProgramFolderFixture fx;
        WorkingFolder wd;
        RecordingMessages messages;
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
        appState().g_uid = QStringLiteral("第一人");
        // The two errors differ in user, number and answer, so the entries can be traced back to
        // their call in the logs.
        messages.reply(MsgAnswer::Ignore);
        QCOMPARE(shell::err(details(12)), shell::ErrAnswer::Ignore);
        appState().g_uid = QStringLiteral("第二人");
        messages.reply(MsgAnswer::Retry);
        QCOMPARE(shell::err(details(1925)), shell::ErrAnswer::Retry);
        // Neither Ignore nor Retry asks the program to end; messageAndAbort shows the contrast.
        QCOMPARE(fx.endRequests(), 0);

        const QByteArray log = wd.read("ErrorLog.txt");
        // Each report brings its own line break in front and leaves none behind, so the next
        // report appended to the file still starts on a new line.
        QVERIFY(log.startsWith("\r\n"));
        QVERIFY(!log.endsWith("\n"));
        const QStringList lines = reportLines(log).mid(1);
        // One space and 69 dashes, 70 characters in all. Each report has this rule at its top and
        // bottom, so two reports give 4, and the log both begins and ends with one.
        const QString rule = u' ' + QString(69, u'-');
        QCOMPARE(lines.count(rule), 4);
        QCOMPARE(lines.first(), rule);
        QCOMPARE(lines.last(), rule);
        // Two-digit year, month and day, with zeros kept in front: 5 March 2026, 9:07:03 becomes
        // 26.03.05 09:07:03.
        QCOMPARE(lines[1], QStringLiteral(" 26.03.05 09:07:03 错误记录"));
        QVERIFY(lines.contains(QStringLiteral(" 错误代号: 12")));
        QVERIFY(lines.contains(QStringLiteral(" 错误代号: 1925")));
        QVERIFY(lines.contains(QStringLiteral(" 错误信息: 找不到变量 x")));
        QVERIFY(lines.contains(QStringLiteral(" 产生错误的位置: cgrk.command1.click")));
        QVERIFY(lines.contains(QStringLiteral(" 所在行号: 12")));
        QVERIFY(lines.contains(QStringLiteral(" 产生错误的代码: replace ypsl with x")));
        QVERIFY(lines.contains(QStringLiteral(" 输出内存使用情况 -> MemoryLog.txt")));
        QVERIFY(lines.contains(QStringLiteral(" 输出工作环境到 -> StatusLog.txt")));
        // Every line that is not blank is indented by exactly one space, whichever part of the
        // report it comes from.
        for (const QString& line : lines)
            QVERIFY2(line.isEmpty() || (line.startsWith(u' ') && !line.startsWith(QStringLiteral("  "))), qPrintable(line));

        // The listings are the second error's only.
        const QString memory = QString::fromUtf8(wd.read("MemoryLog.txt"));
        // The user name was changed between the two calls, so it marks which of them wrote the
        // listing.
        QVERIFY(memory.contains(QStringLiteral("第二人")));
        QVERIFY(!memory.contains(QStringLiteral("第一人")));
        QVERIFY(QString::fromUtf8(wd.read("StatusLog.txt")).contains(QStringLiteral("表 ypb")));
    }

    void messageAndAbort()
    {
        ProgramFolderFixture fx;
        WorkingFolder wd;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Abort);
        QCOMPARE(shell::err(details(12)), shell::ErrAnswer::Abort);
        QCOMPARE(messages.shown.size(), 1);
        // The reference stays valid because no further message is shown after this point.
        const MessageSpec& box = messages.shown[0];
        QCOMPARE(box.title, QStringLiteral("信息"));
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.buttons, MsgButtons::AbortRetryIgnore);
        QCOMPARE(box.defaultButton, 1);
        QCOMPARE(box.text, QStringLiteral("程序发生错误！详细信息如下：\n\n错误代号: 12\n错误行号: 12\n"
                                          "错误信息: 找不到变量 x\n错误代码: replace ypsl with x\n"
                                          "错误位置: cgrk.command1.click\n\n"
                                          "该错误已经记录到文件:Errorlog.txt,Memorylog.txt,Statuslog.txt。"));
        // Abort is the answer that asks the program to end, and it does so once.
        QCOMPARE(fx.endRequests(), 1);
    }

    void activeWindowAndControl_data()
    {
        QTest::addColumn<int>("open"); // 0 none, 1 window without focus, 2 box focused, 3 button focused
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The entries are compared as whole lines, so each has to carry the leading space of the
        // report and the full value.
        QTest::newRow("no window") << 0 << QStringList{" 无活动表单", " 无活动控制"}
                                   << QStringList{" 活动表单: 试验"};
        QTest::newRow("window, no control") << 1 << QStringList{" 活动表单: 试验", " 表单标题: 试验窗口", " 表单基类: QDialog", " 无活动控制"}
                                            << QStringList{" 无活动表单"};
        // A line edit has no caption, so the report names the control and its class but leaves out
        // the title line; the last check of the test covers that.
        QTest::newRow("box has no caption") << 2 << QStringList{" 活动控制: Text1", " 控件基类: QLineEdit"}
                                            << QStringList{" 无活动控制"};
        QTest::newRow("button caption") << 3 << QStringList{" 活动控制: Command1", " 控制标题: 确定", " 控件基类: QPushButton"}
                                        << QStringList{" 无活动控制"};
    }
    void activeWindowAndControl()
    {
        QFETCH(int, open);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ProgramFolderFixture fx;
        QDialog window;
        window.setObjectName(QStringLiteral("试验"));
        window.setWindowTitle(QStringLiteral("试验窗口"));
        auto* box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("Text1"));
        auto* button = new QPushButton(QStringLiteral("确定"), &window);
        button->setObjectName(QStringLiteral("Command1"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(button);
        // With 0 the window is built but never shown, so the report has no active window to
        // describe.
        if (open > 0) {
            window.show();
            window.activateWindow();
            // Focus inside a window counts for the application only once that window is active, so
            // the focus cases have to wait for this.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            if (open == 1) {
                // Showing the window may already have given one of the controls the focus. The
                // policy keeps them from taking it again, and clearFocus drops what is held now,
                // which leaves an active window without an active control.
                box->setFocusPolicy(Qt::NoFocus);
                button->setFocusPolicy(Qt::NoFocus);
                if (QWidget* f = QApplication::focusWidget())
                    f->clearFocus();
            }
            if (open == 2)
                box->setFocus();
            if (open == 3)
                button->setFocus();
        }
        // Takes the report lines directly, without going through err, so no answer has to be
        // queued.
        const QStringList lines = shell::errorReport(details(1));
        for (const QString& p : present)
            QVERIFY2(lines.contains(p), qPrintable(p));
        for (const QString& a : absent)
            QVERIFY2(!lines.contains(a), qPrintable(a));
        // Searches the joined text because the title label must not appear with any value, while a
        // lookup in the list would match only a complete line.
        if (open == 2)
            QVERIFY(!lines.join(u'\n').contains(QStringLiteral("控制标题")));
    }

    void noPasswordInTheLogs()
    {
        ProgramFolderFixture fx;
        WorkingFolder wd;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Ignore);
        QDialog window;
        window.setObjectName(QStringLiteral("dlck"));
        auto* password = new QLineEdit(&window);
        password->setObjectName(QStringLiteral("Text2"));
        // Marks the field as a password box before the text is set. The same text is then placed
        // in the error message and in the statement, so the report has three ways to give it away.
        makePasswordBox(password);
        password->setText(QStringLiteral("s3cret密码"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        password->setFocus();
        shell::ErrorDetails d = details(5);
        d.message = QStringLiteral("密码 s3cret密码 不对");
        d.statement = QStringLiteral("md5(\"s3cret密码\")");
        shell::err(d);
        for (const char* file : {"ErrorLog.txt", "MemoryLog.txt", "StatusLog.txt"}) {
            const QString content = QString::fromUtf8(wd.read(file));
            // A missing file reads as empty and would pass the next check without proving
            // anything.
            QVERIFY2(!content.isEmpty(), file);
            QVERIFY2(!content.contains(QStringLiteral("s3cret")), file);
        }
        // Only the password itself is replaced; the words around it stay readable. It has eight
        // characters, as many as the asterisks, so this does not tell whether the mask follows the
        // length.
        QVERIFY(QString::fromUtf8(wd.read("ErrorLog.txt")).contains(QStringLiteral(" 错误信息: 密码 ******** 不对")));
        QVERIFY(!messages.lastText().contains(QStringLiteral("s3cret")));
    }

    void volumeSerial()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        const QString serial = shell::disknumber(dir.path());
        // The minus sign is allowed because the serial is written as a signed number;
        // serialText_data has the cases.
        QVERIFY(QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(serial).hasMatch());
        // A subfolder lies on the same volume and must give the same number.
        QCOMPARE(shell::disknumber(dir.path() + QStringLiteral("/sub")), serial);
        // A folder that does not exist and an empty path both give 0, which is also the text of a
        // serial that really is zero.
        QCOMPARE(shell::disknumber(dir.path() + QStringLiteral("/missing/")), QStringLiteral("0"));
        QCOMPARE(shell::disknumber(QString()), QStringLiteral("0"));
    }

    void serialText_data()
    {
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0u << "0";
        QTest::newRow("plain") << 305419896u << "305419896";
        // From this value on the 32 bits read as a negative number: 2147483648 minus 4294967296 is
        // -2147483648.
        QTest::newRow("highest bit") << 0x80000000u << "-2147483648";
        QTest::newRow("all bits") << 0xFFFFFFFFu << "-1";
        // The unsigned value is 2587647601; less 4294967296 it becomes -1707319695.
        QTest::newRow("ten digits negative") << 0x9A3C5E71u << "-1707319695";
    }
    void serialText()
    {
        QFETCH(quint32, serial);
        QFETCH(QString, text);
        QCOMPARE(shell::serialText(serial), text);
    }

    void objectFactory()
    {
        shell::ObjectFactory& factory = shell::ObjectFactory::instance();
        // The factory is one shared instance. It is emptied here so that only Sample is known, and
        // again at the end so that Sample does not outlive the test.
        factory.clear();
        factory.add(QStringLiteral("classlib/tools"), QStringLiteral("Sample"),
                    [](QVariantList& params) -> QObject* { return new Sample(params); });

        // An empty class name gives null and does not throw.
        QCOMPARE(shell::makeobject(QString()), nullptr);
        // Found without naming a module and in spite of the small initial letter.
        std::unique_ptr<QObject> known(shell::makeobject(QStringLiteral("sample")));
        QVERIFY(qobject_cast<Sample*>(known.get()));
        // A module that is neither built in nor part of a built-in name.
        QCOMPARE(shell::makeobject(QStringLiteral("Sample"), QStringLiteral("other.vcx")), nullptr);
        // Part of a loaded module's path counts as loaded.
        std::unique_ptr<QObject> byFolder(shell::makeobject(QStringLiteral("Sample"), QStringLiteral("classlib")));
        QVERIFY(byFolder);

        // Seven values go in and the object sees six of them, so the seventh is cut off. The
        // change Sample makes to the first value must still arrive in this list.
        QVariantList params{QStringLiteral("a"), 2, 3, 4, 5, 6, 7};
        std::unique_ptr<QObject> withValues(
            shell::makeobject(QStringLiteral("Sample"), QStringLiteral("classlib/tools"), QStringLiteral("app"), &params));
        QCOMPARE(qobject_cast<Sample*>(withValues.get())->seen.size(), 6);
        QCOMPARE(params.value(0).toString(), QStringLiteral("changed"));

        // The two failures differ: a module that is not loaded gives null, as above, while a
        // loaded module without the class throws. Here tools matches part of classlib/tools, so
        // the missing class is what counts.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, shell::makeobject(QStringLiteral("Missing"), QStringLiteral("tools")));
        factory.clear();
    }
};

CLGL_TEST(UtilityRoutinesTest)
#include "UtilityRoutinesTest.moc"
