/*
 * Runs the maintenance entry points for backup, restore, repair and cleanup as a user would meet
 * them, with dialog answers scripted in advance. A test sets up a program folder fixture, creates
 * the message and folder recorders, queues the replies in the order the action will consume them,
 * and only then calls the action. It then checks the prompts, the global dir1 value and the
 * database contents or files on disk. Application state, the window registry and the file
 * operations are process-wide, so tests that replace the latter two put them back. A question with
 * no queued reply counts as declined.
 */
#include "MaintenanceTestSupport.h"
#include "data/Install.h"
#include "platform/db/DbError.h"
#include "platform/db/TableUse.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "shell/Maintenance.h"
#include "shell/MaintenanceActions.h"
#include "shell/ShellWindows.h"
#include "shell/win1.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace mainttest;

namespace {
// The progress window as it stands while files are written.
struct ProgressWatch {
    // One "title|text" entry per visible progress window per file operation, so a run that writes
    // several files repeats the same entry.
    QStringList seen;
    ProgressWatch()
    {
        // The lambda holds this, and copies of it live inside the installed file operations. The
        // watch must therefore stay at one address and outlive the action under test.
        const auto look = [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<Win1*>(w); p && p->isVisible())
                    seen << p->windowTitle() + QLatin1Char('|') + p->text();
        };
        // Each replacement looks first and then forwards to the default operation, so the window
        // is sampled before the first file is written and the action still does its real work.
        maintenance::setFileOps({[look](const QString& from, const QString& to) {
                                     look();
                                     maintenance::defaultFileOps().copy(from, to);
                                 },
                                 [look](const QString& from, const QString& to) {
                                     look();
                                     maintenance::defaultFileOps().snapshot(from, to);
                                 }});
    }
    // Puts the standard operations back, since the installed ones point into this object and would
    // dangle after it is gone.
    ~ProgressWatch() { maintenance::setFileOps({}); }
};

// Counts only visible windows: a Win1 that is hidden but not yet deleted is accepted as gone.
bool progressGone()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Win1*>(w) && w->isVisible())
            return false;
    return true;
}

// Joins by plain concatenation and inserts no separator between the two parts.
QString dataDirOf(const QString& programDir)
{
    return programDir + QLatin1String(data::kDataDir);
}
}

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies rows for its
// namesake, which then runs once per row and reads the columns with QFETCH.
class MaintenanceActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theEntriesAreRegistered()
    {
        // Starting from an empty registry ensures that a code found below was added by
        // registerShellWindows, not left by earlier work.
        WindowRegistry::instance().clear();
        shell::registerShellWindows();
        // The code is also passed as the failure message, so a failing run names the missing
        // entry.
        for (const char* code : {"backup", "_2sa1a4pmj", "repair", "cleanup", "qcsj", "xtcj", "sbdr"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromUtf8(code)), code);
        WindowRegistry::instance().clear();
    }

    void backupAnsweredNoDoesNothing()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        RecordingFolderChooser chooser;
        // A marker value that differs from the fixture's folder: finding it unchanged at the end
        // shows that declining returns before dir1 is touched.
        appState().dir1 = QStringLiteral("/somewhere/");
        maintenance::backup(nullptr);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否已新建要备份文件夹，如建好了请点是进入选择要备份文件夹路径")});
        const MessageSpec& q = messages.shown[0];
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        // Buttons count from 1, so 2 makes No the default and a stray Enter starts nothing.
        QCOMPARE(q.defaultButton, 2);
        QCOMPARE(q.title, QStringLiteral("提示"));
        QVERIFY(chooser.prompts.isEmpty());
        QCOMPARE(appState().dir1, QStringLiteral("/somewhere/"));
    }

    void backupGivenUpLeavesDir1Empty()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        // The first Yes passes the opening question; the second confirms cancelling after the
        // chooser, which has no reply queued, comes back without a folder.
        messages.reply(MsgAnswer::Yes);
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser chooser;
        maintenance::backup(nullptr);
        QCOMPARE(chooser.prompts, QStringList{QStringLiteral("请选择要备份文件夹路径：")});
        QCOMPARE(chooser.startFolders, QStringList{fx.dir()});
        QCOMPARE(messages.texts().last(), QStringLiteral("您没有选择要备份的目录。\n是否要取消备份？"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("取消"));
        QCOMPARE(messages.shown.last().defaultButton, 2);
        // Giving up leaves dir1 empty rather than at the program folder, while the database stays
        // open.
        QCOMPARE(appState().dir1, QString());
        QVERIFY(fx.db().isOpen());
    }

    void backupAfterAChooserGivenUpOnce()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        QTemporaryDir target;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        // No to "cancel the backup?" sends the action back to the chooser. The sequence is Yes,
        // empty folder, No, target folder, which is why two chooser prompts are expected.
        messages.reply(MsgAnswer::No);
        RecordingFolderChooser chooser;
        chooser.reply(QString());
        chooser.reply(target.path());
        ProgressWatch progress;
        maintenance::backup(nullptr);
        QCOMPARE(chooser.prompts.size(), 2);
        // value(0) yields an empty string if nothing was seen, so a missing progress window fails
        // the comparison instead of indexing out of range.
        QCOMPARE(progress.seen.value(0), QStringLiteral("数据备份|正在备份数据，请稍候"));
        QVERIFY(progressGone());
        QCOMPARE(messages.texts().last(), QStringLiteral("数据已成功备份。"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Information);
        QCOMPARE(messages.shown.last().title, QStringLiteral("完成"));
        QCOMPARE(appState().dir1, fx.dir());
        // Compares the database contents, not the file bytes, so a copy with a different page
        // layout would still match.
        QCOMPARE(contentsOf(target.filePath(QStringLiteral("cykdata.db"))), contentsOf(fx.db()));
    }

    void aFailedBackupSaysSo()
    {
        ProgramFolderFixture fx;
        QTemporaryDir target;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser chooser;
        chooser.reply(target.path());
        // The second operation is the snapshot, as in ProgressWatch; making it throw simulates a
        // full disk in the middle of the backup.
        maintenance::setFileOps({{}, [](const QString&, const QString&) { throw DbError(QStringLiteral("磁盘已满")); }});
        maintenance::backup(nullptr);
        // Reset before the checks, because a failing QVERIFY or QCOMPARE returns from the slot at
        // once and would leave the throwing operation installed for later tests.
        maintenance::setFileOps({});
        QVERIFY(!messages.texts().contains(QStringLiteral("数据已成功备份。")));
        QVERIFY(messages.lastText().contains(QStringLiteral("磁盘已满")));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Stop);
        // Hidden files are included so that a partial or temporary file left in the target also
        // fails the test.
        QVERIFY(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(fx.db().isOpen());
        QCOMPARE(appState().dir1, fx.dir());
    }

    // Refused before the question, and nothing changes.
    void restoreRefusesAFolderWithoutTheDatabase_data()
    {
        QTest::addColumn<bool>("structureOnly");
        QTest::addColumn<QString>("because");
        // The two rows reach different refusals: an empty folder has no database file at all,
        // while the XF folder is turned down because it holds no operators.
        QTest::newRow("no database") << false << "cykdata.db";
        QTest::newRow("the installation's XF: no operators") << true << "没有操作员";
    }

    void restoreRefusesAFolderWithoutTheDatabase()
    {
        QFETCH(bool, structureOnly);
        QFETCH(QString, because);
        ProgramFolderFixture fx;
        QTemporaryDir source;
        RecordingMessages messages;
        RecordingFolderChooser chooser;
        chooser.reply(structureOnly ? fx.dir() + QStringLiteral("XF") : source.path());
        // Taken before the call so that any change to the live data folder shows up as a different
        // digest.
        const auto before = folderDigest(dataDirOf(fx.dir()));
        maintenance::restore(nullptr);
        QCOMPARE(chooser.prompts, QStringList{QStringLiteral("请选择恢复的文件所在的目录：")});
        // Exactly one message means the refusal came alone, with no overwrite question before it.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(because), qPrintable(messages.lastText()));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Exclamation);
        QCOMPARE(folderDigest(dataDirOf(fx.dir())), before);
        QCOMPARE(appState().dir1, fx.dir());
    }

    void restoreAsksBeforeItOverwrites_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the data") << false;
        QTest::newRow("Yes restores") << true;
    }

    void restoreAsksBeforeItOverwrites()
    {
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        QTemporaryDir source;
        // Two distinct states are needed: saved is what goes into the backup, and live is what
        // exists after the sample rows are added. Yes must bring back saved and No must keep live;
        // without fillSample in between, both outcomes would look the same.
        const Contents saved = contentsOf(fx.db());
        // Calls the underlying class directly, so preparing the backup shows no dialogs and leaves
        // nothing in the recorder created later.
        maintenance::Maintenance(fx.dir()).backup(source.path());
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        RecordingMessages messages;
        if (yes)
            messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser chooser;
        chooser.reply(source.path());
        ProgressWatch progress;
        maintenance::restore(nullptr);
        const MessageSpec& q = messages.shown.first();
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QCOMPARE(q.defaultButton, 2);
        // Checked for both answers: the database must be usable again whether or not the restore
        // went ahead.
        QVERIFY(fx.db().isOpen());
        QCOMPARE(appState().dir1, fx.dir());
        if (yes) {
            QCOMPARE(progress.seen.value(0), QStringLiteral("数据恢复|正在恢复数据，请稍候"));
            QCOMPARE(messages.lastText(), QStringLiteral("数据已恢复。"));
            QCOMPARE(messages.shown.last().title, QStringLiteral("完成"));
            QCOMPARE(contentsOf(fx.db()), saved);
        } else {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(contentsOf(fx.db()), live);
        }
    }

    void restoreGivenUpLeavesDir1Empty()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        // One Yes is enough here, unlike in the backup: restore opens the chooser straight away,
        // so its first message is already the cancel question.
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser chooser;
        maintenance::restore(nullptr);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您没有选择目录。\n是否要取消恢复数据？")});
        QCOMPARE(appState().dir1, QString());
    }

    void repairAsksAndThenKeepsTheData()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        {
            // The inner scope ends the first recorder before the second is created, so the
            // declined run and the accepted run each have their own message list.
            RecordingMessages messages;
            maintenance::repair(nullptr);
            QCOMPARE(messages.texts(), QStringList{QStringLiteral(
                "数据库修复将按XF文件夹中的表结构重建数据库和索引，现有的数据全部保留。修复前请先备份。是否继续修复？")});
            QCOMPARE(messages.shown[0].defaultButton, 2);
            QCOMPARE(contentsOf(fx.db()), live);
        }
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        ProgressWatch progress;
        maintenance::repair(nullptr);
        QCOMPARE(progress.seen.value(0), QStringLiteral("数据库修复|正在修复数据，请稍候"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据已成功修复。"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Information);
        // Rebuilding from the table structures must not lose rows, so the contents are compared
        // with those taken before either run.
        QCOMPARE(contentsOf(fx.db()), live);
    }

    void cleanupCancelledDoesNothing()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        // No reply is queued, so the OK/Cancel question is taken as cancelled and must remain the
        // only message.
        maintenance::cleanup(nullptr);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("确实要整理数据并重建索引吗？")});
        const MessageSpec& q = messages.shown[0];
        QCOMPARE(q.icon, MsgIcon::Exclamation);
        QCOMPARE(q.buttons, MsgButtons::OkCancel);
        QCOMPARE(q.defaultButton, 2);
        QCOMPARE(q.title, QStringLiteral("数据整理"));
    }

    void cleanupTidies()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        RecordingMessages messages;
        messages.reply(MsgAnswer::Ok);
        maintenance::cleanup(nullptr);
        QCOMPARE(messages.lastText(), QStringLiteral("数据整理完毕！"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Exclamation);
        QCOMPARE(messages.shown.last().title, QStringLiteral("成功"));
        QVERIFY(fx.db().isOpen());
        // Tidying and reindexing may rearrange storage, but the rows read back must be the same as
        // before.
        QCOMPARE(contentsOf(fx.db()), live);
    }

    void cleanupNamesATableHeldElsewhere()
    {
        ProgramFolderFixture fx;
        // Holds the table in sole mode through the same lock folder the program uses, standing in
        // for another user. It is declared after the fixture and so is destroyed before it.
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("ypb"), TableUse::Mode::Sole);
        // Without the lock actually held, the checks below would prove nothing.
        QVERIFY(held.acquire());
        RecordingMessages messages;
        messages.reply(MsgAnswer::Ok);
        maintenance::cleanup(nullptr);
        // The failure must name the blocked table, and the success text must not appear as well.
        QVERIFY(messages.lastText().contains(QStringLiteral("ypb")));
        QVERIFY(!messages.texts().contains(QStringLiteral("数据整理完毕！")));
        QCOMPARE(fx.endRequests(), 0);
    }
};

// The Q_OBJECT class is defined in a source file rather than a header, so its moc output has to be
// included below, after the class definition.
CLGL_TEST(MaintenanceActionsTest)
#include "MaintenanceActionsTest.moc"
