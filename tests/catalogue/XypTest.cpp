/*
 * Tests the windows for adding a new item of goods, catalogue::Xyp and its plainer variant Xyp1.
 * They open with values copied from the last stored item and the next free code, check the boxes
 * in a fixed order on Command1, write the item to ypb and hand it to the caller through the
 * exchange variables. The helper struct Window builds either variant and types into its numbered
 * boxes. Tests that read variables back declare kReceiptSet first, and init() fixes the clock
 * because dates are written and handed back too.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "catalogue/xyp.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Messages.h"
#include <QPushButton>

using namespace cattest;
using namespace picktest;

namespace {
// The variables a caller declares before opening the window. Both the add test and the cancel test
// depend on it, since they read these names back afterwards.
const QStringList kReceiptSet {"bh", "mc", "gg", "dw", "hl", "jj", "lb", "ph", "sj", "xj", "bm", "ccs", "pzh"};

// Owns one window for the length of a test, shown and made active, because the focus tests need an
// active window. Passing true builds Xyp1, false builds Xyp.
struct Window {
    std::unique_ptr<catalogue::Xyp> w;
    explicit Window(bool plain)
        : w(plain ? new catalogue::Xyp1 : new catalogue::Xyp)
    {
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    QLineEdit* box(int n) { return w->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n)); }
    QPushButton* button(const char* name) { return child<QPushButton>(w.get(), name); }
    // Delete on the selected text empties the box first, so an empty s leaves it empty. Moving the
    // focus here also sets off whatever the box left behind does on losing it.
    void type(int n, const QString& s)
    {
        box(n)->setFocus();
        box(n)->selectAll();
        QTest::keyClick(box(n), Qt::Key_Delete);
        testsupport::typeText(box(n), s);
    }
    // As setCurrentIndex does not emit activated, the signal a user's choice would send is raised
    // by hand.
    void choose(const char* combo, const QString& value)
    {
        auto* c = child<CodeCombo>(w.get(), combo);
        const int i = c->findText(value);
        QVERIFY(i >= 0);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
};

// The item that new windows copy from. Its code ends in 99, so the next one offered ends in 100,
// which also tests the carry. It has no ypxf, so the minor class in box 17 still has to be given
// before an add can succeed.
void lastItem(Database& db)
{
    goods(db, QStringLiteral("0000000000099"), QStringLiteral("阿莫西林"), QStringLiteral("AMXL"),
          {{QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypgg"), QStringLiteral("0.25g")},
           {QStringLiteral("ypdw"), QStringLiteral("盒")}, {QStringLiteral("aqcl"), 5}, {QStringLiteral("cs"), QStringLiteral("华北制药")}});
}

// The table name is put into the SQL text because a placeholder can stand for a value but not for
// a table; the quotes allow names in Chinese.
int count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt();
}
}

class XypTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // Pins the current day, which the add test expects in the ypyxq column and in the sj
        // variable.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    }
    // Qt Test runs this after a failed test as well, so the fixed time is not carried over into
    // later tests.
    void cleanup() { Clock::setFixed({}); }

    void opensOnAnEmptyTable()
    {
        ProgramFolderFixture fx;
        Window w(false);
        QCOMPARE(w.w->windowTitle(), QStringLiteral("新增药品"));
        QCOMPARE(w.box(1)->text(), QStringLiteral("0000000000001"));
        for (int n : {2, 3, 4, 5, 6, 9, 17})
            QCOMPARE(w.box(n)->text(), QString());
        QCOMPARE(w.box(13)->text(), QStringLiteral("0"));
        QCOMPARE(w.box(11)->text(), QStringLiteral("10"));
        // Box 21 is hidden but still filled, and its text is what an added item gets in pzwh.
        QVERIFY(w.box(21)->isHidden());
        QCOMPARE(w.box(21)->text(), QStringLiteral("国药准字"));
    }

    void opensWithTheLastItem()
    {
        ProgramFolderFixture fx;
        lastItem(fx.db());
        Window w(true);
        QCOMPARE(w.w->windowTitle(), QStringLiteral("新增商品"));
        // 0000000000099 plus one, padded back to thirteen digits. The other boxes repeat the last
        // item, so a similar product needs few changes.
        QCOMPARE(w.box(1)->text(), QStringLiteral("0000000000100"));
        QCOMPARE(w.box(2)->text(), QStringLiteral("阿莫西林"));
        QCOMPARE(w.box(3)->text(), QStringLiteral("AMXL"));
        QCOMPARE(w.box(4)->text(), QStringLiteral("西药"));
        QCOMPARE(w.box(5)->text(), QStringLiteral("0.25g"));
        QCOMPARE(w.box(6)->text(), QStringLiteral("盒"));
        QCOMPARE(w.box(13)->text(), QStringLiteral("5"));
        QCOMPARE(w.box(9)->text(), QStringLiteral("华北制药"));
        QVERIFY(w.box(15)->isHidden());
    }

    void codeBoxTakesThirteenDigits_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("xyp") << false;
        QTest::newRow("xyp1") << true;
    }
    void codeBoxTakesThirteenDigits()
    {
        QFETCH(bool, plain);
        ProgramFolderFixture fx;
        Window w(plain);
        // The letter is dropped, which leaves fifteen digits, and typing stops counting after
        // thirteen: 1234567890123.
        w.type(1, QStringLiteral("12a3456789012345"));
        QCOMPARE(w.box(1)->text(), QStringLiteral("1234567890123"));
    }

    // Steps typed before 添加; the message of the click ("" for none) and whether a row was added.
    void checksInOrder_data()
    {
        // The steps start from the copied last item, so a box not named in a row keeps that item's
        // value. A focus of 0 means that the focus is not checked.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("empty code") << QStringList {"1= "} << "编号不能为空！" << 1;
        // These twelve digits are the beginning of the stored 0000000000099, which is enough for a
        // refusal even though the codes are not equal.
        QTest::newRow("begins an existing code") << QStringList {"1=000000000009"} << "你录入不是新商品，如是新商品那么你录入商品码有错！" << 0;
        QTest::newRow("empty name") << QStringList {"2=  "} << "品名不能为空！" << 2;
        QTest::newRow("empty minor class") << QStringList {"2=纱布"} << "类别不能为空！" << 17;
        QTest::newRow("empty pinyin") << QStringList {"17=敷料", "3= "} << "拼音不能为空！" << 3;
        QTest::newRow("small unit and no multiple") << QStringList {"17=敷料", "10=片", "11=0"} << "该商品有小包装，其大小包装的倍数不能为零" << 0;
        // Without a small unit a multiple of 0 is no error. The first click just sets it to 1,
        // silently and without adding; the second click adds the item.
        QTest::newRow("no small unit and no multiple") << QStringList {"17=敷料", "11=0"} << "" << 0;
    }
    void checksInOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        QFETCH(int, focus);
        ProgramFolderFixture fx;
        lastItem(fx.db());
        exchange().declare(kReceiptSet);
        Window w(false);
        for (const QString& s : steps)
            w.type(s.section(QLatin1Char('='), 0, 0).toInt(), s.section(QLatin1Char('='), 1));
        // Created after the typing, so that messages raised on the way through the boxes are not
        // counted with the one from the click.
        RecordingMessages rec;
        w.button("Command1")->click();
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
            QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        }
        if (focus)
            QCOMPARE(QApplication::focusWidget(), w.box(focus));
        // Holds for the silent case as well: after the first click there is no new row, nothing in
        // bh, and the window is still open.
        QCOMPARE(count(fx.db(), "ypb"), 1);
        QCOMPARE(exchange().text(QStringLiteral("bh")), QString());
        QVERIFY(w.w->isVisible());
        if (steps.contains(QStringLiteral("11=0")) && message.isEmpty()) {
            QCOMPARE(w.box(11)->text(), QStringLiteral("1"));
            w.button("Command1")->click();
            QCOMPARE(count(fx.db(), "ypb"), 2);
            QCOMPARE(fx.db().scalar(QStringLiteral("SELECT dxbs FROM ypb ORDER BY recno DESC LIMIT 1")).toDouble(), 1.0);
        }
    }

    void addWritesTheItemAndHandsItBack_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("xyp") << false;
        QTest::newRow("xyp1") << true;
    }
    void addWritesTheItemAndHandsItBack()
    {
        QFETCH(bool, plain);
        ProgramFolderFixture fx;
        lastItem(fx.db());
        fx.db().insert(QStringLiteral("xl"), {{QStringLiteral("ypxf"), QStringLiteral("敷料")}});
        exchange().declare(kReceiptSet);
        Window w(plain);
        w.type(2, QStringLiteral("纱布"));
        // Xyp fills in the pinyin from the name by itself. Xyp1 does not, so without this step the
        // copied AMXL would be stored.
        if (plain)
            w.type(3, QStringLiteral("SB"));
        w.choose("Combo1", QStringLiteral("敷料"));
        w.type(18, QStringLiteral("绷带"));
        w.type(14, QStringLiteral("10cm"));
        w.type(12, QStringLiteral("2.5"));
        w.type(20, QStringLiteral("3"));
        RecordingMessages rec;
        w.button("Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("添加新品信息录入成功！")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("信息提示"));
        QVERIFY(!w.w->isVisible());

        const QVariantMap row = fx.db().rows(QStringLiteral("SELECT * FROM ypb ORDER BY recno DESC LIMIT 1")).first();
        QCOMPARE(row.value(QStringLiteral("ypbh")).toString(), QStringLiteral("0000000000100"));
        QCOMPARE(row.value(QStringLiteral("ypmc")).toString(), QStringLiteral("纱布"));
        QCOMPARE(row.value(QStringLiteral("yppy")).toString(), QStringLiteral("SB"));
        QCOMPARE(row.value(QStringLiteral("ypxf")).toString(), QStringLiteral("敷料"));
        // The class was not typed here; it comes from the last item, as does the maker handed back
        // in ccs further down.
        QCOMPARE(row.value(QStringLiteral("yplb")).toString(), QStringLiteral("西药"));
        QCOMPARE(row.value(QStringLiteral("gjdj")).toDouble(), 2.5);
        // One typed price goes to both gjdj and zjjj.
        QCOMPARE(row.value(QStringLiteral("zjjj")).toDouble(), 2.5);
        QCOMPARE(row.value(QStringLiteral("xsj")).toDouble(), 3.0);
        QCOMPARE(row.value(QStringLiteral("dxbs")).toDouble(), 10.0);
        QCOMPARE(row.value(QStringLiteral("ypsl")).toDouble(), 0.0);
        QCOMPARE(row.value(QStringLiteral("pzwh")).toString(), QStringLiteral("国药准字"));
        // Xyp1 also opens a row in yphb for the new code, with quantity 0 and the clock's day in
        // ypyxq; Xyp leaves that table empty.
        QCOMPARE(count(fx.db(), "yphb"), plain ? 1 : 0);
        if (plain) {
            const QVariantMap b = fx.db().rows(QStringLiteral("SELECT * FROM yphb")).first();
            QCOMPARE(b.value(QStringLiteral("ypbh")).toString(), QStringLiteral("0000000000100"));
            QCOMPARE(b.value(QStringLiteral("ypyxq")).toString(), QStringLiteral("2024-03-05"));
            QCOMPARE(b.value(QStringLiteral("ypsl")).toDouble(), 0.0);
        }
        // Adding an item also records its pair of major and minor class, once.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"药品分类\" WHERE yplb = ? AND ypxf = ?"),
                                {QStringLiteral("西药"), QStringLiteral("敷料")}).toInt(), 1);

        QCOMPARE(exchange().text(QStringLiteral("bh")), QStringLiteral("0000000000100"));
        QCOMPARE(exchange().text(QStringLiteral("mc")), QStringLiteral("纱布"));
        QCOMPARE(exchange().text(QStringLiteral("hl")), QStringLiteral("10cm"));
        QCOMPARE(exchange().number(QStringLiteral("jj")).toString(2), QStringLiteral("2.50"));
        QCOMPARE(exchange().number(QStringLiteral("xj")).toString(2), QStringLiteral("3.00"));
        QCOMPARE(exchange().date(QStringLiteral("sj")), QDate(2024, 3, 5));
        QCOMPARE(exchange().text(QStringLiteral("pzh")), QStringLiteral("国药准字"));
        // Xyp1 does not hand back bm and ccs, so they stay empty as declared, although 绷带 was
        // typed in both variants.
        QCOMPARE(exchange().text(QStringLiteral("bm")), plain ? QString() : QStringLiteral("绷带"));
        QCOMPARE(exchange().text(QStringLiteral("ccs")), plain ? QString() : QStringLiteral("华北制药"));
    }

    void salePriceFollowsPriceAndMarkup()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("jcl"), {{QStringLiteral("ypzl"), QStringLiteral("西药")}, {QStringLiteral("jcl"), QStringLiteral("1.150")}});
        Window w(false);
        w.type(12, QStringLiteral("10"));
        w.choose("Combo4", QStringLiteral("1.150"));
        // Choosing a markup recalculates the sale price: 10 times 1.150 gives 11.5, shown without
        // trailing zeros.
        QCOMPARE(w.box(15)->text(), QStringLiteral("1.150")); // with its three places, as every goods form shows it
        QCOMPARE(w.box(20)->text(), QStringLiteral("11.5"));
        w.type(20, QStringLiteral("12"));
        // A markup typed by hand does not recalculate, so the 12 entered for the sale price
        // stands. Typing a price does: 10.55 times 1.2 is 12.66, and this overwrites the 12.
        w.type(15, QStringLiteral("1.2"));
        QCOMPARE(w.box(20)->text(), QStringLiteral("12"));
        w.type(12, QStringLiteral("10.55"));
        QCOMPARE(w.box(20)->text(), QStringLiteral("12.66"));
    }

    void enteringABoxSelectsItButNotTheSalePrice()
    {
        ProgramFolderFixture fx;
        lastItem(fx.db());
        Window w(false);
        QVERIFY(!w.box(2)->text().isEmpty());
        w.box(2)->setFocus();
        // Lets events queued by the change of focus run before the selection is read.
        QApplication::processEvents();
        QCOMPARE(w.box(2)->selectedText(), w.box(2)->text());
        // The box needs some text here, since an empty one could have no selection in any case and
        // the check would prove nothing.
        w.box(20)->setText(QStringLiteral("12"));
        w.box(20)->setFocus();
        QApplication::processEvents();
        QVERIFY(!w.box(20)->hasSelectedText());
        w.box(12)->setFocus();
        QApplication::processEvents();
        QCOMPARE(w.box(12)->selectedText(), QStringLiteral("0"));
    }

    void nameRefillsThePinyinOnlyInXyp()
    {
        ProgramFolderFixture fx;
        Window a(false);
        // The pinyin is typed before the name, so a refill shows as SB in place of XX. In the
        // other order both windows would end with XX.
        a.type(3, QStringLiteral("XX"));
        a.type(2, QStringLiteral("纱布"));
        QCOMPARE(a.box(3)->text(), QStringLiteral("SB"));
        a.w->close();
        Window b(true);
        b.type(3, QStringLiteral("XX"));
        b.type(2, QStringLiteral("纱布"));
        QCOMPARE(b.box(3)->text(), QStringLiteral("XX"));
    }

    void leavingAnExistingCodeSaysSo()
    {
        ProgramFolderFixture fx;
        lastItem(fx.db());
        Window w(false);
        w.type(1, QStringLiteral("0000000000099"));
        RecordingMessages rec;
        // The check runs when the code box loses the focus, without a click on Command1, and the
        // focus must come back to box 1.
        w.box(2)->setFocus();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("已有该药品编号，请重新设置！")});
        QCOMPARE(QApplication::focusWidget(), w.box(1));
    }

    void xyp1WarnsAboutDuplicates()
    {
        ProgramFolderFixture fx;
        lastItem(fx.db());
        Window w(true);
        RecordingMessages rec;
        // The name copied from the last item is itself a duplicate, so passing through the box
        // without typing is enough for the warning. A name not in stock lets the focus move on
        // quietly.
        w.box(2)->setFocus();
        w.box(5)->setFocus();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("库中已有该药品名，若需设置不同规格和厂家方可录入否则会重复！")});
        QCOMPARE(QApplication::focusWidget(), w.box(2));
        rec.clear();
        w.type(2, QStringLiteral("纱布"));
        w.box(5)->setFocus();
        QVERIFY(rec.shown.isEmpty());
    }

    void cancelClearsTheVariables()
    {
        ProgramFolderFixture fx;
        exchange().declare(kReceiptSet);
        for (const QString& n : kReceiptSet) {
            if (ExchangeVariables::kindOf(n) == ExchangeVariables::Kind::Text)
                exchange().setText(n, QStringLiteral("old"));
        }
        exchange().setNumber(QStringLiteral("jj"), Decimal(3));
        exchange().setDate(QStringLiteral("sj"), QDate(2020, 1, 1));
        Window w(false);
        auto* units = child<CodeCombo>(w.w.get(), "Combo3");
        units->setFocus();
        units->setEditText(QStringLiteral("箱"));
        // Return in the unit combo stores the new unit at once. Cancelling the window afterwards
        // does not take it back, which is why ypdw still counts 1 at the end.
        QTest::keyClick(units->lineEdit(), Qt::Key_Return);
        QCOMPARE(count(fx.db(), "ypdw"), 1);
        QTest::keyClick(w.w.get(), Qt::Key_Escape);
        QVERIFY(!w.w->isVisible());
        for (const char* n : {"mc", "bh", "lb", "gg", "dw", "ph", "hl", "bm", "ccs"})
            QCOMPARE(exchange().text(QString::fromLatin1(n)), QString());
        // Cancelling empties the variables listed above and resets jj and sj, but pzh keeps what
        // the caller had put in it.
        QCOMPARE(exchange().text(QStringLiteral("pzh")), QStringLiteral("old"));
        QVERIFY(exchange().number(QStringLiteral("jj")).isZero());
        QVERIFY(exchange().date(QStringLiteral("sj")).isNull());
        QCOMPARE(count(fx.db(), "ypb"), 0);
        QCOMPARE(count(fx.db(), "ypdw"), 1);
    }

    void resetEmptiesTheCode()
    {
        ProgramFolderFixture fx;
        lastItem(fx.db());
        Window w(false);
        w.type(12, QStringLiteral("4"));
        // Reset empties code and name and sets the price to 0 but keeps the class. No new code is
        // offered, so adding straight afterwards is refused for the empty code.
        w.button("Command3")->click();
        QCOMPARE(w.box(1)->text(), QString());
        QCOMPARE(w.box(2)->text(), QString());
        QCOMPARE(w.box(4)->text(), QStringLiteral("西药"));
        QCOMPARE(w.box(12)->text(), QStringLiteral("0"));
        RecordingMessages rec;
        w.button("Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("编号不能为空！")});
    }

    void theCallersFilterStays()
    {
        ProgramFolderFixture fx;
        // The last item has AMXL in yppy, so this filter excludes it. The window must find that
        // item regardless and must leave the caller's filter set, whereas the picker Xy lifts it
        // on opening.
        SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter(Predicate::exact(QStringLiteral("yppy"), QStringLiteral("ZZ"))));
        lastItem(fx.db());
        Window w(false);
        QCOMPARE(w.box(2)->text(), QStringLiteral("阿莫西林"));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
    }
};

CLGL_TEST(XypTest)
#include "XypTest.moc"
