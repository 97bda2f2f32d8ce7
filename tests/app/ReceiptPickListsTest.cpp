// The receipt window with the real goods pick-list and new-goods window.
#include "support/CgrkDriver.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "catalogue/CatalogueWindows.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include <QAbstractItemView>
#include <QTest>

using namespace docsupport;

namespace {
// Double-clicks the goods with this code in the pick-list's grid.
void pickInList(QWidget* list, const QString& goodsCode)
{
    auto* grid = list->findChild<QAbstractItemView*>(QStringLiteral("grdYpb"));
    QVERIFY(grid);
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 0).data().toString() == goodsCode) {
            Q_EMIT grid->doubleClicked(m->index(r, 0));
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no goods %1 in the pick-list").arg(goodsCode)));
}
}

class ReceiptPickListsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // A fixed clock keeps what the window reads from it the same on every run; cleanup takes
        // the fixed time away again.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        catalogue::registerCatalogueWindows();
    }
    void cleanup()
    {
        Clock::setFixed({});
        WindowRegistry::instance().clear();
    }

    void pickButtonTakesTheConfirmedGoods()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        // Typing in the pinyin box sets a shared filter on ypb, which the pick-list works with
        // too. The filter has to be there first for its absence after the pick to mean something.
        testsupport::typeText(w.text(6), QStringLiteral("A"));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        // Queued before the click, which does not return until the modal pick-list has closed; the
        // Yes queued above answers the question asked on the double-click.
        testsupport::onNextModal([&](QWidget* list) { pickInList(list, code(3)); }, &w.w);
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该药品吗？\n请确认")});
        QCOMPARE(w.row(1).text(QStringLiteral("code")), code(3));
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("丁香"));
        // The box shows the price with two decimals, while number gives the plain value without
        // trailing zeros, as in 2.4 for the sale.
        QCOMPARE(w.row(1).text(QStringLiteral("price")), QStringLiteral("2.00"));
        QCOMPARE(w.row(1).number(QStringLiteral("sale")).toString(), QStringLiteral("2.4"));
        QCOMPARE(w.w.focusWidget(), w.box(1, "quantity"));
        // The pick-list lifted the pinyin filter: the grid shows every goods again.
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        // The closed list is still a child of the receipt window, so its grid can be read after
        // the pick; 4 is the whole of smallCatalogue.
        QCOMPARE(w.w.findChild<QAbstractItemView*>(QStringLiteral("grdYpb"))->model()->rowCount(), 4);

        // Declined: the row keeps its goods.
        rec.clear();
        rec.reply(MsgAnswer::No);
        testsupport::onNextModal([&](QWidget* list) { pickInList(list, code(1)); }, &w.w);
        QTest::mouseClick(w.row(1).button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("丁香"));
    }

    void newGoodsLandInTheFirstFreeRowAndPost()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        RecordingMessages rec;
        // Fills in the new-goods window while the click on command 3 below is waiting for it. A
        // QVERIFY in set returns from set alone, so a box that is not found is skipped and the
        // rest are still filled.
        testsupport::onNextModal([&](QWidget* xyp) {
            const auto set = [&](int n, const QString& v) {
                auto* b = xyp->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
                QVERIFY(b);
                b->setText(v);
            };
            set(2, QStringLiteral("新品片"));
            set(3, QStringLiteral("XPP"));
            set(17, QStringLiteral("抗生素"));
            set(12, QStringLiteral("4"));
            set(20, QStringLiteral("4.6"));
            QTest::mouseClick(xyp->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        }, &w.w);
        QTest::mouseClick(w.command(3), Qt::LeftButton);
        QCOMPARE(rec.lastText(), QStringLiteral("添加新品信息录入成功！"));
        // The code after the four of smallCatalogue: no code is typed above, so the new goods get
        // the next one by themselves.
        const QString created = code(5);
        QCOMPARE(w.row(1).text(QStringLiteral("code")), created);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("新品片"));
        QCOMPARE(w.row(1).number(QStringLiteral("price")).toString(), QStringLiteral("4"));
        QCOMPARE(w.w.focusWidget(), w.box(1, "quantity"));
        w.quantity(1, QStringLiteral("10"));
        rec.clear();
        // By the text of the message, No keeps what was entered and clears the window for more
        // goods, so the result is read from the database and not from the row.
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("如本批进货全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!")});
        // value(0) gives an empty map if the goods were not stored, so the compares fail instead
        // of reading past the list. ypsl is the 10 typed as quantity and gjdj the 4 typed in
        // Text12.
        const QVariantMap g = fx.db().rows(QStringLiteral("SELECT ypsl, gjdj, zjjj FROM ypb WHERE ypbh = ?"), {created}).value(0);
        QCOMPARE(dec(g[QStringLiteral("ypsl")]).toString(), QStringLiteral("10"));
        QCOMPARE(dec(g[QStringLiteral("gjdj")]).toString(), QStringLiteral("4"));
    }

    void unknownCodeOpensTheNewGoodsWindowOnly()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        RecordingMessages rec;
        // Command2 leaves the new-goods window without storing anything, so the message about the
        // unknown code stays the only one.
        testsupport::onNextModal([](QWidget* xyp) { QTest::mouseClick(xyp->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton); }, &w.w);
        w.typeCode(2, QStringLiteral("12345"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("数据库中没有该品，您录入可能是新货，请先录入")});
        // The typed code stays in row 2 without a name, and row 1, where new goods would have
        // landed, is still free.
        QCOMPARE(w.row(2).text(QStringLiteral("code")), QStringLiteral("12345"));
        QVERIFY(w.row(2).text(QStringLiteral("name")).isEmpty());
        QVERIFY(w.row(1).isFree());
    }
};

CLGL_TEST(ReceiptPickListsTest)
#include "ReceiptPickListsTest.moc"
