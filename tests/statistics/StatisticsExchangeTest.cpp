/*
 * Follows the rows that runs append on their way out of the program: into a printed report, into
 * an Excel sheet with a DBF copy, and from that copy into a second program folder. Recorders stand
 * in for message boxes, the folder chooser and the report viewer; their replies are queued before
 * the click that uses them up. Files are read back by Python scripts rather than by the program's
 * own code. A window needs a run before Command2 or Command8 is clicked, and a print that succeeds
 * empties the table, so the order of steps decides what an export contains.
 */
#include "StatisticsTestSupport.h"
#include "data/Tables.h"
#include "platform/db/Schema.h"
#include "platform/ui/Clock.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "shell/sbdr.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace stattest;

namespace {
// The first message of an export. It has to be answered Yes before the folder chooser appears, so
// tests that export queue that answer first.
const QString kQuestion = QStringLiteral("是否已新建保存文件夹，如建好了请点是进入选择要保存的文件夹");
const QString kDone = QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。");

QString python()
{
    // The fixed path is preferred if it exists; the bare name leaves the search to PATH.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Runs an independent reader; the test fails when it is missing (scripts/setup installs it).
QJsonObject readBack(const QString& script, const QString& path)
{
    QProcess p;
    p.start(python(), {script, path});
    // waitForFinished is also false when the program could not be started. The limit is 60000 ms,
    // one minute.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "reader failed:" << script << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Rows in the order they were appended, without recno: each database numbers its own rows, so the
// number would spoil a comparison between sender and receiver.
QList<QVariantMap> tableRows(Database& db, const QString& table)
{
    QList<QVariantMap> rows = db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno").arg(table));
    for (QVariantMap& r : rows)
        r.remove(QStringLiteral("recno"));
    return rows;
}

// Runs the window for storehouse 药库 (and department 内科) over the period.
void runOnce(Window& w, const QDate& from, const QDate& to, const QString& storehouse = QStringLiteral("药库"))
{
    // Leaves the period and the choices standing in the boxes, where a later print or export reads
    // them. The department is passed for all kinds alike.
    w.period(from, to);
    w.choose(storehouse, QString(), QStringLiteral("内科"));
    w.run();
}

QString exportName(const QString& code)
{
    // The name is date, category, storehouse, department and title, joined by plus signs. The
    // category is empty here, which leaves two plus signs in a row after 20260305, the fixed
    // clock's date. The department part appears just for kinds that have one.
    const PeriodKind& k = periodKind(code);
    return QStringLiteral("20260305++药库+") + (k.department ? QStringLiteral("内科+") : QString()) + k.sheetTitle
        + QStringLiteral(".xls");
}
}

class StatisticsExchangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0))); }
    // The layout folder is shared by the whole process, so it is reset here even after a test that
    // stopped at a failed check.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        ReportService::setLayoutFolder(QString());
    }

    // The rows of the period in the dates' boxes, then every row is gone.
    void printShowsThePeriodAndEmptiesTheTable_data() { eachKind(); }
    void printShowsThePeriodAndEmptiesTheTable()
    {
        QFETCH(QString, code);
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        const PeriodKind& kind = periodKind(code);
        insertSample(fx.db(), kind);
        Window w(code);
        // Three runs leave three rows: two for 1 to 2 March and one for February, which the report
        // must leave out.
        runOnce(w, kStart, kEnd);
        runOnce(w, kStart, kEnd, QStringLiteral("药库二"));
        runOnce(w, QDate(2026, 2, 1), QDate(2026, 2, 28), QStringLiteral("西药库"));
        // An imported row of another unit, same period.
        QVariantMap imported = fx.db().rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno LIMIT 1").arg(code)).first();
        // A copy of the first row under another unit's name, inserted without recno so that it
        // gets a number of its own. That makes four rows, three of them in the printed period.
        imported.remove(QStringLiteral("recno"));
        imported.insert(QStringLiteral("报送单位"), QStringLiteral("北山县人民医院"));
        fx.db().insert(code, imported);

        RecordingReports reports;
        reports.buildDocuments = true;
        // The February run changed the date boxes, so the March period has to be set again before
        // printing.
        w.period(kStart, kEnd);
        w.button("Command2")->click();
        QCOMPARE(reports.requests.size(), 1);
        // The request names layout and table by the code and hands over the two dates as globals,
        // by which the report selects its rows.
        const ReportRequest& r = reports.requests[0];
        QCOMPARE(r.layout, code);
        QCOMPARE(r.table, code);
        QCOMPARE(r.globals.value(QStringLiteral("sj1")).toDate(), kStart);
        QCOMPARE(r.globals.value(QStringLiteral("sj2")).toDate(), kEnd);
        QCOMPARE(reports.documents.size(), 1);
        // value(0) gives an empty page if the document has none, so the test fails with a message
        // instead of reading past the end.
        const QStringList head = reports.documents[0].pages.value(0).texts(report::BandType::PageHeader);
        QVERIFY2(head.contains(QStringLiteral("统计时间：26.03.01 至 26.03.02")), qPrintable(head.join(QLatin1Char('|'))));
        QStringList details;
        for (const report::Page& p : reports.documents[0].pages)
            details << p.texts(report::BandType::Detail);
        // The two March runs carry this hospital's name; the imported row is counted apart by its
        // own.
        QCOMPARE(details.count(QStringLiteral("澄岭禾医院")), 2);
        QCOMPARE(details.count(QStringLiteral("北山县人民医院")), 1);
        QVERIFY(details.contains(QStringLiteral("药库二")));
        QVERIFY(!details.contains(QStringLiteral("西药库")));
        // The February row is deleted as well, although the report did not show it.
        QCOMPARE(rowCount(fx.db(), code), 0);
        // The dates stay in the exchange variables after the report is done.
        QCOMPARE(exchange().date(QStringLiteral("sj1")), kStart);
        QCOMPARE(exchange().date(QStringLiteral("sj2")), kEnd);
        // An empty table does not disable the buttons again; exportAfterPrint relies on this.
        QVERIFY(w.button("Command2")->isEnabled());
        QVERIFY(w.button("Command8")->isEnabled());
    }

    // Dates changed after the run: the report selects by the new dates (none
    // here), and every row is deleted all the same.
    void printByTheDatesStandingInTheBoxes()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        const PeriodKind& kind = periodKind(QStringLiteral("cgtj"));
        insertSample(fx.db(), kind);
        Window w(kind.code);
        runOnce(w, kStart, kEnd);
        RecordingReports reports;
        reports.buildDocuments = true;
        // The row was stored with 2 March as its end. With 4 March in the box the period no longer
        // matches it, and the report has no detail lines.
        w.period(kStart, QDate(2026, 3, 4));
        w.button("Command2")->click();
        QCOMPARE(reports.documents.size(), 1);
        QStringList details;
        for (const report::Page& p : reports.documents[0].pages)
            details << p.texts(report::BandType::Detail);
        QVERIFY(details.isEmpty());
        QCOMPARE(rowCount(fx.db(), kind.code), 0);
    }

    // A report that cannot be shown has said so; the rows stay for the next try.
    void printThatCannotBeShownKeepsTheRows()
    {
        ProgramFolderFixture fx;
        // A folder without layouts makes the report fail before it can be shown.
        QTemporaryDir empty;
        ReportService::setLayoutFolder(empty.path());
        const PeriodKind& kind = periodKind(QStringLiteral("bytj"));
        insertSample(fx.db(), kind);
        Window w(kind.code);
        runOnce(w, kStart, kEnd);
        RecordingMessages messages;
        RecordingReports reports;
        reports.buildDocuments = true;
        w.button("Command2")->click();
        QCOMPARE(messages.shown.size(), 1);
        // The rows are deleted after a report that worked, not before it, so the failed one leaves
        // the row of the run in place.
        QCOMPARE(rowCount(fx.db(), kind.code), 1);
        QVERIFY(w.dialog.isVisible());
    }

    // Both files, their names, dir1 (cgthtj keeps its folder to itself), read
    // back by independent readers.
    void exportWritesBothFiles_data() { eachKind(); }
    void exportWritesBothFiles()
    {
        QFETCH(QString, code);
        ProgramFolderFixture fx;
        appState().g_uid = QStringLiteral("张三");
        const PeriodKind& kind = periodKind(code);
        insertSample(fx.db(), kind);
        Window w(code);
        runOnce(w, kStart, kEnd);
        // The second run has another start and storehouse, so a mix-up of rows or columns shows in
        // the comparison.
        runOnce(w, QDate(2026, 2, 1), QDate(2026, 3, 2), QStringLiteral("药库二"));
        QTemporaryDir out;
        // This folder ends with a slash, while other tests reply with a path that does not; the
        // export accepts both.
        const QString folder = QDir(out.path()).absolutePath() + QLatin1Char('/');
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(folder);
        // The blanks must not reach the file name: exportName expects 药库 without them. The choice
        // affects the name alone, as both stored rows are written whatever storehouse they have.
        w.choose(QStringLiteral(" 药库 "), QString(), QStringLiteral("内科"));
        w.button("Command8")->click();
        QCOMPARE(messages.texts(), (QStringList {kQuestion, kDone}));
        QCOMPARE(messages.shown[1].title, QStringLiteral("提示"));
        QCOMPARE(messages.shown[1].buttons, MsgButtons::Ok);
        QCOMPARE(folders.prompts, QStringList {S("请选择要生成EXCEL报表的文件夹路径：")});
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList {exportName(code), code + QStringLiteral(".dbf")}));
        // A kind with ownFolder leaves dir1 at the program folder, where it stood; the others
        // store the chosen folder in it.
        QCOMPARE(appState().dir1, kind.ownFolder ? fx.dir() : folder);

        const QStringList fields = schema::get(code).fieldNames();
        const QList<QVariantMap> rows = tableRows(fx.db(), code);
        QCOMPARE(rows.size(), 2);

        // QFINDTESTDATA resolves the script relative to this test's source folder.
        const QJsonObject sheet = readBack(QFINDTESTDATA("../platform/xls/read_xls.py"), folder + exportName(code));
        const QJsonArray cells = sheet.value(QStringLiteral("rows")).toArray();
        // One header row and the two rows of the runs.
        QCOMPARE(cells.size(), 3);
        QStringList header;
        for (const QJsonValue& c : cells[0].toArray())
            header << c.toArray()[1].toString();
        // The header must list the schema's fields in the schema's order, which lets the loop
        // below use one index for both.
        QCOMPARE(header, fields);
        for (int r = 0; r < 2; ++r) {
            const QJsonArray line = cells[r + 1].toArray();
            for (int f = 0; f < fields.size(); ++f) {
                const QVariant stored = rows[r].value(fields[f]);
                // The reader gives a cell as a small array, and the value is its second element.
                const QJsonValue cell = line[f].toArray()[1];
                // Number fields are compared as numbers, because their text may differ in form,
                // such as 3 and 3.0.
                if (schema::get(code).fields[f].type == FieldType::N)
                    QCOMPARE(cell.toDouble(), stored.toDouble());
                else
                    QCOMPARE(cell.toString(), stored.toString());
            }
        }

        const QJsonObject table = readBack(QFINDTESTDATA("../platform/dbf/dbfread_dump.py"), folder + code + QStringLiteral(".dbf"));
        QStringList dbfFields;
        for (const QJsonValue& v : table.value(QStringLiteral("fields")).toArray())
            dbfFields << v.toString();
        QCOMPARE(dbfFields, fields);
        const QJsonArray dbfRows = table.value(QStringLiteral("rows")).toArray();
        QCOMPARE(dbfRows.size(), 2);
        for (int r = 0; r < 2; ++r) {
            const QJsonObject line = dbfRows[r].toObject();
            for (const QString& f : fields) {
                const QVariant stored = rows[r].value(f);
                if (schema::get(code).field(f)->type == FieldType::N)
                    QCOMPARE(line.value(f).toDouble(), stored.toDouble());
                else
                    QCOMPARE(line.value(f).toString(), stored.toString());
            }
        }
        // Fixed values on top of the comparison with the database, so that an error common to both
        // sides would still show.
        QCOMPARE(dbfRows[1].toObject().value(QStringLiteral("开始日期")).toString(), QStringLiteral("2026-02-01"));
        QCOMPARE(dbfRows[1].toObject().value(QStringLiteral("药品库别")).toString(), QStringLiteral("药库二"));
        QCOMPARE(dbfRows[1].toObject().value(QStringLiteral("制表人")).toString(), QStringLiteral("张三"));
    }

    // Right after a print: the header row alone and a table copy without rows.
    void exportAfterPrint()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        const PeriodKind& kind = periodKind(QStringLiteral("yhthtj"));
        insertSample(fx.db(), kind);
        Window w(kind.code);
        runOnce(w, kStart, kEnd);
        {
            // The recorder is confined to this block and gone before the export starts. The pages
            // are not read here, so buildDocuments is left unset.
            RecordingReports reports;
            w.button("Command2")->click();
        }
        QTemporaryDir out;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        w.button("Command8")->click();
        QCOMPARE(messages.lastText(), kDone);
        const QJsonObject sheet = readBack(QFINDTESTDATA("../platform/xls/read_xls.py"), out.filePath(exportName(kind.code)));
        // The single row is the header. The DBF likewise keeps its full field list with no rows.
        QCOMPARE(sheet.value(QStringLiteral("rows")).toArray().size(), 1);
        const QJsonObject table = readBack(QFINDTESTDATA("../platform/dbf/dbfread_dump.py"), out.filePath(QStringLiteral("yhthtj.dbf")));
        QCOMPARE(table.value(QStringLiteral("fields")).toArray().size(), schema::get(kind.code).fields.size());
        QCOMPARE(table.value(QStringLiteral("rows")).toArray().size(), 0);
    }

    // Given up: nothing written; dir1 empty, except for cgthtj, which leaves it.
    void givenUpWritesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("cgtj") << S("cgtj");
        QTest::newRow("cgthtj") << S("cgthtj");
    }
    void givenUpWritesNothing()
    {
        QFETCH(QString, code);
        ProgramFolderFixture fx;
        insertSample(fx.db(), periodKind(code));
        Window w(code);
        runOnce(w, kStart, kEnd);
        RecordingMessages messages;
        // The answers run as follows: Yes to the opening question, No to giving up after the first
        // empty folder, which brings the chooser back, and Yes after the second.
        messages.reply(MsgAnswer::Yes);
        messages.reply(MsgAnswer::No);
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(QString());
        folders.reply(QString());
        // Listed in the program folder, since that is where dir1 still points for cgthtj and a
        // stray file would land there.
        const QStringList before = QDir(fx.dir()).entryList(QDir::Files);
        w.button("Command8")->click();
        QCOMPARE(messages.texts(), (QStringList {kQuestion, S("您没有选择要保存的文件。\n是否要取消？"),
                                                S("您没有选择要保存的文件。\n是否要取消？")}));
        QCOMPARE(folders.prompts.size(), 2);
        QCOMPARE(appState().dir1, code == QLatin1String("cgthtj") ? fx.dir() : QString());
        QCOMPARE(QDir(fx.dir()).entryList(QDir::Files), before);
    }

    // A sheet that cannot be written is reported and nothing more is written;
    // a table copy that cannot be written likewise; no success either way.
    void failedWritesAreReported()
    {
        ProgramFolderFixture fx;
        insertSample(fx.db(), periodKind(QStringLiteral("tbtj")));
        Window w(QStringLiteral("tbtj"));
        runOnce(w, kStart, kEnd);
        {
            RecordingMessages messages;
            messages.reply(MsgAnswer::Yes);
            RecordingFolderChooser folders;
            // The sheet comes first and cannot be created in a folder that does not exist. The two
            // messages are the question and the error.
            folders.reply(fx.dir() + QStringLiteral("no such folder/"));
            w.button("Command8")->click();
            QCOMPARE(messages.shown.size(), 2);
            QCOMPARE(messages.shown[1].title, QStringLiteral("错误"));
            QCOMPARE(messages.shown[1].icon, MsgIcon::Stop);
            QVERIFY(!messages.texts().contains(kDone));
        }
        QTemporaryDir out;
        // A folder already bearing the name tbtj.dbf blocks the file of that name, while the sheet
        // can still be written. This moves the failure to the second of the two files.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("tbtj.dbf")));
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        w.button("Command8")->click();
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].title, QStringLiteral("错误"));
        QVERIFY(!messages.texts().contains(kDone));
        // A failed write is reported but does not end the program.
        QCOMPARE(fx.endRequests(), 0);
    }

    // The data folder is refused; no table file there is touched.
    void dataFolderRefused()
    {
        ProgramFolderFixture fx;
        insertSample(fx.db(), periodKind(QStringLiteral("bstj")));
        Window w(QStringLiteral("bstj"));
        runOnce(w, kStart, kEnd);
        // A copy named bstj.dbf written here could collide with a table of the program itself, so
        // this folder is not accepted as a target.
        const QString data = fx.dir() + QStringLiteral("ykdata/");
        const QStringList before = QDir(data).entryList(QDir::Files);
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        // Acknowledges the refusal. The chooser then comes back, and the empty folder with the Yes
        // after it ends the export.
        messages.reply(MsgAnswer::Ok);
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(data);
        folders.reply(QString());
        w.button("Command8")->click();
        QCOMPARE(messages.texts(), (QStringList {kQuestion, QString::fromUtf8(ExportDialog::kDataFolderRefused),
                                                S("您没有选择要保存的文件。\n是否要取消？")}));
        QCOMPARE(QDir(data).entryList(QDir::Files), before);
        QCOMPARE(appState().dir1, QString());
    }

    // A name typed with separators stays inside the chosen folder.
    void typedNamesStayInTheFolder()
    {
        ProgramFolderFixture fx;
        insertSample(fx.db(), periodKind(QStringLiteral("cgtj")));
        Window w(QStringLiteral("cgtj"));
        runOnce(w, kStart, kEnd);
        QTemporaryDir out;
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        // Slashes in category and storehouse become underscores and the two dots stay plain
        // characters, which gives 西_药 and .._药库 in the name.
        w.choose(QStringLiteral("../药库"), QStringLiteral("西/药"));
        w.button("Command8")->click();
        QCOMPARE(messages.lastText(), kDone);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList {S("20260305+西_药+.._药库+采购统计.xls"), S("cgtj.dbf")}));
    }

    // The receiving side: sbdr appends the six copies into a second program folder.
    void sbdrAppendsTheSixCopies()
    {
        // Declared outside the sender's block, so the files outlive the sender's database and the
        // receiver can read them.
        QTemporaryDir out;
        const QString folder = QDir(out.path()).absolutePath() + QLatin1Char('/');
        QHash<QString, QList<QVariantMap>> sent;
        {
            ProgramFolderFixture sender;
            appState().g_uid = QStringLiteral("张三");
            // The exports share one folder without overwriting each other's copies, because a DBF
            // is named by its code.
            for (const QString& code : codes()) {
                insertSample(sender.db(), periodKind(code));
                Window w(code);
                runOnce(w, kStart, kEnd);
                runOnce(w, kStart, kEnd, QStringLiteral("药库二"));
                RecordingMessages messages;
                messages.reply(MsgAnswer::Yes);
                RecordingFolderChooser folders;
                folders.reply(folder);
                w.button("Command8")->click();
                QCOMPARE(messages.lastText(), kDone);
                // The rows are kept in memory, as the sender's database is gone when they are
                // compared.
                sent.insert(code, tableRows(sender.db(), code));
            }
        }
        ProgramFolderFixture receiver;
        // A row that was there before the import. It has the lowest recno and must still come
        // first afterwards, which shows that the import adds to the table and does not replace it.
        receiver.db().insert(QStringLiteral("cgtj"), {{QStringLiteral("报送单位"), QStringLiteral("本院")}});
        RecordingMessages messages;
        RecordingFolderChooser folders;
        folders.reply(folder);
        Sbdr w;
        w.show();
        w.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCOMPARE(messages.lastText(), S("数 据 转 入 完 毕!"));
        for (const QString& code : codes()) {
            QList<QVariantMap> rows = tableRows(receiver.db(), code);
            // Takes off the receiver's own row, so that the imported ones remain for the
            // comparison.
            if (code == QLatin1String("cgtj"))
                rows.removeFirst();
            QCOMPARE(rows.size(), 2);
            // Compares each field and the order of the rows, so a value changed on the way through
            // the DBF would show here.
            QCOMPARE(rows, sent.value(code));
        }
    }
};

CLGL_TEST(StatisticsExchangeTest)
#include "StatisticsExchangeTest.moc"
