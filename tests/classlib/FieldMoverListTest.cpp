/*
 * Checks a widget that moves field names between a source list and a chosen list, by double-click
 * or by four buttons, and a small label class at the end. Most fixtures start from threeFields(),
 * whose memo field must not show up, and some tests append further fields or put plain items
 * straight into the chosen list. texts() turns a list into strings from top to bottom, so each
 * comparison checks the order as well as the content. Tests that use the mouse show the widget
 * first, because item positions and clicks need a laid-out view.
 */
#include "classlib/FieldMoverList.h"
#include "classlib/PlainLabel.h"
#include "platform/db/Schema.h"
#include "support/TestRegistry.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// The memo field stands in the middle, so leaving it out must close the gap between a and c. The
// numbers after the type differ from field to field, so a mix-up would show in fieldList().
TableDef threeFields()
{
    TableDef t;
    t.name = QStringLiteral("mover_fixture");
    t.fields = {{QStringLiteral("a"), FieldType::C, 10, 0, {}},
                {QStringLiteral("b"), FieldType::M, 4, 0, {}},
                {QStringLiteral("c"), FieldType::N, 12, 2, {}}};
    return t;
}

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void doubleClick(QListWidget* list, const QString& text)
{
    // The text must match exactly one item; with duplicates it would be unclear which one to
    // click.
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport and not
    // to the list itself. A plain click precedes the double-click, as with a real mouse.
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QListWidget* source(FieldMoverList& m) { return m.findChild<QListWidget*>(QStringLiteral("lstSource")); }
QListWidget* chosen(FieldMoverList& m) { return m.findChild<QListWidget*>(QStringLiteral("lstSelected")); }
// Gives null when no button has the name; buttonsAndTips() checks for that before it uses the
// result.
QPushButton* button(FieldMoverList& m, const char* name) { return m.findChild<QPushButton*>(QString::fromUtf8(name)); }
}

class FieldMoverListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheFieldsButMemos()
    {
        // The table is declared before the widget that receives its address, so it is destroyed
        // after it.
        const TableDef t = threeFields();
        FieldMoverList m(&t);
        // The extra parentheses keep the preprocessor from splitting the braces at the comma into
        // two macro arguments.
        QCOMPARE(texts(source(m)), (QStringList{"a", "c"}));
        QCOMPARE(source(m)->currentItem()->text(), QStringLiteral("a"));
        QVERIFY(texts(chosen(m)).isEmpty());
        QCOMPARE(m.fieldList().size(), 2);
        QCOMPARE(m.fieldList().at(0), (FieldMoverList::FieldRow{"a", "C", 10, 0}));
        QCOMPARE(m.fieldList().at(1), (FieldMoverList::FieldRow{"c", "N", 12, 2}));
    }

    void findsTheTableByName()
    {
        // The lookup by name goes through the schema registry, so the table has to be registered
        // before the widget is constructed. An unknown name, or no table given, yields empty lists
        // rather than a failure.
        schema::registerTables({threeFields()});
        FieldMoverList known(QStringLiteral("mover_fixture"));
        QCOMPARE(texts(source(known)), (QStringList{"a", "c"}));
        FieldMoverList unknown(QStringLiteral("no_such_table"));
        QCOMPARE(source(unknown)->count(), 0);
        QVERIFY(unknown.fieldList().isEmpty());
        FieldMoverList none;
        QCOMPARE(source(none)->count(), 0);
    }

    void doubleClickMovesToTheEnd()
    {
        const TableDef t = threeFields();
        FieldMoverList m(&t);
        m.show();
        // Moving c over and back restores a, c only because c was last anyway. The same round trip
        // with a ends in c, a, since each move appends to the target list.
        doubleClick(source(m), QStringLiteral("c"));
        QCOMPARE(texts(source(m)), QStringList{"a"});
        QCOMPARE(texts(chosen(m)), QStringList{"c"});
        doubleClick(chosen(m), QStringLiteral("c"));
        QCOMPARE(texts(source(m)), (QStringList{"a", "c"}));
        QVERIFY(texts(chosen(m)).isEmpty());
        // An item going back does not regain its former place.
        doubleClick(source(m), QStringLiteral("a"));
        doubleClick(chosen(m), QStringLiteral("a"));
        QCOMPARE(texts(source(m)), (QStringList{"c", "a"}));
    }

    void questionMarkSelectsEverySourceItem()
    {
        TableDef t = threeFields();
        t.fields.append({QStringLiteral("d"), FieldType::D, 8, 0, {}});
        FieldMoverList m(&t);
        m.show();
        chosen(m)->addItem(QStringLiteral("x"));
        chosen(m)->addItem(QStringLiteral("y"));
        // The key works in the source list only: in the chosen list it selects none of the two
        // items. The source then has three selected, a, c and d, because the memo b is not listed.
        QTest::keyClick(chosen(m), '?', Qt::ShiftModifier);
        QCOMPARE(chosen(m)->selectedItems().size(), 0);
        QTest::keyClick(source(m), '?', Qt::ShiftModifier);
        QCOMPARE(source(m)->selectedItems().size(), 3);
    }

    void buttonsMoveInListOrder_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QStringList>("sourceAfter");
        QTest::addColumn<QStringList>("chosenAfter");
        // Before: source a c d e with c and e selected; chosen x y with x selected.
        QTest::newRow("add") << "cmdAdd" << QStringList{"a", "d"} << QStringList{"x", "y", "c", "e"};
        QTest::newRow("add all") << "cmdAddAll" << QStringList{} << QStringList{"x", "y", "a", "c", "d", "e"};
        QTest::newRow("remove") << "cmdRemove" << QStringList{"a", "c", "d", "e", "x"} << QStringList{"y"};
        QTest::newRow("remove all") << "cmdRemoveAll" << QStringList{"a", "c", "d", "e", "x", "y"} << QStringList{};
    }
    void buttonsMoveInListOrder()
    {
        QFETCH(QString, buttonName);
        QFETCH(QStringList, sourceAfter);
        QFETCH(QStringList, chosenAfter);
        TableDef t = threeFields();
        t.fields.append({QStringLiteral("d"), FieldType::D, 8, 0, {}});
        t.fields.append({QStringLiteral("e"), FieldType::L, 1, 0, {}});
        FieldMoverList m(&t);
        m.show();
        chosen(m)->addItem(QStringLiteral("x"));
        chosen(m)->addItem(QStringLiteral("y"));
        source(m)->item(3)->setSelected(true); // e before c: the list's order wins
        source(m)->item(1)->setSelected(true);
        chosen(m)->item(0)->setSelected(true);
        QTest::mouseClick(button(m, buttonName.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(texts(source(m)), sourceAfter);
        QCOMPARE(texts(chosen(m)), chosenAfter);
        // The widget's own chosen() has to report the same names in the same order as the visible
        // list.
        QCOMPARE(m.chosen(), chosenAfter);
    }

    // No list has an item to hit at (10, 10), so the double-clicks land on empty ground; buttons,
    // mouse and the select-all key must all cope with that.
    void emptyListsStayEmpty()
    {
        FieldMoverList m;
        m.show();
        for (const char* name : {"cmdAdd", "cmdAddAll", "cmdRemove", "cmdRemoveAll"})
            QTest::mouseClick(button(m, name), Qt::LeftButton);
        QTest::mouseDClick(source(m)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseDClick(chosen(m)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::keyClick(source(m), '?', Qt::ShiftModifier);
        QCOMPARE(source(m)->count(), 0);
        QCOMPARE(chosen(m)->count(), 0);
        QVERIFY(m.chosen().isEmpty());
    }

    void nothingSelectedMovesNothing()
    {
        const TableDef t = threeFields();
        FieldMoverList m(&t);
        m.show();
        // The first field is the current item from the start but is not selected, so cmdAdd must
        // move nothing.
        QTest::mouseClick(button(m, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(texts(source(m)), (QStringList{"a", "c"}));
        QTest::mouseClick(button(m, "cmdAddAll"), Qt::LeftButton);
        QTest::mouseClick(button(m, "cmdRemove"), Qt::LeftButton);
        QCOMPARE(texts(chosen(m)), (QStringList{"a", "c"}));
        // A double-click beside the items moves nothing.
        const QPoint below(10, chosen(m)->visualItemRect(chosen(m)->item(1)).bottom() + 20);
        QTest::mouseDClick(chosen(m)->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(texts(chosen(m)), (QStringList{"a", "c"}));
        QCOMPARE(source(m)->count(), 0);
    }

    void selectedItemsMoveAfterSelectAll()
    {
        TableDef t = threeFields();
        t.fields.append({QStringLiteral("d"), FieldType::D, 8, 0, {}});
        FieldMoverList m(&t);
        m.show();
        QTest::keyClick(source(m), '?', Qt::ShiftModifier);
        QTest::mouseClick(button(m, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(texts(chosen(m)), (QStringList{"a", "c", "d"}));
        QCOMPARE(source(m)->count(), 0);
        // The three items were selected when they moved but arrive unselected, so pressing
        // cmdRemove right away would not send them back.
        QVERIFY(chosen(m)->selectedItems().isEmpty());
    }

    void buttonsAndTips()
    {
        FieldMoverList m;
        // Each row gives the object name, the caption and the tooltip of one button, in that
        // order.
        const QList<QStringList> expected = {{"cmdAdd", "添加 >", "Add Selected Items"},
                                             {"cmdAddAll", "全部添加 >>", "Add All Items"},
                                             {"cmdRemove", "< 移除", "Remove Selected Items"},
                                             {"cmdRemoveAll", "<< 全部移除", "Remove All Items"}};
        for (const QStringList& e : expected) {
            QPushButton* b = button(m, e[0].toUtf8().constData());
            // Stops the test with the name of the button that was not found, before the pointer is
            // used below.
            QVERIFY2(b, qPrintable(e[0]));
            QCOMPARE(b->text(), e[1]);
            QCOMPARE(b->toolTip(), e[2]);
        }
        QCOMPARE(m.objectName(), QStringLiteral("fieldsort"));
    }

    void plainLabel()
    {
        PlainLabel l;
        QCOMPARE(l.objectName(), QStringLiteral("mylabel"));
        QVERIFY(l.text().isEmpty());
        // Without a cursor of its own, the label shows that of its parent widget.
        QVERIFY(!l.testAttribute(Qt::WA_SetCursor));
    }
};

CLGL_TEST(FieldMoverListTest)
#include "FieldMoverListTest.moc"
