/*
 * Checks a table of entry rows built inside a plain widget: how boxes are named and focused, how
 * free rows are found, how amounts are totalled, and how a row is filled and cleared. Both tests
 * share the column list and the naming rule of the helpers. The first test is one running
 * scenario, so its later checks depend on the codes and amounts set earlier. The second puts its
 * window on screen, because it checks keyboard focus.
 */
#include "platform/ui/EntryRows.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QTest>
#include <QWidget>

namespace {
// A 14-row document with a unit drop-down per row, named the way such windows number them.
QString nameOf(int row, const QString& key)
{
    // The position in this list becomes the second number of the name, so reordering it breaks the
    // names expected below: quantity is at 2, which gives X14_2 in row 14, and delete is at 7. A
    // key that is not listed would give -1.
    static const QStringList keys {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("quantity"),
                                   QStringLiteral("amount"), QStringLiteral("expiry"), QStringLiteral("produced"),
                                   QStringLiteral("unit"), QStringLiteral("delete")};
    return QStringLiteral("X%1_%2").arg(row).arg(keys.indexOf(key));
}

QList<EntryColumn> columns()
{
    // The checks lean on the flags: expiry passes false right after its kind and starts hidden,
    // and produced ends in true and keeps its date through a clear.
    return {{QStringLiteral("code"), EntryKind::Text, true, true},
            {QStringLiteral("name")},
            {QStringLiteral("quantity"), EntryKind::Number, true, true, 5, 2},
            {QStringLiteral("amount"), EntryKind::Number},
            {QStringLiteral("expiry"), EntryKind::Date, false},
            {QStringLiteral("produced"), EntryKind::Date, false, false, 0, 0, true}};
}
}

class EntryRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsOfAnotherWindow()
    {
        QWidget w;
        EntryRows rows(&w, columns(), {QStringLiteral("delete")}, 14, nameOf);
        rows.addControls(QStringLiteral("unit"), [](QWidget* p) { return new QComboBox(p); });
        QCOMPARE(rows.count(), 14);
        QCOMPARE(rows.row(14).box(QStringLiteral("quantity"))->objectName(), QStringLiteral("X14_2"));
        QCOMPARE(rows.row(3).button(QStringLiteral("delete"))->objectName(), QStringLiteral("X3_7"));
        QVERIFY(rows.row(9).control<QComboBox>(QStringLiteral("unit")));
        // The added control follows the same naming rule, unit being at position 6, and sits below
        // the window, so the search by name and the row give the same object.
        QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("X9_6")), rows.row(9).control<QComboBox>(QStringLiteral("unit")));
        QVERIFY(rows.row(1).box(QStringLiteral("expiry"))->isHidden());
        QVERIFY(rows.row(1).box(QStringLiteral("name"))->isReadOnly());
        QCOMPARE(rows.row(1).box(QStringLiteral("name"))->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(rows.row(1).box(QStringLiteral("code"))->focusPolicy(), Qt::StrongFocus);

        // Free rows: a blank code; a range serves a box that fills only part of the rows.
        rows.row(1).setText(QStringLiteral("code"), QStringLiteral("0001"));
        rows.row(2).setText(QStringLiteral("code"), QStringLiteral("   "));
        rows.row(8).setText(QStringLiteral("code"), QStringLiteral("0008"));
        // Row 2 is free although its code is three spaces. A search from 8 passes the taken row 8
        // and gives 9.
        QCOMPARE(rows.firstFree()->number(), 2);
        QCOMPARE(rows.firstFree(8)->number(), 9);
        for (int n = 9; n <= 14; ++n)
            rows.row(n).setText(QStringLiteral("code"), QStringLiteral("x"));
        // With rows 8 to 14 all taken the result is null, so it has to be tested before use.
        QVERIFY(!rows.firstFree(8, 14));
        QCOMPARE(rows.firstFree(1, 7)->number(), 2);

        // Numbers keep their exact value and show two places; totals count rows that hold goods.
        rows.fill(rows.row(1), {{QStringLiteral("ypmc"), QStringLiteral("阿莫西林")}, {QStringLiteral("je"), QStringLiteral("1.005")}},
                  {{QStringLiteral("name"), QStringLiteral("ypmc")}, {QStringLiteral("amount"), QStringLiteral("je")}});
        // The second map pairs a column with the source field it is read from. The code is not
        // mapped and stays 0001, which the total below needs to count this row.
        QCOMPARE(rows.row(1).text(QStringLiteral("name")), QStringLiteral("阿莫西林"));
        QCOMPARE(rows.row(1).number(QStringLiteral("amount")).toString(), QStringLiteral("1.005"));
        rows.row(2).setNumber(QStringLiteral("amount"), Decimal(7));
        rows.row(8).setNumber(QStringLiteral("amount"), Decimal(2));
        // Row 1 gives 1.005 and row 8 gives 2. The 7 in row 2 is left out because its code is
        // blank, and rows 9 to 14 have a code but no amount.
        QCOMPARE(rows.total(QStringLiteral("amount")).toString(), QStringLiteral("3.005"));

        // A clear empties the row but the kept columns; given values win.
        rows.row(8).setDate(QStringLiteral("produced"), QDate(2026, 3, 5));
        rows.clear(rows.row(8), {{QStringLiteral("expiry"), QDate(2026, 3, 6)}});
        QVERIFY(rows.row(8).isFree());
        QVERIFY(rows.row(8).number(QStringLiteral("amount")).isZero());
        QCOMPARE(rows.row(8).text(QStringLiteral("amount")), QStringLiteral("0.00"));
        QCOMPARE(rows.row(8).date(QStringLiteral("expiry")), QDate(2026, 3, 6));
        QCOMPARE(rows.row(8).date(QStringLiteral("produced")), QDate(2026, 3, 5));
    }

    // A scanner types the code and ends it with Enter: the box is left, so its look-up runs.
    void enterLeavesTheBoxLikeTab()
    {
        QWidget w;
        EntryRows rows(&w, columns(), {QStringLiteral("delete")}, 2, nameOf);
        w.show();
        // Focus needs a window that is really on screen; without the wait setFocus may not take,
        // and no leave would be counted.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        EntryBox* code = rows.row(1).box(QStringLiteral("code"));
        int leaves = 0;
        QObject::connect(code, &EntryBox::left, [&] { ++leaves; });
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("0000000000001"));
        QTest::keyClick(code, Qt::Key_Return);
        // One Return is one leave: a second signal would run the look-up twice for a single scan.
        QCOMPARE(leaves, 1);
        QVERIFY(!code->hasFocus());
        QCOMPARE(code->text(), QStringLiteral("0000000000001"));
    }
};

CLGL_TEST(EntryRowsTest)
#include "EntryRowsTest.moc"
