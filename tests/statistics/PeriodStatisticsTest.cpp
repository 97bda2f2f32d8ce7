/*
 * Opens the six period statistics windows on a fixture database and checks what a run leaves
 * behind: two sum labels, the lines in the grid, the enabled buttons and one row appended to the
 * table named like the window's code. The tests find a window by this code; expected() holds the
 * texts that differ between windows, while periodKind() supplies column names and tells whether a
 * department exists. A typical test inserts lines, builds a Window, sets period and boxes, runs,
 * and then reads both dialog and database. The boxes must be set before run(), which works with
 * what stands in them.
 */
#include "StatisticsTestSupport.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include "state/AppState.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "statistics/StatisticsTables.h"
#include "statistics/StatisticsWindows.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QHeaderView>
#include <QLineEdit>

using namespace stattest;
using statistics::sumText;

namespace {
// A period whose start equals its end gets this text as well as a reversed one. A freshly opened
// window stands at such a period, so it counts as not yet chosen.
const QString kPeriodMessage = QStringLiteral("你还未选择时间段或后面的时间比前面的时间还早");

// Texts of one window as a user reads them. The char pointers hold UTF-8 literals and go through
// QString::fromUtf8 before a comparison.
struct Expected {
    const char* caption;
    const char* categoryLabel;
    // A sum label is this prefix, then the seven characters of sumText, then 元. Before a run the
    // label is empty and does not show the prefix either.
    const char* purchaseLabel;
    const char* saleLabel;
    // Compared as a whole list, so the order and number of the grid's columns count as well as
    // their names.
    QStringList headers;
};

// Picks the texts by comparing the code with one name after another. The last return has no
// condition: it answers for bytj and would also answer for a code not named above it.
Expected expected(const QString& code)
{
    // Here 单位 stands before 含量; the other five lists have 含量 first.
    if (code == QLatin1String("cgtj"))
        return {"按库和类别入库统计", "选择大类", "本段时间进价总额：", "本段时间销价总额：",
                {"入库单号", "入库日期", "库别", "大类", "商品名称", "规格", "单位", "含量", "数量", "生产批号", "购进单价", "销售价"}};
    if (code == QLatin1String("cgthtj"))
        return {"采购退货统计", "选择大类", "本段时间退货进额：", "本段时间退货销额：",
                {"退库单号", "退库日期", "库别", "大类", "商品编号", "商品名称", "规格", "含量", "单位", "数量", "退库进额", "退库销额"}};
    // The longest list, fourteen columns, and its last heading is the bare text dx.
    if (code == QLatin1String("tbtj"))
        return {"调拨统计", "选择大类", "本段时间出库进额：", "本段时间出库销额：",
                {"调拨单号", "调拨日期", "库别", "取货单位", "种类", "商品名称", "规格", "含量", "单位", "数量", "进价", "销价",
                 "生产批号", "dx"}};
    if (code == QLatin1String("yhthtj"))
        return {"退货统计", "选择种类", "本段时间退货进额：", "本段时间退货销额：",
                {"退货单号", "退库日期", "库别", "调出部门", "种类", "商品名称", "规格", "含量", "单位", "数量", "进价", "销价"}};
    if (code == QLatin1String("bstj"))
        return {"报损统计", "选择种类", "本段时间报损进额：", "本段时间报损销额：",
                {"报损单号", "报损日期", "库别", "种类", "材料名称", "规格", "含量", "单位", "数量", "购进单价", "销售价"}};
    return {"报溢统计", "选择种类", "本段时间报溢进额：", "本段时间报溢销额：",
            {"报溢单号", "报溢日期", "报溢库", "种类", "材料名称", "规格", "含量", "单位", "数量", "购进单价", "销售价"}};
}

// findChildren searches the whole tree below the widget, so labels inside frames are found too.
// The callers test for membership and do not depend on the order.
QStringList labelTexts(QWidget& w)
{
    QStringList out;
    for (const QLabel* l : w.findChildren<QLabel*>())
        out << l->text();
    return out;
}

// The row with the highest recno counts as the latest. An empty table gives an empty map, whose
// values read as empty text and zero.
QVariantMap lastRow(Database& db, const QString& table)
{
    const auto rows = db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno DESC LIMIT 1").arg(table));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}
}

// Qt Test calls the private slots as tests. A slot with _data at the end of its name fills a
// table, and the test of that name then runs once per row of it. Tests that need a database build
// their own fixture in the body, so lines inserted for one row are not seen by the next.
class PeriodStatisticsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called before each test row. The date decides what both date boxes show on opening, and it
    // lies after the sample period of 1 to 2 March.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opening_data() { eachKind(); }
    // Checks the window before a run. The sample lines and storehouses are inserted before the
    // Window is built, so they are there when it reads its tables.
    void opening()
    {
        QFETCH(QString, code);
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(code);
        insertSample(fx.db(), kind);
        // These two rows become the entries of the storehouse box, and the second one inserted is
        // expected as entry 1. The box still opens with nothing chosen.
        fx.db().insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("药库")}});
        fx.db().insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("西药库")}});
        Window w(code);
        const Expected e = expected(code);
        QCOMPARE(w.dialog.objectName(), code);
        QCOMPARE(w.dialog.windowTitle(), QString::fromUtf8(e.caption));
        QVERIFY(w.dialog.isModal());
        QCOMPARE(w.from()->date(), QDate(2026, 3, 5));
        QCOMPARE(w.to()->date(), QDate(2026, 3, 5));
        const QStringList labels = labelTexts(w.dialog);
        QVERIFY(labels.contains(QStringLiteral("选择库")));
        QVERIFY(labels.contains(QString::fromUtf8(e.categoryLabel)));
        QVERIFY(labels.contains(QStringLiteral("如报送主管部门，点击有上报按钮即可")));
        // Kinds without a department must not have the label or Combo3 at all; findChild would
        // find a hidden one too.
        QCOMPARE(labels.contains(QStringLiteral("选择部门")), kind.department);
        QCOMPARE(w.dialog.findChild<CodeCombo*>(QStringLiteral("Combo3")) != nullptr, kind.department);
        QCOMPARE(w.box("Combo1")->currentText(), QString());
        QCOMPARE(w.box("Combo1")->entryCount(), 2);
        QCOMPARE(w.box("Combo1")->entry(1), QStringLiteral("西药库"));
        QCOMPARE(w.label("Label9")->text(), QString());
        QCOMPARE(w.label("Label11")->text(), QString());
        QCOMPARE(w.button("Command1")->text(), QStringLiteral("统计"));
        QCOMPARE(w.button("Command1")->toolTip(), QStringLiteral("请先选择前面时间范围"));
        QVERIFY(w.button("Command1")->isEnabled());
        QCOMPARE(w.button("Command2")->text(), QStringLiteral("打印预览"));
        // Printing and exporting work on the rows that runs append, so both buttons wait for the
        // first run that passes its checks.
        QVERIFY(!w.button("Command2")->isEnabled());
        QCOMPARE(w.button("Command8")->text(), QStringLiteral("导出EXCEL及上报数据"));
        QVERIFY(!w.button("Command8")->isEnabled());
        QStringList headers;
        for (int c = 0; c < w.grid()->model()->columnCount(); ++c)
            headers << w.grid()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, e.headers);
        // Before a run the grid is not restricted and shows the six sample lines, including those
        // that the period or the storehouse leaves out later.
        QCOMPARE(w.grid()->model()->rowCount(), 6);
        // cgthtj is the one window whose grid accepts changes to its lines.
        QCOMPARE(w.grid()->editable(), code == QLatin1String("cgthtj"));
        statistics::registerStatisticsWindows();
        // The registry has to produce the same window from the code alone; unique_ptr deletes the
        // dialog when the test ends.
        std::unique_ptr<QDialog> made(WindowRegistry::instance().create(code));
        QVERIFY(made);
        QCOMPARE(made->objectName(), code);
        QCOMPARE(made->windowTitle(), QString::fromUtf8(e.caption));
    }

    // Every configuration over the same lines: period ends included, begins-with
    // on storehouse, category and department, blanks trimmed, a typed % plain.
    void sums_data()
    {
        // purchase and sale are written as the label shows them, padded to seven characters. The
        // same strings are turned into numbers to check the stored row.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("storehouse");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<int>("lines");
        for (const QString& c : codes()) {
            // The return type is written out as a reference because a QTestData cannot be copied.
            // The code in front of the name keeps row names distinct between the kinds.
            const auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(c + QLatin1Char(' ') + QString::fromUtf8(name))) << c; };
            // Three lines match: 2.5 and 3.0 for 西药, 30.0 and 36.0 for 药库二 without a category, 2.0
            // and 3.0 for 中药. Together that is 2.5 + 30 + 2 = 34.5 and 3 + 36 + 3 = 42.
            row("storehouse and its longer namesake, every category") << S("药库") << S("") << S("") << S("   34.5") << S("   42.0") << 3;
            row("blanks trimmed, category chosen") << S(" 药库 ") << S("西药 ") << S("") << S("    2.5") << S("    3.0") << 1;
            row("the longer name alone") << S("药库二") << S("") << S("") << S("   30.0") << S("   36.0") << 1;
            // 药 begins both 药库 and 药库二, so the category decides here. A line with an empty
            // category does not match 中药, whereas an empty choice restricts nothing.
            row("category leaves out the empty one") << S("药") << S("中药") << S("") << S("    2.0") << S("    3.0") << 1;
            // In an SQL LIKE pattern % matches any text and _ any one character, so 药_ would find
            // 药库. Taken literally, neither begins a storehouse name, and the sums stay zero.
            row("a typed % is a character") << S("%") << S("") << S("") << S("    0.0") << S("    0.0") << 0;
            row("underscore too") << S("药_") << S("") << S("") << S("    0.0") << S("    0.0") << 0;
            // The 西药 line is left out because its department does not begin with 外科: 30 + 2 = 32
            // and 36 + 3 = 39.
            if (periodKind(c).department)
                row("department begins with") << S("药库") << S("") << S("外科") << S("   32.0") << S("   39.0") << 2;
        }
    }
    void sums()
    {
        QFETCH(QString, code);
        QFETCH(QString, storehouse);
        QFETCH(QString, category);
        QFETCH(QString, department);
        QFETCH(QString, purchase);
        QFETCH(QString, sale);
        QFETCH(int, lines);
        ProgramFolderFixture fx;
        // Comes back as 制表人 in the appended row, so it has to be set before the run.
        appState().g_uid = QStringLiteral("张三");
        const PeriodKind& kind = periodKind(code);
        insertSample(fx.db(), kind);
        Window w(code);
        w.period(kStart, kEnd);
        w.choose(storehouse, category, department);
        w.run();
        const Expected e = expected(code);
        QCOMPARE(w.label("Label9")->text(), QString::fromUtf8(e.purchaseLabel) + purchase + QStringLiteral("元"));
        QCOMPARE(w.label("Label11")->text(), QString::fromUtf8(e.saleLabel) + sale + QStringLiteral("元"));
        QCOMPARE(w.grid()->model()->rowCount(), lines);
        // Holds for the rows without a matching line too: a run that finds nothing still counts as
        // a run.
        QVERIFY(w.button("Command2")->isEnabled());
        QVERIFY(w.button("Command8")->isEnabled());

        QCOMPARE(rowCount(fx.db(), code), 1);
        const QVariantMap r = lastRow(fx.db(), code);
        QCOMPARE(r.value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(r.value(QStringLiteral("开始日期")).toString(), QStringLiteral("2026-03-01"));
        QCOMPARE(r.value(QStringLiteral("结束日期")).toString(), QStringLiteral("2026-03-02"));
        // The row stores the trimmed choice, not the text in the box, so 药库 typed between blanks
        // is stored without them.
        QCOMPARE(r.value(QStringLiteral("药品库别")).toString(), storehouse.trimmed());
        QCOMPARE(r.value(QStringLiteral("药品种类")).toString(), category.trimmed());
        // In kinds without a department the table does not have this column at all.
        QCOMPARE(r.contains(QStringLiteral("药房类别")), kind.department);
        if (kind.department)
            QCOMPARE(r.value(QStringLiteral("药房类别")).toString(), department.trimmed());
        const double p = purchase.toDouble(), s = sale.toDouble();
        QCOMPARE(r.value(kind.purchaseSum).toDouble(), p);
        QCOMPARE(r.value(kind.saleSum).toDouble(), s);
        QCOMPARE(r.value(QStringLiteral("进销差额")).toDouble(), s - p);
        QCOMPARE(r.value(QStringLiteral("制表人")).toString(), QStringLiteral("张三"));
    }

    // The storehouse test first, then the period; a stopped run changes nothing.
    void checksAndTheirOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("storehouse");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");
        for (const QString& c : codes()) {
            const QByteArray n = c.toUtf8();
            // Two things are wrong at once here, a blank storehouse and reversed dates. Just the
            // storehouse message may appear, which fixes the order of the checks.
            QTest::newRow(QByteArray(n + " no storehouse, wrong period").constData())
                << c << QStringLiteral("   ") << kEnd << kStart << QStringLiteral("请先选择库");
            QTest::newRow(QByteArray(n + " just opened: one day").constData())
                << c << QStringLiteral("药库") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << kPeriodMessage;
            QTest::newRow(QByteArray(n + " end before start").constData())
                << c << QStringLiteral("药库") << kEnd << kStart << kPeriodMessage;
        }
    }
    void checksAndTheirOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, storehouse);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        insertSample(fx.db(), periodKind(code));
        RecordingMessages messages;
        Window w(code);
        w.period(start, end);
        w.choose(storehouse);
        w.run();
        // Comparing the whole list also shows that the run stops at the first failed check and
        // adds no second message.
        QCOMPARE(messages.texts(), QStringList {message});
        QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
        QCOMPARE(rowCount(fx.db(), code), 0);
        QCOMPARE(w.label("Label9")->text(), QString());
        QVERIFY(!w.button("Command2")->isEnabled());
        QVERIFY(!w.button("Command8")->isEnabled());
        QCOMPARE(w.grid()->model()->rowCount(), 6);
    }

    void sumFormat_data()
    {
        // The text is seven characters wide. One decimal place is used if it fits, then the whole
        // number, and if that is too long as well, seven asterisks.
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << S("0") << S("    0.0");
        QTest::newRow("one place") << S("1234.56") << S(" 1234.6");
        QTest::newRow("half away from zero") << S("0.05") << S("    0.1");
        QTest::newRow("negative") << S("-5.25") << S("   -5.3");
        // The sign goes with the digits: -0.04 rounds to zero and is shown without a minus.
        QTest::newRow("negative rounding to zero") << S("-0.04") << S("    0.0");
        QTest::newRow("five whole digits fit") << S("99999.94") << S("99999.9");
        // 123456.8 would need eight characters, so the decimal place is dropped and 123457 gets
        // one blank in front.
        QTest::newRow("six whole digits: whole") << S("123456.78") << S(" 123457");
        // Length is judged after rounding: -99999.96 becomes -100000.0, nine characters, and then
        // -100000, which just fits.
        QTest::newRow("negative six digits") << S("-99999.96") << S("-100000");
        QTest::newRow("seven whole digits") << S("9999999.4") << S("9999999");
        QTest::newRow("eight whole digits") << S("12345678.9") << S("*******");
        // The minus takes one of the seven places, so seven digits fit when positive but not when
        // negative.
        QTest::newRow("negative seven digits") << S("-1234567") << S("*******");
    }
    void sumFormat()
    {
        QFETCH(QString, sum);
        QFETCH(QString, shown);
        // Built from text because a double would hold 0.05 inexactly before the rounding even
        // starts.
        QCOMPARE(sumText(Decimal::fromString(sum)), shown);
    }

    // The labels through a run; the row keeps the full values.
    void labelsOfLargeAndNegativeSums()
    {
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(QStringLiteral("bstj"));
        // Quantity times price, summed over both lines: 1 × 123456.78 + 2 × 0.0001 = 123456.7802
        // for purchase and -5.25 for sale. The difference is sale minus purchase, -5.25 -
        // 123456.7802 = -123462.0302.
        insertLine(fx.db(), kind, {kStart, "药库", "西药", "", 1, 123456.78, -5.25});
        insertLine(fx.db(), kind, {kEnd, "药库", "西药", "", 2, 0.0001, 0});
        Window w(kind.code);
        w.period(kStart, kEnd);
        w.choose(QStringLiteral("药库"));
        w.run();
        QCOMPARE(w.label("Label9")->text(), QStringLiteral("本段时间报损进额： 123457元"));
        QCOMPARE(w.label("Label11")->text(), QStringLiteral("本段时间报损销额：   -5.3元"));
        const QVariantMap r = lastRow(fx.db(), kind.code);
        QCOMPARE(r.value(QStringLiteral("报损进额")).toDouble(), 123456.7802);
        QCOMPARE(r.value(QStringLiteral("报损销额")).toDouble(), -5.25);
        QCOMPARE(r.value(QStringLiteral("进销差额")).toDouble(), -123462.0302);

        // Adds 100 × 123456.78 = 12345678, which makes 12469134.7802. Eight whole digits do not
        // fit the label, yet the row still gets the number itself.
        insertLine(fx.db(), kind, {kEnd, "药库", "西药", "", 100, 123456.78, 0});
        w.run();
        QCOMPARE(w.label("Label9")->text(), QStringLiteral("本段时间报损进额：*******元"));
        QCOMPARE(lastRow(fx.db(), kind.code).value(QStringLiteral("报损进额")).toDouble(), 12469134.7802);
    }

    // An emptied start box is the empty date, earlier than every line: the run
    // takes every line up to the end, and the print finds the row it appended.
    void emptyStartTakesEveryLineUpToTheEnd_data() { eachKind(); }
    void emptyStartTakesEveryLineUpToTheEnd()
    {
        QFETCH(QString, code);
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(code);
        insertSample(fx.db(), kind);
        Window w(code);
        // An empty start passes the period check, unlike a start equal to or later than the end.
        w.from()->clear();
        w.to()->setDate(kEnd);
        w.choose(QStringLiteral("药库"));
        w.run();
        const Expected e = expected(code);
        // A fourth line, dated before the usual period, adds 1000 and 2000: 34.5 + 1000 = 1034.5
        // and 42 + 2000 = 2042.
        QCOMPARE(w.label("Label9")->text(), QString::fromUtf8(e.purchaseLabel) + S(" 1034.5元"));
        QCOMPARE(w.label("Label11")->text(), QString::fromUtf8(e.saleLabel) + S(" 2042.0元"));
        QCOMPARE(w.grid()->model()->rowCount(), 4);
        QCOMPARE(lastRow(fx.db(), code).value(QStringLiteral("开始日期")).toString(), QString());

        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        reports.buildDocuments = true;
        w.button("Command2")->click();
        // Reset before the checks, since a failing QCOMPARE returns from the function at once and
        // would leave the folder set for later tests.
        ReportService::setLayoutFolder(QString());
        QCOMPARE(reports.documents.size(), 1);
        QStringList details;
        for (const report::Page& p : reports.documents[0].pages)
            details << p.texts(report::BandType::Detail);
        QVERIFY2(details.contains(QStringLiteral("药库")), qPrintable(details.join(QLatin1Char('|'))));
    }

    // Runs append equal rows; an empty selection appends zeros and enables the buttons.
    void everyRunAppends()
    {
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(QStringLiteral("cgtj"));
        insertSample(fx.db(), kind);
        Window w(kind.code);
        w.period(kStart, kEnd);
        w.choose(QStringLiteral("药库"));
        w.run();
        w.run();
        const auto rows = fx.db().rows(QStringLiteral("SELECT * FROM cgtj ORDER BY recno"));
        QCOMPARE(rows.size(), 2);
        // recno numbers the rows and differs between them, so it is taken out before the rest is
        // compared.
        QVariantMap a = rows[0], b = rows[1];
        a.remove(QStringLiteral("recno"));
        b.remove(QStringLiteral("recno"));
        QCOMPARE(a, b);

        // yprk holds the lines that cgtj sums. The boxes keep their choices, so the next run
        // passes both checks and then finds nothing.
        fx.db().exec(QStringLiteral("DELETE FROM yprk"));
        w.run();
        QCOMPARE(w.label("Label9")->text(), QStringLiteral("本段时间进价总额：    0.0元"));
        QCOMPARE(w.label("Label11")->text(), QStringLiteral("本段时间销价总额：    0.0元"));
        QCOMPARE(lastRow(fx.db(), kind.code).value(QStringLiteral("进价总额")).toDouble(), 0.0);
        QCOMPARE(rowCount(fx.db(), kind.code), 3);

        // Without the using unit's row the reporting unit is empty.
        fx.db().exec(QStringLiteral("DELETE FROM zcb"));
        w.run();
        QCOMPARE(lastRow(fx.db(), kind.code).value(QStringLiteral("报送单位")).toString(), QString());
        QCOMPARE(rowCount(fx.db(), kind.code), 4);
    }

    // Sums that leave SQLite's whole numbers are summed exactly all the same.
    void hugeSumsStayExact()
    {
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(QStringLiteral("bytj"));
        // Two factors with four decimal places give a product with eight. In units of 0.00000001
        // one purchase product is about 1e22, beyond the 64-bit limit of about 9.22e18.
        for (int i = 0; i < 3; ++i)
            insertLine(fx.db(), kind, {kStart, "药库", "", "", 999999999.9999, 99999.9999, 0.0001});
        statistics::Selection s {kStart, kEnd, QStringLiteral("药库"), {}, {}};
        // Called directly, without a window, because a label would show asterisks for sums of this
        // size.
        const statistics::Sums sums = statistics::sumLines(fx.db(), kind, s);
        const Decimal one = Decimal::fromString(QStringLiteral("999999999.9999")) * Decimal::fromString(QStringLiteral("99999.9999"));
        QCOMPARE(sums.purchase.toString(), (one + one + one).toString());
        // 999999999.9999 × 0.0001 = 99999.99999999, and three times that is 299999.99999997.
        QCOMPARE(sums.sale.toString(), QStringLiteral("299999.99999997"));
        QCOMPARE(sums.lines, 3);

        // Each product fits SQLite's integers, the total would not.
        fx.db().exec(QStringLiteral("DELETE FROM bymx"));
        // 500000 × 99999.9999 = 49999999950, about 5.0e18 in the small units and within the limit.
        // Three of them make about 1.5e19 and pass it; the sale prices do the same below zero.
        for (int i = 0; i < 3; ++i)
            insertLine(fx.db(), kind, {kEnd, "药库", "", "", 500000, 99999.9999, -99999.9999});
        const statistics::Sums big = statistics::sumLines(fx.db(), kind, s);
        QCOMPARE(big.purchase.toString(), QStringLiteral("149999999850"));
        QCOMPARE(big.sale.toString(), QStringLiteral("-149999999850"));
    }

    // The grid's own condition: the shared line table stays whole for every other window.
    void restrictionIsTheGridsOwn()
    {
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(QStringLiteral("tbtj"));
        insertSample(fx.db(), kind);
        {
            // The window is destroyed at the end of this block, so the one opened afterwards shows
            // whether a restriction outlived it.
            Window w(kind.code);
            w.period(kStart, kEnd);
            w.choose(QStringLiteral("药库"), QString(), QStringLiteral("外科"));
            w.run();
            QCOMPARE(w.grid()->model()->rowCount(), 2);
            // A condition kept in SharedFilters would reach other readers of ckmx. The second
            // model must therefore see the six sample lines while this grid shows two.
            QVERIFY(!SharedFilters::instance().has(QStringLiteral("ckmx")));
            PagedTableModel other(fx.db(), QStringLiteral("ckmx"));
            other.setColumns({{QStringLiteral("dh"), {}, false}});
            other.refresh();
            QCOMPARE(other.rowCount(), 6);
            // The grid keeps the lines of the run while the boxes change.
            w.choose(QStringLiteral("西药库"));
            QCOMPARE(w.grid()->model()->rowCount(), 2);
            // More lines than a page: the grid has its count from the run's own read.
            for (int i = 0; i < 40; ++i)
                insertLine(fx.db(), kind, {kEnd, "药库", "西药", "外科", 1, 1, 1});
            w.choose(QStringLiteral("药库"), QString(), QStringLiteral("外科"));
            w.run();
            // Two sample lines and the forty new ones. Row 41 is the last, counting from zero, and
            // reading it shows that the rows behind the count can be fetched.
            QCOMPARE(w.grid()->model()->rowCount(), 42);
            QCOMPARE(w.grid()->pagedModel()->value(41, QStringLiteral("yh")).toString(), QStringLiteral("外科"));
        }
        Window again(kind.code);
        // Six sample lines and the forty added above, without regard to storehouse or department.
        QCOMPARE(again.grid()->pagedModel()->exactRowCount(), 46);
    }

    // cgthtj's cells are written into tkmx; a later run sums the changed value.
    void returnsGridWritesItsLines()
    {
        ProgramFolderFixture fx;
        const PeriodKind& kind = periodKind(QStringLiteral("cgthtj"));
        // The recno is kept so that the stored line can be read straight from the table, past the
        // grid.
        const qint64 recno = insertLine(fx.db(), kind, {kStart, "药库", "西药", "", 2, 10, 12});
        Window w(kind.code);
        QAbstractItemModel* m = w.grid()->model();
        // Position of 数量 in the headings, counting from zero. The check below catches a column
        // that has moved.
        const int quantity = 9;
        QCOMPARE(m->headerData(quantity, Qt::Horizontal).toString(), QStringLiteral("数量"));
        QVERIFY(m->flags(m->index(0, quantity)) & Qt::ItemIsEditable);
        // Quantities are stored to four places, the half rounded up, so 3.00005 becomes 3.0001.
        // The sum is then 3.0001 × 10 = 30.001, shown as 30.0.
        QVERIFY(m->setData(m->index(0, quantity), QStringLiteral("3.00005")));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT tksl FROM tkmx WHERE recno = ?"), {recno}).toDouble(), 3.0001);
        w.period(kStart, kEnd);
        w.choose(QStringLiteral("药库"));
        w.run();
        QCOMPARE(w.label("Label9")->text(), QStringLiteral("本段时间退货进额：   30.0元"));

        // A cell still being typed is written when the window closes.
        const QModelIndex cell = m->index(0, quantity);
        // edit() opens an editor in the cell and indexWidget returns it. The text is set without
        // Enter or a change of cell, which leaves closing the dialog as the step that writes it.
        w.grid()->setCurrentIndex(cell);
        w.grid()->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(w.grid()->indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("4"));
        w.dialog.reject();
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT tksl FROM tkmx WHERE recno = ?"), {recno}).toDouble(), 4.0);

        Window receipts(QStringLiteral("cgtj"));
        QAbstractItemModel* rm = receipts.grid()->model();
        insertLine(fx.db(), periodKind(QStringLiteral("cgtj")), {kStart, "药库", "西药", "", 2, 10, 12});
        // The line was inserted after the window had opened. Without the refresh, index(0, 0)
        // would have no line to stand for and the flag would tell nothing.
        receipts.grid()->pagedModel()->refresh();
        QVERIFY(!(rm->flags(rm->index(0, 0)) & Qt::ItemIsEditable));
    }

    // Errors in 统计: cgtj ends the program with the standard text, yhthtj with
    // its variant text, cgthtj (no handler) shows the error and goes on.
    void runErrors_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ends");
        QTest::newRow("cgtj") << S("cgtj") << QString::fromUtf8(ErrorConvention::kDefaultText) << true;
        QTest::newRow("tbtj") << S("tbtj") << QString::fromUtf8(ErrorConvention::kDefaultText) << true;
        QTest::newRow("yhthtj") << S("yhthtj") << QString::fromUtf8(ErrorConvention::kFoundText) << true;
        // The text column is empty here because the test compares the text just for windows that
        // end the program.
        QTest::newRow("cgthtj") << S("cgthtj") << QString() << false;
    }
    void runErrors()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, ends);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        Window w(code);
        // The table is dropped after the window has opened, so opening succeeds and the error
        // arises in the run, which has nowhere to append its row.
        fx.db().exec(QStringLiteral("DROP TABLE \"%1\"").arg(code));
        w.period(kStart, kEnd);
        w.choose(QStringLiteral("药库"));
        w.run();
        QCOMPARE(messages.shown.size(), 1);
        // Ending means one request to end the program and a closed dialog. Otherwise the dialog
        // stays open under a different title and no request is made.
        if (ends) {
            QCOMPARE(messages.shown[0].text, text);
            QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
            QCOMPARE(fx.endRequests(), 1);
            QVERIFY(!w.dialog.isVisible());
        } else {
            QCOMPARE(messages.shown[0].title, QStringLiteral("错误"));
            QCOMPARE(fx.endRequests(), 0);
            QVERIFY(w.dialog.isVisible());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc file is included at the end, once the
// class is complete.
CLGL_TEST(PeriodStatisticsTest)
#include "PeriodStatisticsTest.moc"
