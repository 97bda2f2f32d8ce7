/*
 * Runs three inquiry windows against a prepared database: the stock list, the purchase and issue
 * lines of one item over a period, and the receipts of one supplier. The tests set dates, codes
 * and names in the controls, click the buttons, and compare the grids' texts and the exported
 * sheets with lines chosen to lie just inside or outside the period. The exports go through a
 * recorded message and a recorded folder choice, both of which need their replies queued before
 * the click. The detail window keeps its filters in SharedFilters, so it also matters that they
 * are gone once it closes.
 */
#include "StockFixture.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/AppState.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ExportDialog.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "statistics/kccs.h"
#include "statistics/mxpd.h"
#include "statistics/rktj.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace stocktest;
using statistics::Kccs;
using statistics::Mxpd;
using statistics::Rktj;

namespace {
// Fixed because the export file names begin with this day, as 20260520.
const QDate kToday(2026, 5, 20);
const QString kExported = QStringLiteral("数 据 转 出 完 毕!查看或编辑请打开你选择的文件夹即可。");

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

// Text1 is the first day and Text2 the last. The order is not checked, and one test passes them
// reversed on purpose.
void setPeriod(QWidget* w, const QDate& from, const QDate& to)
{
    child<DateBox>(w, QStringLiteral("Text1"))->setDate(from);
    child<DateBox>(w, QStringLiteral("Text2"))->setDate(to);
}

// Reads the displayed text, so a quantity compares as "10" and not as a number.
QStringList column(PagedTableModel* m, int c)
{
    QStringList out;
    for (int r = 0; r < m->exactRowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

// Writes one receipt or allocation line, depending on the table. Entries in more are put in last,
// so they can add a column such as yh or ypph or replace a default.
void addLine(Database& db, const QString& table, const QString& number, const QDate& day, int goods, double quantity,
             const QVariantMap& more = {})
{
    QVariantMap row {{QStringLiteral("dh"), number}, {QStringLiteral("rq"), day}, {QStringLiteral("yk"), QStringLiteral("药库")},
                     {QStringLiteral("ypbh"), code(goods)}, {QStringLiteral("ypsl"), quantity},
                     {QStringLiteral("gjdj"), 10}, {QStringLiteral("xsj"), 12}, {QStringLiteral("ypdw"), QStringLiteral("盒")}};
    // The name is copied from the goods table, so the goods must exist before their lines are
    // added.
    const QString name = db.scalar(QStringLiteral("SELECT ypmc FROM ypb WHERE ypbh = ?"), {code(goods)}).toString();
    row.insert(QStringLiteral("ypmc"), name);
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    db.insert(table, row);
}

// Receipt and allocation lines of goods 1 (阿莫西林), 6 (阿莫西林 too) and 2 (头孢).
void linesFixture(Database& db)
{
    stockFixture(db);
    const QString in = QStringLiteral("yprk"), out = QStringLiteral("ckmx");
    // For item 1 and the period from 1 to 31 March, the receipts of 10 and 20 count and the 30 of
    // 1 April does not. Of the allocations, the 4 of 31 March counts and the 3 of 28 February does
    // not. The first and last day are both used, so a wrong comparison at either end changes a
    // result.
    addLine(db, in, QStringLiteral("rk0000000001"), QDate(2026, 3, 1), 1, 10);
    addLine(db, in, QStringLiteral("rk0000000002"), QDate(2026, 3, 15), 1, 20);
    addLine(db, in, QStringLiteral("rk0000000003"), QDate(2026, 4, 1), 1, 30);
    // Item 6 has the same name as item 1 but another code, which separates a query by code from
    // one by name.
    addLine(db, in, QStringLiteral("rk0000000002"), QDate(2026, 3, 10), 6, 5);
    addLine(db, in, QStringLiteral("rk0000000002"), QDate(2026, 3, 10), 2, 7);
    addLine(db, out, QStringLiteral("ck0000000001"), QDate(2026, 3, 31), 1, 4, {{QStringLiteral("yh"), QStringLiteral("内科")}});
    addLine(db, out, QStringLiteral("ck0000000002"), QDate(2026, 2, 28), 1, 3, {{QStringLiteral("yh"), QStringLiteral("外科")}});
    addLine(db, out, QStringLiteral("ck0000000003"), QDate(2026, 3, 20), 6, 2, {{QStringLiteral("yh"), QStringLiteral("外科")}});
}

// Only the header of a receipt, which carries the supplier; its goods lines are added with
// addLine() under the same number.
void addReceipt(Database& db, const QString& number, const QDate& day, const QString& supplier)
{
    db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), number}, {QStringLiteral("rkrq"), day}, {QStringLiteral("gys"), supplier}});
}
}

class InquiryWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The clock is shared by the whole program, so each test sets it and cleanup() takes the fixed
    // time away again.
    void init() { Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void stockInquiryShowsTheGoodsTable()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        Kccs w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("库存查询(用于查询该库存尚存各批号库量及进价)"));
        QCOMPARE(headers(w.model()),
                 (QStringList {"库别", "大类", "小类", "商品编号", "商品名称", "拼音", "别名", "规格", "含量", "单位", "小单位",
                               "倍数", "数量", "加成率", "进价", "销售价", "厂商", "安全存量", "库存位置", "期初数量",
                               "期初金额", "结账时间"}));
        // The name 阿莫西林 appears twice, for items 1 and 6, so the list goes by code and does not
        // merge equal names.
        QCOMPARE(column(w.model(), 4), (QStringList {"阿莫西林", "头孢", "布洛芬", "甘草", "当归", "阿莫西林", "维C"}));
        // Column 21 is the last one, 结账时间; dates are shown with a two-digit year.
        QCOMPARE(w.model()->index(0, 21).data().toString(), QStringLiteral("26.03.01"));
        QVERIFY(!child<DataGrid>(&w, QStringLiteral("Grid1"))->editable());
    }

    // A code typed finds its name among the goods shown; the query by code takes
    // that item's lines of the period, both ends included.
    void detailByCode()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        Mxpd w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("按具体时段查具体商品进销明细及库存窗口"));
        // All five receipt lines are there at first, the one of April included: the period takes
        // effect only with a query.
        QCOMPARE(w.receiptModel()->exactRowCount(), 5);
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        auto* codeBox = child<QLineEdit>(&w, QStringLiteral("Text3"));
        auto* nameBox = child<QLineEdit>(&w, QStringLiteral("Text4"));
        codeBox->setFocus();
        // The blank typed in front of the code must not prevent the name from being found.
        testsupport::typeText(codeBox, QStringLiteral(" ") + code(1));
        QCOMPARE(nameBox->text(), QStringLiteral("阿莫西林"));
        button(&w, "Command1")->click();
        // Item 6 has the same name but does not appear, since the query goes by code.
        QCOMPARE(column(w.goodsModel(), 0), QStringList {code(1)});
        QCOMPARE(column(w.receiptModel(), 0), (QStringList {"rk0000000001", "rk0000000002"}));
        QCOMPARE(column(w.allocationModel(), 0), QStringList {"ck0000000001"});
        QCOMPARE(headers(w.allocationModel()).at(3), QStringLiteral("调出单位"));
        // Only the queried item is shown now: another code finds nothing.
        codeBox->clear();
        testsupport::typeText(codeBox, code(2));
        QVERIFY(nameBox->text().isEmpty());
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QVERIFY(rec.shown.isEmpty());
        // With no name found for the typed code, the click gives no message and the earlier item
        // stays in the grid.
        QCOMPARE(column(w.goodsModel(), 0), QStringList {code(1)});
        // Reset lifts the filters and keeps the dates.
        button(&w, "Command2")->click();
        QVERIFY(codeBox->text().isEmpty());
        QCOMPARE(w.goodsModel()->exactRowCount(), 7);
        QCOMPARE(child<DateBox>(&w, QStringLiteral("Text1"))->date(), QDate(2026, 3, 1));
        testsupport::typeText(codeBox, code(2));
        QCOMPARE(nameBox->text(), QStringLiteral("头孢"));
    }

    void detailByName()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        Mxpd w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        auto* names = child<QComboBox>(&w, QStringLiteral("Combo2"));
        // Entries are the name, two blanks and the code, so the two goods called 阿莫西林 can be told
        // apart in the list.
        const int at = names->findText(QStringLiteral("阿莫西林  ") + code(1));
        QVERIFY(at >= 0);
        names->setCurrentIndex(at);
        // Qt sends activated() only when the user picks an entry, not on setCurrentIndex(), so the
        // signal is sent by hand.
        Q_EMIT names->activated(at);
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text4"))->text(), QStringLiteral("阿莫西林"));
        // Picking from either list locks both until Command2 resets the window.
        QVERIFY(!names->isEnabled());
        QVERIFY(!child<QComboBox>(&w, QStringLiteral("Combo1"))->isEnabled());
        button(&w, "Command1")->click();
        QCOMPARE(column(w.goodsModel(), 0), (QStringList {code(1), code(6)}));
        // Quantities in March under this name: 10 and 20 of item 1 and 5 of item 6. The 30 of
        // April and the 7 of 头孢 are left out.
        QCOMPARE(column(w.receiptModel(), 8), (QStringList {"10", "20", "5"}));
        QCOMPARE(column(w.allocationModel(), 0), (QStringList {"ck0000000001", "ck0000000003"}));
        // Start after end: empty line grids, no message.
        setPeriod(&w, QDate(2026, 3, 31), QDate(2026, 3, 1));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.receiptModel()->exactRowCount(), 0);
        // The dates limit only the lines; both goods of that name are still listed.
        QCOMPARE(w.goodsModel()->exactRowCount(), 2);
        button(&w, "Command2")->click();
        QVERIFY(names->isEnabled());
    }

    void codeListFillsBothBoxes()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        Mxpd w;
        w.show();
        auto* codes = child<QComboBox>(&w, QStringLiteral("Combo1"));
        QCOMPARE(codes->count(), 7);
        // Index 1 is the second entry and so gives code(2).
        codes->setCurrentIndex(1);
        Q_EMIT codes->activated(1);
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text3"))->text(), code(2));
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text4"))->text(), QStringLiteral("头孢"));
        QVERIFY(!codes->isEnabled());
    }

    // Lines of the period among those shown, under the name box's text.
    void detailExports()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        QTemporaryDir out;
        Mxpd w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        auto* codeBox = child<QLineEdit>(&w, QStringLiteral("Text3"));
        testsupport::typeText(codeBox, code(1));
        button(&w, "Command1")->click();
        // For each button: the file it writes, the number of data rows and the titles of the first
        // row. The file name is the day, the text of the name box and the kind of list, joined by
        // plus signs.
        const struct {
            const char* button;
            const char* file;
            int rows;
            QVariantList first;
        } cases[] = {{"Command3", "20260520+阿莫西林+进货明细.xls", 2,
                      {"dh", "rq", "yk", "ypbh", "ypmc", "ypgg", "ypdw", "ypsl", "gjdj", "xsj", "ypph"}},
                     {"Command4", "20260520+阿莫西林+调拔明细.xls", 1,
                      {"dh", "rq", "yk", "yh", "ypbh", "ypmc", "ypgg", "ypdw", "ypsl", "gjdj", "xsj", "ypph"}},
                     {"Command5", "20260520+阿莫西林+库存盘点表.xls", 1,
                      {"ypk", "yplb", "ypmc", "ypgg", "ypdw", "ypsl", "kcje", "kcwz"}}};
        for (const auto& c : cases) {
            // New recorders on each pass, so first() and last() speak of this export alone. The
            // Yes answers the question about the folder and the path answers the chooser.
            RecordingMessages rec;
            rec.reply(MsgAnswer::Yes);
            RecordingFolderChooser folders;
            folders.reply(out.path());
            button(&w, c.button)->click();
            QCOMPARE(rec.texts().first(), QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径"));
            QCOMPARE(rec.texts().last(), kExported);
            const QList<QVariantList> sheet = readXls(XLS_READER, QDir(out.path()).filePath(QString::fromUtf8(c.file)));
            // One row more than the data, for the titles.
            QCOMPARE(sheet.size(), c.rows + 1);
            QCOMPARE(sheet[0], c.first);
        }
        const QList<QVariantList> lines = readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+阿莫西林+调拔明细.xls")));
        // Row 1 is the first data row; columns 3 and 8 are yh and ypsl. This is the allocation of
        // 4 made on 31 March.
        QCOMPARE(lines[1][3].toString(), QStringLiteral("内科"));
        QCOMPARE(lines[1][8].toDouble(), 4.0);
        // An export also leaves its folder in dir1, as an absolute path with a closing slash.
        QCOMPARE(appState().dir1, QDir(out.path()).absolutePath() + QLatin1Char('/'));
    }

    // Before any query: the lines of the period of every goods item, under an empty name.
    void exportBeforeAnyQuery()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        QTemporaryDir out;
        Mxpd w;
        w.show();
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        folders.reply(out.path());
        button(&w, "Command3")->click();
        // The title row and four March lines: two of item 1, one of item 6 and one of item 2. The
        // name box is empty, so the two plus signs meet in the file name.
        QCOMPARE(readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520++进货明细.xls"))).size(), 5);
    }

    // A typed name never takes the file out of the folder; the data folder is refused.
    void exportNameStaysInTheChosenFolder()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        QTemporaryDir out;
        Mxpd w;
        w.show();
        child<QLineEdit>(&w, QStringLiteral("Text4"))->setText(QStringLiteral("../阿莫西林"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        RecordingFolderChooser folders;
        // The replies are used in order: the data folder is turned down with a message, then the
        // chooser is asked again and gets the second folder.
        folders.reply(fx.dir() + QStringLiteral("ykdata"));
        folders.reply(out.path());
        button(&w, "Command5")->click();
        QCOMPARE(rec.texts().at(1), QString::fromUtf8(ExportDialog::kDataFolderRefused));
        QCOMPARE(rec.texts().last(), kExported);
        // The slash became an underscore, so ../ is plain text in the name and no step to the
        // folder above.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList {QStringLiteral("20260520+.._阿莫西林+库存盘点表.xls")});
        QCOMPARE(QDir(fx.dir() + QStringLiteral("ykdata")).entryList(QStringList {QStringLiteral("*.xls")}, QDir::Files).size(), 0);
    }

    void detailFiltersEndWithTheWindow()
    {
        ProgramFolderFixture fx;
        linesFixture(fx.db());
        // A filter left over from elsewhere. Its condition 0 is true for no row, so it would empty
        // the table if the new window did not remove it.
        SharedFilters::instance().set(QStringLiteral("yphb"), TableFilter(Predicate::raw(QStringLiteral("0"))));
        {
            Mxpd w;
            w.show();
            QVERIFY(!SharedFilters::instance().has(QStringLiteral("yphb")));
            testsupport::typeText(child<QLineEdit>(&w, QStringLiteral("Text3")), code(1));
            button(&w, "Command1")->click();
            for (const char* t : {"ypb", "yprk", "ckmx"})
                QVERIFY(SharedFilters::instance().has(QString::fromUtf8(t)));
            // Checked while w still exists: closing the window lifts the filters, not its
            // destructor.
            button(&w, "Command6")->click();
            for (const char* t : {"ypb", "yprk", "ckmx"})
                QVERIFY(!SharedFilters::instance().has(QString::fromUtf8(t)));
        }
        // Another window on the same goods table sees all seven items again.
        Kccs k;
        QCOMPARE(k.model()->exactRowCount(), 7);
    }

    // Lines of the supplier's receipts (begins-with), in the period, the largest
    // quantity first; lines without a header are not seen.
    void supplierReceiptList()
    {
        ProgramFolderFixture fx;
        // Only the goods are prepared here, not linesFixture(), so the receipt lines below are all
        // there are.
        stockFixture(fx.db());
        fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供应商"), QStringLiteral("甲医药")}});
        addReceipt(fx.db(), QStringLiteral("rk0000000001"), QDate(2026, 3, 1), QStringLiteral("甲医药"));
        // Begins with 甲医药, so choosing that supplier takes this receipt in as well.
        addReceipt(fx.db(), QStringLiteral("rk0000000002"), QDate(2026, 3, 15), QStringLiteral("甲医药公司"));
        addReceipt(fx.db(), QStringLiteral("rk0000000003"), QDate(2026, 3, 20), QStringLiteral("乙"));
        addReceipt(fx.db(), QStringLiteral("rk0000000004"), QDate(2026, 4, 1), QStringLiteral("甲医药"));
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000001"), QDate(2026, 3, 1), 1, 5, {{QStringLiteral("ypph"), QStringLiteral("B1")}});
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000001"), QDate(2026, 3, 1), 2, 20);
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000002"), QDate(2026, 3, 15), 3, 8);
        // The largest quantities are put where they must not count: 50 belongs to supplier 乙 and
        // 99 has no header. Either would come first in the list if it slipped through. The single
        // piece of 1 April falls outside the period.
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000003"), QDate(2026, 3, 20), 1, 50);
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000004"), QDate(2026, 4, 1), 1, 1);
        addLine(fx.db(), QStringLiteral("yprk"), QStringLiteral("rk0000000009"), QDate(2026, 3, 5), 1, 99);
        QTemporaryDir out;

        Rktj w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("查某段某供应商供应某商品入库查询"));
        QCOMPARE(button(&w, "Command1")->toolTip(), QStringLiteral("请先选择前面时间范围"));
        auto* grid = child<QTableWidget>(&w, QStringLiteral("Grid1"));
        QVERIFY(!grid->isVisible());
        for (const char* b : {"Command2", "Command3"})
            QVERIFY(!button(&w, b)->isEnabled());
        QVERIFY(!child<QComboBox>(&w, QStringLiteral("Combo2"))->isEnabled());
        {
            // The supplier is asked for before the period is checked, so the second message can
            // appear only after a supplier is set. Neither refusal shows the grid.
            RecordingMessages rec;
            button(&w, "Command1")->click();
            QCOMPARE(rec.texts(), QStringList {QStringLiteral("请先选择供应商")});
            child<QComboBox>(&w, QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("甲医药"));
            button(&w, "Command1")->click();
            QCOMPARE(rec.texts().last(), QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早"));
            QVERIFY(!grid->isVisible());
        }
        setPeriod(&w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        button(&w, "Command1")->click();
        QVERIFY(grid->isVisible());
        QCOMPARE(headers(grid->model()), statistics::receiptListColumns());
        // Left after supplier and period are applied are 20, 8 and 5, in that order. The receipt
        // number does not decide the order, so rk0000000001 stands both first and last.
        QCOMPARE(tableTexts(grid), (QList<QStringList> {
                                       {"rk0000000001", "26.03.01", "甲医药", code(2), "头孢", "盒", "", "10", "12", "20"},
                                       {"rk0000000002", "26.03.15", "甲医药公司", code(3), "布洛芬", "盒", "", "10", "12", "8"},
                                       {"rk0000000001", "26.03.01", "甲医药", code(1), "阿莫西林", "盒", "B1", "10", "12", "5"}}));
        for (const char* b : {"Command2", "Command3"})
            QVERIFY(button(&w, b)->isEnabled());

        // Export before a goods name is chosen: every row, two plus signs in a row.
        {
            RecordingMessages rec;
            rec.reply(MsgAnswer::Yes);
            RecordingFolderChooser folders;
            folders.reply(out.path());
            button(&w, "Command3")->click();
            QCOMPARE(rec.texts().first(), QStringLiteral("是否已新建保存文件夹，如建好了请点是进入选择要保存的文件夹"));
            QCOMPARE(rec.texts().last(), kExported);
            // The title row and the three rows of the grid.
            QCOMPARE(readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+甲医药++进货统计.xls"))).size(), 4);
        }
        {
            RecordingMessages rec;
            button(&w, "Command2")->click();
            QCOMPARE(rec.texts(), QStringList {QStringLiteral("请先选择药品")});
        }
        // Of the three rows only the one with 5 pieces of batch B1 carries this name.
        child<QComboBox>(&w, QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("阿莫西林"));
        button(&w, "Command2")->click();
        QCOMPARE(tableTexts(grid).size(), 1);
        QCOMPARE(tableTexts(grid)[0][6], QStringLiteral("B1"));
        {
            RecordingMessages rec;
            rec.reply(MsgAnswer::Yes);
            RecordingFolderChooser folders;
            folders.reply(out.path());
            button(&w, "Command3")->click();
            const QList<QVariantList> sheet = readXls(XLS_READER, QDir(out.path()).filePath(QStringLiteral("20260520+甲医药+阿莫西林+进货统计.xls")));
            // The export follows the grid: after the filter it holds the titles and one row, with
            // the quantity 5 in column 9.
            QCOMPARE(sheet.size(), 2);
            QCOMPARE(sheet[1][0].toString(), QStringLiteral("rk0000000001"));
            QCOMPARE(sheet[1][9].toDouble(), 5.0);
            QCOMPARE(appState().dir1, QDir(out.path()).absolutePath() + QLatin1Char('/'));
        }
        // A name never received from the supplier: an empty grid.
        child<QComboBox>(&w, QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("维C"));
        button(&w, "Command2")->click();
        QCOMPARE(grid->rowCount(), 0);
        // A new list is unfiltered again.
        button(&w, "Command1")->click();
        QCOMPARE(grid->rowCount(), 3);
    }
};

CLGL_TEST(InquiryWindowsTest)
#include "InquiryWindowsTest.moc"
