/*
 * Fills in the goods entry window by its numbered boxes, list boxes and two buttons, then compares
 * the boxes, the recorded messages and the database tables. Each test makes its program folder,
 * seeds it where needed and then opens the window, because the opening values come from the last
 * stored item and the clock. Command1 turns from 添加 into 保存 and back after a successful save, so
 * the same click means different things depending on the state. Typing goes through edit signals
 * that drive the computed boxes, while plain setText() is used where a test wants to place values
 * directly.
 */
#include "CatalogueTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/Lifecycle.h"
#include "catalogue/GoodsCodes.h"
#include "catalogue/csypk.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Messages.h"
#include "shell/Pinyin.h"
#include <QPushButton>

using namespace cattest;

namespace {
// Uses the program's own lookup for the last item, so checks on saved fields also depend on that
// lookup finding the new row. Tests that need to know how many rows exist use count() instead.
QVariantMap lastGoodsRow(Database& db)
{
    return catalogue::lastGoods(db);
}

// Shows the window and makes it the active one, since focusWidget() reports a widget only within
// an active window. Buttons and list boxes are found through child(), which aborts on an unknown
// name; box() returns null instead, so a wrong number ends in a null dereference.
struct Window {
    catalogue::Csypk w;
    Window()
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }
    QLineEdit* box(int n) { return w.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n)); }
    CodeCombo* combo(const char* name) { return child<CodeCombo>(&w, name); }
    QPushButton* first() { return child<QPushButton>(&w, "Command1"); }
    QPushButton* second() { return child<QPushButton>(&w, "Command2"); }
    void type(int n, const QString& s)
    {
        box(n)->selectAll();
        box(n)->del();
        // Announces the emptied box to the window, so that what it computes starts from an empty
        // value and not from the text that stood there before the typing.
        Q_EMIT box(n)->textEdited(box(n)->text());
        testsupport::typeText(box(n), s);
    }
    // A complete item: code, name (pinyin follows), the rest as opened.
    void enter(const QString& code, const QString& name)
    {
        // The boxes are read-only until 添加 is clicked. Call this only while the window is
        // browsing: during an entry the same click would be 保存.
        first()->click();
        type(1, code);
        type(2, name);
    }
};

// Writes straight to ypb and so leaves yphb empty, which lets the tests tell a row saved by the
// window from a seeded one. The numeric markup 1.15 is shown by the window as 1.150.
void addGoods(Database& db, const QString& code, const QString& name)
{
    db.insert(QStringLiteral("ypb"),
              {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypmc"), name}, {QStringLiteral("yppy"), QStringLiteral("PY")},
               {QStringLiteral("ypbm"), QStringLiteral("别名")}, {QStringLiteral("yplb"), QStringLiteral("西药")},
               {QStringLiteral("cs"), QStringLiteral("澄岭制药厂")}, {QStringLiteral("ypgg"), QStringLiteral("0.25g")},
               {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("yphl"), QStringLiteral("250mg")},
               {QStringLiteral("kcwz"), QStringLiteral("A-01")}, {QStringLiteral("jcl"), 1.15}});
}

// The name is quoted and decoded as UTF-8 because tables such as 药品分类 have names outside ASCII.
int count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}
}

class CsypkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }
    // Runs after a failed test too, so a date fixed by one test does not carry over into the next.
    void cleanup() { Clock::setFixed({}); }

    void opensWithTheLastGoodsItem()
    {
        ProgramFolderFixture fx;
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        addGoods(fx.db(), QStringLiteral("0000000000007"), QStringLiteral("阿莫西林"));
        Window w;
        QCOMPARE(w.w.windowTitle(), QStringLiteral("初始商品库(有强调需要批号和有效期管理用户可要求增加提示)"));
        // The code is the last one plus one, padded to 13 digits: ...07 gives ...08. The name,
        // pinyin, unit and the other seeded values are copied from that item unchanged.
        QCOMPARE(w.box(1)->text(), QStringLiteral("0000000000008"));
        QCOMPARE(w.box(2)->text(), QStringLiteral("阿莫西林"));
        QCOMPARE(w.box(3)->text(), QStringLiteral("PY"));
        QCOMPARE(w.box(5)->text(), QStringLiteral("西药"));
        QCOMPARE(w.box(8)->text(), QStringLiteral("盒"));
        QCOMPARE(w.box(18)->text(), QStringLiteral("A-01"));
        QCOMPARE(w.box(19)->text(), QStringLiteral("1.150"));
        // The fixed day, 5 March 2024, as year, month and day of two digits each. Without the
        // fixed clock this check would hold on one day only.
        QCOMPARE(w.box(17)->text(), QStringLiteral("24.03.05"));
        // addGoods() stores nothing for boxes 21 and 25, so 10 and 国药准字 are not copied from the
        // seeded item.
        QCOMPARE(w.box(21)->text(), QStringLiteral("10"));
        QCOMPARE(w.box(25)->text(), QStringLiteral("国药准字"));
        QVERIFY(w.box(20)->text().isEmpty());
        for (int n = 1; n <= 25; ++n)
            QVERIFY2(w.box(n)->isReadOnly(), qPrintable(QString::number(n)));
        QVERIFY(!w.box(16)->isVisible() && !w.box(17)->isVisible() && !w.box(25)->isVisible());
        QCOMPARE(w.first()->text(), QStringLiteral("添加"));
        QCOMPARE(w.second()->text(), QStringLiteral("退出"));
        w.first()->click();
        QCOMPARE(w.first()->text(), QStringLiteral("保存"));
        QCOMPARE(w.second()->text(), QStringLiteral("取消"));
        // The comparison holds the rule itself: after 添加 box 24 alone stays read-only, and the
        // other 24 boxes open for typing.
        for (int n = 1; n <= 25; ++n)
            QCOMPARE(w.box(n)->isReadOnly(), n == 24);
    }

    void emptyCatalogueStartsBlank()
    {
        ProgramFolderFixture fx;
        Window w;
        // With no item to count on from, numbering starts at 1, padded like any other code, and
        // the markup shows zero with its three decimals.
        QCOMPARE(w.box(1)->text(), QStringLiteral("0000000000001"));
        QVERIFY(w.box(2)->text().isEmpty());
        QCOMPARE(w.box(19)->text(), QStringLiteral("0.000"));
    }

    void usedUpCodesAreNotOverflowed()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("9999999999999"), QStringLiteral("末号"));
        // Has to exist before the window, because the message is raised while the window opens.
        RecordingMessages rec;
        Window w;
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kGoodsCodesUsedUp)});
        // The largest 13-digit code plus one would need 14 digits, so the box is left empty and
        // does not wrap around or grow.
        QVERIFY(w.box(1)->text().isEmpty());
    }

    void derivedBoxesInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("price, quantity, markup") << QList<int> {12, 10, 19};
        QTest::newRow("markup, quantity, price") << QList<int> {19, 10, 12};
        QTest::newRow("quantity, price, markup") << QList<int> {10, 12, 19};
    }
    // The same three values must give the same results whichever is typed first, so each change
    // has to recompute from whatever the boxes hold at that moment.
    void derivedBoxesInAnyOrder()
    {
        QFETCH(QList<int>, order);
        ProgramFolderFixture fx;
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        Window w;
        w.enter(QStringLiteral("0000000000001"), QStringLiteral("AMXL"));
        const QHash<int, QString> values {{12, "2.00"}, {10, "5"}, {19, "1.150"}};
        for (int n : order)
            w.type(n, values[n]);
        // With price 2.00, quantity 5 and markup 1.150: the cost is 2.00 × 5 = 10.00, the sale
        // price 2.00 × 1.150 = 2.30 and the sale amount 2.30 × 5 = 11.50.
        QCOMPARE(w.box(13)->text(), QStringLiteral("10.00"));
        QCOMPARE(w.box(14)->text(), QStringLiteral("2.30"));
        QCOMPARE(w.box(15)->text(), QStringLiteral("11.50"));
        QCOMPARE(w.box(24)->text(), QStringLiteral("10.00"));
        RecordingMessages rec;
        w.first()->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, QStringLiteral("该商品信息初始成功！"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Information);
        QCOMPARE(rec.shown[0].title, QStringLiteral("信息提示"));
        const QVariantMap g = lastGoodsRow(fx.db());
        QCOMPARE(g.value("ypbh").toString(), QStringLiteral("0000000000001"));
        // The one typed price lands in two fields, gjdj and zjjj.
        QCOMPARE(g.value("gjdj").toDouble(), 2.0);
        QCOMPARE(g.value("zjjj").toDouble(), 2.0);
        QCOMPARE(g.value("ypsl").toDouble(), 5.0);
        QCOMPARE(g.value("kcje").toDouble(), 10.0);
        QCOMPARE(g.value("xsj").toDouble(), 2.3);
        QCOMPARE(g.value("jcl").toDouble(), 1.15);
        QCOMPARE(g.value("dxbs").toDouble(), 10.0);
        QCOMPARE(g.value("pzwh").toString(), QStringLiteral("国药准字"));
        QCOMPARE(g.value("qcsl").toDouble(), 0.0);
        // One save also adds a row to yphb and one to 药品分类, and nothing to jxc. The database is
        // new, so the queries need no condition to find the saved rows.
        const auto batches = fx.db().rows(QStringLiteral("SELECT * FROM yphb"));
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches[0].value("ypbh").toString(), QStringLiteral("0000000000001"));
        QCOMPARE(batches[0].value("ypmc").toString(), QStringLiteral("AMXL"));
        QCOMPARE(batches[0].value("ypsl").toDouble(), 5.0);
        QCOMPARE(batches[0].value("gjdj").toDouble(), 2.0);
        QCOMPARE(batches[0].value("ypph").toString(), QString());
        // The batch keeps the fixed day in full, as 2024-03-05, and not in the short form seen in
        // box 17.
        QCOMPARE(batches[0].value("ypyxq").toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(count(fx.db(), "药品分类"), 1);
        QCOMPARE(w.first()->text(), QStringLiteral("添加"));
        QCOMPARE(w.second()->text(), QStringLiteral("退出"));
        QVERIFY(w.box(2)->isReadOnly());
        QCOMPARE(count(fx.db(), "jxc"), 0);
    }

    void typedSalePriceStandsUntilRecomputed()
    {
        ProgramFolderFixture fx;
        Window w;
        w.enter(QStringLiteral("0000000000001"), QStringLiteral("AMXL"));
        w.type(12, "2");
        w.type(19, "1.5");
        w.type(10, "4");
        // Price 2 and markup 1.5 would give 3.00; the typed price replaces that. The third decimal
        // is cut, not rounded, and the amount follows from the shortened price: 3.33 × 4 = 13.32.
        w.type(14, "3.339"); // the mask takes two places
        QCOMPARE(w.box(14)->text(), QStringLiteral("3.33"));
        QCOMPARE(w.box(15)->text(), QStringLiteral("13.32"));
        // A new quantity recomputes the amount, 3.33 × 3 = 9.99, but must leave the sale price
        // alone. Deriving it again from price and markup would throw the typed 3.33 away.
        w.type(10, "3");
        QCOMPARE(w.box(14)->text(), QStringLiteral("3.33"));
        QCOMPARE(w.box(15)->text(), QStringLiteral("9.99"));
        RecordingMessages rec;
        w.first()->click();
        QCOMPARE(lastGoodsRow(fx.db()).value("xsj").toDouble(), 3.33);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("smallUnit");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // The first three rows break several rules at once, and only the first broken one may be
        // reported. This row also has no name, no pinyin and a zero factor beside a small unit,
        // yet only the code is named. Together they fix the order: code, name, pinyin, factor.
        QTest::newRow("empty code") << "" << "" << "" << "片" << "0" << "编号不能为空！" << 1;
        QTest::newRow("empty name") << "0000000000002" << "" << "" << "片" << "0" << "名称不能为空！" << 2;
        QTest::newRow("empty pinyin") << "0000000000002" << "纱布" << "" << "片" << "0" << "助记码不能为空！" << 3;
        QTest::newRow("small unit, factor 0") << "0000000000002" << "纱布" << "SB" << "片" << "0"
                                              << "该商品有小包装单位，其大小包装单位的倍数不能为零" << 21;
        // Twelve zeros are the first twelve digits of the stored 0000000000001, and that is enough
        // for the code to be refused as existing.
        QTest::newRow("code begins a stored one") << "000000000000" << "纱布" << "SB" << "片" << "10"
                                                  << "药品编号已经存在，请重新设置！" << 1;
        QTest::newRow("code stored") << "0000000000001" << "纱布" << "SB" << "" << "10" << "药品编号已经存在，请重新设置！" << 1;
    }
    void checksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, pinyin);
        QFETCH(QString, smallUnit);
        QFETCH(QString, factor);
        QFETCH(QString, message);
        QFETCH(int, focus);
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("原有"));
        Window w;
        w.first()->click();
        // setText() does not send textEdited, and the pinyin is set after the name, so each box
        // holds exactly what the data row says when 保存 is clicked.
        w.box(1)->setText(code);
        w.box(2)->setText(name);
        w.box(3)->setText(pinyin);
        w.box(20)->setText(smallUnit);
        w.box(21)->setText(factor);
        RecordingMessages rec;
        w.first()->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, message);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The focus goes to the box at fault. Nothing is written and the button still reads 保存, so
        // the user can correct the entry and click again.
        QCOMPARE(QApplication::focusWidget(), w.box(focus));
        QCOMPARE(count(fx.db(), "ypb"), 1);
        QCOMPARE(count(fx.db(), "yphb"), 0);
        QCOMPARE(w.first()->text(), QStringLiteral("保存"));
    }

    void zeroFactorWithoutSmallUnitBecomesOne()
    {
        ProgramFolderFixture fx;
        Window w;
        w.enter(QStringLiteral("0000000000001"), QStringLiteral("SB"));
        w.box(21)->setText(QStringLiteral("0"));
        RecordingMessages rec;
        w.first()->click();
        // Without a small unit a zero factor is put right, not complained about. The first click
        // only changes 0 to 1 and stops there, silently and without saving; a second click is
        // needed to store the item.
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(w.box(21)->text(), QStringLiteral("1"));
        QCOMPARE(count(fx.db(), "ypb"), 0);
        w.first()->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("该商品信息初始成功！")});
        QCOMPARE(lastGoodsRow(fx.db()).value("dxbs").toDouble(), 1.0);
    }

    void savingTwiceIsRefused()
    {
        ProgramFolderFixture fx;
        Window w;
        w.enter(QStringLiteral("0000000000001"), QStringLiteral("SB"));
        RecordingMessages rec;
        w.first()->click();
        w.first()->click(); // 添加 again: same values, same code
        QCOMPARE(w.box(1)->text(), QStringLiteral("0000000000001"));
        // After a save the code is not moved on to the next number, so this third click tries the
        // stored code again. The messages are one success and one refusal, and ypb keeps its
        // single row.
        w.first()->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("该商品信息初始成功！"), QStringLiteral("药品编号已经存在，请重新设置！")}));
        QCOMPARE(count(fx.db(), "ypb"), 1);
    }

    void leavingAStoredCodeSaysSo()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("原有"));
        Window w;
        // The check hangs on a real change of focus, which needs an active window; where the
        // platform gives none, the test is skipped and does not fail.
        if (!QTest::qWaitForWindowActive(&w.w))
            QSKIP("no active window on this platform");
        w.first()->click();
        w.box(1)->setText(QStringLiteral("0000000000001"));
        RecordingMessages rec;
        // Leaving box 1 raises the message and brings the focus back to it, so the user cannot go
        // on with a code already in use. With the free code below, the same move passes quietly.
        w.box(2)->setFocus();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, QStringLiteral("库中已有该药品编号，请重新编号！"));
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(QApplication::focusWidget(), w.box(1));
        w.box(1)->setText(QStringLiteral("0000000000002"));
        w.box(2)->setFocus();
        QCOMPARE(rec.shown.size(), 1);
    }

    void closingFromTheCodeBoxSaysNothing()
    {
        ProgramFolderFixture fx;
        addGoods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("原有"));
        Window w;
        if (!QTest::qWaitForWindowActive(&w.w))
            QSKIP("no active window on this platform");
        w.first()->click();
        w.box(1)->setText(QStringLiteral("0000000000001"));
        // Makes sure the focus is in the code box with a stored code in it, the very case in which
        // leaving would raise the message. Closing takes the focus away as well, and that must
        // stay silent.
        QCOMPARE(QApplication::focusWidget(), w.box(1));
        RecordingMessages rec;
        QTest::keyClick(w.box(1), Qt::Key_Escape);
        QVERIFY(!w.w.isVisible());
        QVERIFY(rec.shown.isEmpty());
    }

    void pinyinFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pinyin");
        // The blanks around the name are trimmed, the letters become capitals and the result is
        // cut to ten, which drops the K and L.
        QTest::newRow("letters") << " abcdefghijkl " << "ABCDEFGHIJ";
        QTest::newRow("chinese") << "纱布" << "SB";
        QTest::newRow("longer than the field") << "一次性使用无菌注射器带针" << "YCXSYWJZSQ";
        // Digits and signs pass through unchanged: six initials and 0.25 make up the ten
        // characters, and the rest falls away.
        QTest::newRow("mixed, cut at the width") << "阿莫西林胶囊0.25g*24" << "AMXLJN0.25";
    }
    void pinyinFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, pinyin);
        ProgramFolderFixture fx;
        Window w;
        w.first()->click();
        w.type(1, QStringLiteral("0000000000009"));
        w.type(2, name);
        QCOMPARE(w.box(3)->text(), pinyin);
        // States the rule beside the fixed text above: trim, convert, cut to 10 bytes of GBK.
        // After saving, the same pinyin must be in both ypb and yphb.
        QCOMPARE(w.box(3)->text(), text::gbkLeft(shell::chrtopy(text::trim(name)), 10));
        RecordingMessages rec;
        w.first()->click();
        QCOMPARE(lastGoodsRow(fx.db()).value("yppy").toString(), pinyin);
        QCOMPARE(fx.db().scalar("SELECT yppy FROM yphb").toString(), pinyin);
    }

    void quickAddOfAUnit()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("ypdw"), {{QStringLiteral("ypdw"), QStringLiteral("盒")}});
        Window w;
        // Gives the box beside the list a value of its own, so that any unwanted copy from the
        // list box would show. 添加 is not clicked, as quick add works while browsing too.
        w.box(8)->setText(QStringLiteral("盒"));
        CodeCombo* units = w.combo("Combo2");
        QCOMPARE(units->count(), 1);
        units->setEditText(QStringLiteral("瓶"));
        QTest::keyClick(units->lineEdit(), Qt::Key_Return);
        QCOMPARE(column(fx.db(), "ypdw", "ypdw"), (QStringList {"盒", "瓶"}));
        QCOMPARE(units->count(), 2);
        QCOMPARE(units->currentText(), QStringLiteral("瓶"));
        QCOMPARE(w.box(8)->text(), QStringLiteral("盒"));
        // Enter on a listed value adds nothing, and a typed value is not a choice:
        // the box beside keeps its unit, also when the list box is left.
        QTest::keyClick(units->lineEdit(), Qt::Key_Return);
        QCOMPARE(units->count(), 2);
        QCOMPARE(w.box(8)->text(), QStringLiteral("盒"));
        // Stands for leaving the list box, without needing a real change of focus.
        Q_EMIT units->lineEdit()->editingFinished();
        QCOMPARE(w.box(8)->text(), QStringLiteral("盒"));
        // Choosing an entry with the arrow keys fills the box beside it.
        w.box(8)->clear();
        // The first Down lands on 盒, the first entry, although the list box reads 瓶: the typed
        // text did not count as choosing that entry.
        QTest::keyClick(units, Qt::Key_Down);
        QCOMPARE(w.box(8)->text(), QStringLiteral("盒"));
        QTest::keyClick(units, Qt::Key_Down);
        QCOMPARE(w.box(8)->text(), QStringLiteral("瓶"));
    }

    void emptyQuickAddAppendsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyQuickAddAppendsNothing()
    {
        QFETCH(QString, typed);
        ProgramFolderFixture fx;
        Window w;
        for (const char* name : {"Combo1", "Combo8", "Combo2", "Combo5", "Combo6", "Combo7", "Combo4"}) {
            CodeCombo* c = w.combo(name);
            c->setEditText(typed);
            QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        }
        // Read only after every list box has had its Enter, so the two lists need not match by
        // position; there are seven list boxes for six tables. Text made of blanks counts as
        // empty.
        for (const char* t : {"ypzl", "cs", "ypdw", "xl", "yplb", "jcl"})
            QCOMPARE(count(fx.db(), t), 0);
    }

    void markupQuickAddAndChoice()
    {
        ProgramFolderFixture fx;
        Window w;
        w.first()->click();
        // The new markup is stored under the category in this box, which is where the 西药 in the
        // jcl row and in the entry's second column comes from.
        w.box(5)->setText(QStringLiteral("西药"));
        CodeCombo* markups = w.combo("Combo4");
        RecordingMessages rec;
        // A lone decimal point could begin a number but is none, so it is refused and no row is
        // added.
        markups->setEditText(QStringLiteral("."));
        QTest::keyClick(markups->lineEdit(), Qt::Key_Return);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("加成率必须是数字！")});
        QCOMPARE(count(fx.db(), "jcl"), 0);
        markups->setEditText(QStringLiteral("1.250"));
        QTest::keyClick(markups->lineEdit(), Qt::Key_Return);
        const auto rows = fx.db().rows(QStringLiteral("SELECT ypzl, jcl FROM jcl"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("ypzl").toString(), QStringLiteral("西药"));
        QCOMPARE(rows[0].value("jcl").toString(), QStringLiteral("1.250"));
        QCOMPARE(markups->entry(0, 1), QStringLiteral("西药"));
        w.type(12, "4");
        w.type(10, "2");
        markups->setCurrentIndex(0);
        // setCurrentIndex() does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself. The choice then works like typing the markup: 4 × 1.250 =
        // 5.00, and 5.00 × 2 = 10.00.
        Q_EMIT markups->activated(0);
        QCOMPARE(w.box(19)->text(), QStringLiteral("1.250"));
        QCOMPARE(w.box(14)->text(), QStringLiteral("5.00"));
        QCOMPARE(w.box(15)->text(), QStringLiteral("10.00"));
    }

    void cancelClosesWithoutWriting_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("取消") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelClosesWithoutWriting()
    {
        QFETCH(bool, escape);
        ProgramFolderFixture fx;
        Window w;
        // The entry is complete and could be saved, so the empty ypb at the end is due to the
        // cancelling and not to a failed check. Button and Esc both close the window outright,
        // with no return to browsing.
        w.enter(QStringLiteral("0000000000001"), QStringLiteral("SB"));
        QCOMPARE(w.second()->toolTip(), QStringLiteral("添加后如不保存可点取消退出"));
        if (escape)
            QTest::keyClick(&w.w, Qt::Key_Escape);
        else
            w.second()->click();
        QVERIFY(!w.w.isVisible());
        QCOMPARE(count(fx.db(), "ypb"), 0);
    }
};

CLGL_TEST(CsypkTest)
#include "CsypkTest.moc"
