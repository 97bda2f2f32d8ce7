/*
 * Drives the goods pricing window as a user would and checks the boxes, the grid cells, the
 * messages and the rows stored in ypb (goods) and yphb (batches). A test makes a program folder,
 * fills it and only then opens the window, because the window shows what is stored at that moment.
 * Command3 switches between the locked state and pricing, and Command2 saves both tables. A
 * message recorder is often created just before the action whose messages count, so its place in a
 * test is part of what the test checks.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/Lifecycle.h"
#include "platform/db/PagedTableModel.h"
#include "catalogue/ypdj.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Messages.h"
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace cattest;
using namespace picktest;

namespace {
// The goods inserted first, so recno 1 in ypb, and the one the window shows on opening.
const QString kCode = QStringLiteral("0000000000001");

// Inserts two goods and three batches. The order fixes the record numbers the tests query: goods 1
// and 2, batches 1 (A1), 2 (A2) and 3 (B1). Batches 1 and 2 are also grid rows 0 and 1 of the
// first goods.
void fill(Database& db)
{
    // The totals do not follow from the other figures: the stock is 10 while the batches add up to
    // 3 + 4.5 = 7.5, and the value is 30 while 4 × 10 = 40. An unwanted recalculation therefore
    // shows up in the boxes. Changing these numbers changes the expectations of many tests below.
    goods(db, kCode, QStringLiteral("阿莫西林"), QStringLiteral("AMXL"),
          {{QStringLiteral("ypsl"), 10}, {QStringLiteral("gjdj"), 3}, {QStringLiteral("xsj"), 4}, {QStringLiteral("kcje"), 30},
           {QStringLiteral("ypk"), QStringLiteral("一库")}, {QStringLiteral("yplb"), QStringLiteral("西药")},
           {QStringLiteral("ypxf"), QStringLiteral("抗生素")}, {QStringLiteral("zjjj"), 3}});
    goods(db, QStringLiteral("0000000000002"), QStringLiteral("板蓝根"), QStringLiteral("BLG"),
          {{QStringLiteral("ypk"), QStringLiteral("二库")}, {QStringLiteral("yplb"), QStringLiteral("中药")},
           {QStringLiteral("ypxf"), QStringLiteral("清热")}});
    // The batch pinyin OLD differs from the goods' AMXL, which reveals whether entering the pinyin
    // cell has overwritten it.
    batch(db, kCode, QStringLiteral("A1"), 3, QDate(2030, 1, 1),
          {{QStringLiteral("yppy"), QStringLiteral("OLD")}, {QStringLiteral("gjdj"), 3}});
    // No pinyin and no remark here, so both fields are empty in the expected text of batch 2.
    batch(db, kCode, QStringLiteral("A2"), 4.5, QDate(2031, 1, 1), {{QStringLiteral("gjdj"), 3.2}});
    batch(db, QStringLiteral("0000000000002"), QStringLiteral("B1"), 2, QDate(2030, 6, 1));
}

// The window under test with shortcuts to its controls. Grid columns are addressed by number: 0
// code, 1 pinyin, 2 purchase price (gjdj), 3 quantity (ypsl), 5 expiry date (ypyxq), 6 remark
// (bz). A reordered grid would need these numbers changed throughout.
struct Window {
    catalogue::Ypdj w;
    Window()
    {
        w.show();
        // Key and focus checks rely on QApplication::focusWidget(), which is set only while a
        // window of the program is active.
        QApplication::setActiveWindow(&w);
    }
    QLineEdit* box(const char* name) { return child<QLineEdit>(&w, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(&w, name); }
    QTableView* grid() { return child<QTableView>(&w, "grdYphb"); }
    // Replaces a box's text by keystrokes. QLineEdit::setText would bypass the validator and would
    // not emit textEdited, so refusals and recalculations that depend on typing would go untested.
    void type(const char* name, const QString& s)
    {
        QLineEdit* b = box(name);
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        testsupport::typeText(b, s);
    }
    // Types into a batch cell through its editor and leaves the editor (the cell stays current).
    void typeCell(int row, int column, const QString& s)
    {
        const QModelIndex idx = grid()->model()->index(row, column);
        grid()->setCurrentIndex(idx);
        grid()->edit(idx);
        // The open editor is recognised by its focus, and its parent must be the grid's viewport,
        // where item views place their editors. Without that check a focused box elsewhere in the
        // window would pass for the cell.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // On failure QVERIFY records the fault and returns from this helper only; the calling test
        // runs on to its next check.
        QVERIFY(editor && editor->parent() == grid()->viewport());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        testsupport::typeText(editor, s);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // Enter commits through a queued call
    }
    // Changes the current cell without a mouse click or an editor. Several tests use it to leave a
    // cell, since moving the current index is what makes the window react.
    void goToCell(int row, int column) { grid()->setCurrentIndex(grid()->model()->index(row, column)); }

    // The user's own moves: a mouse click on a cell or a control, the editor opened with F2.
    void clickCell(int row, int column)
    {
        QTableView* g = grid();
        // Item views take mouse events on the viewport, and visualRect is in viewport coordinates,
        // so the click must go there and not to the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->model()->index(row, column)).center());
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Returns null when F2 opens no editor, because the focus then stays outside the viewport's
    // children. browsingChangesNothing uses the null to prove a cell cannot be edited.
    QLineEdit* openEditor()
    {
        // Editors closed before are deleted later; they must not be found again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(grid(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && editor->parent() == grid()->viewport() ? editor : nullptr;
    }
    // Clicks the cell, opens its editor and types over what it holds; the editor stays open.
    QLineEdit* typeOver(int row, int column, const QString& s)
    {
        clickCell(row, column);
        QLineEdit* editor = openEditor();
        if (!editor)
            return nullptr;
        // Selecting everything lets the first accepted character replace the old value, so the
        // cell does not pass through an empty state as it does in typeCell.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::typeText(editor, s);
        return editor;
    }
    // The full edit with mouse and keyboard: click, F2, type over, Enter. Unlike typeOver it
    // closes the editor, so the value is committed or refused when it returns.
    void enterCell(int row, int column, const QString& s)
    {
        QLineEdit* editor = typeOver(row, column, s);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // Enter commits through a queued call
    }
};

// Reads one stored goods value straight from the table, bypassing the window. The field name is
// put into the SQL text because a column name cannot be a bound parameter; only the record number
// is bound.
QVariant goodsField(Database& db, int recno, const char* f)
{
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM ypb WHERE recno = ?").arg(QString::fromLatin1(f)), {recno});
}
QVariant batchField(Database& db, int recno, const char* f)
{
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM yphb WHERE recno = ?").arg(QString::fromLatin1(f)), {recno});
}

// The real message boxes in place of the test's recorder, while it lives.
struct RealBoxes {
    // The member initialiser runs before the constructor body, so the backend is remembered before
    // it is replaced. The destructor puts it back even when a failing check leaves the test early.
    MessageBackend* previous = Messages::backend();
    RealBoxes() { Messages::setBackend(nullptr); }
    ~RealBoxes() { Messages::setBackend(previous); }
};

// Answers every real box over `window` with Return, as a user would, noting its
// text; the test stops the last one waiting (testsupport::stopModalHelpers).
void answerBoxes(QStringList& seen, QWidget* window)
{
    // The handler holds a reference to `seen`, so the list must outlive the last handler still
    // waiting.
    testsupport::onNextModal(
        [&seen, window](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            seen << (box ? box->text() : w->windowTitle());
            // The next handler is set up before Return closes this box; a box that opens as a
            // direct result of closing this one would otherwise find nobody to answer it.
            answerBoxes(seen, window);
            QTest::keyClick(w, Qt::Key_Return);
        },
        window, 60000);
}

// A batch row's edited fields as stored, in one comparable text.
QString batchRow(Database& db, int recno)
{
    const auto r = db.rows(QStringLiteral("SELECT gjdj, ypsl, ypyxq, bz, yppy FROM yphb WHERE recno = ?"), {recno}).value(0);
    // Numbers print without trailing zeros and an empty field leaves two bars together: batch 1 as
    // filled reads 3|3|2030-01-01||OLD. Trimming keeps padding in stored text out of the
    // comparison.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(r.value(QStringLiteral("gjdj")).toDouble())
        .arg(r.value(QStringLiteral("ypsl")).toDouble())
        .arg(r.value(QStringLiteral("ypyxq")).toDate().toString(Qt::ISODate), r.value(QStringLiteral("bz")).toString().trimmed(),
             r.value(QStringLiteral("yppy")).toString().trimmed());
}
}

// Each slot builds its own folder and window, so the tests do not depend on one another's data.
// Slots ending in _data supply the rows for the slot of the same name.
class YpdjTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so lifecycle
    // state does not carry over from one row to the next.
    void init() { Lifecycle::resetForTests(); }

    void opensLocked()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        QCOMPARE(w.w.windowTitle(), QStringLiteral("商品定价窗口"));
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("定价"));
        // Two rows are the batches of the first goods; the batch of the second goods must not
        // appear.
        QCOMPARE(shownCodes(w.grid()).size(), 2);
        QVERIFY(w.box("txtXsj")->isReadOnly());
        QVERIFY(!w.button("Command2")->isEnabled());
        w.button("Command3")->click();
        QVERIFY(!w.box("txtXsj")->isReadOnly());
        QVERIFY(!w.box("txtKcje")->isReadOnly());
        // Pricing unlocks the sale price and the stock value, while the name and txtCs stay
        // read-only even then.
        QVERIFY(w.box("txtYpmc")->isReadOnly());
        QVERIFY(w.box("txtCs")->isReadOnly());
    }

    void salePriceGivesTheStockValue()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.button("Command3")->click();
        w.type("txtXsj", QStringLiteral("5"));
        // The new price times the stock in the goods row: 5 × 10 = 50. The batch total of 7.5
        // would give 37.50.
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("50.00"));
    }

    // The sale price takes no minus, as it takes no letter: typed, the minus is left
    // out; pasted with it, the price is not taken.
    void salePriceTakesNothingBelowZero_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("value");
        // The minus is dropped and the 5 goes in, so the value becomes 5 × 10 = 50.
        QTest::newRow("typed") << false << "5" << 5.0 << 50.0;
        // The refused paste leaves 4.00 standing although all of it was selected. The value keeps
        // its stored 30 and is not recalculated to 4 × 10 = 40.
        QTest::newRow("pasted") << true << "4.00" << 4.0 << 30.0;
    }
    void salePriceTakesNothingBelowZero()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, shown);
        QFETCH(double, price);
        QFETCH(double, value);
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.click(w.button("Command3"));
        QLineEdit* box = w.box("txtXsj");
        w.click(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            testsupport::typeText(box, QStringLiteral("-5"));
        }
        QCOMPARE(box->text(), shown);
        QCOMPARE(w.box("txtKcje")->text(), QString::number(value, 'f', 2));
        // Recording starts here so that the list compared below holds the messages of the save
        // alone.
        RecordingMessages rec;
        w.click(w.button("Command2"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(goodsField(fx.db(), 1, "xsj").toDouble(), price);
        QCOMPARE(goodsField(fx.db(), 1, "kcje").toDouble(), value);
    }

    void batchesSetStockAndLatestPriceAndSaveWritesBoth()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        // Emptied before the window opens, so that typing 4.5 below is a real change to the second
        // batch.
        fx.db().exec(QStringLiteral("UPDATE yphb SET ypsl = 0 WHERE recno = 2"));
        Window w;
        w.button("Command3")->click();
        w.typeCell(1, 3, QStringLiteral("4.5"));
        // Moving off the quantity cell brings the stock up to date: 3 + 4.5 = 7.5. The stock value
        // stays at 30.00, since it follows the sale price and not the quantities.
        w.goToCell(1, 4);
        QCOMPARE(w.box("txtYpsl")->text(), QStringLiteral("7.50"));
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("30.00"));
        w.typeCell(1, 2, QStringLiteral("2.8"));
        // A batch price carries over to the latest purchase price only; the goods' own purchase
        // price and the sale price stay as they were.
        QCOMPARE(w.box("txtZjjj")->text(), QStringLiteral("2.80"));
        QCOMPARE(w.box("txtGjdj")->text(), QStringLiteral("3.00"));
        QCOMPARE(w.box("txtXsj")->text(), QStringLiteral("4.00"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(goodsField(fx.db(), 1, "ypsl").toDouble(), 7.5);
        QCOMPARE(goodsField(fx.db(), 1, "zjjj").toDouble(), 2.8);
        QCOMPARE(batchField(fx.db(), 2, "ypsl").toDouble(), 4.5);
        QCOMPARE(batchField(fx.db(), 2, "gjdj").toDouble(), 2.8);
        // A successful save ends pricing: the button offers 定价 again and deleting is enabled.
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("定价"));
        QVERIFY(w.button("Command12")->isEnabled());
    }

    // Edits on one batch row, then a click into the next row and an edit there: each
    // edit is stored in the row it was typed into.
    void eachEditLandsOnItsOwnRow_data()
    {
        QTest::addColumn<bool>("priceFirst"); // else the first row is only clicked into (its pinyin cell)
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("latestPrice");
        // A changed quantity sums the batches, 3 + 6 = 9. The rows that change no quantity expect
        // the stored 10, although the batches add up to 7.5.
        QTest::newRow("数量 after a price") << true << 3 << "6" << "2.8|3|2030-01-01||OLD" << "3.2|6|2031-01-01||" << 9.0 << 2.8;
        QTest::newRow("备注 after a price") << true << 6 << "二号" << "2.8|3|2030-01-01||OLD" << "3.2|4.5|2031-01-01|二号|" << 10.0
                                            << 2.8;
        // The price entered last wins: 2.8 in the first row, then 3.5 in the second, gives 3.5 as
        // the latest price.
        QTest::newRow("进价 after a price") << true << 2 << "3.5" << "2.8|3|2030-01-01||OLD" << "3.5|4.5|2031-01-01||" << 10.0 << 3.5;
        // The typed date reads as year, month, day with a two-digit year: 32.02.03 is stored as
        // 2032-02-03.
        QTest::newRow("有效期 after a price") << true << 5 << "32.02.03" << "2.8|3|2030-01-01||OLD" << "3.2|4.5|2032-02-03||"
                                              << 10.0 << 2.8;
        // A mere click into the pinyin cell while pricing replaces OLD with the goods' AMXL. In
        // the rows above that cell is never entered, so OLD stays.
        QTest::newRow("备注 after a click") << false << 6 << "二号" << "3|3|2030-01-01||AMXL" << "3.2|4.5|2031-01-01|二号|" << 10.0
                                            << 3.0;
        QTest::newRow("数量 after a click") << false << 3 << "6" << "3|3|2030-01-01||AMXL" << "3.2|6|2031-01-01||" << 9.0 << 3.0;
    }
    void eachEditLandsOnItsOwnRow()
    {
        QFETCH(bool, priceFirst);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(double, stock);
        QFETCH(double, latestPrice);
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        RecordingMessages rec;
        w.click(w.button("Command3"));
        if (priceFirst)
            w.enterCell(0, 2, QStringLiteral("2.8"));
        else
            w.clickCell(0, 1);
        w.enterCell(1, column, typed);
        w.click(w.box("txtXsj")); // leaves the cell
        w.click(w.button("Command2"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(batchRow(fx.db(), 1), first);
        QCOMPARE(batchRow(fx.db(), 2), second);
        QCOMPARE(goodsField(fx.db(), 1, "ypsl").toDouble(), stock);
        QCOMPARE(goodsField(fx.db(), 1, "zjjj").toDouble(), latestPrice);
        QCOMPARE(w.box("txtYpsl")->text(), QString::number(stock, 'f', 2));
        QCOMPARE(w.box("txtZjjj")->text(), QString::number(latestPrice, 'f', 2));
        QCOMPARE(cell(w.grid(), 0, 3), QStringLiteral("3"));
        // Takes the second field of the expected text, the quantity: "3.2|6|2031-01-01||" gives
        // "6".
        QCOMPARE(cell(w.grid(), 1, 3), second.section(QLatin1Char('|'), 1, 1));
    }

    // A price the cell does not take leaves 最近进价 as it was, while typing and after.
    void aPriceNotTakenChangesNothingElse_data()
    {
        QTest::addColumn<QString>("before"); // a price taken first, or none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("giveUp"); // Esc instead of Enter
        QTest::addColumn<double>("price");
        QTest::newRow("letters") << "" << "xyz" << false << 3.0;
        QTest::newRow("a number, then a letter") << "" << "2x" << false << 3.0;
        // The fallback is the price last accepted in the window, 2.8, and not the stored 3.
        QTest::newRow("after a price taken") << "2.8" << "xyz" << false << 2.8;
        QTest::newRow("given up") << "" << "2.5" << true << 3.0;
    }
    void aPriceNotTakenChangesNothingElse()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, giveUp);
        QFETCH(double, price);
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        RecordingMessages rec;
        w.click(w.button("Command3"));
        if (!before.isEmpty())
            w.enterCell(0, 2, before);
        QLineEdit* editor = w.typeOver(0, 2, typed);
        QVERIFY(editor);
        const QString shown = QString::number(price, 'f', 2);
        // The latest price follows the editor while a valid number is being typed, so 2.5 shows as
        // 2.50 before Enter. Text that is no number leaves the earlier price showing.
        QCOMPARE(w.box("txtZjjj")->text(), giveUp ? QStringLiteral("2.50") : shown);
        QTest::keyClick(editor, giveUp ? Qt::Key_Escape : Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(rec.texts(), giveUp ? QStringList {} : QStringList {QStringLiteral("这一列只能输入数字！")});
        // The cell shows the bare number, such as 3, where the box shows two decimals, 3.00.
        QCOMPARE(cell(w.grid(), 0, 2), QString::number(price));
        QCOMPARE(w.box("txtZjjj")->text(), shown);
        w.click(w.button("Command2"));
        // Only the last message is compared, because the refusal may stand before it in the list.
        QCOMPARE(rec.texts().last(), QStringLiteral("更新成功"));
        QCOMPARE(goodsField(fx.db(), 1, "zjjj").toDouble(), price);
        QCOMPARE(batchField(fx.db(), 1, "gjdj").toDouble(), price);
        QCOMPARE(w.box("txtZjjj")->text(), shown);
    }

    // A price the cell refuses, typed key by key with the real message boxes: no box
    // while typing (a box would take the focus and close the editor under the
    // keystroke), one box when the price is entered, and 最近进价 and the batch keep
    // what they held.
    void aRefusedPriceIsRefusedOnceWhenEntered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // With four decimals the number takes 10 + 1 + 4 = 15 characters, one more than the 14 the
        // field holds.
        QTest::newRow("ten digits") << "1234567890" << "数值 1234567890.0000 超出字段 gjdj 的宽度 N(14,4)";
        // Only nine digits stand before the point as typed, but rounding to four decimals carries
        // over to 1000000000.0000, again 15 characters. The width must be checked after rounding.
        QTest::newRow("rounded to ten digits") << "999999999.99995" << "数值 1000000000.0000 超出字段 gjdj 的宽度 N(14,4)";
        QTest::newRow("below zero") << "-2" << "这一列不能输入负数！";
        QTest::newRow("below zero in places") << "-0.5" << "这一列不能输入负数！";
    }
    void aRefusedPriceIsRefusedOnceWhenEntered()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.click(w.button("Command3"));
        RealBoxes real;
        QStringList seen;
        answerBoxes(seen, &w.w);
        // A QPointer turns null when the editor is deleted, so an editor closed too early fails a
        // check instead of leaving a dangling pointer.
        QPointer<QLineEdit> editor = w.typeOver(0, 2, typed);
        QVERIFY(editor);
        QCOMPARE(seen, QStringList {});
        QCOMPARE(editor->text(), typed);
        QCOMPARE(w.box("txtZjjj")->text(), QStringLiteral("3.00"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits with the event loop running, since the box is answered from there.
        QTRY_COMPARE(seen, QStringList {message});
        QCOMPARE(cell(w.grid(), 0, 2), QStringLiteral("3"));
        QCOMPARE(w.box("txtZjjj")->text(), QStringLiteral("3.00"));
        w.click(w.button("Command2"));
        // The whole list is compared, so a second refusal box appearing at any time up to the save
        // would fail here.
        QTRY_COMPARE(seen, (QStringList {message, QStringLiteral("更新成功")}));
        // Stops the handler that re-armed itself after the last box, before `seen` goes out of
        // scope.
        testsupport::stopModalHelpers(false);
        QCOMPARE(goodsField(fx.db(), 1, "zjjj").toDouble(), 3.0);
        QCOMPARE(batchField(fx.db(), 1, "gjdj").toDouble(), 3.0);
    }

    void leavingTheGridFromAQuantitySetsTheStock_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("editor open") << false;
        QTest::newRow("after Enter") << true;
    }
    void leavingTheGridFromAQuantitySetsTheStock()
    {
        QFETCH(bool, enter);
        ProgramFolderFixture fx;
        fill(fx.db());
        fx.db().exec(QStringLiteral("UPDATE yphb SET ypsl = 0 WHERE recno = 2"));
        Window w;
        w.button("Command3")->click();
        const QModelIndex idx = w.grid()->model()->index(1, 3);
        w.grid()->setCurrentIndex(idx);
        w.grid()->edit(idx);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        testsupport::typeText(editor, QStringLiteral("4.5"));
        if (enter) {
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        }
        // Moving the focus must commit an editor that is still open as well as bring the stock up
        // to date; in the other data row Enter has already committed the value.
        w.box("txtXsj")->setFocus();
        QCOMPARE(w.box("txtYpsl")->text(), QStringLiteral("7.50"));
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("30.00"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(goodsField(fx.db(), 1, "ypsl").toDouble(), 7.5);
        QCOMPARE(batchField(fx.db(), 2, "ypsl").toDouble(), 4.5);
    }

    // Only looking changes nothing: leaving a 数量 cell (to another cell or out of the
    // grid) and entering the code and pinyin cells leave the stock and the batches as stored.
    void browsingChangesNothing()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.clickCell(0, 3);
        // Pricing is not switched on in this test. If leaving the cell summed the batches, the
        // stock would drop from 10 to 7.5.
        w.clickCell(1, 3);
        w.click(w.box("txtXsj"));
        w.clickCell(0, 3);
        w.clickCell(0, 1);
        QVERIFY(!w.openEditor());
        // Typing on a cell can also open an editor in an item view, so that way in is tried
        // besides F2.
        QTest::keyClicks(w.grid(), QStringLiteral("9"));
        QVERIFY(!w.openEditor());
        w.clickCell(0, 0);
        QCOMPARE(w.box("txtYpsl")->text(), QStringLiteral("10.00"));
        QCOMPARE(cell(w.grid(), 0, 1), QStringLiteral("OLD"));
        RecordingMessages rec;
        // Moves on to the second goods, which must raise no message as nothing was changed. The
        // grid then lists that goods' single batch.
        w.click(w.button("Command6"));
        QCOMPARE(rec.texts(), QStringList {});
        QCOMPARE(goodsField(fx.db(), 1, "ypsl").toDouble(), 10.0);
        QCOMPARE(batchField(fx.db(), 1, "yppy").toString(), QStringLiteral("OLD"));
        QCOMPARE(batchField(fx.db(), 1, "ypsl").toDouble(), 3.0);
        QCOMPARE(shownCodes(w.grid()), QStringList {QStringLiteral("0000000000002")});
    }

    void cellsTakeTheGoodsValuesWhilePricing()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.button("Command3")->click();
        // Making the pinyin cell current is enough while pricing: it takes AMXL from the goods,
        // with no editor opened.
        w.goToCell(0, 1);
        QCOMPARE(cell(w.grid(), 0, 1), QStringLiteral("AMXL"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(batchField(fx.db(), 1, "yppy").toString(), QStringLiteral("AMXL"));
    }

    void leavingThePinyinBoxGoesToTheBatchPinyin()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.box("txtYppy")->setFocus();
        w.box("txtXsj")->setFocus();
        QCOMPARE(w.grid()->currentIndex().column(), 1);
        QCOMPARE(w.grid()->currentIndex().row(), 0);
        // The cell was entered while locked, so unlike in the test above it does not take the
        // goods' pinyin.
        QCOMPARE(batchField(fx.db(), 1, "yppy").toString(), QStringLiteral("OLD"));
    }

    void cancelBringsBackWhatWasStored()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.button("Command3")->click();
        w.type("txtXsj", QStringLiteral("9"));
        w.typeCell(0, 3, QStringLiteral("1"));
        // Leaves the quantity cell so that the edit has reached the stock before cancelling; the
        // cancel then has both the cell and the totals to bring back.
        w.goToCell(0, 4);
        // The same button now reads 取消, so this second click drops the edits instead of starting
        // to price.
        w.button("Command3")->click();
        QCOMPARE(w.box("txtXsj")->text(), QStringLiteral("4.00"));
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("30.00"));
        QCOMPARE(w.box("txtYpsl")->text(), QStringLiteral("10.00"));
        QCOMPARE(cell(w.grid(), 0, 3), QStringLiteral("3"));
        QCOMPARE(batchField(fx.db(), 1, "ypsl").toDouble(), 3.0);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("store") << "ypk" << "药品库不能为空！";
        QTest::newRow("major") << "yplb" << "药品种类不能为空！";
        QTest::newRow("minor") << "ypxf" << "药品细类不能为空！";
        QTest::newRow("factor") << "dxbs" << "请录入大小倍数如一盒装十支。！";
    }
    void saveChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        fill(fx.db());
        // A zero factor is tested with both a large and a small unit set. The other cases blank
        // one field in all goods.
        if (field == QLatin1String("dxbs"))
            fx.db().exec(QStringLiteral("UPDATE ypb SET ypdw = '盒', xdw = '片', dxbs = 0"));
        else
            fx.db().exec(QStringLiteral("UPDATE ypb SET \"%1\" = ''").arg(field));
        Window w;
        w.button("Command3")->click();
        w.type("txtXsj", QStringLiteral("6"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(goodsField(fx.db(), 1, "xsj").toDouble(), 4.0);
        // A refused save stays in pricing, so the typed price can still be corrected or cancelled.
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("取消"));
    }

    void saveWritesBothOrNeither_data()
    {
        QTest::addColumn<QString>("changedElsewhere");
        QTest::addColumn<QString>("message");
        QTest::newRow("goods row") << "ypb" << "更新失败";
        QTest::newRow("batch row") << "yphb" << "批号信息更新失败";
    }
    void saveWritesBothOrNeither()
    {
        QFETCH(QString, changedElsewhere);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.button("Command3")->click();
        w.type("txtXsj", QStringLiteral("6"));
        w.typeCell(0, 6, QStringLiteral("备注"));
        // The change comes from a second connection after the window has loaded and edited its
        // rows. Made earlier, it would simply be read on opening and cause no conflict.
        auto other = otherCopy(fx.dir());
        if (changedElsewhere == QLatin1String("ypb"))
            other->exec(QStringLiteral("UPDATE ypb SET xsj = 7 WHERE recno = 1"));
        else
            other->exec(QStringLiteral("UPDATE yphb SET bz = '别人' WHERE recno = 1"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {message});
        // In both cases the typed price 6 must be absent: either the other copy's 7 stands or the
        // stored 4. A conflict in the batch therefore also keeps the goods row from being written.
        QCOMPARE(goodsField(fx.db(), 1, "xsj").toDouble(), changedElsewhere == QLatin1String("ypb") ? 7.0 : 4.0);
        QCOMPARE(batchField(fx.db(), 1, "bz").toString(), changedElsewhere == QLatin1String("yphb") ? QStringLiteral("别人") : QString());
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("取消"));
    }

    void searchAndReset()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        // Adds the minor category to the table xl; it matches the second goods only.
        fx.db().insert(QStringLiteral("xl"), {{QStringLiteral("ypxf"), QStringLiteral("清热")}});
        Window w;
        auto* minor = child<CodeCombo>(&w.w, "Combo9");
        minor->setEditText(QStringLiteral("清"));
        w.button("Command1")->click();
        QVERIFY(!minor->isEnabled());
        // The search leaves the first goods on show although it does not match. Only the move
        // below brings up the goods found.
        QCOMPARE(w.box("txtYpbh")->text(), kCode);
        RecordingMessages rec;
        w.button("Command5")->click();
        QCOMPARE(w.box("txtYpbh")->text(), QStringLiteral("0000000000002"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在第一条")});
        w.button("Command5")->click();
        QCOMPARE(rec.texts().size(), 2);
        w.button("Command8")->click();
        QVERIFY(minor->isEnabled());
        QCOMPARE(minor->currentText(), QString());
        // With the search reset the first goods can be reached again, which shows that the
        // restriction is gone and not only the lists unlocked.
        w.button("Command7")->click();
        QCOMPARE(w.box("txtYpbh")->text(), kCode);
    }

    void emptySearchStillLocksTheLists()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w;
        w.button("Command1")->click();
        QVERIFY(!child<CodeCombo>(&w.w, "Combo8")->isEnabled());
        RecordingMessages rec;
        w.button("Command4")->click();
        // A search without criteria keeps every goods within reach, so the second one can still be
        // moved to.
        QCOMPARE(w.box("txtYpbh")->text(), QStringLiteral("0000000000002"));
    }

    void deleteTakesTheBatchesToo_data()
    {
        QTest::addColumn<double>("stock");
        QTest::newRow("no stock") << 0.0;
        QTest::newRow("stock") << 1.0;
    }
    void deleteTakesTheBatchesToo()
    {
        QFETCH(double, stock);
        ProgramFolderFixture fx;
        fill(fx.db());
        fx.db().exec(QStringLiteral("UPDATE ypb SET ypsl = ? WHERE recno = 1"), {stock});
        Window w;
        RecordingMessages rec;
        // Answers the question that comes before the deletion; it is message 0, so the outcome is
        // read from message 1.
        rec.reply(MsgAnswer::Yes);
        w.button("Command12")->click();
        // Only the stock in the goods row decides. In the case without stock the batches still
        // hold 3 and 4.5, and the deletion goes through.
        if (stock > 0) {
            QCOMPARE(rec.shown[1].text, QStringLiteral("该药品仍有库存，不能删除！"));
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM yphb")).toInt(), 3);
            return;
        }
        QCOMPARE(rec.shown[1].text, QStringLiteral("该药品信息删除成功,退出后请切换到数据整理窗口对数据进行整理。"));
        // Only the deleted goods' batches go; B1 belongs to the second goods and must survive.
        QCOMPARE(column(fx.db(), QStringLiteral("yphb"), QStringLiteral("ypph")), QStringList {QStringLiteral("B1")});
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toInt(), 1);
        // The grid is empty although B1 still exists: the window does not go on to list the
        // remaining goods' batches by itself.
        QCOMPARE(w.grid()->model()->rowCount(), 0);
    }
};

CLGL_TEST(YpdjTest)
#include "YpdjTest.moc"
