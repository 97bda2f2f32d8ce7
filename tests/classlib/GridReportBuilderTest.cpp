/*
 * Checks how GridReportBuilder gathers report columns and hands them back in a chosen order.
 * Entries come in through addItem, which the column helper wraps, or through measure, which reads
 * them off a live table view and its model. fieldArray turns the entries into sorted rows, and
 * captions cuts these down to a string list, so a whole order is compared at once. Lookup errors
 * go to message boxes; RecordingMessages has to exist before the failing call to catch them.
 */
#include "classlib/GridReportBuilder.h"
#include "platform/db/PagedTableModel.h"
#include "platform/ui/Messages.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
// The alias is the part of the name before the first point: "YPB.YPBH" gives "YPB". A name without
// a point would be its own alias.
ReportColumn* column(GridReportBuilder& b, const QString& name, const QString& caption, int order,
                     const QString& aliasCaption = QString())
{
    ReportColumn* c = b.addItem(name);
    c->caption = caption;
    c->order = order;
    c->alias = name.section(QLatin1Char('.'), 0, 0);
    c->aliasCaption = aliasCaption;
    return c;
}

QStringList captions(const QList<GridReportBuilder::FieldRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.caption;
    return out;
}
}

class GridReportBuilderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemsByNameAndPosition()
    {
        RecordingMessages messages;
        GridReportBuilder b;
        ReportColumn* code = b.addItem(QStringLiteral("ypb.ypbh"));
        ReportColumn* name = b.addItem(QStringLiteral("Ypmc"));
        QCOMPARE(b.count(), 2);
        QCOMPARE(code->fieldName, QStringLiteral("ypb.ypbh"));
        QCOMPARE(name->objectName, QStringLiteral("Ypmc"));
        // A name with a point is no valid object name (see validNames), so the entry carries a
        // different one.
        QVERIFY(code->objectName != QStringLiteral("ypb.ypbh"));
        QCOMPARE(b.item(QStringLiteral("YPB.YPBH")), code);
        // Outer blanks and null characters don't count in a lookup, even a null in the middle of
        // the name.
        QCOMPARE(b.item(QStringLiteral("  ypmc\0 ")), name);
        QCOMPARE(b.item(QString(QStringLiteral("yp") + QChar(0) + QStringLiteral("mc"))), name);
        QCOMPARE(b.item(QStringLiteral("ypm")), nullptr);
        QCOMPARE(b.item(2), name);
        // Positions start at 1 and a fraction is cut off, not rounded: 1.9 finds entry 1.
        QCOMPARE(b.item(1.9), code);
        // The unknown name "ypm" gave a null pointer without a message; a bad number is reported,
        // as the next test shows.
        QVERIFY(messages.shown.isEmpty());
        // With an empty name the second argument becomes the field name, while the lookup by the
        // empty name still finds this entry.
        ReportColumn* other = b.addItem(QString(), QStringLiteral("fallback"));
        QCOMPARE(other->fieldName, QStringLiteral("fallback"));
        QCOMPARE(b.indexOf(QString()), 3);
        b.clear();
        QCOMPARE(b.count(), 0);
    }

    void badIndexGivesItsMessage_data()
    {
        // The test adds two entries, so 1 and 2 are the valid positions. A number outside them
        // gets one message; a value that is neither number nor text gets another.
        QTest::addColumn<QVariant>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << QVariant(0) << QStringLiteral("无效的下标引用");
        QTest::newRow("past the end") << QVariant(3) << QStringLiteral("无效的下标引用");
        QTest::newRow("negative") << QVariant(-1.5) << QStringLiteral("无效的下标引用");
        QTest::newRow("a date") << QVariant(QDate(2026, 1, 1)) << QStringLiteral("数据类型不匹配");
        QTest::newRow("nothing") << QVariant() << QStringLiteral("数据类型不匹配");
    }
    void badIndexGivesItsMessage()
    {
        QFETCH(QVariant, index);
        QFETCH(QString, message);
        RecordingMessages messages;
        GridReportBuilder b;
        b.addItem(QStringLiteral("a"));
        b.addItem(QStringLiteral("b"));
        // 0 can stand for "not found" because real positions start at 1.
        QCOMPARE(b.indexOf(index), 0);
        QCOMPARE(b.item(index), nullptr);
        // indexOf and item report the bad index once each, hence two messages.
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[0].text, message);
        QCOMPARE(messages.shown[0].title, QStringLiteral("错误"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
    }

    void validNames_data()
    {
        // Letters of any script count, as the Chinese row shows, but the first character can't be
        // a digit, and points and underscores are refused.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters and digits") << "ypbh2" << true;
        QTest::newRow("Chinese") << "货品" << true;
        QTest::newRow("with a point") << "ypb.ypbh" << false;
        QTest::newRow("digit first") << "2a" << false;
        QTest::newRow("underscore") << "a_b" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(GridReportBuilder::isValidName(name), valid);
    }

    void oneTableInDisplayOrder()
    {
        GridReportBuilder b;
        column(b, QStringLiteral("YPB.YPBH"), QStringLiteral("编码"), 2);
        column(b, QStringLiteral("YPB.YPMC"), QStringLiteral("名称"), 0);
        column(b, QStringLiteral("YPB.YPSL"), QStringLiteral("数量"), 1);
        const auto rows = b.fieldArray();
        // The entries were added with orders 2, 0 and 1, so the second one leads and the first one
        // comes last.
        QCOMPARE(captions(rows), (QStringList{"名称", "数量", "编码"}));
        QCOMPARE(rows[0].fieldName, QStringLiteral("YPB.YPMC"));
        // No alias caption was given, so it is made from the alias: "YPB" becomes "Ypb".
        QCOMPARE(rows[0].aliasCaption, QStringLiteral("Ypb"));
        // position is the place in the builder, not in the sorted result: this column was added
        // second.
        QCOMPARE(rows[0].position, 2);
    }

    void sortingModes_data()
    {
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("showAlias");
        QTest::addColumn<QStringList>("order");
        // Columns: b.y (order 0), a.x (1), b.x (2), a.w (3); aliases met b first.
        QTest::newRow("by alias, then display order") << false << false << false << QStringList{"y", "x2", "x", "w"};
        QTest::newRow("display order only") << true << false << false << QStringList{"y", "x", "x2", "w"};
        // The groups keep the order in which the aliases were met, b before a; the captions are
        // sorted within each group.
        QTest::newRow("alias, then caption") << false << true << true << QStringList{"x2", "y", "w", "x"};
        // With showAlias off the alphabetical sort ignores the aliases and runs over all captions.
        QTest::newRow("caption") << false << true << false << QStringList{"w", "x", "x2", "y"};
    }
    void sortingModes()
    {
        QFETCH(bool, absolute);
        QFETCH(bool, alpha);
        QFETCH(bool, showAlias);
        QFETCH(QStringList, order);
        GridReportBuilder b;
        column(b, QStringLiteral("B.Y"), QStringLiteral("y"), 0);
        column(b, QStringLiteral("A.X"), QStringLiteral("x"), 1);
        column(b, QStringLiteral("B.X"), QStringLiteral("x2"), 2);
        column(b, QStringLiteral("A.W"), QStringLiteral("w"), 3);
        b.sortAbsoluteOrder = absolute;
        b.sortAlpha = alpha;
        b.showAlias = showAlias;
        QCOMPARE(captions(b.fieldArray()), order);
    }

    void aliasCaptions()
    {
        GridReportBuilder b;
        ReportColumn* c = column(b, QStringLiteral("GOODS_IN_STOCK.A"), QStringLiteral("a"), 1);
        // The derived caption turns underscores into blanks and capitalises each word.
        QCOMPARE(c->shownAliasCaption(), QStringLiteral("Goods In Stock"));
        // A caption that an earlier one begins with counts as the same alias.
        column(b, QStringLiteral("GOODS.B"), QStringLiteral("b"), 0);
        column(b, QStringLiteral("OTHER.C"), QStringLiteral("c"), 2, QStringLiteral("Other"));
        // "Goods In Stock" begins with "Goods", so a and b share a group, where order 0 puts b
        // ahead of a.
        QCOMPARE(captions(b.fieldArray()), (QStringList{"b", "a", "c"}));
        // The filter keeps the columns for which it returns true; b has order 0 and drops out.
        QCOMPARE(captions(b.fieldArray([](const ReportColumn& col) { return col.order != 0; })),
                 (QStringList{"a", "c"}));
    }

    void measuresATableGrid()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("ypb"), {{"ypbh", "0000000000001"}, {"ypmc", "纱布"}, {"ypsl", 12.5}});
        PagedTableModel model(fx.db(), QStringLiteral("ypb"));
        model.setColumns({{QStringLiteral("ypbh"), QStringLiteral("编码")},
                          {QStringLiteral("ypmc"), QStringLiteral("名称")},
                          {QStringLiteral("ypsl"), QStringLiteral("数量")},
                          {QStringLiteral("ypmc"), QStringLiteral("别名")}});
        model.refresh();
        QTableView grid;
        grid.setModel(&model);
        grid.setColumnWidth(0, 100);
        grid.setColumnWidth(1, 160);
        grid.setColumnWidth(2, 80);
        grid.setColumnHidden(3, true);
        // Quantity moves to the front on screen while its logical index stays 2. Entries are
        // numbered by logical column and their order follows the screen, so item(3) has order 0
        // and item(1) has order 1.
        grid.horizontalHeader()->moveSection(2, 0);

        GridReportBuilder b;
        b.measure(&grid);
        QCOMPARE(b.count(), 4);
        const ReportColumn* code = b.item(1);
        QCOMPARE(code->fieldName, QStringLiteral("YPB.YPBH"));
        QCOMPARE(code->fieldExpr, QStringLiteral("YPB.YPBH"));
        QCOMPARE(code->alias, QStringLiteral("YPB"));
        QCOMPARE(code->caption, QStringLiteral("编码"));
        QCOMPARE(code->order, 1);
        QCOMPARE(code->align, int(ReportColumn::Left));
        QCOMPARE(b.item(3)->align, int(ReportColumn::Right));
        QCOMPARE(b.item(3)->order, 0);
        QVERIFY(code->width > 0);
        // The ratio of the pixel widths, 160 / 100, survives whatever unit measure converts to.
        QCOMPARE(b.item(2)->width / code->width, 1.6);
        // A hidden column still gets an entry, with width 0, so the positions keep matching the
        // model's columns.
        QCOMPARE(b.item(4)->width, 0.0);
        // The same expression twice: each entry keeps its own title.
        QCOMPARE(b.item(4)->caption, QStringLiteral("别名"));
        // Two entries share this expression; a lookup by name returns the first.
        QCOMPARE(b.item(QStringLiteral("ypb.ypmc"))->caption, QStringLiteral("名称"));
        QCOMPARE(captions(b.fieldArray()), (QStringList{"数量", "编码", "名称", "别名"}));
    }

    void anyOtherModelNumbersItsColumns()
    {
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("甲"), QStringLiteral("乙")});
        // The model takes ownership of the item.
        model.setItem(0, 1, new QStandardItem);
        // The value is stored as a number, not as text, which is what puts this column to the
        // right.
        model.item(0, 1)->setData(3.5, Qt::EditRole);
        QTableView grid;
        grid.setModel(&model);
        GridReportBuilder b;
        b.measure(&grid);
        // This model has no table to name, so the fields are numbered from 1 and the alias stays
        // empty.
        QCOMPARE(b.item(1)->fieldName, QStringLiteral("COL1"));
        QCOMPARE(b.item(1)->alias, QString());
        QCOMPARE(b.item(2)->fieldExpr, QStringLiteral("COL2"));
        QCOMPARE(b.item(2)->align, int(ReportColumn::Right));
        QCOMPARE(b.item(2)->caption, QStringLiteral("乙"));
    }
};

CLGL_TEST(GridReportBuilderTest)
#include "GridReportBuilderTest.moc"
