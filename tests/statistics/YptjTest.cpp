/*
 * Tests the stock count window by clicking its buttons on the seven goods of stockFixture() and
 * checking the result line, the kctj table, the report requests and the exported files. Command1
 * counts the chosen class, which appends a kctj row and filters the goods; the total, the count
 * sheet and the exports then work within that filter. Tests for those buttons therefore differ by
 * whether a count was made first. Messages, folder choice, reports and the clock are replaced by
 * recording or fixed versions, so no dialog waits for a user.
 */
#include "StockFixture.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "statistics/StockCount.h"
#include "statistics/kccs.h"
#include "statistics/yptj.h"
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace stocktest;
using statistics::Yptj;

namespace {
const QDate kToday(2026, 5, 20);
// Goods 1, 2, 3, 6 and 7 match. At gjdj: 80 + 60.45 + 30 + 10 - 2 = 178.45; at xsj: 96 + 75 + 40 +
// 11 - 4 = 218.00. The sums use quantity times price: adding up the stored kcje would give 178, as
// good 2 holds 60 there instead of 60.45. The runs of spaces are the padding of fixed-width fields
// and must match exactly.
const QString kClassLine = QStringLiteral("药库   西药   药品种数：        5品种   进额：      178.45元   销额：      218.00元   "
                                          "进销差额：       39.55元");
const QString kExported = QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。");

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

void chooseClass(QWidget* w, const QString& store, const QString& category)
{
    child<QComboBox>(w, QStringLiteral("Combo1"))->setCurrentText(store);
    child<QComboBox>(w, QStringLiteral("Combo2"))->setCurrentText(category);
}

QString resultLine(QWidget* w)
{
    return child<QLabel>(w, QStringLiteral("Label1"))->text();
}

// Counts and names the goods a report request selects.
QStringList selected(Database& db, const ReportRequest& r)
{
    QStringList names;
    // Running the request's filter compares the goods it picks and not its wording. The clause is
    // joined straight to the table name, so where() has to bring its own leading space and
    // keyword. Ordering by recno gives the order in which the fixture inserted the goods.
    db.each(QStringLiteral("SELECT ypmc FROM ypb") + r.where.where() + QStringLiteral(" ORDER BY recno"), r.where.binds(),
            [&](const Row& row) { names << row.text(0); });
    return names;
}

void exportTo(QWidget* w, const char* buttonName, const QString& folder, RecordingMessages& rec)
{
    // The answers must be queued before the click, because the click returns only after the export
    // has run. Yes is for the question asked first. The caller owns rec and so can still read the
    // messages afterwards, while the folder chooser lasts just for this call.
    rec.reply(MsgAnswer::Yes);
    RecordingFolderChooser folders;
    folders.reply(folder);
    button(w, buttonName)->click();
}
}

class YptjTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The date goes into 统计日期 and the export file names, so it is fixed for every test.
    void init() { Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opensOnEveryGoodsRow()
    {
        // Declared before the window in each test, so that it is destroyed after it and the
        // database outlives the window using it.
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        // A filter left behind by some other window. If it were kept, only the goods in 中药库 would
        // show, one row and not seven, so opening must drop it.
        SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter(Predicate::prefix(QStringLiteral("ypk"), QStringLiteral("中"))));
        Yptj w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("库存盘点"));
        QCOMPARE(w.model()->exactRowCount(), 7);
        QCOMPARE(headers(w.model()), (QStringList {"库别", "大类", "小类", "商品名称", "商品别名", "规格", "含量", "单位", "数量",
                                                   "销售价", "厂商", "安全存量", "库存位置"}));
        QVERIFY(resultLine(&w).isEmpty());
        QVERIFY(!button(&w, "Command2")->isEnabled());
        QCOMPARE(child<QLabel>(&w, QStringLiteral("Label2"))->text(), QStringLiteral("如报送主管部门，点击有上报按钮即可"));
    }

    void checksComeFirst_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::newRow("no storehouse") << "" << "西药" << "请先选择库";
        // With both lists empty only the storehouse is asked for: the checks run in order and stop
        // at the first that fails.
        QTest::newRow("neither") << "" << "" << "请先选择库";
        QTest::newRow("no category") << "药库" << "" << "请先选择大类";
    }
    void checksComeFirst()
    {
        QFETCH(QString, store);
        QFETCH(QString, category);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Yptj w;
        w.show();
        chooseClass(&w, store, category);
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {message});
        // A refused count leaves no trace: nothing is appended to kctj and the grid is still
        // unfiltered.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kctj")).toInt(), 0);
        QCOMPARE(w.model()->exactRowCount(), 7);
    }

    // Storehouse and category by begins-with; goods rows counted whatever their
    // stock, negative stock lowering the sums.
    void countShowsAndAppendsTheClass()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        Yptj w;
        w.show();
        chooseClass(&w, QStringLiteral("药库"), QStringLiteral("西药"));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("该类盘点和统计请点击导出按钮")});
        QCOMPARE(resultLine(&w), kClassLine);
        // 药库 also takes 药库二 and 西药 also takes 西药类, which brings in good 3. 中药库 does not begin with
        // 药库, so good 4 stays out.
        QCOMPARE(w.model()->exactRowCount(), 5);
        QVERIFY(button(&w, "Command2")->isEnabled());
        const QList<QVariantMap> rows = fx.db().rows(QStringLiteral("SELECT * FROM kctj"));
        QCOMPARE(rows.size(), 1);
        const QVariantMap& r = rows[0];
        QCOMPARE(r.value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(r.value(QStringLiteral("统计日期")).toString(), QStringLiteral("2026-05-20"));
        QCOMPARE(r.value(QStringLiteral("药品库别")).toString(), QStringLiteral("药库"));
        QCOMPARE(r.value(QStringLiteral("药品种类")).toString(), QStringLiteral("西药"));
        QCOMPARE(r.value(QStringLiteral("药品种数")).toInt(), 5);
        QCOMPARE(r.value(QStringLiteral("进额")).toDouble(), 178.45);
        QCOMPARE(r.value(QStringLiteral("销额")).toDouble(), 218.0);
        QCOMPARE(r.value(QStringLiteral("进销差额")).toDouble(), 39.55);
        QCOMPARE(r.value(QStringLiteral("制表人")).toString(), QStringLiteral("管理员"));

        // The total follows the count's filter; a second count replaces it.
        button(&w, "Command4")->click();
        // The total has the same three amounts as the count, without class and number of goods, so
        // the expected text is the count's line from 进额 onwards.
        QCOMPARE(resultLine(&w), kClassLine.mid(kClassLine.indexOf(QStringLiteral("进额"))));
        chooseClass(&w, QStringLiteral("中药库"), QStringLiteral("西药"));
        button(&w, "Command1")->click();
        // Good 4 was outside the first count. Had the new filter been added to the old one, no row
        // would be left here. The kctj rows do add up, one per count.
        QCOMPARE(w.model()->exactRowCount(), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kctj")).toInt(), 2);
    }

    void totalBeforeAnyCountTakesEveryRow()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Yptj w;
        w.show();
        button(&w, "Command4")->click();
        // The five goods of kClassLine plus goods 4 and 5: 178.45 + 14 + 8 = 200.45 and 218 + 21 +
        // 10 = 249.00. The total stores nothing in kctj.
        QCOMPARE(resultLine(&w), QStringLiteral("进额：      200.45元   销额：      249.00元   进销差额：       48.55元"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kctj")).toInt(), 0);
    }

    void resultFieldsKeepTheirWidths_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rounded half away") << "-0.005" << 12 << 2 << "       -0.01";
        QTest::newRow("whole") << "5" << 9 << 0 << "        5";
        QTest::newRow("fills the field") << "123456789.25" << 12 << 2 << "123456789.25";
        // With two places this is 1234567890.50, 13 characters for a field of 12. The places are
        // given up and the value is rounded to 1234567891, padded on the left with two spaces.
        QTest::newRow("places do not fit: whole") << "1234567890.5" << 12 << 2 << "  1234567891";
        // Rounded to a whole number it still has 13 digits, so the field is filled with 12
        // asterisks and no digits are cut off.
        QTest::newRow("too wide even whole") << "1234567890123.5" << 12 << 2 << "************";
    }
    void resultFieldsKeepTheirWidths()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(int, places);
        QFETCH(QString, shown);
        QCOMPARE(statistics::fixedWidth(Decimal::fromString(value), width, places), shown);
    }

    // Shows today's rows, deletes the rows of every date.
    void printCountsDeletesEveryDate()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        // Yesterday's row tells the two ranges apart: it must be missing from the printed page and
        // yet be gone from the table afterwards.
        fx.db().insert(QStringLiteral("kctj"), {{QStringLiteral("统计日期"), kToday.addDays(-1)},
                                                {QStringLiteral("药品库别"), QStringLiteral("昨日")}});
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Needed for the checks on page texts below, which read the built documents and not just
        // the requests.
        reports.buildDocuments = true;
        Yptj w;
        w.show();
        chooseClass(&w, QStringLiteral("药库"), QStringLiteral("西药"));
        {
            // The block ends the recorder once the count's closing message has been taken.
            RecordingMessages rec;
            button(&w, "Command1")->click();
        }
        button(&w, "Command2")->click();
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("kctj"));
        QCOMPARE(reports.requests[0].table, QStringLiteral("kctj"));
        const QStringList texts = reports.documents[0].pages[0].texts();
        QVERIFY(texts.contains(QStringLiteral("药库")));
        QVERIFY(!texts.contains(QStringLiteral("昨日")));
        // Both the new count and yesterday's row are deleted by the preview.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM kctj")).toInt(), 0);
        // Still enabled: the next preview is empty.
        QVERIFY(button(&w, "Command2")->isEnabled());
        button(&w, "Command2")->click();
        QCOMPARE(reports.documents.size(), 2);
        ReportService::setLayoutFolder(QString());
    }

    void countSheetByTheLists_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("goods");
        QTest::newRow("all") << "" << "" << QStringList {"阿莫西林", "头孢", "布洛芬", "甘草", "当归", "阿莫西林", "维C"};
        QTest::newRow("storehouse") << "药库" << "" << QStringList {"阿莫西林", "头孢", "布洛芬", "当归", "阿莫西林", "维C"};
        // Begins-with brings in 布洛芬 from 西药类; only 当归, which is 中药, is left out. An empty list
        // does not narrow the sheet at all.
        QTest::newRow("category") << "" << "西药" << QStringList {"阿莫西林", "头孢", "布洛芬", "甘草", "阿莫西林", "维C"};
        QTest::newRow("both") << "中药库" << "西药" << QStringList {"甘草"};
    }
    void countSheetByTheLists()
    {
        QFETCH(QString, store);
        QFETCH(QString, category);
        QFETCH(QStringList, goods);
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        Yptj w;
        w.show();
        chooseClass(&w, store, category);
        button(&w, "Command3")->click();
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(reports.requests[0].layout, QStringLiteral("yppd"));
        QCOMPARE(selected(fx.db(), reports.requests[0]), goods);
        QVERIFY(reports.documents[0].pages[0].texts().contains(goods.first()));
        ReportService::setLayoutFolder(QString());
    }

    // After a count the sheet takes the goods the count let through, narrowed by the lists.
    void countSheetWithinTheCount()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        Yptj w;
        w.show();
        chooseClass(&w, QStringLiteral("药库"), QStringLiteral("西药"));
        {
            RecordingMessages rec;
            button(&w, "Command1")->click();
        }
        // The category is cleared after the count. By the lists alone 当归 would now be on the
        // sheet, since it is in 药库; the count's filter on 西药 keeps it out.
        chooseClass(&w, QStringLiteral("药库"), QString());
        button(&w, "Command3")->click();
        QCOMPARE(reports.requests.size(), 1);
        QCOMPARE(selected(fx.db(), reports.requests[0]), (QStringList {"阿莫西林", "头孢", "布洛芬", "阿莫西林", "维C"}));
        ReportService::setLayoutFolder(QString());
    }

    void gridWritesWhatIsTyped()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Yptj w;
        w.show();
        PagedTableModel* m = w.model();
        // Column 8, counted from 0, is 数量. The edit goes straight to the goods row, with no save
        // step.
        QVERIFY(m->setData(m->index(0, 8), QStringLiteral("99")));
        const QVariantMap row = fx.db().rows(QStringLiteral("SELECT ypsl, kcje FROM ypb ORDER BY recno LIMIT 1")).first();
        QCOMPARE(row.value(QStringLiteral("ypsl")).toDouble(), 99.0);
        // Nothing recomputed: the stock value stays.
        QCOMPARE(row.value(QStringLiteral("kcje")).toDouble(), 80.0);
    }

    void classExportAfterACount()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        QTemporaryDir out;
        Yptj w;
        w.show();
        chooseClass(&w, QStringLiteral("药库"), QStringLiteral("西药"));
        {
            RecordingMessages rec;
            button(&w, "Command1")->click();
        }
        RecordingMessages rec;
        exportTo(&w, "Command5", out.path(), rec);
        // The last message, because the question answered with Yes is recorded before it.
        QCOMPARE(rec.texts().last(),
                 QStringLiteral("已生成药品盘点表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品盘点EXCEL报表，"
                                "你可对报表进行修改成你所要的报表样式。"));
        // The chosen folder is remembered in the shared program state with a slash at its end, so
        // a file name can be appended directly.
        QCOMPARE(appState().dir1, QDir(out.path()).absolutePath() + QLatin1Char('/'));
        const QList<QVariantList> sheet = readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+药库+西药+盘点表.xls")));
        // One heading row and five goods, so sheet[n] is the n-th good counted. Row 3 is 布洛芬 from
        // 药库二, and row 5 is 维C, whose negative stock is exported as it is.
        QCOMPARE(sheet.size(), 6);
        QCOMPARE(sheet[0], (QVariantList {"ypk", "yplb", "ypmc", "ypgg", "ypdw", "ypsl", "kcje", "kcwz"}));
        QCOMPARE(sheet[1], (QVariantList {"药库", "西药", "阿莫西林", "0.25g", "盒", 8.0, 80.0, "A1"}));
        QCOMPARE(sheet[3][0].toString(), QStringLiteral("药库二"));
        QCOMPARE(sheet[5][5].toDouble(), -2.0);
    }

    void classExportWithoutListsTakesEveryRowShown()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        QTemporaryDir out;
        Yptj w;
        w.show();
        RecordingMessages rec;
        exportTo(&w, "Command5", out.path(), rec);
        // Empty storehouse and category leave their separators in the name, hence three plus signs
        // in a row. The eight rows are the heading and all seven goods.
        QCOMPARE(readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+++盘点表.xls"))).size(), 8);
    }

    // After a count both files hold the counted class only.
    void allExportWritesSheetAndGoodsCopy()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        QTemporaryDir out;
        Yptj w;
        w.show();
        chooseClass(&w, QStringLiteral("中药库"), QStringLiteral("西药"));
        {
            RecordingMessages rec;
            button(&w, "Command1")->click();
        }
        RecordingMessages rec;
        exportTo(&w, "Command6", out.path(), rec);
        QCOMPARE(rec.texts().last(), kExported);
        const QList<QVariantList> sheet = readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+总库存盘点表.xls")));
        QCOMPARE(sheet.size(), 2);
        QCOMPARE(sheet[1][2].toString(), QStringLiteral("甘草"));
        const DbfRead copy = readDbf(DBF_READER, QDir(out.path()).filePath(QStringLiteral("ypb.dbf")));
        // The copy has all the fields of the goods table in schema order, unlike the eight columns
        // of the class sheet.
        QCOMPARE(copy.fields, schema::get(QStringLiteral("ypb")).fieldNames());
        QCOMPARE(copy.rows.size(), 1);
        QCOMPARE(copy.rows[0].value(QStringLiteral("ypbh")).toString(), code(4));
        QCOMPARE(copy.rows[0].value(QStringLiteral("kcje")).toDouble(), 14.0);
    }

    void failedWritesAreReported_data()
    {
        QTest::addColumn<bool>("sheetFails");
        QTest::newRow("spreadsheet") << true;
        QTest::newRow("goods copy") << false;
    }
    void failedWritesAreReported()
    {
        QFETCH(bool, sheetFails);
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        QTemporaryDir out;
        // A folder where the file should go cannot be replaced by it.
        QVERIFY(QDir(out.path()).mkdir(sheetFails ? QStringLiteral("20260520+总库存盘点表.xls") : QStringLiteral("ypb.dbf")));
        Yptj w;
        w.show();
        RecordingMessages rec;
        exportTo(&w, "Command6", out.path(), rec);
        // The question and one error message. The success text must not follow it, and the failure
        // must not ask the program to end.
        QCOMPARE(rec.shown.size(), 2);
        QCOMPARE(rec.shown[1].title, QStringLiteral("错误"));
        QVERIFY(!rec.texts().contains(kExported));
        QCOMPARE(fx.endRequests(), 0);
    }

    // The count's filter ends with the window: the stock inquiry sees every row.
    void filterIsLiftedAtClose()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        {
            Yptj w;
            w.show();
            chooseClass(&w, QStringLiteral("中药库"), QStringLiteral("西药"));
            RecordingMessages rec;
            button(&w, "Command1")->click();
            QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
            button(&w, "Command7")->click();
            // Checked while the window object still exists, so it is the close button that lifts
            // the filter and not the destructor.
            QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        }
        statistics::Kccs k;
        k.show();
        // With the filter left in place the inquiry would show one row, 甘草.
        QCOMPARE(k.model()->exactRowCount(), 7);
    }
};

CLGL_TEST(YptjTest)
#include "YptjTest.moc"
