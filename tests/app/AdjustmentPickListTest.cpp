// The loss and overage windows with the real goods pick-list.
#include "support/DocumentWindowSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "adjustments/bsyp.h"
#include "adjustments/byyp.h"
#include "state/Lifecycle.h"
#include "catalogue/CatalogueWindows.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include <QAbstractItemView>
#include <QTest>
#include <memory>

using namespace docsupport;

namespace {
// Picks goods the way a user would: finds grdYpb inside the open list, walks column 0 for the code
// and emits the view's doubleClicked signal for that cell, with no real mouse event. QVERIFY and
// QFAIL return from this helper only, so the calling test runs on after a failure here.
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

class AdjustmentPickListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Exchange and shared filters outlive a case, so both are emptied first; the catalogue
        // windows are registered last, and cleanup takes them out again.
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        catalogue::registerCatalogueWindows();
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    void pickButtonTakesTheConfirmedGoods_data()
    {
        QTest::addColumn<bool>("loss");
        QTest::newRow("loss") << true;
        QTest::newRow("overage") << false;
    }
    void pickButtonTakesTheConfirmedGoods()
    {
        QFETCH(bool, loss);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        // A fifth goods beside those of smallCatalogue. Price 2.5, sale 3 and factor 10 all
        // differ, so a value landing in the wrong field of the row shows below.
        addGoods(fx.db(), {code(5), QStringLiteral("碘伏"), QStringLiteral("中成药"), QStringLiteral("DF"), 3, 2.5, 2, 3, 10});
        std::unique_ptr<adjustments::AdjustmentWindow> w;
        if (loss)
            w = std::make_unique<adjustments::Bsyp>();
        else
            w = std::make_unique<adjustments::Byyp>();
        w->show();
        EntryRow& row = w->rows().row(2);
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        // Has to be set before the click: the pick button opens the list as a modal window, and
        // the click returns only when that window has closed.
        testsupport::onNextModal([&](QWidget* list) { pickInList(list, code(5)); }, w.get());
        QTest::mouseClick(row.button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("您要确认选择该药品吗？\n请确认")});
        QCOMPARE(row.text(QStringLiteral("code")), code(5));
        QCOMPARE(row.text(QStringLiteral("name")), QStringLiteral("碘伏"));
        QCOMPARE(row.text(QStringLiteral("category")), QStringLiteral("中成药"));
        QCOMPARE(row.number(QStringLiteral("price")).toString(), QStringLiteral("2.5"));
        QCOMPARE(row.number(QStringLiteral("sale")).toString(), QStringLiteral("3"));
        QCOMPARE(row.number(QStringLiteral("factor")).toString(), QStringLiteral("10"));
        // After a confirmed pick the focus moves on to the quantity, ready for typing.
        QCOMPARE(w->focusWidget(), row.box(QStringLiteral("quantity")));

        // Declined: the row keeps its goods.
        rec.clear();
        rec.reply(MsgAnswer::No);
        // A different code from the one in the row, so that a pick taken despite the No would
        // replace 碘伏.
        testsupport::onNextModal([&](QWidget* list) { pickInList(list, code(1)); }, w.get());
        QTest::mouseClick(row.button(QStringLiteral("pick")), Qt::LeftButton);
        QCOMPARE(row.text(QStringLiteral("name")), QStringLiteral("碘伏"));
    }
};

CLGL_TEST(AdjustmentPickListTest)
#include "AdjustmentPickListTest.moc"
