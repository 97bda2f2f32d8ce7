/*
 * Checks the export dialogue: the opening question, the folder prompts with their repeats, the
 * file name that results, and the saving. RecordingMessages and RecordingFolderChooser answer from
 * replies queued beforehand and record what was asked, so most tests need no window; the replies
 * must be queued before ExportDialog::choose() is called, in the order of the questions. The clock
 * is fixed at 21 December 2026 for every test, which is where 20261221 in the expected names comes
 * from. Only realDialog() opens the actual folder dialog, worked by a callback.
 */
#include "platform/ui/Clock.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kQuestion = QStringLiteral("是否已新建保存文件夹，如建好了请点是进入选择要保存的文件夹");
// The first folder dialog of an export shows this prompt, and any later one shows kAgain, whether
// the one before was cancelled or its folder refused.
const QString kFirst = QStringLiteral("请选择要生成EXCEL报表的文件夹路径：");
const QString kAgain = QStringLiteral("提示：要先新建保存文件夹然后再选择该文件夹。\n建好了请选择要生成EXCEL报表文件夹路径：");
const QString kCancel = QStringLiteral("您没有选择要保存的文件。\n是否要取消？");
}

class ExportDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after every test and every data row, so a clock
    // moved inside a test does not reach the next one.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void chosenFolderAndTheFileName()
    {
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(QStringLiteral("/tmp/out"));
        QString dir1 = QStringLiteral("/prog/");
        ExportSpec spec;
        // The parts are trimmed and joined with plus signs after the date. An empty part keeps its
        // plus, hence the two in 20261221++药库.
        spec.nameParts = {QString(), QStringLiteral(" 药库 "), QStringLiteral("采购统计")};
        // choose() writes the chosen folder back through this pointer, so the variable must live
        // at least as long as the call.
        spec.keepFolderIn = &dir1;
        spec.startFolder = QStringLiteral("/prog/");
        ExportTarget t;
        QVERIFY(ExportDialog::choose(spec, t));
        // The reply /tmp/out had no final slash; it is added both in the path and in the folder
        // that is kept.
        QCOMPARE(t.path(), QStringLiteral("/tmp/out/20261221++药库+采购统计.xls"));
        QCOMPARE(dir1, QStringLiteral("/tmp/out/"));
        QCOMPARE(folders.prompts, QStringList {kFirst});
        QCOMPARE(folders.startFolders, QStringList {QStringLiteral("/prog/")});
        QCOMPARE(msgs.shown.size(), 1);
        const MessageSpec& q = msgs.shown[0];
        QCOMPARE(q.text, kQuestion);
        QCOMPARE(q.title, QStringLiteral("提示"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        // Buttons count from 1, so 2 makes No the default.
        QCOMPARE(q.defaultButton, 2);
    }

    // The dialogue may run past midnight: the name keeps the day of the click.
    void nameIsOfTheDayTheExportBegan()
    {
        struct LateChooser : FolderChooserBackend {
            QString choose(const QString&, const QString&) override
            {
                // Moves the clock to the next day while the dialog is open. The name can keep the
                // 21st only if the date was taken before the folder was asked for.
                Clock::setFixed(QDateTime(QDate(2026, 12, 22), QTime(0, 1)));
                return QStringLiteral("/tmp/late/");
            }
        } late;
        FolderChooser::setBackend(&late);
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::Yes);
        ExportSpec spec;
        spec.nameParts = {QStringLiteral("药品采购表")};
        ExportTarget t;
        const bool chosen = ExportDialog::choose(spec, t);
        // The backend is a local object, so its pointer must be withdrawn before the method ends.
        // QVERIFY returns at once on failure, which is why the result is stored first and checked
        // after this line.
        FolderChooser::setBackend(nullptr);
        QVERIFY(chosen);
        QCOMPARE(t.fileName, QStringLiteral("20261221+药品采购表.xls"));
    }

    void noAtTheQuestionEndsWithoutAFolderDialog()
    {
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::No);
        RecordingFolderChooser folders;
        QString dir1 = QStringLiteral("/prog/");
        ExportSpec spec;
        spec.keepFolderIn = &dir1;
        ExportTarget t;
        QVERIFY(!ExportDialog::choose(spec, t));
        QVERIFY(folders.prompts.isEmpty());
        // No at the first question leaves the kept folder as it was, unlike giving up at a folder
        // dialog, which empties it.
        QCOMPARE(dir1, QStringLiteral("/prog/"));
        QCOMPARE(msgs.shown.size(), 1);
    }

    // Cancelled dialogs: "cancel?" No reopens with the second prompt, Yes gives up.
    void giveUpLoop_data()
    {
        QTest::addColumn<int>("cancelledDialogs");
        QTest::addColumn<bool>("giveUp");
        QTest::addColumn<bool>("keepsDir1");
        QTest::newRow("given up at once") << 1 << true << true;
        QTest::newRow("given up after two tries") << 3 << true << true;
        QTest::newRow("chosen at the second try") << 1 << false << true;
        QTest::newRow("own folder: given up") << 2 << true << false;
        QTest::newRow("own folder: chosen") << 2 << false << false;
    }
    void giveUpLoop()
    {
        QFETCH(int, cancelledDialogs);
        QFETCH(bool, giveUp);
        QFETCH(bool, keepsDir1);
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        // A cancelled dialog uses up one empty folder reply and one answer to the cancel question.
        // For three dialogs and giving up, the answers after the opening Yes are No, No, Yes; when
        // a folder is chosen in the end, all of them are No.
        for (int i = 0; i < cancelledDialogs; ++i) {
            folders.reply(QString());
            msgs.reply(i + 1 == cancelledDialogs && giveUp ? MsgAnswer::Yes : MsgAnswer::No);
        }
        if (!giveUp)
            folders.reply(QStringLiteral("/tmp/x/"));
        QString dir1 = QStringLiteral("/prog/");
        ExportSpec spec;
        spec.nameParts = {QStringLiteral("药品采购表")};
        if (keepsDir1)
            spec.keepFolderIn = &dir1;
        ExportTarget t;
        QCOMPARE(ExportDialog::choose(spec, t), !giveUp);

        QStringList prompts {kFirst};
        // A successful choice takes one dialog more than were cancelled: two cancelled and then a
        // choice make three, prompted with kFirst, kAgain, kAgain.
        const int dialogs = cancelledDialogs + (giveUp ? 0 : 1);
        for (int i = 1; i < dialogs; ++i)
            prompts << kAgain;
        QCOMPARE(folders.prompts, prompts);
        // The opening question plus one cancel question for each cancelled dialog.
        QCOMPARE(msgs.shown.size(), 1 + cancelledDialogs);
        for (int i = 1; i <= cancelledDialogs; ++i) {
            QCOMPARE(msgs.shown[i].text, kCancel);
            QCOMPARE(msgs.shown[i].title, QStringLiteral("取消"));
            QCOMPARE(msgs.shown[i].icon, MsgIcon::Question);
            QCOMPARE(msgs.shown[i].defaultButton, 2);
        }
        if (giveUp) {
            // Giving up empties the caller's folder. Without keepFolderIn the variable is not
            // known to the dialog and keeps its value.
            QCOMPARE(dir1, keepsDir1 ? QString() : QStringLiteral("/prog/"));
        } else {
            QCOMPARE(t.path(), QStringLiteral("/tmp/x/20261221+药品采购表.xls"));
            QCOMPARE(dir1, keepsDir1 ? QStringLiteral("/tmp/x/") : QStringLiteral("/prog/"));
        }
    }

    // The live tables' folder is refused however it is written; the dialog comes again.
    void dataFolderRefused_data()
    {
        QTest::addColumn<QString>("asTyped");
        QTest::newRow("as it is") << QStringLiteral("ykdata/");
        QTest::newRow("without the slash") << QStringLiteral("ykdata");
        // Comparing the strings alone would miss this one; the path has to be reduced to its plain
        // form first.
        QTest::newRow("by a detour") << QStringLiteral("ykdata/../ykdata/");
    }
    void dataFolderRefused()
    {
        QFETCH(QString, asTyped);
        ProgramFolderFixture fx;
        QTemporaryDir elsewhere;
        const QString other = QDir(elsewhere.path()).absolutePath() + QLatin1Char('/');
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        // The first reply must be refused and the second taken. If the first were accepted, the
        // dialog would end there and the comparisons below would fail.
        folders.reply(fx.dir() + asTyped);
        folders.reply(other);
        QString dir1 = fx.dir();
        ExportSpec spec;
        spec.nameParts = {QStringLiteral("采购统计")};
        spec.keepFolderIn = &dir1;
        ExportTarget t;
        QVERIFY(ExportDialog::choose(spec, t));
        // A refusal has its own message and does not ask whether to cancel.
        QCOMPARE(msgs.texts(), (QStringList {kQuestion, QStringLiteral("不能导出到数据文件夹ykdata，请选择其他文件夹。")}));
        QCOMPARE(msgs.shown[1].title, QStringLiteral("提示"));
        QCOMPARE(folders.prompts, (QStringList {kFirst, kAgain}));
        QCOMPARE(t.folder, other);
        // Only the accepted folder is kept, never the refused one.
        QCOMPARE(dir1, other);
    }

    // The program folder itself holds no live table: it may be chosen.
    void programFolderIsNotTheDataFolder()
    {
        ProgramFolderFixture fx;
        RecordingMessages msgs;
        msgs.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(fx.dir());
        ExportSpec spec;
        ExportTarget t;
        QVERIFY(ExportDialog::choose(spec, t));
        QCOMPARE(t.folder, fx.dir());
        QCOMPARE(msgs.shown.size(), 1);
    }

    void namesNeverLeaveTheFolder_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("name");
        // The slashes turn into underscores while the dots stay: without separators they cannot
        // lead to another folder.
        QTest::newRow("parent folder") << QStringList {QStringLiteral("../../etc/passwd")} << QStringLiteral("20261221+.._.._etc_passwd.xls");
        QTest::newRow("back slashes") << QStringList {QStringLiteral("a\\b"), QStringLiteral("c:d")} << QStringLiteral("20261221+a_b+c_d.xls");
        // Six forbidden characters give six underscores; they are replaced one by one, not merged
        // or dropped.
        QTest::newRow("wild cards and quotes") << QStringList {QStringLiteral("*?\"<>|")} << QStringLiteral("20261221+______.xls");
        QTest::newRow("control characters") << QStringList {QStringLiteral("a\nb\tc")} << QStringLiteral("20261221+a_b_c.xls");
    }
    void namesNeverLeaveTheFolder()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, name);
        ExportSpec spec;
        spec.nameParts = parts;
        QCOMPARE(ExportDialog::fileName(spec), name);
        QVERIFY(!ExportDialog::fileName(spec).contains(QLatin1Char('/')));
    }

    // The real dialog: the prompt above the list, Chinese words throughout, the
    // folder answered with a final slash and a cancel answered empty.
    void realDialog_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void realDialog()
    {
        QFETCH(bool, choose);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("out")));
        QStringList seen;
        bool selected = false;
        // Has to be set up before choose() is called below, since that call does not return until
        // the dialog closes.
        testsupport::onNextModal([&](QWidget* w) {
            auto* files = w->findChild<QFileDialog*>();
            auto* prompt = w->findChild<QLabel*>(QStringLiteral("prompt"));
            // Closing the window lets choose() return, so a missing widget ends in a failed check
            // on the size of seen and not in a test that hangs.
            if (!files || !prompt) {
                w->close();
                return;
            }
            // The prompt and the folder come first in the list; the checks below rely on these two
            // positions and treat the rest as visible words.
            seen << prompt->text() << files->directory().absolutePath();
            for (auto* b : files->findChildren<QPushButton*>())
                if (b->isVisible())
                    seen << b->text();
            for (auto* l : files->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty())
                    seen << l->text();
            for (auto* b : files->findChildren<QToolButton*>())
                if (b->isVisible())
                    seen << b->toolTip();
            for (auto* c : files->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo")))
                seen << c->currentText();
            if (choose) {
                // Typed into the name box, as a user does: selectFile() leaves the box as it is
                // once the box has the focus, and the window may be active by now or not.
                const QString out = QDir(tmp.path()).filePath(QStringLiteral("out"));
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QStringLiteral("out"));
                // Compared before accepting, because the dialog's own idea of the selection is
                // what accept() goes by.
                selected = files->selectedFiles() == QStringList{out};
                // QFileDialog::accept() is protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(files, "accept");
            } else {
                files->reject();
            }
        });
        DialogFolderChooser real;
        const QString got = real.choose(kAgain, tmp.path());
        QVERIFY(selected || !choose);
        QCOMPARE(got, choose ? QDir(tmp.path()).filePath(QStringLiteral("out")) + QLatin1Char('/') : QString());
        QVERIFY(seen.size() > 2);
        QCOMPARE(seen[0], kAgain);
        QCOMPARE(seen[1], QDir(tmp.path()).absolutePath());
        // Three Latin letters in a row would be a word left untranslated. The first two entries
        // are skipped, as a folder path may well contain such letters.
        for (const QString& t : seen.mid(2))
            QVERIFY2(!t.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))), qPrintable(t));
        QVERIFY(seen.contains(QStringLiteral("选择")));
        QVERIFY(seen.contains(QStringLiteral("取消")));
    }

    void saveReplacesSilentlyAndShowsAFailure()
    {
        RecordingMessages msgs;
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.xls"));
        QVERIFY(ExportDialog::save(path, {QStringLiteral("a")}, {{1}}));
        // The file exists by now, and it is replaced without a question.
        QVERIFY(ExportDialog::save(path, {QStringLiteral("a")}, {{2}}));
        QVERIFY(msgs.shown.isEmpty());
        // 200 characters stay under 255, but the limit counts bytes, and at two or more for each
        // Chinese character the text takes at least 400. The message says row 2 because the
        // headings are row 1.
        QVERIFY(!ExportDialog::save(path, {QStringLiteral("a")}, {{QString(200, QChar(0x4E2D))}}));
        QCOMPARE(msgs.shown.size(), 1);
        QCOMPARE(msgs.shown[0].title, QStringLiteral("错误"));
        QCOMPARE(msgs.shown[0].icon, MsgIcon::Stop);
        QCOMPARE(msgs.shown[0].text, QStringLiteral("第2行第1列的文字超过255个字节，电子表格无法保存。"));
        // The file of the earlier saves must survive the failed one.
        QVERIFY(QFile::exists(path));
    }
};

CLGL_TEST(ExportDialogTest)
#include "ExportDialogTest.moc"
