/*
 * Follows a report from its request to the text on its pages, by way of a recording backend, the
 * real preview and a direct call of ReportService::build. Layouts are JSON files found by name in
 * the layout folder, which is a setting shared by the whole service. Tests therefore create the
 * program folder first, then point the service at its reports folder, and some write a layout
 * there before building. The rows come from a database table or are carried by the request itself,
 * and the tests compare what the two print.
 */
#include "platform/report/ReceiptFixture.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTest>

class ReportServiceTest : public QObject {
    Q_OBJECT

    static ReportRequest receipt(const QString& dh, const QString& layout = QStringLiteral("rk"))
    {
        // The number serves twice: as the value that dh has to match, and under the name rkdh
        // among the values handed over with the request.
        return {layout, QStringLiteral("jhzb"), Predicate::exact(QStringLiteral("dh"), dh), {{QStringLiteral("rkdh"), dh}}, std::nullopt};
    }

private Q_SLOTS:
    // The setting outlives each test's fixture, so it is reset to keep the next test from looking
    // in a folder that belonged to an earlier one.
    void cleanup() { ReportService::setLayoutFolder(QString()); }

    void recordingFakeKeepsTheRequestAndThePages()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000003"), 2);
        RecordingReports reports;
        // With this set the fake builds the pages too, so the test can check documents as well as
        // requests.
        reports.buildDocuments = true;
        QVERIFY(ReportService::preview(receipt(QStringLiteral("rk0000000003"))));
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("rk"));
        QCOMPARE(reports.requests[0].where.binds(), QVariantList {QStringLiteral("rk0000000003")});
        QCOMPARE(reports.documents.size(), 1);
        QVERIFY(reports.documents[0].pages[0].texts().contains(testsupport::receiptLine(2).name));
    }

    void missingOrBrokenLayoutGivesAMessageAndNoPreview_data()
    {
        // Empty contents mean that no file is written. The "empty file" row therefore holds a
        // single blank, as a truly empty array would turn it into a second "missing" row.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("nosuch") << QByteArray() << QStringLiteral("不存在");
        QTest::newRow("not a layout") << QStringLiteral("bad") << QByteArray("garbage") << QStringLiteral("无法读取：格式错误");
        QTest::newRow("empty file") << QStringLiteral("empty") << QByteArray(" ") << QStringLiteral("无法读取");
        // A layout is given by name, not by path, so a name that climbs out of the folder is
        // refused with a reason of its own.
        QTest::newRow("a path for a name") << QStringLiteral("../rk") << QByteArray() << QStringLiteral("报表名“../rk”不是有效的文件名");
    }
    void missingOrBrokenLayoutGivesAMessageAndNoPreview()
    {
        QFETCH(QString, layout);
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        if (!contents.isEmpty()) {
            QFile f(fx.dir() + QStringLiteral("reports/") + layout + QStringLiteral(".json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        RecordingMessages msgs;
        // The real preview: a failure must not open the preview window at all.
        testsupport::ModalScript noWindow(500);
        // The real backend is called directly, so no other backend can stand between the request
        // and the preview.
        PreviewReportBackend real;
        QVERIFY(!real.preview(receipt(QStringLiteral("rk0000000001"), layout)));
        // Waits beyond the script's 500 ms, so that a window opening with some delay would still
        // fall within the time watched.
        QTest::qWait(600);
        QVERIFY(noWindow.verify());
        QCOMPARE(msgs.shown.size(), 1);
        QVERIFY2(msgs.shown[0].text.startsWith(QStringLiteral("报表“%1”无法预览：").arg(layout)), qPrintable(msgs.shown[0].text));
        QVERIFY2(msgs.shown[0].text.contains(reason), qPrintable(msgs.shown[0].text));
        QCOMPARE(msgs.shown[0].title, QStringLiteral("错误"));
        QCOMPARE(msgs.shown[0].icon, MsgIcon::Stop);
    }

    void realPreviewIsModalAndReturnsWhenClosed()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        testsupport::addReceipt(fx.db(), QStringLiteral("rk0000000001"), 3);
        QString seen;
        // Runs while preview is blocked in its window. The title is taken only from a
        // QPrintPreviewDialog, so another kind of window would leave seen empty and fail the
        // comparison. Closing the window lets preview return, and a preview that was merely closed
        // still counts as a success.
        testsupport::onNextModal([&](QWidget* w) {
            if (qobject_cast<QPrintPreviewDialog*>(w))
                seen = w->windowTitle();
            w->close();
        });
        QVERIFY(ReportService::preview(receipt(QStringLiteral("rk0000000001"))));
        QCOMPARE(seen, QStringLiteral("rk"));
    }

    void rowsGivenByTheCallerInsteadOfATable()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        QFile f(fx.dir() + QStringLiteral("reports/grid.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The names in the expression differ in case from those supplied: MC finds the row's mc,
        // and title finds the global Title. loReport.Caption is looked up inside a nested map. For
        // the first row this gives 甲 + / + 表 + 一, that is 甲/表一.
        f.write(R"J({"format":"clgl-report","version":1,"records":[{"kind":"page"},
                  {"kind":"band","bandType":"detail","height":1000,"onEntry":"loReport.onEntryDetail()"},
                  {"kind":"field","expression":"MC + '/' + title + loReport.Caption","width":20000,"height":1000}]})J");
        // Closing flushes the buffered text to disk, where build reads it.
        f.close();
        ReportRequest r;
        r.layout = QStringLiteral("grid");
        r.table = QStringLiteral("cur");
        r.rows = QList<QVariantMap> {{{QStringLiteral("mc"), QStringLiteral("甲")}}, {{QStringLiteral("mc"), QStringLiteral("乙")}}};
        r.globals = {{QStringLiteral("Title"), QStringLiteral("表")},
                     {QStringLiteral("loReport"), QVariantMap {{QStringLiteral("Caption"), QStringLiteral("一")}}}};
        int entries = 0;
        // The method is registered under the same dotted name that the band's onEntry calls. It
        // runs once for each detail row, so two rows leave entries at 2. entries is captured by
        // reference and has to live until build is done.
        r.methods.insert(QStringLiteral("loReport.onEntryDetail"), [&](const QVariantList&) { ++entries; return QVariant(); });
        const report::Document doc = ReportService::build(r, fx.db());
        QCOMPARE(doc.pages[0].texts(), (QStringList {QStringLiteral("甲/表一"), QStringLiteral("乙/表一")}));
        QCOMPARE(entries, 2);
    }

    // Rows handed over for a table the schema knows print as that table's rows do:
    // numbers with their fields' places, in the lines and in the sums.
    void rowsOfAKnownTablePrintAsTheTable()
    {
        ProgramFolderFixture fx;
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        QFile f(fx.dir() + QStringLiteral("reports/counts.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"J({"format":"clgl-report","version":1,"records":[{"kind":"page"},
                  {"kind":"band","bandType":"detail","height":1000},
                  {"kind":"field","expression":"kctj.进额","width":20000,"height":1000},
                  {"kind":"band","bandType":"summary","height":1000},
                  {"kind":"field","expression":"进额","calc":"sum","width":20000,"height":1000}]})J");
        f.close();
        // The same two rows are put into the table and later handed over directly, so both
        // requests should print the same texts.
        const QList<QVariantMap> rows {{{QStringLiteral("进额"), 938.0}}, {{QStringLiteral("进额"), 1172.5}}};
        for (const QVariantMap& r : rows)
            fx.db().insert(QStringLiteral("kctj"), r);
        ReportRequest fromTable;
        fromTable.layout = QStringLiteral("counts");
        fromTable.table = QStringLiteral("kctj");
        // Keeps the table name, through which the fields' decimal places are found even though the
        // rows are supplied.
        ReportRequest given = fromTable;
        given.rows = rows;
        // Two detail lines and then the summary: 938 + 1172.5 = 2110.5, each printed with four
        // places.
        const QStringList expected {QStringLiteral("938.0000"), QStringLiteral("1172.5000"), QStringLiteral("2110.5000")};
        QCOMPARE(ReportService::build(fromTable, fx.db()).pages[0].texts(), expected);
        QCOMPARE(ReportService::build(given, fx.db()).pages[0].texts(), expected);
        // A table the schema does not know keeps the values as given.
        given.table = QStringLiteral("cur");
        // The expression puts the table's name before the field, so the request for cur needs a
        // layout of its own. No places are known there, and 938.0 prints as 938.
        QFile g(fx.dir() + QStringLiteral("reports/cur.json"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(R"J({"format":"clgl-report","version":1,"records":[{"kind":"page"},
                  {"kind":"band","bandType":"detail","height":1000},
                  {"kind":"field","expression":"cur.进额","width":20000,"height":1000}]})J");
        g.close();
        given.layout = QStringLiteral("cur");
        QCOMPARE(ReportService::build(given, fx.db()).pages[0].texts(), (QStringList {QStringLiteral("938"), QStringLiteral("1172.5")}));
    }
};

CLGL_TEST(ReportServiceTest)
#include "ReportServiceTest.moc"
