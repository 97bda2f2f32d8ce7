/*
 * Exercises entry rows whose goods can be switched from the pack to a smaller unit, and the date
 * box of such a row. A test fills a row from a goods record, picks a unit in the drop-down, and
 * then looks at the row's prices, quantity, unit state and messages. The switch divides the prices
 * by the goods' factor, and the goods rule decides what a later fill may overwrite, so the two
 * must agree or a price would be divided twice or fall back to the full one. Rows are numbered
 * from 1.
 */
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>

namespace {
// Gives each control its object name, such as quantity_2 for the quantity in row 2.
QString nameOf(int row, const QString& key)
{
    return QStringLiteral("%1_%2").arg(key).arg(row);
}

// The keys here tie everything together: the fill list, the goods rule and the tests' own lookups
// all use them, so a renamed key must change in each place.
QList<EntryColumn> columns()
{
    return {{QStringLiteral("code"), EntryKind::Text, true, true},
            {QStringLiteral("name")},
            {QStringLiteral("unit")},
            {QStringLiteral("quantity"), EntryKind::Number, true, true, 5, 2},
            {QStringLiteral("sale"), EntryKind::Number},
            {QStringLiteral("price"), EntryKind::Number, false},
            {QStringLiteral("factor"), EntryKind::Number, false},
            {QStringLiteral("amount"), EntryKind::Number},
            {QStringLiteral("batch")},
            {QStringLiteral("expiry"), EntryKind::Date, true, true}};
}

// Each pair is the row's column, then the field of the goods record. Quantity, amount, batch and
// expiry are not filled from the goods; only the goods rule and the switch reset them.
const QList<QPair<QString, QString>> kFill {{QStringLiteral("code"), QStringLiteral("ypbh")}, {QStringLiteral("name"), QStringLiteral("ypmc")},
                                            {QStringLiteral("unit"), QStringLiteral("ypdw")}, {QStringLiteral("sale"), QStringLiteral("xsj")},
                                            {QStringLiteral("price"), QStringLiteral("gjdj")}, {QStringLiteral("factor"), QStringLiteral("dxbs")}};

// Builds a goods record with its numbers as text. The name contains the code, so two different
// goods also differ in name.
QVariantMap goods(const char* code, const char* sale, const char* price, const char* factor)
{
    QVariantMap g;
    g.insert(QStringLiteral("ypbh"), QString::fromLatin1(code));
    g.insert(QStringLiteral("ypmc"), QString(QStringLiteral("品") + QString::fromLatin1(code)));
    g.insert(QStringLiteral("ypdw"), QStringLiteral("盒"));
    g.insert(QStringLiteral("xsj"), QString::fromLatin1(sale));
    g.insert(QStringLiteral("gjdj"), QString::fromLatin1(price));
    g.insert(QStringLiteral("dxbs"), QString::fromLatin1(factor));
    return g;
}

// Goes through text rather than double, so expected values such as 1.2 are exact decimals.
Decimal D(const char* s)
{
    return Decimal::fromString(QString::fromLatin1(s));
}

// A stock-out window's rows: unit drop-down, the one-unit-state fill.
struct Rows {
    // Must stay declared before rows, which receives its address while being built; members are
    // also destroyed in reverse, so the widget outlives the rows.
    QWidget w;
    EntryRows rows {&w, columns(), {}, 3, nameOf};
    int switched = 0;
    explicit Rows(bool rechoose = false)
    {
        GoodsRule rule;
        // Unit, sale, price and factor are also in the fill list. Unless they are kept, filling
        // the same goods again would put the full price back while the row still counts in the
        // small unit.
        rule.keptForSameGoods = {QStringLiteral("unit"), QStringLiteral("sale"), QStringLiteral("price"), QStringLiteral("factor"),
                                 QStringLiteral("quantity"), QStringLiteral("amount")};
        // Batch and expiry belong to the goods that were there before, so other goods empty them.
        rule.clearedForOtherGoods = {QStringLiteral("batch"), QStringLiteral("expiry")};
        rule.zeroedForOtherGoods = {QStringLiteral("quantity"), QStringLiteral("amount")};
        rows.setGoodsRule(rule);
        UnitSwitch s;
        s.noGoodsText = QStringLiteral("本行还没有商品，不能切换单位");
        s.noFactorText = QStringLiteral("该商品的大小包装倍数为零，不能切换单位");
        // Counts completed switches; a refused one must leave the count alone.
        s.switched = [this](EntryRow&) { ++switched; };
        s.rechoose = rechoose;
        rows.addUnitSwitch(s, {QStringLiteral("盒"), QStringLiteral("支"), QStringLiteral("片")});
    }
    EntryRow& row(int n) { return rows.row(n); }
    QComboBox* combo(int n) { return row(n).control<QComboBox>(QStringLiteral("unitChoice")); }
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for a choice made by the
    // user, so the signal is emitted by hand.
    void choose(int n, const QString& unit)
    {
        QComboBox* c = combo(n);
        const int i = c->findText(unit);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
};
}

// The unit state of an entry row: one switch per fill, refused without goods or
// factor, kept by a fill of the same goods, reset by other goods and by a clear.
class EntryRowUnitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The prices and the stock quantity are divided by the factor and kept to eight decimals: 10 /
    // 3 gives 3.33333333 and 2 / 3 rounds up to 0.66666667. A factor of 1 changes no number but is
    // still a switch.
    void switchDividesOnce_data()
    {
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("unitSale");
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("inStock");
        QTest::newRow("factor 10") << "10" << "12" << "9" << "25" << "1.2" << "0.9" << "2.5";
        QTest::newRow("factor 3") << "3" << "10" << "6" << "2" << "3.33333333" << "2" << "0.66666667";
        QTest::newRow("factor 1") << "1" << "7.5" << "5" << "4" << "7.5" << "5" << "4";
    }
    void switchDividesOnce()
    {
        QFETCH(QString, factor);
        QFETCH(QString, sale);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, unitSale);
        QFETCH(QString, unitPrice);
        QFETCH(QString, inStock);
        RecordingMessages rec;
        Rows r;
        // The toLatin1() temporaries live until the end of this statement, and goods() has copied
        // them into strings by then.
        r.rows.fillGoods(r.row(1), goods("1", sale.toLatin1(), price.toLatin1(), factor.toLatin1()), kFill);
        // Given values so that the zeros checked below can only come from the switch: a count and
        // an amount entered in packs mean nothing in the new unit.
        r.row(1).setNumber(QStringLiteral("quantity"), Decimal(3));
        r.row(1).setNumber(QStringLiteral("amount"), Decimal(36));
        r.choose(1, QStringLiteral("支"));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(r.switched, 1);
        QVERIFY(r.row(1).smallUnit());
        QCOMPARE(r.row(1).unit().name, QStringLiteral("支"));
        // The pack's unit text is emptied; the small unit's name is held in unit() and shown by
        // the drop-down.
        QVERIFY(r.row(1).text(QStringLiteral("unit")).isEmpty());
        QVERIFY(r.row(1).number(QStringLiteral("quantity")).isZero());
        QVERIFY(r.row(1).number(QStringLiteral("amount")).isZero());
        QCOMPARE(r.row(1).number(QStringLiteral("sale")), D(unitSale.toLatin1()));
        QCOMPARE(r.row(1).number(QStringLiteral("price")), D(unitPrice.toLatin1()));
        // Turns a quantity in small units back into packs for the stock: 25 with a factor of 10 is
        // 2.5.
        QCOMPARE(r.row(1).inStockUnits(D(quantity.toLatin1())), D(inStock.toLatin1()));
        QVERIFY(!r.combo(1)->isEnabled());
        QCOMPARE(r.combo(1)->currentText(), QStringLiteral("支"));
        // No second division while the row holds these goods.
        QVERIFY(!r.rows.switchUnit(r.row(1), QStringLiteral("片")));
        QCOMPARE(r.row(1).number(QStringLiteral("sale")), D(unitSale.toLatin1()));
    }

    // Loss and overage: a further choice changes the unit and starts the quantity
    // again, and divides nothing; other goods end it.
    void rechooseChangesTheUnitOnly()
    {
        RecordingMessages rec;
        Rows r(true);
        r.rows.fillGoods(r.row(1), goods("1", "30", "25", "10"), kFill);
        r.choose(1, QStringLiteral("支"));
        QVERIFY(r.combo(1)->isEnabled());
        r.row(1).setNumber(QStringLiteral("quantity"), Decimal(4));
        // The drop-down stays enabled in this mode, so a second choice reaches the switch again.
        r.choose(1, QStringLiteral("片"));
        QCOMPARE(r.switched, 2);
        QCOMPARE(r.row(1).unit().name, QStringLiteral("片"));
        QVERIFY(r.row(1).number(QStringLiteral("quantity")).isZero());
        // 25 / 10, still after the second choice; dividing again would have given 0.25.
        QCOMPARE(r.row(1).number(QStringLiteral("price")), D("2.5"));
        QCOMPARE(r.row(1).number(QStringLiteral("sale")), D("3"));
        QCOMPARE(r.row(1).inStockUnits(D("5")), D("0.5"));
        // The prices are the same as before, so only the new code can make the row start again.
        r.rows.fillGoods(r.row(1), goods("2", "30", "25", "10"), kFill);
        QVERIFY(!r.row(1).smallUnit());
        QCOMPARE(r.combo(1)->currentIndex(), -1);
        QVERIFY(rec.shown.isEmpty());
    }

    void switchRefused_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("message");
        // The factor is not used in this case, because the row is never filled.
        QTest::newRow("empty row") << false << "10" << "本行还没有商品，不能切换单位";
        QTest::newRow("factor 0") << true << "0" << "该商品的大小包装倍数为零，不能切换单位";
    }
    void switchRefused()
    {
        QFETCH(bool, filled);
        QFETCH(QString, factor);
        QFETCH(QString, message);
        RecordingMessages rec;
        Rows r;
        if (filled)
            r.rows.fillGoods(r.row(2), goods("2", "12", "9", factor.toLatin1()), kFill);
        r.choose(2, QStringLiteral("支"));
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(r.switched, 0);
        QVERIFY(!r.row(2).smallUnit());
        QVERIFY(r.combo(2)->isEnabled());
        // choose() had already moved the drop-down to the new unit, so the refusal has to take
        // that choice back.
        QCOMPARE(r.combo(2)->currentIndex(), -1);
        if (filled) {
            // A refused switch leaves the row as it was filled, with its pack unit and full price.
            QCOMPARE(r.row(2).text(QStringLiteral("unit")), QStringLiteral("盒"));
            QCOMPARE(r.row(2).number(QStringLiteral("sale")), D("12"));
        }
    }

    // One unit state per row: the same goods leave it, other goods start the row again.
    void fillKeepsOrResetsTheUnitState_data()
    {
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("small");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("batch");
        QTest::newRow("same goods") << "1" << true << "1.2" << "4" << "B1";
        // Blanks around the code do not make other goods.
        QTest::newRow("same goods, code with blanks") << " 1 " << true << "1.2" << "4" << "B1";
        QTest::newRow("other goods") << "2" << false << "12" << "0" << "";
    }
    void fillKeepsOrResetsTheUnitState()
    {
        QFETCH(QString, again);
        QFETCH(bool, small);
        QFETCH(QString, sale);
        QFETCH(QString, quantity);
        QFETCH(QString, batch);
        Rows r;
        r.rows.fillGoods(r.row(1), goods("1", "12", "9", "10"), kFill);
        r.choose(1, QStringLiteral("支"));
        r.row(1).setNumber(QStringLiteral("quantity"), Decimal(4));
        r.row(1).setText(QStringLiteral("batch"), QStringLiteral("B1"));
        // The record offers the full price of 12 again. For the same goods the row keeps its 1.2,
        // for other goods it takes the 12.
        r.rows.fillGoods(r.row(1), goods(again.toLatin1(), "12", "9", "10"), kFill);
        QCOMPARE(r.row(1).smallUnit(), small);
        QCOMPARE(r.row(1).number(QStringLiteral("sale")), D(sale.toLatin1()));
        QCOMPARE(r.row(1).number(QStringLiteral("quantity")), D(quantity.toLatin1()));
        QCOMPARE(r.row(1).text(QStringLiteral("batch")), batch);
        QCOMPARE(r.combo(1)->isEnabled(), !small);
        QCOMPARE(r.row(1).text(QStringLiteral("unit")), small ? QString() : QStringLiteral("盒"));
        if (!small) // a switch of the new goods divides its prices once
            QVERIFY(r.rows.switchUnit(r.row(1), QStringLiteral("片")));
    }

    void clearResetsTheRowControls()
    {
        Rows r;
        r.rows.fillGoods(r.row(3), goods("3", "12", "9", "10"), kFill);
        r.choose(3, QStringLiteral("片"));
        r.rows.clear(r.row(3));
        QVERIFY(r.row(3).isFree());
        QVERIFY(!r.row(3).smallUnit());
        // Were the goods still held, the fill below would count as the same goods and the sale
        // price would be kept instead of filled.
        QVERIFY(r.row(3).heldGoods().isEmpty());
        QVERIFY(r.combo(3)->isEnabled());
        QCOMPARE(r.combo(3)->currentIndex(), -1);
        // The same goods again after a clear are a new fill: full prices.
        r.rows.fillGoods(r.row(3), goods("3", "12", "9", "10"), kFill);
        QCOMPARE(r.row(3).number(QStringLiteral("sale")), D("12"));
    }

    // Refused input puts the earlier date back, which is why those rows expect 2026-03-05, the
    // date set before typing. Emptying the box is allowed and means no date.
    void dateBoxReadsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("refused");
        QTest::newRow("yy.mm.dd") << "27.01.02" << QDate(2027, 1, 2) << false;
        QTest::newRow("short month and day") << "27.1.2" << QDate(2027, 1, 2) << false;
        QTest::newRow("emptied") << "" << QDate() << false;
        QTest::newRow("no such day") << "27.02.30" << QDate(2026, 3, 5) << true;
        QTest::newRow("no date") << "明年" << QDate(2026, 3, 5) << true;
    }
    void dateBoxReadsWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, refused);
        RecordingMessages rec;
        Rows r;
        EntryBox* box = r.row(1).box(QStringLiteral("expiry"));
        box->setDate(QDate(2026, 3, 5));
        int left = 0;
        QObject::connect(box, &EntryBox::left, [&] { ++left; });
        // Selecting and deleting first makes the typed text replace the old date instead of
        // joining it.
        box->selectAll();
        box->del();
        testsupport::typeText(box, typed);
        // The window is never shown and its box has no real focus to lose, so the event that makes
        // the box read its text is sent directly.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        QCOMPARE(box->date(), date);
        QCOMPARE(rec.texts(), refused ? QStringList {QString::fromUtf8(kNotADate)} : QStringList {});
        // left is emitted only once the text is accepted, so a listener never acts on refused
        // input.
        QCOMPARE(left, refused ? 0 : 1);
        // The text goes back along with the date, so the box does not show one thing and hold
        // another.
        if (refused)
            QCOMPARE(box->text(), QStringLiteral("26.03.05"));
    }
};

CLGL_TEST(EntryRowUnitsTest)
#include "EntryRowUnitsTest.moc"
