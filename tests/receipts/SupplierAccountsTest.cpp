/*
 * Drives the supplier payment window and the supplier ledger window through their controls, then
 * checks messages, displayed fields and stored rows. A payment test adds suppliers, opens the
 * window, types an amount, queues answers in RecordingMessages and clicks Command2; the balance in
 * gys and the rows in 供商往来 must then agree. The recorder has to exist before the click that raises
 * a message, and answers are queued in the order the messages appear. The payment service is also
 * called directly for cases the window can't easily produce.
 */
#include "SatelliteTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/WindowRegistry.h"
#include "platform/db/PagedTableModel.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Decimal.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "receipts/ReceiptSatellites.h"
#include "receipts/SupplierPayment.h"
#include "receipts/供商付款.h"
#include "receipts/供商往来.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace rsattest;

namespace {
// The ledger row of a payment is expected to carry this date, so it must match the clock pinned in
// init.
const QDate kToday(2026, 5, 20);

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, QString::fromUtf8(name));
}

QString shown(QWidget* w, const char* field)
{
    return child<QLineEdit>(w, QString::fromUtf8(field))->text();
}

double balanceOf(Database& db, qint64 recno)
{
    return db.scalar(QStringLiteral("SELECT \"应付余额\" FROM gys WHERE recno = ?"), {recno}).toDouble();
}

int ledgerRows(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"供商往来\"")).toInt();
}

// The text goes in as key presses rather than setText, so the box's own limits on typing take
// effect. The old content is removed first, since otherwise the digits would be added to 0.00. An
// empty text just leaves the box empty.
void setAmount(QWidget* w, const QString& text)
{
    auto* box = child<QLineEdit>(w, QStringLiteral("Text1"));
    box->selectAll();
    box->del();
    QTest::keyClicks(box, text);
}

void choose(QComboBox* box, int index)
{
    // setCurrentIndex doesn't emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand to imitate one.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}
}

class SupplierAccountsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fixed time makes the payment date predictable; cleanup replaces it with an invalid
    // QDateTime after the test, so the pinned time doesn't carry over.
    void init() { Clock::setFixed(QDateTime(kToday, QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void paymentLowersBalanceAndWritesLedgerRow()
    {
        ProgramFolderFixture fx;
        const qint64 a = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"), 100);
        // The second supplier gives the window a choice; the first one is shown on opening and is
        // the one paid.
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙公司"), 200);
        receipts::Gsfk w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商付款窗口"));
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("甲公司"));
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("0.00"));
        // More than the 100 owed on purpose: overpaying is allowed and drives the balance below
        // zero, 100 - 150 = -50.
        setAmount(&w, QStringLiteral("150"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        button(&w, "Command2")->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("确实要付这个供应商货款吗!"), QStringLiteral("该笔付款录入成功！")}));
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Question);
        // The second button is the default, so pressing Enter by habit doesn't confirm a payment.
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[1].icon, MsgIcon::None);
        QCOMPARE(rec.shown[1].title, QStringLiteral("提示"));

        QCOMPARE(balanceOf(fx.db(), a), -50.0);
        QCOMPARE(shown(&w, "应付余额"), QStringLiteral("-50.00"));
        // The amount stays in the box after a payment, so a second click on Command2 would pay it
        // again.
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("150"));
        const auto rows = fx.db().rows(QStringLiteral("SELECT * FROM \"供商往来\""));
        QCOMPARE(rows.size(), 1);
        const QVariantMap& r = rows[0];
        QCOMPARE(r.value(QStringLiteral("进货日期")).toString(), QStringLiteral("2026-05-20"));
        QCOMPARE(r.value(QStringLiteral("进货单号")).toString(), QStringLiteral("直接还款"));
        QCOMPARE(r.value(QStringLiteral("供应商")).toString(), QStringLiteral("甲公司"));
        QCOMPARE(r.value(QStringLiteral("进货金额")).toDouble(), 0.0);
        QCOMPARE(r.value(QStringLiteral("付款金额")).toDouble(), 150.0);
        // A direct payment leaves the unpaid amount at 0, not at 0 - 150, because that column
        // belongs to a receipt. Only the balance column shows the effect of the payment.
        QCOMPARE(r.value(QStringLiteral("未付金额")).toDouble(), 0.0);
        QCOMPARE(r.value(QStringLiteral("应付余额")).toDouble(), -50.0);
    }

    void twoPaymentsEachCarryTheBalanceAfterThem()
    {
        ProgramFolderFixture fx;
        const qint64 a = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"), 100.10);
        receipts::Gsfk w;
        w.show();
        setAmount(&w, QStringLiteral("30.05"));
        RecordingMessages rec;
        // One payment raises two messages, the question and the success notice. The Ok between the
        // two Yes answers is used up by the first notice, so the second question gets its Yes.
        rec.reply(MsgAnswer::Yes);
        rec.reply(MsgAnswer::Ok);
        rec.reply(MsgAnswer::Yes);
        button(&w, "Command2")->click();
        // No retyping is needed because the box still holds 30.05.
        button(&w, "Command2")->click();
        // 100.10 - 30.05 = 70.05, and 70.05 - 30.05 = 40. The comparison is made in Decimal
        // because sums like these aren't exact in binary doubles.
        QCOMPARE(Decimal::fromVariant(balanceOf(fx.db(), a)), Decimal::fromString(QStringLiteral("40")));
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT \"应付余额\" FROM \"供商往来\" ORDER BY recno LIMIT 1"))),
                 Decimal::fromString(QStringLiteral("70.05")));
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT \"应付余额\" FROM \"供商往来\" ORDER BY recno DESC LIMIT 1"))),
                 Decimal::fromString(QStringLiteral("40")));
    }

    // The supplier shown at the moment of payment is paid, from its balance as stored then.
    void paysTheSupplierShownFromItsStoredBalance()
    {
        ProgramFolderFixture fx;
        const qint64 a = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"), 100);
        // Both suppliers share the code 000001, so a payment looked up by code could reach the
        // wrong row; recno alone tells them apart.
        const qint64 b = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("乙公司"), 200);
        receipts::Gsfk w;
        w.show();
        setAmount(&w, QStringLiteral("50"));
        button(&w, "Command6")->click();
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("乙公司"));
        // Another copy posts a receipt for it meanwhile.
        fx.db().exec(QStringLiteral("UPDATE gys SET \"应付余额\" = 260 WHERE recno = ?"), {b});
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        button(&w, "Command2")->click();
        QCOMPARE(balanceOf(fx.db(), a), 100.0);
        // 260 - 50 = 210. A result of 150 would mean the window had subtracted from the 200 it
        // loaded earlier and lost the other change.
        QCOMPARE(balanceOf(fx.db(), b), 210.0);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"供应商\" FROM \"供商往来\"")).toString(), QStringLiteral("乙公司"));
    }

    void refusedPaymentsWriteNothing_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<bool>("answerNo");
        // The expected messages are a complete list: the first three cases must stop before the
        // confirmation question, and the last one must stop right after it.
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("zero") << "0" << false << false << QStringList {"你还未录入本次付款金额！"};
        QTest::newRow("empty") << "" << false << false << QStringList {"你还未录入本次付款金额！"};
        QTest::newRow("no supplier shown") << "10" << true << false << QStringList {"请选择供应商"};
        QTest::newRow("declined") << "10" << false << true << QStringList {"确实要付这个供应商货款吗!"};
    }
    void refusedPaymentsWriteNothing()
    {
        QFETCH(QString, amount);
        QFETCH(bool, atEnd);
        QFETCH(bool, answerNo);
        QFETCH(QStringList, messages);
        ProgramFolderFixture fx;
        const qint64 a = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"), 100);
        receipts::Gsfk w;
        w.show();
        setAmount(&w, amount);
        // With a single supplier, one step forward leaves the last record and shows no supplier.
        if (atEnd)
            button(&w, "Command6")->click();
        // Created after the navigation, so it records just what the payment click raises.
        RecordingMessages rec;
        if (answerNo)
            rec.reply(MsgAnswer::No);
        button(&w, "Command2")->click();
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(balanceOf(fx.db(), a), 100.0);
        QCOMPARE(ledgerRows(fx.db()), 0);
        // A refusal leaves the typed text alone, so the user can correct it and try again.
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text1"))->text(), amount);
    }

    void amountBoxTakesSixDigitsAndTwoDecimals()
    {
        ProgramFolderFixture fx;
        receipts::Gsfk w;
        w.show();
        // The minus sign is dropped, 123456 fills the six places, 7 and 8 are ignored, the point
        // is accepted, and the third 9 goes beyond two decimals. What remains is 123456.99.
        setAmount(&w, QStringLiteral("-12345678.999"));
        QCOMPARE(child<QLineEdit>(&w, QStringLiteral("Text1"))->text(), QStringLiteral("123456.99"));
    }

    void serviceRefusesAndStaysAtomic()
    {
        ProgramFolderFixture fx;
        const qint64 a = addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"), 100);
        using S = receipts::SupplierPaymentResult::Status;
        // Negative amounts count as no amount, just as zero does in the window; the box can't
        // produce one, so the service is asked directly.
        QCOMPARE(receipts::paySupplier(fx.db(), a, Decimal(-5), kToday).status, S::NoAmount);
        // -1 is the recno the window reports when no supplier is shown. The next call uses a recno
        // that no row has, as after a deletion by someone else.
        QCOMPARE(receipts::paySupplier(fx.db(), -1, Decimal(5), kToday).status, S::NoSupplier);
        QCOMPARE(receipts::paySupplier(fx.db(), a + 100, Decimal(5), kToday).status, S::NoSupplier);
        // A ledger row that cannot be written takes the balance change with it.
        fx.db().exec(QStringLiteral("CREATE TRIGGER no_ledger BEFORE INSERT ON \"供商往来\" "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The trigger aborts the ledger insert, and the error must reach the caller as DbError
        // instead of a status.
        QVERIFY_THROWS_EXCEPTION(DbError, receipts::paySupplier(fx.db(), a, Decimal(5), kToday));
        // Still 100 and not 95: the balance and the ledger row are written together or not at all.
        QCOMPARE(balanceOf(fx.db(), a), 100.0);
        QCOMPARE(ledgerRows(fx.db()), 0);
    }

    void navigationMarksTheBeginningAndTheEnd()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲公司"));
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙公司"));
        addSupplier(fx.db(), QStringLiteral("000003"), QStringLiteral("丙公司"));
        receipts::Gsfk w;
        w.show();
        RecordingMessages rec;
        // The window opens on the first record, yet the first step back is silent and leaves the
        // display as it is. Only the next one reports the beginning.
        button(&w, "Command7")->click();
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("甲公司"));
        button(&w, "Command7")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在第一条了")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("记录信息"));
        rec.clear();
        // One step forward from the beginning mark lands on the second supplier, so the silent
        // step back didn't cost a position.
        button(&w, "Command6")->click();
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("乙公司"));
        button(&w, "Command6")->click();
        // The first of these two clicks reaches the third supplier and the second moves past it.
        // The position after the last record is a real one, with empty fields and recno -1, and is
        // entered without a message.
        button(&w, "Command6")->click();
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.shownRecno(), -1);
        QVERIFY(shown(&w, "供应商").isEmpty());
        QVERIFY(shown(&w, "应付余额").isEmpty());
        button(&w, "Command6")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在未尾了")});
        rec.clear();
        // One step back from the empty position returns to the last record.
        button(&w, "Command7")->click();
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("丙公司"));
        button(&w, "Command5")->click();
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("甲公司"));
        button(&w, "Command4")->click();
        QCOMPARE(shown(&w, "供应商"), QStringLiteral("丙公司"));
        // Both messages come from the jumps to the first and last record, which announce
        // themselves even when the position changes. The text for the first record lacks the
        // closing 了 that the step back uses, so the two are separate strings.
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("记录已经在第一条"), QStringLiteral("记录已经在未尾了")}));
    }

    void ledgerOpensUnfilteredAndFiltersByExactName()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("A"));
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("AB"));
        addSupplier(fx.db(), QStringLiteral("000003"), QStringLiteral("C"));
        addLedgerRow(fx.db(), QStringLiteral("A"), QStringLiteral("rk0000000001"), 100, 20, 80);
        addLedgerRow(fx.db(), QStringLiteral("AB"), QStringLiteral("rk0000000002"), 50, 0, 50);
        // This row carries the balance on from the earlier row of A: 80 - 30 = 50.
        addLedgerRow(fx.db(), QStringLiteral("A"), QStringLiteral("直接还款"), 0, 30, 50);
        // Left behind by another window.
        SharedFilters::instance().set(QStringLiteral("供商往来"), Predicate::exact(QStringLiteral("供应商"), QStringLiteral("AB")));
        receipts::Gswl w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商往来窗口"));
        auto* grid = child<QTableView>(&w, QStringLiteral("grd供商往来"));
        QCOMPARE(headersOf(grid), (QStringList {"进货日期", "进货单号", "供应商", "进货金额", "付款金额", "未付金额", "应付余额"}));
        // All three rows appear although the shared filter was set to AB, so opening the window
        // must discard a filter it finds.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The view refusing edits isn't enough; the model itself must report the cell as
        // read-only.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 4)) & Qt::ItemIsEditable));
        auto* combo = child<QComboBox>(&w, QStringLiteral("Combo1"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(1), QStringLiteral("AB"));

        choose(combo, 0);
        // A name that merely starts with A must not match, so the row of AB stays out.
        QCOMPARE(columnOf(grid, 1), (QStringList {"rk0000000001", "直接还款"}));
        QCOMPARE(cell(grid, 1, 6), QStringLiteral("50"));
        choose(combo, 1);
        QCOMPARE(columnOf(grid, 1), QStringList {"rk0000000002"});
        // C has no ledger rows. The grid must become empty rather than fall back to the full list.
        choose(combo, 2);
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void ledgerClearsItsFilterWhenItCloses()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("A"));
        addLedgerRow(fx.db(), QStringLiteral("A"), QStringLiteral("rk0000000001"), 100, 20, 80);
        receipts::Gswl w;
        w.show();
        choose(child<QComboBox>(&w, QStringLiteral("Combo1")), 0);
        // Checked before closing, because otherwise the last check would pass even if the choice
        // had set no filter. The filter is held outside the window, so it would outlive it and
        // affect whoever reads that table's filter next.
        QVERIFY(SharedFilters::instance().has(QStringLiteral("供商往来")));
        w.close();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("供商往来")));
    }

    void registeredByCodeName()
    {
        // Cleared first, so entries registered earlier can't make the check pass; what is found
        // must come from the call below.
        WindowRegistry::instance().clear();
        receipts::registerReceiptSatellites();
        for (const char* code : {"供商付款", "供商往来"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromUtf8(code)), code);
    }
};

CLGL_TEST(SupplierAccountsTest)
#include "SupplierAccountsTest.moc"
