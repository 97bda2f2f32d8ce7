/*
 * Drives the Sbdr import window through its Command1 button against a fixture database, with the
 * message boxes and the folder chooser replaced by recorders that play back queued replies.
 * Replies have to be queued before the click, because the test reads the outcome as soon as the
 * click returns. What was appended is judged by one row total over the statistics tables, next to
 * the messages shown and the dir1 value left in the application state.
 */
#include "MaintenanceTestSupport.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "shell/MaintenanceActions.h"
#include "shell/sbdr.h"
#include "state/AppState.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace mainttest;

class SbdrTest : public QObject {
    Q_OBJECT

    static qint64 statisticsRows(Database& db)
    {
        // Only the sum over the six tables comes back, so a row that lands in the wrong one of
        // them does not show here.
        qint64 n = 0;
        for (const char* t : {"bstj", "bytj", "cgthtj", "cgtj", "tbtj", "yhthtj"})
            n += count(db, QString::fromUtf8(t));
        return n;
    }

private Q_SLOTS:
    void givenUpAppendsNothing()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        // No folder is queued, which stands for closing the chooser without a choice; the Yes
        // above then answers the question whether to cancel.
        RecordingFolderChooser chooser;
        Sbdr w;
        QCOMPARE(w.windowTitle(), QStringLiteral("上报数据导入窗口"));
        QVERIFY(!w.isModal());
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCOMPARE(chooser.prompts, QStringList{QStringLiteral("请选择导入的文件所在的目录：")});
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您没有选择目录。\n是否要取消导入数据？")});
        QCOMPARE(appState().dir1, QString());
        QCOMPARE(statisticsRows(fx.db()), 0);
    }

    void importsTheFolderTwice()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        RecordingFolderChooser chooser;
        const QString folder = QFileInfo(QFINDTESTDATA("../fixtures/sbdr/cgtj.dbf")).absolutePath();
        // One reply for each of the two clicks below.
        chooser.reply(folder);
        chooser.reply(folder);
        Sbdr w;
        w.show();
        auto* run = w.findChild<QPushButton*>(QStringLiteral("Command1"));
        run->click();
        QCOMPARE(messages.lastText(), QStringLiteral("数 据 转 入 完 毕!"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Information);
        QCOMPARE(messages.shown.last().title, QStringLiteral("完成"));
        QCOMPARE(appState().dir1, fx.dir());
        // The fixture files hold six rows in all. The second run must bring the total from 6 to
        // 12, so importing the same folder again appends and neither replaces rows nor skips
        // duplicates.
        const qint64 once = statisticsRows(fx.db());
        QCOMPARE(once, 6);
        run->click();
        QCOMPARE(statisticsRows(fx.db()), 2 * once);
    }

    void aDamagedSetAppendsNothing()
    {
        ProgramFolderFixture fx;
        QTemporaryDir folder;
        const QString fixtures = QFileInfo(QFINDTESTDATA("../fixtures/sbdr/cgtj.dbf")).absolutePath();
        for (const char* t : {"bstj", "bytj", "cgthtj", "cgtj", "tbtj"})
            QVERIFY(QFile::copy(fixtures + QLatin1Char('/') + QString::fromUtf8(t) + QStringLiteral(".dbf"),
                                folder.filePath(QString::fromUtf8(t) + QStringLiteral(".dbf"))));
        // Five tables are good copies and only this one is unreadable. The total of 0 below
        // therefore shows that one bad file keeps out the rows of the good ones too.
        writeFile(folder.filePath(QStringLiteral("yhthtj.dbf")), "not a table file at all, just text");
        RecordingMessages messages;
        RecordingFolderChooser chooser;
        chooser.reply(folder.path());
        Sbdr w;
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(messages.lastText().contains(QStringLiteral("yhthtj.dbf")));
        QCOMPARE(messages.shown.last().icon, MsgIcon::Stop);
        QCOMPARE(statisticsRows(fx.db()), 0);
        // Unlike after a cancelled choice, dir1 is set here although the import failed.
        QCOMPARE(appState().dir1, fx.dir());
    }
};

CLGL_TEST(SbdrTest)
#include "SbdrTest.moc"
