/*
 * Tests the two goods grids, Bgwh and Ygsp, which share the base GoodsGrid and differ in the
 * columns they show. Command1 switches the grid between reading and editing, but edits go to the
 * ypb table cell by cell, so the second click only reports success and locks the grid again. The
 * tests therefore edit through the grid and read the result from the database with stored().
 * Columns are mostly found by field name through columnOf(), because the same field can stand at
 * different positions in the two windows.
 */
#include "CatalogueTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "catalogue/bgwh.h"
#include "catalogue/ygsp.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include <QPushButton>

using namespace cattest;

namespace {
// Adds one item and one batch row holding the same quantity, so a test can see whether an edit in
// ypb spills over into yphb. The figures agree with each other: cost 2 times markup 1.15 is the
// price 2.3, and stock value is quantity times 2. The returned recno is that of the ypb row.
qint64 addGoods(Database& db, const QString& code, double qty, const QString& smallUnit = QString(), double factor = 10)
{
    const qint64 r = db.insert(QStringLiteral("ypb"),
                               {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypmc"), QString(QStringLiteral("纱布") + code.right(1))},
                                {QStringLiteral("ypsl"), qty}, {QStringLiteral("gjdj"), 2}, {QStringLiteral("kcje"), qty * 2},
                                {QStringLiteral("xsj"), 2.3}, {QStringLiteral("jcl"), 1.15}, {QStringLiteral("xdw"), smallUnit},
                                {QStringLiteral("dxbs"), factor}, {QStringLiteral("pzwh"), QStringLiteral("国药准字")}});
    db.insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypsl"), qty}});
    return r;
}

// Gives -1 for a field the grid does not have; columns() uses this to prove that a column is left
// out.
int columnOf(DataGrid* grid, const QString& field)
{
    const auto cols = grid->pagedModel()->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].field == field)
            return i;
    }
    return -1;
}

// The field name is put into the SQL text because a placeholder can stand for a value but not for
// a column name; recno is bound as usual.
QVariant stored(Database& db, const char* field, qint64 recno)
{
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM ypb WHERE recno = ?").arg(QString::fromLatin1(field)), {recno});
}
}

class GoodsGridTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }

    // The Ygsp list is the Bgwh list less six columns, 18 against 24, and the caption of the goods
    // code and name differs too. Order counts, as the lists are compared whole.
    void columns_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("bgwh") << "bgwh" << "管理员表格商品信息维护窗口"
                              << QStringList {"库别", "大类", "小类", "村料编号", "村料名称", "拼音", "别名", "规格",
                                              "含量", "单位", "小单位", "倍数", "数量", "加成率", "进价", "最近进价",
                                              "销售价", "库存金额", "厂商", "安全存量", "库存位置", "期初数量", "期初金额",
                                              "结账时间"};
        QTest::newRow("ygsp") << "ygsp" << "操作员表格商品信息维护窗口（给操作员对商品用表格式列出对商品信息维护用的）"
                              << QStringList {"库别", "大类", "小类", "商品编号", "商品名称", "拼音", "别名", "规格",
                                              "含量", "单位", "小单位", "倍数", "加成率", "销售价", "厂商", "安全存量",
                                              "库存位置", "期初数量"};
    }
    void columns()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QStringList, headings);
        ProgramFolderFixture fx;
        // The higher code goes in first, so the row checks below show that the grid keeps the
        // order of entry and does not sort by code.
        addGoods(fx.db(), QStringLiteral("0000000000002"), 10);
        addGoods(fx.db(), QStringLiteral("0000000000001"), 5);
        std::unique_ptr<catalogue::GoodsGrid> w;
        if (code == QLatin1String("bgwh"))
            w = std::make_unique<catalogue::Bgwh>();
        else
            w = std::make_unique<catalogue::Ygsp>();
        w->show();
        QCOMPARE(w->objectName(), code);
        QCOMPARE(w->windowTitle(), caption);
        auto* grid = child<DataGrid>(w.get(), "grdYpb");
        QStringList shown;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            shown << grid->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(shown, headings);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, 3), QStringLiteral("0000000000002"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("0000000000001"));
        // A window opens locked; cells become editable only after Command1 is clicked.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(child<QPushButton>(w.get(), "Command1")->text(), QStringLiteral("修改"));
        QCOMPARE(child<QPushButton>(w.get(), "Command2")->text(), QStringLiteral("退出"));
        // These six fields are the difference between the windows: each must be present in Bgwh
        // and missing in Ygsp, so the comparison expects opposite answers from one loop.
        for (const char* hidden : {"ypsl", "gjdj", "zjjj", "kcje", "qcje", "jzsj"})
            QCOMPARE(columnOf(grid, QString::fromLatin1(hidden)) < 0, code == QLatin1String("ygsp"));
        // addGoods() fills pzwh, yet neither window has a column for it.
        QVERIFY(columnOf(grid, QStringLiteral("pzwh")) < 0);
    }

    // Follows one full round of the button, from 修改 to 保存 and back. The database is read before
    // the second click, which proves that the edits did not wait for it.
    void editsAreWrittenAsTyped()
    {
        ProgramFolderFixture fx;
        const qint64 a = addGoods(fx.db(), QStringLiteral("0000000000001"), 10);
        const qint64 b = addGoods(fx.db(), QStringLiteral("0000000000002"), 3);
        catalogue::Bgwh w;
        w.show();
        auto* grid = child<DataGrid>(&w, "grdYpb");
        auto* toggle = child<QPushButton>(&w, "Command1");
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("保存"));
        QVERIFY(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
        // Recording starts before the edits, so the empty check after them shows that not even the
        // duplicate code raised a message.
        RecordingMessages rec;
        QVERIFY(editCell(grid, 0, columnOf(grid, "ypsl"), QStringLiteral("12")));
        // A changed code is taken as it is, even another item's.
        QVERIFY(editCell(grid, 1, columnOf(grid, "ypbh"), QStringLiteral("0000000000001")));
        QVERIFY(editCell(grid, 1, columnOf(grid, "jzsj"), QStringLiteral("24.06.30")));
        QVERIFY(rec.shown.isEmpty());
        // The new quantity 12 would make the stock value 24 at cost 2; it stays at the 20 that
        // addGoods() stored, and the batch row stays at 10.
        QCOMPARE(stored(fx.db(), "ypsl", a).toDouble(), 12.0);
        // Nothing is recomputed and no other table is touched.
        QCOMPARE(stored(fx.db(), "kcje", a).toDouble(), 20.0);
        QCOMPARE(fx.db().scalar("SELECT ypsl FROM yphb WHERE recno = 1").toDouble(), 10.0);
        QCOMPARE(stored(fx.db(), "ypbh", b).toString(), QStringLiteral("0000000000001"));
        QCOMPARE(stored(fx.db(), "jzsj", b).toString(), QStringLiteral("2024-06-30"));
        toggle->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("修改成功")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(toggle->text(), QStringLiteral("修改"));
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    // The message answers the click and not a change: two clicks with nothing typed in between
    // still report success once.
    void saveWithoutEditsSaysSoToo()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("0000000000001"), 10);
        catalogue::Ygsp w;
        w.show();
        RecordingMessages rec;
        child<QPushButton>(&w, "Command1")->click();
        child<QPushButton>(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("修改成功")});
    }

    // Price and markup are independent cells. A markup of 1.2 on cost 2 would give 2.4, but the
    // typed price 3.5 stays, and the cost is not worked back from either.
    void operatorChangesSalePriceAndMarkup()
    {
        ProgramFolderFixture fx;
        const qint64 a = addGoods(fx.db(), QStringLiteral("0000000000001"), 10);
        catalogue::Ygsp w;
        w.show();
        auto* grid = child<DataGrid>(&w, "grdYpb");
        child<QPushButton>(&w, "Command1")->click();
        QVERIFY(editCell(grid, 0, columnOf(grid, "xsj"), QStringLiteral("3.5")));
        QVERIFY(editCell(grid, 0, columnOf(grid, "jcl"), QStringLiteral("1.2")));
        // 退出 without 保存: what was typed stays written.
        child<QPushButton>(&w, "Command2")->click();
        QCOMPARE(stored(fx.db(), "xsj", a).toDouble(), 3.5);
        QCOMPARE(stored(fx.db(), "jcl", a).toDouble(), 1.2);
        QCOMPARE(stored(fx.db(), "gjdj", a).toDouble(), 2.0);
    }

    void numbersShowTheirPlaces()
    {
        ProgramFolderFixture fx;
        const qint64 a = addGoods(fx.db(), QStringLiteral("0000000000001"), 10);
        // The price is set by SQL before the window loads, to have four decimals in the table
        // without going through a cell.
        fx.db().exec(QStringLiteral("UPDATE ypb SET xsj = 2.6968 WHERE recno = ?"), {a});
        catalogue::Bgwh w;
        w.show();
        auto* grid = child<DataGrid>(&w, "grdYpb");
        // Places belong to the column: two for the quantity, three for the markup, and up to four
        // for the price, where 2.6968 must not be cut to 2.70. The code is text and keeps its
        // leading zeros.
        QCOMPARE(cell(grid, 0, columnOf(grid, "ypsl")), QStringLiteral("10.00"));
        QCOMPARE(cell(grid, 0, columnOf(grid, "jcl")), QStringLiteral("1.150"));
        QCOMPARE(cell(grid, 0, columnOf(grid, "xsj")), QStringLiteral("2.6968"));
        QCOMPARE(cell(grid, 0, columnOf(grid, "ypbh")), QStringLiteral("0000000000001"));
        // A cell opened and left as it shows keeps its stored value.
        child<QPushButton>(&w, "Command1")->click();
        // Types back exactly what the cell shows. If the price were shown with fewer places, this
        // step would overwrite 2.6968 with a rounded figure.
        QVERIFY(editCell(grid, 0, columnOf(grid, "xsj"), cell(grid, 0, columnOf(grid, "xsj"))));
        QCOMPARE(stored(fx.db(), "xsj", a).toDouble(), 2.6968);
    }

    // No second click on Command1 comes between typing and close(), yet 4.75 must be in the table
    // afterwards and not the 2.3 from addGoods().
    void closingWritesACellStillBeingTyped()
    {
        ProgramFolderFixture fx;
        const qint64 a = addGoods(fx.db(), QStringLiteral("0000000000001"), 10);
        catalogue::Ygsp w;
        w.show();
        auto* grid = child<DataGrid>(&w, "grdYpb");
        child<QPushButton>(&w, "Command1")->click();
        QVERIFY(typeInCell(grid, 0, columnOf(grid, "xsj"), QStringLiteral("4.75")));
        w.close();
        QCOMPARE(stored(fx.db(), "xsj", a).toDouble(), 4.75);
    }

    // Message and outcome are tied: a row with a message expects the old value to stay, a row
    // without one expects a change. A typed value must therefore differ from the stored one, as
    // 1.3 does from 1.15, or the row fails.
    void refusedWhereTyped_data()
    {
        QTest::addColumn<QString>("smallUnit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: written
        const QString zero = QStringLiteral("该商品有小包装单位，其大小包装单位的倍数不能为零");
        QTest::newRow("factor 0 with small unit") << "片" << 10.0 << "dxbs" << "0" << zero;
        QTest::newRow("factor 0 without") << "" << 10.0 << "dxbs" << "0" << "";
        // The same rule from the other side: the factor is already 0, so here the small unit is
        // the cell that is refused.
        QTest::newRow("small unit on factor 0") << "" << 0.0 << "xdw" << "片" << zero;
        QTest::newRow("markup no number") << "" << 10.0 << "jcl" << "abc" << "加成率必须是数字！";
        QTest::newRow("markup number") << "" << 10.0 << "jcl" << "1.3" << "";
        // The markup has its own wording for text that is no number; the quantity gets the general
        // one, and 12a is refused whole, not read as 12.
        QTest::newRow("quantity no number") << "" << 10.0 << "ypsl" << "12a" << "这一列只能输入数字！";
    }
    void refusedWhereTyped()
    {
        QFETCH(QString, smallUnit);
        QFETCH(double, factor);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        const qint64 a = addGoods(fx.db(), QStringLiteral("0000000000001"), 10, smallUnit, factor);
        // Taken before the window opens, so it is the stored value that a refused edit has to
        // leave alone.
        const QVariant before = stored(fx.db(), field.toLatin1().constData(), a);
        catalogue::Bgwh w;
        w.show();
        auto* grid = child<DataGrid>(&w, "grdYpb");
        child<QPushButton>(&w, "Command1")->click();
        RecordingMessages rec;
        // editCell() must succeed for refused values too; whether the value was accepted shows
        // only in the message and the table.
        QVERIFY(editCell(grid, 0, columnOf(grid, field), typed));
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        const QVariant after = stored(fx.db(), field.toLatin1().constData(), a);
        QCOMPARE(after == before, !message.isEmpty());
    }
};

CLGL_TEST(GoodsGridTest)
#include "GoodsGridTest.moc"
