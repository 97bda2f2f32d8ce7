/*
 * Drives the window receipts::Ypcg over a fresh goods table and checks what reaches the grid, the
 * query preview, the printed report, the exported sheet and the shared filter. Goods count as
 * short when ypsl is strictly below aqcl, and goodsFixture supplies cases on both sides of that
 * limit. The tests fill the database first, then open the window, then press its buttons by object
 * name. Recorders and scripted answers must be in place before the click that needs them, because
 * the dialogs are answered while the click is still running.
 */
#include "SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalScript.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/report/Renderer.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "receipts/ypcg.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace rsattest;

namespace {
// Full text shown after a finished export. One test expects it as the last message and another
// checks that it never appears, so it has to match the window's wording exactly.
const QString kExported = QStringLiteral(
    "已生成药品采购表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品采购EXCEL报表，你可对报表进行修改成你所要的报表样式。");

// The goods code is built from the current row count, padded to 11 digits behind "69": the first
// row gets 6900000000000, the second 6900000000001. Codes stay distinct as long as a test only
// adds rows.
void addGoods(Database& db, const QString& name, double stock, double safety)
{
    db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("69%1").arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toInt(), 11, 10, QLatin1Char('0'))},
                                      {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypxf"), QStringLiteral("抗生素")},
                                      {QStringLiteral("ypmc"), name}, {QStringLiteral("ypgg"), QStringLiteral("10片")},
                                      {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("ypsl"), stock},
                                      {QStringLiteral("aqcl"), safety}, {QStringLiteral("cs"), QStringLiteral("某厂")},
                                      {QStringLiteral("xsj"), 3.5}});
}

// Short: 少 (5 < 10) and 负 (-1 < 0); not short: 等 (10 = 10), 零 (0, 0), 多 (20 > 5).
void goodsFixture(Database& db)
{
    // Insertion order matters: the tests compare names in this order and rely on 少 being row 0 of
    // the grid and the first data row of the export.
    addGoods(db, QStringLiteral("少"), 5, 10);
    addGoods(db, QStringLiteral("等"), 10, 10);
    addGoods(db, QStringLiteral("零"), 0, 0);
    // Short although its safety stock is 0, while 零 with 0 and 0 is not. The pair tells a strict
    // comparison from one that also takes equal values.
    addGoods(db, QStringLiteral("负"), -1, 0);
    addGoods(db, QStringLiteral("多"), 20, 5);
}

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

QTableView* goodsGrid(QWidget* w)
{
    return child<QTableView>(w, QStringLiteral("grdYpb"));
}
}

class PurchasingListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixed day is what makes the name of the exported file predictable: 20 May 2026 gives
    // 20260520.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0))); }
    void cleanup()
    {
        // The clock and the layout folder are static settings that outlive a test, so both are
        // reset before the next one runs.
        Clock::setFixed(QDateTime());
        ReportService::setLayoutFolder(QString());
    }

    void opensOnAllGoodsAndListsTheShortOnes()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        // Leaves a filter behind as another window might. addGoods never sets yppy, so the prefix
        // X matches no goods; the five names expected below show that opening the window drops the
        // filter.
        SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::prefix(QStringLiteral("yppy"), QStringLiteral("X")));
        receipts::Ypcg w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("商品采购"));
        auto* grid = goodsGrid(&w);
        // The column numbers used in these tests count from this list: 3 is the name, 8 the
        // quantity and 11 the safety stock.
        QCOMPARE(headersOf(grid), (QStringList {"库别", "类别", "商品编号", "商品名称", "商品别名", "规格", "含量", "单位", "数量",
                                                "销售价", "厂商", "安全存量"}));
        QCOMPARE(columnOf(grid, 3), (QStringList {"少", "等", "零", "负", "多"}));
        button(&w, "Command1")->click();
        QCOMPARE(columnOf(grid, 3), (QStringList {"少", "负"}));
        // Once narrowed, row 1 is 负, so its negative stock must be shown as it is and not cut to
        // zero.
        QCOMPARE(cell(grid, 1, 8), QStringLiteral("-1"));
        QVERIFY(w.shortOnly());
    }

    void noShortGoodsLeavesAnEmptyGrid()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("多"), 20, 5);
        receipts::Ypcg w;
        w.show();
        button(&w, "Command1")->click();
        QCOMPARE(goodsGrid(&w)->model()->rowCount(), 0);
    }

    void onlyTheSafetyStockIsEditable()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        receipts::Ypcg w;
        w.show();
        auto* model = goodsGrid(&w)->model();
        // Looks at the flags of each column in row 0; only the last one, 11, may carry the
        // editable flag.
        for (int c = 0; c < model->columnCount(); ++c)
            QCOMPARE(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), c == 11);
        // The flags only guide the view. The model itself must also refuse a write to the quantity
        // and accept one to the safety stock.
        QVERIFY(!model->setData(model->index(0, 8), 99, Qt::EditRole));
        QVERIFY(model->setData(model->index(0, 11), 3, Qt::EditRole));
        // Read straight from the table with no save or close in between, so the accepted edit must
        // already be stored. The quantity beside it must still be 5.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT aqcl FROM ypb WHERE ypmc = '少'")).toDouble(), 3.0);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypmc = '少'")).toDouble(), 5.0);
    }

    void queryPreviewShowsTheShortGoods()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        receipts::Ypcg w;
        w.show();
        QStringList headers;
        QList<QStringList> rows;
        testsupport::ModalScript script;
        // Registered before the click because the preview is modal: the handler reads the table
        // while the dialog is open, then closes it so that click() can return.
        script.expect(QStringLiteral("queryPreview"), [&](QWidget* p) {
            auto* t = p->findChild<QTableWidget*>(QStringLiteral("queryRows"));
            for (int c = 0; c < t->columnCount(); ++c)
                headers << t->horizontalHeaderItem(c)->text();
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < t->columnCount(); ++c)
                    row << t->item(r, c)->text();
                rows << row;
            }
            QVERIFY(t->editTriggers() == QAbstractItemView::NoEditTriggers);
            p->close();
        });
        button(&w, "Command2")->click();
        QVERIFY(script.verify());
        QCOMPARE(headers, (QStringList {"药品名称", "库存数量", "安全存量"}));
        // Numbers appear without padding here, "5" and not "5.00", unlike in the report.
        QCOMPARE(rows, (QList<QStringList> {{"少", "5", "10"}, {"负", "-1", "0"}}));
    }

    void reportPreviewDrawsOnTheShortGoods()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        // No separator is added, so fx.dir() has to end with one.
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Makes the recorder keep the laid-out pages as well as the request; the text checks below
        // read those pages.
        reports.buildDocuments = true;
        receipts::Ypcg w;
        w.show();
        button(&w, "Command3")->click();
        // Also guards the indexing that follows, since a failed QCOMPARE leaves the test function.
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("ypcgd"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("ypb"));
        QCOMPARE(reports.documents.size(), 1);
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        QVERIFY2(printed.contains(QStringLiteral("少")) && printed.contains(QStringLiteral("负")), qPrintable(printed.join(u'|')));
        QVERIFY(!printed.contains(QStringLiteral("等")) && !printed.contains(QStringLiteral("多")));
        // Quantities with the two places they are entered with; the count inside its words.
        QVERIFY2(printed.contains(QStringLiteral("5.00")) && printed.contains(QStringLiteral("10.00")) && printed.contains(QStringLiteral("-1.00")),
                 qPrintable(printed.join(u'|')));
        // contains() on a string list compares whole entries, so this looks for a separate text
        // "5.0000" and is not met by "5.00".
        QVERIFY(!printed.contains(QStringLiteral("5.0000")));
        QVERIFY2(printed.contains(QStringLiteral("共2种商品库存不足")), qPrintable(printed.join(u'|')));
    }

    void missingLayoutTakesTheWindowErrorHandling()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        // A new temporary folder holds no layouts, which forces the report to fail.
        QTemporaryDir empty;
        ReportService::setLayoutFolder(empty.path());
        int ends = 0;
        // Counts the calls that would otherwise end the program. The hook refers to a local
        // variable, so it is removed before the test returns.
        ErrorConvention::setFatalHook([&ends] { ++ends; });
        receipts::Ypcg w;
        w.show();
        RecordingMessages rec;
        button(&w, "Command3")->click();
        ErrorConvention::setFatalHook(nullptr);
        // The handler's text alone, without the report's own refusal first.
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("发现操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(ends, 1);
        QVERIFY(!w.isVisible());
    }

    void exportHoldsTheGoodsAsShown_data()
    {
        QTest::addColumn<bool>("shortFirst");
        QTest::addColumn<QStringList>("names");
        // The second value lists the names expected in the sheet, which follow what the grid shows
        // at the time of the export.
        QTest::newRow("all goods") << false << QStringList {"少", "等", "零", "负", "多"};
        QTest::newRow("after the shortage query") << true << QStringList {"少", "负"};
    }
    void exportHoldsTheGoodsAsShown()
    {
        QFETCH(bool, shortFirst);
        QFETCH(QStringList, names);
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        QTemporaryDir out;
        // The folder chosen for this export must not change dir1 in the application state.
        const QString dir1Before = appState().dir1;
        receipts::Ypcg w;
        w.show();
        if (shortFirst)
            button(&w, "Command1")->click();
        // An earlier export of the day is replaced.
        const QString path = QDir(out.path()).filePath(QStringLiteral("20260520+药品采购表.xls"));
        // The old file holds just three letters and is no readable sheet, so the cell checks below
        // can pass only if the export replaced it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        RecordingMessages rec;
        // Answers the question that comes before the folder choice; the folder is queued
        // separately below.
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        button(&w, "Command4")->click();
        QCOMPARE(rec.texts().last(), kExported);
        QCOMPARE(rec.shown.last().icon, MsgIcon::None);
        QCOMPARE(appState().dir1, dir1Before);
        int rows = 0;
        const SheetCells cells = readSheet(path, &rows);
        // One row per exported good plus the header row.
        QCOMPARE(rows, int(names.size()) + 1);
        QStringList header;
        for (int c = 0; c < 8; ++c)
            header << cells.value({0, c}).toString();
        // The sheet is headed with the database column names, not with the captions of the grid.
        QCOMPARE(header, (QStringList {"yplb", "ypxf", "ypmc", "ypgg", "ypdw", "ypsl", "aqcl", "cs"}));
        QStringList exported;
        for (int r = 1; r < rows; ++r)
            exported << cells.value({r, 2}).toString();
        QCOMPARE(exported, names);
        // Row 1 is 少 in both data rows, with stock 5 and safety stock 10.
        QCOMPARE(cells.value({1, 5}).toDouble(), 5.0);
        QCOMPARE(cells.value({1, 6}).toDouble(), 10.0);
    }

    void declinedOrGivenUpExportWritesNothing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("question declined") << false;
        QTest::newRow("folder given up") << true;
    }
    // Answering No must stop before a folder is asked for: one message and no prompt. Answering
    // Yes leads to the chooser, which has no reply queued, and then to a second question whether
    // to give up: two messages and one prompt.
    void declinedOrGivenUpExportWritesNothing()
    {
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        receipts::Ypcg w;
        w.show();
        RecordingMessages rec;
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        rec.reply(MsgAnswer::Yes); // give up when asked
        RecordingFolderChooser folders;
        button(&w, "Command4")->click();
        QCOMPARE(folders.prompts.size(), yes ? 1 : 0);
        QCOMPARE(rec.texts().size(), yes ? 2 : 1);
        QVERIFY(!rec.texts().contains(kExported));
    }

    void escapeCloses()
    {
        ProgramFolderFixture fx;
        receipts::Ypcg w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // The filter sits in the shared SharedFilters instance under the table's name, so it would
    // outlast the window if closing did not remove it.
    void closingClearsTheShortageFilter()
    {
        ProgramFolderFixture fx;
        goodsFixture(fx.db());
        receipts::Ypcg w;
        w.show();
        button(&w, "Command1")->click();
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
        button(&w, "Command6")->click();
        QVERIFY(!w.isVisible());
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
    }
};

// The class is declared in a .cpp file, so its moc output is included right below to supply the
// code behind Q_OBJECT.
CLGL_TEST(PurchasingListTest)
#include "PurchasingListTest.moc"
