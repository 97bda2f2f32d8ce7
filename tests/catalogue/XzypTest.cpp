/*
 * Drives the picker form catalogue::Xzyp from its tree of classes and goods to the values it
 * leaves in the exchange. The tests fill a fixture database before building the form, since the
 * tree is checked as soon as the form is shown. They then click nodes and batch rows with the
 * mouse and read back the boxes, the grid and the exchange. The exchange and the lifecycle state
 * outlive a single test, so both are reset before each one.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "catalogue/xzyp.h"
#include "platform/ui/Messages.h"
#include <QTableView>
#include <QTreeWidget>

using namespace cattest;
using namespace picktest;

namespace {
// Names declared in the exchange by pickABatch before it builds the form; bh, ph, sj, lb, gg, jg,
// jj and bl are read back after the pick.
const QStringList kSet {"bh", "ph", "sj", "mc", "gg", "hl", "dw", "lb", "jg", "jj", "bl"};

// Walks collapsed branches too, and returns nullptr when no node has the key. The tree keeps
// ownership of the node.
QTreeWidgetItem* find(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        if (catalogue::Xzyp::keyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

void click(QTreeWidget* tree, QTreeWidgetItem* node)
{
    // visualItemRect gives viewport coordinates, so a node outside the visible part would get a
    // click that misses. Its parents must already be expanded, which is why callers run expandAll
    // first.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}
}

class XzypTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the "no" row of
    // pickABatch cannot see values picked by the "yes" row.
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
    }

    void treeGroupsByClass()
    {
        ProgramFolderFixture fx;
        // The trailing blank in the name is deliberate: the tree text is expected without it.
        goods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("阿莫西林 "), QString(), {{QStringLiteral("yplb"), QStringLiteral("西药")}});
        goods(fx.db(), QStringLiteral("0000000000002"), QStringLiteral("板蓝根"), QString(), {{QStringLiteral("yplb"), QStringLiteral("中药")}});
        // Without a yplb this item lands under a class node with empty text, which sorts ahead of
        // 中药 and 西药.
        goods(fx.db(), QStringLiteral("0000000000003"), QStringLiteral("纱布"), QString());
        goods(fx.db(), QStringLiteral("0000000000004"), QStringLiteral("头孢"), QString(), {{QStringLiteral("yplb"), QStringLiteral("西药")}});
        catalogue::Xzyp w;
        w.show();
        QTreeWidget* tree = w.tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("药品信息"));
        QCOMPARE(catalogue::Xzyp::keyOf(root), QStringLiteral("_"));
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), 3);
        QCOMPARE(root->child(0)->text(0), QString());
        QCOMPARE(catalogue::Xzyp::keyOf(root->child(0)), QStringLiteral("_1"));
        // A key is the class position counted from 1, then the goods number. The second part does
        // not restart in each class: goods 4 is the second child of the third class and has the
        // key _3_4.
        QCOMPARE(catalogue::Xzyp::keyOf(root->child(0)->child(0)), QStringLiteral("_1_3"));
        QCOMPARE(root->child(2)->childCount(), 2);
        QCOMPARE(root->child(2)->child(0)->text(0), QStringLiteral("阿莫西林"));
        QCOMPARE(catalogue::Xzyp::keyOf(root->child(2)->child(1)), QStringLiteral("_3_4"));
        QVERIFY(!root->child(2)->isExpanded());
        QCOMPARE(child<QLineEdit>(&w, "txtYpbh")->text(), QString());
    }

    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that slot once
    // per row.
    void pickABatch_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void pickABatch()
    {
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        // Classes C01 to C12 hold one item each. Zero padding makes text order follow number
        // order, so C12 is the twelfth class and its item has the key _12_12.
        for (int i = 1; i <= 12; ++i)
            goods(fx.db(), QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')), QStringLiteral("品%1").arg(i), QString(),
                  {{QStringLiteral("yplb"), QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                   {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("xsj"), 5.5}, {QStringLiteral("gjdj"), 4.25},
                   {QStringLiteral("dxbs"), 10}});
        batch(fx.db(), QStringLiteral("0000000000012"), QStringLiteral("B-1"), 3, QDate(2026, 5, 1));
        // Same quantity and date as B-1 but for other goods, so it would show up in the grid if
        // the batches were not filtered by code.
        batch(fx.db(), QStringLiteral("0000000000011"), QStringLiteral("X"), 3, QDate(2026, 5, 1));
        exchange().declare(kSet);
        // With a leftover value in ph, the "no" row proves that declining blanks the exchange
        // instead of leaving it alone.
        exchange().setText(QStringLiteral("ph"), QStringLiteral("old"));
        catalogue::Xzyp w;
        w.show();
        QTreeWidgetItem* node = find(w.tree(), QStringLiteral("_12_12"));
        QVERIFY(node);
        w.tree()->expandAll();
        click(w.tree(), node);
        QCOMPARE(child<QLineEdit>(&w, "txtYpmc")->text(), QStringLiteral("品12"));
        auto* grid = child<QTableView>(&w, "grdYphb");
        QCOMPARE(shownCodes(grid), QStringList {QStringLiteral("0000000000012")});
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("3.00"));
        // The goods row was given no stock, so the box reads 0.00 although the batch holds 3: it
        // is not a sum of the batches.
        QCOMPARE(child<QLineEdit>(&w, "txtYpsl")->text(), QStringLiteral("0.00"));
        RecordingMessages rec;
        // The answer is set up before the click because the click itself raises the question.
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        clickRow(grid, 0, 2);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该药品吗？\n请确认")});
        // The form goes away after either answer; only the exchange tells the two apart.
        QVERIFY(!w.isVisible());
        if (!yes) {
            QCOMPARE(exchange().text(QStringLiteral("ph")), QString());
            QVERIFY(exchange().date(QStringLiteral("sj")).isNull());
            QVERIFY(exchange().number(QStringLiteral("jg")).isZero());
            return;
        }
        QCOMPARE(exchange().text(QStringLiteral("bh")), QStringLiteral("0000000000012"));
        QCOMPARE(exchange().text(QStringLiteral("ph")), QStringLiteral("B-1"));
        QCOMPARE(exchange().date(QStringLiteral("sj")), QDate(2026, 5, 1));
        QCOMPARE(exchange().text(QStringLiteral("lb")), QStringLiteral("C12"));
        QCOMPARE(exchange().text(QStringLiteral("gg")), QStringLiteral("10g"));
        // xsj 5.5 arrives as jg, gjdj 4.25 as jj and dxbs 10 as bl.
        QCOMPARE(exchange().number(QStringLiteral("jg")).toString(2), QStringLiteral("5.50"));
        QCOMPARE(exchange().number(QStringLiteral("jj")).toString(2), QStringLiteral("4.25"));
        QCOMPARE(exchange().number(QStringLiteral("bl")).toString(0), QStringLiteral("10"));
    }

    void goodsWithoutBatches()
    {
        ProgramFolderFixture fx;
        goods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("纱布"), QString());
        catalogue::Xzyp w;
        w.show();
        w.tree()->expandAll();
        click(w.tree(), find(w.tree(), QStringLiteral("_1_1")));
        QCOMPARE(child<QLineEdit>(&w, "txtYpmc")->text(), QStringLiteral("纱布"));
        QCOMPARE(child<QTableView>(&w, "grdYphb")->model()->rowCount(), 0);
        // The root stands for no goods, so clicking it must leave the form open.
        click(w.tree(), find(w.tree(), QStringLiteral("_")));
        QVERIFY(w.isVisible());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file.
CLGL_TEST(XzypTest)
#include "XzypTest.moc"
