/*
 * Drives the notes window and the table restore behind it. The window shows three notes and keeps
 * a password box, a proving button and a restore button hidden, so the tests reach those controls
 * by object name and work them from code. The right password enables the restore button, which
 * then reads a copy of the database from the folder in appState().dir1. The restore tests copy the
 * database first, change the live one, restore, and then look at which changes survived.
 * RecordingMessages collects the texts, icons and titles that the window would have shown.
 */
#include "platform/ui/Messages.h"
#include "shell/NotesRestore.h"
#include "shell/ShellWindows.h"
#include "shell/zhuyi.h"
#include "state/AppState.h"
#include "state/WindowRegistry.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QApplication>
#include <QDialog>
#include <memory>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Expected for a wrong password, an empty one and a renamed operator alike, so the message does
// not tell which of them it was.
const QString kWrongPassword = QStringLiteral("您录入密码不正确，如不是本次进入系统的用户，请不要乱点！");

// The three pointers belong to the child widgets of window, so they are good only as long as this
// object lives. findChild() gives null for a name that is not there, so the object names Text1,
// Command1 and Command2 must be kept in the form.
struct Notes {
    Zhuyi window;
    QLineEdit* password;
    QPushButton* prove;
    QPushButton* restore;
    Notes()
    {
        // A child widget counts as visible only once its window is shown. Without this call the
        // hidden checks would pass for every control and prove nothing.
        window.show();
        password = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
        prove = window.findChild<QPushButton*>(QStringLiteral("Command2"));
        restore = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    }
    // The button is hidden, which does not stop click(); only a disabled button ignores it. That
    // is also why restore->click() does nothing unless the password was accepted before.
    void proveWith(const QString& text)
    {
        password->setText(text);
        prove->click();
    }
};

// The table name is put into the text because SQL cannot bind a name as a parameter. The double
// quotes make names such as 供商往来 valid identifiers.
qint64 count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

// A backup as the backup action leaves it: a copy of the database file.
QString backupInto(ProgramFolderFixture& fx, const QTemporaryDir& folder)
{
    const QString target = QDir(folder.path()).filePath(QStringLiteral("cykdata.db"));
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first. That remove() fails
    // when there is none does not matter.
    QFile::remove(target);
    if (!QFile::copy(fx.dir() + QStringLiteral("ykdata/cykdata.db"), target))
        qFatal("backup copy failed");
    // Absolute path with a closing slash: callers append the file name directly, and the same form
    // is compared with dir1 after a restore.
    return QDir(folder.path()).absolutePath() + '/';
}

// Changes after the backup: a goods row, the using unit, a supplier and its ledger row.
void changeAfterBackup(Database& db)
{
    // The backup has no ypb row, so a count of 1 means the live data was kept and 0 means it was
    // restored.
    db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000001")},
                                      {QStringLiteral("ypmc"), QStringLiteral("纱布")}});
    db.exec(QStringLiteral("UPDATE zcb SET \"单位名称\" = ?"), {QStringLiteral("新名称")});
    // gys and 供商往来 are outside the restored list, so these two rows must survive a successful
    // restore.
    db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000001")},
                                      {QStringLiteral("供应商"), QStringLiteral("澄岭医疗器械")}});
    db.insert(QStringLiteral("供商往来"), {{QStringLiteral("供应商"), QStringLiteral("澄岭医疗器械")}});
}
}

class ZhuyiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void notesShownRestoreHidden()
    {
        ProgramFolderFixture fx;
        Notes n;
        QCOMPARE(n.window.objectName(), QStringLiteral("注意"));
        QCOMPARE(n.window.windowTitle(), QStringLiteral("注意事项"));
        QVERIFY(!n.window.isModal());
        const QStringList ordinals{QStringLiteral("一、"), QStringLiteral("二、"), QStringLiteral("三、")};
        for (int i = 0; i < 3; ++i) {
            // The notes are Label3 to Label5: i = 0 gives Label3 with 一、 and i = 2 gives Label5
            // with 三、.
            auto* label = n.window.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 3));
            QVERIFY(label->isVisible());
            QVERIFY(label->wordWrap());
            QVERIFY(label->text().startsWith(ordinals[i]));
        }
        QVERIFY(n.window.findChild<QLabel*>(QStringLiteral("Label3"))->text().contains(QStringLiteral("数据整理")));
        QVERIFY(n.window.findChild<QLabel*>(QStringLiteral("Label4"))->text().contains(QStringLiteral("数据修复")));
        QCOMPARE(n.window.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("输入密码"));
        QVERIFY(!n.window.findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
        QVERIFY(!n.password->isVisible());
        QCOMPARE(n.password->echoMode(), QLineEdit::Password);
        QCOMPARE(n.prove->text(), QStringLiteral("确认"));
        QVERIFY(!n.prove->isVisible());
        QCOMPARE(n.restore->text(), QStringLiteral("恢复数据库"));
        QVERIFY(!n.restore->isVisible());
        // Hidden and disabled are separate states; the password changes the second one.
        QVERIFY(!n.restore->isEnabled());
    }

    void passwordOfTheSignedInOperator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("right") << "888888" << true;
        // Blanks at the end are cut before comparing, blanks in front are not, so the next row
        // with one leading blank is refused.
        QTest::newRow("trailing blanks removed") << "888888  " << true;
        QTest::newRow("leading blank counts") << " 888888" << false;
        QTest::newRow("wrong") << "88888" << false;
        QTest::newRow("empty") << "" << false;
    }
    void passwordOfTheSignedInOperator()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        Notes n;
        n.proveWith(typed);
        QCOMPARE(n.restore->isEnabled(), enabled);
        // Success is silent. A refusal gives exactly one message, which is why shown[0] is read
        // only in the refused case.
        QCOMPARE(messages.texts(), enabled ? QStringList() : QStringList{kWrongPassword});
        if (!enabled) {
            QCOMPARE(messages.shown[0].icon, MsgIcon::None);
            QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
        }
    }

    void renamedOperatorProvesNothing()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        // There is no WHERE, so every row of mmtbl gets the new name and none is left for the
        // signed-in 管理员. The password itself is still the right one, which shows that it counts
        // only together with the operator's name.
        fx.db().exec(QStringLiteral("UPDATE mmtbl SET uid = ?"), {QStringLiteral("张三")});
        Notes n;
        n.proveWith(QStringLiteral("888888"));
        QVERIFY(!n.restore->isEnabled());
        QCOMPARE(messages.texts(), QStringList{kWrongPassword});
    }

    void restoresTheListedTablesOnly()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        QTemporaryDir folder;
        // The copy has to be taken before changeAfterBackup(), or the changes would be in the
        // backup too and the restore would bring them back.
        appState().dir1 = backupInto(fx, folder);
        changeAfterBackup(fx.db());

        Notes n;
        n.proveWith(QStringLiteral("888888"));
        n.restore->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据已恢复。")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Information);
        QCOMPARE(messages.shown[0].title, QStringLiteral("完成"));
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 0);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"单位名称\" FROM zcb")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(count(fx.db(), QStringLiteral("mmtbl")), 1);
        // Not in the list: left as they are.
        QCOMPARE(count(fx.db(), QStringLiteral("gys")), 1);
        QCOMPARE(count(fx.db(), QStringLiteral("供商往来")), 1);
        // The restore leaves the chosen folder in place, so dir1 still has the value set above.
        QCOMPARE(appState().dir1, QDir(folder.path()).absolutePath() + '/');
        // Restored rows keep their stored order and the connection is usable.
        fx.db().insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000002")}});
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 1);
    }

    void refusesWithoutABackup_data()
    {
        QTest::addColumn<QString>("source"); // "" empty dir1, "none" folder without the database,
                                             // "self" the data folder itself, "junk" no database file,
                                             // "partial" a backup without one listed table
        QTest::addColumn<QString>("message");
        // Two refusals are told apart: dir1 is empty, or it names a folder whose content cannot
        // serve as a backup.
        const QString noFolder = QStringLiteral("没有选择恢复数据所在的目录，数据未恢复。");
        const QString noBackup = QStringLiteral("所选目录中没有完整的备份数据，数据未恢复。");
        QTest::newRow("empty dir1") << "" << noFolder;
        QTest::newRow("no database") << "none" << noBackup;
        QTest::newRow("the data folder itself") << "self" << noBackup;
        QTest::newRow("not a database") << "junk" << noBackup;
        QTest::newRow("table missing") << "partial" << noBackup;
    }
    void refusesWithoutABackup()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        fx.signInAs(QStringLiteral("管理员"));
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).absolutePath() + '/';
        if (source.isEmpty()) {
            appState().dir1.clear();
        } else if (source == u"none") {
            appState().dir1 = path;
        } else if (source == u"self") {
            // This folder holds a complete database with every listed table, but it is the live
            // one, so it must be refused as its own backup.
            appState().dir1 = fx.dir() + QStringLiteral("ykdata/");
        } else if (source == u"junk") {
            QFile junk(path + QStringLiteral("cykdata.db"));
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // The file has the right name and some size but not the header of an SQLite file, so
            // looking only for its existence would not be enough.
            junk.write(QByteArray(4096, 'x'));
            junk.close();
            appState().dir1 = path;
        } else {
            appState().dir1 = backupInto(fx, folder);
            // A connection name of its own keeps this apart from the fixture's database. It is
            // closed before the restore opens the same file.
            Database other(QStringLiteral("partial"));
            other.open(path + QStringLiteral("cykdata.db"));
            other.exec(QStringLiteral("DROP TABLE \"药品分类\""));
            other.close();
        }
        // Made after the backup so that an unwanted restore would show: ypb would fall from 1 row
        // to 0 and 新名称 would turn back into the old name.
        changeAfterBackup(fx.db());

        Notes n;
        n.proveWith(QStringLiteral("888888"));
        n.restore->click();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages.shown[0].title, QStringLiteral("数据恢复"));
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"单位名称\" FROM zcb")).toString(), QStringLiteral("新名称"));
    }

    // A failure part way through leaves every table as it was.
    void allTablesOrNone()
    {
        ProgramFolderFixture fx;
        QTemporaryDir folder;
        const QString path = backupInto(fx, folder);
        changeAfterBackup(fx.db());
        // A temporary trigger lives in this connection only and is not written to the database
        // file. It raises an error on the first row inserted into the live 药品分类, standing in for a
        // failure in the middle of the run.
        fx.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.\"药品分类\" "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        Database backup(QStringLiteral("seed"));
        backup.open(path + QStringLiteral("cykdata.db"));
        // BEFORE INSERT fires once for each row, so the backup needs at least one row here; with
        // an empty table the restore would never meet the trigger.
        backup.insert(QStringLiteral("药品分类"), {});
        backup.close();

        QVERIFY_THROWS_EXCEPTION(DbError, shell::restoreNamedTables(fx.db(), path));
        // Without the trigger the same call, with the same backup, can run to its end.
        fx.db().exec(QStringLiteral("DROP TRIGGER temp.refuse"));
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"单位名称\" FROM zcb")).toString(), QStringLiteral("新名称"));
        // The backup is detached again: a second run succeeds.
        const shell::NotesRestoreResult result = shell::restoreNamedTables(fx.db(), path);
        QCOMPARE(result.refusal, shell::NotesRestoreRefusal::None);
        QVERIFY(result.restored.contains(QStringLiteral("ypb")));
        QVERIFY(!result.restored.contains(QStringLiteral("cykdata")));
        QVERIFY(!result.restored.contains(QStringLiteral("gys")));
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 0);
        // The one row seeded into the backup, now in the live table.
        QCOMPARE(count(fx.db(), QStringLiteral("药品分类")), 1);
    }

    void menuOpensItWithoutBlocking()
    {
        ProgramFolderFixture fx;
        WindowRegistry::instance().clear();
        shell::registerShellWindows();
        QVERIFY(WindowRegistry::instance().open(QStringLiteral("注意")));
        // The second call also reports success but must not add a window; exactly one is counted
        // below. Were the window modal, the first call would not return until it was closed.
        QVERIFY(WindowRegistry::instance().open(QStringLiteral("注意")));
        QList<Zhuyi*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* z = qobject_cast<Zhuyi*>(w); z && z->isVisible())
                open << z;
        QCOMPARE(open.size(), 1);
        QVERIFY(!open[0]->isModal());
        open[0]->close();
        // Deletion may come later through the event loop, so this waits and retries. The pointer
        // is only compared here, not followed, since its window may be gone.
        QTRY_VERIFY(QApplication::topLevelWidgets().indexOf(open[0]) < 0);
        for (const QString& code : {QStringLiteral("关于"), QStringLiteral("用户信息")}) {
            // create() only builds the dialog and does not run it, so the test owns it and deletes
            // it on each pass.
            std::unique_ptr<QDialog> window(WindowRegistry::instance().create(code));
            QVERIFY(window);
            QCOMPARE(window->objectName(), code);
            QVERIFY(window->isModal());
        }
    }
};

CLGL_TEST(ZhuyiTest)
#include "ZhuyiTest.moc"
