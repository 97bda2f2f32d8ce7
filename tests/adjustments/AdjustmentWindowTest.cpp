/*
 * Works the loss and overage windows the way a user does and checks the rows, totals, messages,
 * printed pages and tables that result. Each test but the registration one runs once for each
 * kind: it builds a program folder, fills it with goodsAndLists, opens a Screen on it and then
 * types, picks and clicks. The folder has to be ready before the Screen, because the window works
 * out its document number on opening. Message and report recorders, where a test needs them, keep
 * what was shown, and PickList answers in place of the goods window. Exchange values, filters,
 * clock and lifecycle are shared by the process and set anew before each run.
 */
#include "AdjustmentTestSupport.h"
#include "support/DocumentWindowSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "adjustments/AdjustmentWindows.h"
#include "adjustments/bsyp.h"
#include "adjustments/byyp.h"
#include "data/DocumentPosting.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReportService.h"
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

using namespace adjtest;
using docsupport::child;
using docsupport::leave;
using docsupport::retype;
using docsupport::StandIn;

namespace {
// Compared as a whole with the message after printing, so a change of wording in the window has to
// be made here too.
const QString kPrinted = QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");

// Pads the number to eleven digits behind 69, so code(1) is 6900000000001. Codes 1 to 3 differ in
// the thirteenth character alone, which gives the look-up test a beginning that fits several
// goods.
QString code(int n)
{
    return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0'));
}

// Storehouses, staff, units; goods 1 (factor 10, six batches), 2 (no batch), 3 (factor 0).
void goodsAndLists(Database& db)
{
    // header() chooses 中心库 and 李四 by their text, so these spellings and the ones there must stay
    // the same.
    for (const char* s : {"中心库", "西药库"})
        db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QString::fromUtf8(s)}});
    for (const char* s : {"张三", "李四"})
        db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QString::fromUtf8(s)}});
    // opens() expects exactly these three in the unit box of a row.
    for (const char* s : {"盒", "支", "瓶"})
        db.insert(QStringLiteral("ypdw"), {{QStringLiteral("ypdw"), QString::fromUtf8(s)}});
    // All goods start with 20 in stock and a stock value of 20 times the purchase price. The
    // posting tests count up or down from that 20.
    const auto add = [&db](int n, const char* name, const char* category, double price, double sale, double factor) {
        db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), code(n)}, {QStringLiteral("ypmc"), QString::fromUtf8(name)},
                                          {QStringLiteral("yplb"), QString::fromUtf8(category)}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                                          {QStringLiteral("yphl"), QStringLiteral("5%")}, {QStringLiteral("ypdw"), QStringLiteral("盒")},
                                          {QStringLiteral("ypsl"), 20}, {QStringLiteral("gjdj"), price}, {QStringLiteral("xsj"), sale},
                                          {QStringLiteral("dxbs"), factor}, {QStringLiteral("kcje"), 20 * price}});
    };
    // With factor 10 the prices 25 and 30 become 2.5 and 3 in the small unit, values that cannot
    // be mistaken for the undivided ones.
    add(1, "阿莫西林", "西药", 25, 30, 10);
    add(2, "丁香", "中药", 4, 5, 1);
    // Factor 0 would mean a division by zero at a unit switch, so these goods serve the refusal.
    add(3, "纱布", "辅料", 6, 8, 0);
    // The sixth batch expires first but is not among the first five.
    const QList<QPair<const char*, QDate>> batches {{"B1", QDate(2027, 5, 1)}, {"B2", QDate(2026, 9, 1)},
                                                    {"B3", QDate(2026, 9, 1)}, {"B4", QDate(2028, 1, 1)},
                                                    {"B5", QDate(2027, 1, 1)}, {"B6", QDate(2026, 4, 1)}};
    // The order of insertion is part of the test: B2 has to come before B3, which expires on the
    // same day, and B6 has to stay in sixth place.
    for (const auto& [batch, expiry] : batches)
        db.insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), code(1)}, {QStringLiteral("ypph"), QString::fromLatin1(batch)},
                                           {QStringLiteral("ypyxq"), expiry}, {QStringLiteral("ypsl"), 1}});
}

// The sign of the direction picks the class: below zero is the loss window, anything else the
// overage window.
std::unique_ptr<adjustments::AdjustmentWindow> open(const AdjustmentKind& k)
{
    std::unique_ptr<adjustments::AdjustmentWindow> w;
    if (k.direction < 0)
        w = std::make_unique<adjustments::Bsyp>();
    else
        w = std::make_unique<adjustments::Byyp>();
    // A window that was never shown reports isVisible() as false, and the tests on Esc and on
    // refusals ask for exactly that.
    w->show();
    return w;
}

// Owns one window and reaches its controls by row number and key, or by object name. Declare it
// after the fixture: locals go in reverse order, so the window is then gone before the database it
// works on.
struct Screen {
    std::unique_ptr<adjustments::AdjustmentWindow> w;
    explicit Screen(const AdjustmentKind& k) : w(open(k)) {}
    EntryRow& row(int n) { return w->rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QString text(int n, const char* key) { return row(n).text(QString::fromLatin1(key)); }
    // Gives the number behind the box and not its display: an empty quantity is "0" here while the
    // box itself shows "0.00".
    QString number(int n, const char* key) { return row(n).number(QString::fromLatin1(key)).toString(); }
    QComboBox* units(int n) { return row(n).control<QComboBox>(QStringLiteral("unitChoice")); }
    QPushButton* command(int n) { return child<QPushButton>(w.get(), QStringLiteral("Command%1").arg(n)); }
    QLineEdit* textBox(int n) { return child<QLineEdit>(w.get(), QStringLiteral("Text%1").arg(n)); }
    // Leaving the box is part of the entry, as for a user who tabs on. quantity() only types,
    // because the totals are expected to follow without it.
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
    // Qt sends activated() for a choice made by the user, not for setCurrentIndex(), so the signal
    // is emitted by hand. Without it the index would change but a handler tied to activated()
    // would not run.
    void chooseUnit(int n, const QString& unit)
    {
        QComboBox* c = units(n);
        const int i = c->findText(unit);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    // Does the same for a combo of the header. A text that is not in the list gives index -1,
    // which clears the choice and stops nothing here.
    void choose(const char* combo, const QString& value)
    {
        auto* c = child<QComboBox>(w.get(), QString::fromLatin1(combo));
        const int i = c->findText(value);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    // Fills store, keeper and note. Without the store the loss window refuses to post, as
    // refusalLeavesTheWindowEntering shows.
    void header()
    {
        choose("Combo1", QStringLiteral("中心库"));
        choose("Combo2", QStringLiteral("李四"));
        retype(textBox(3), QStringLiteral("过期"));
    }
};

// The goods pick-list: hands goods back as xyck does on Yes, or nothing on No.
struct PickList {
    // Counts each time the window is created, declined picks included.
    int opened = 0;
    QString goods; // empty: declined
    PickList()
    {
        WindowRegistry::instance().add(QStringLiteral("xyck"), [this](QWidget* p) -> QDialog* {
            ++opened;
            // goods is read when this body runs and not at registration, so a test can change the
            // answer between two clicks.
            return new StandIn([this] {
                // Leaving the exchange values untouched is how a declined pick looks to the
                // window.
                if (goods.isEmpty())
                    return;
                ExchangeVariables& x = exchange();
                // value(0) of an empty result is an empty map, so a code missing from ypb would
                // hand back blank texts and not stop the test.
                const QVariantMap g = Database::shared().rows(QStringLiteral("SELECT * FROM ypb WHERE ypbh = ?"), {goods}).value(0);
                // Exchange variable on the left, ypb column on the right. The two prices and the
                // factor follow separately, because they are kept as numbers and not as text.
                for (const auto& [var, field] : QList<QPair<const char*, const char*>> {
                         {"bh", "ypbh"}, {"mc", "ypmc"}, {"gg", "ypgg"}, {"hl", "yphl"}, {"dw", "ypdw"}, {"lb", "yplb"},
                         {"pzh", "pzwh"}, {"py", "yppy"}, {"qy", "cs"}})
                    x.setText(QString::fromLatin1(var), g.value(QString::fromLatin1(field)).toString());
                for (const auto& [var, field] : QList<QPair<const char*, const char*>> {{"jj", "gjdj"}, {"jg", "xsj"}, {"bl", "dxbs"}})
                    x.setNumber(QString::fromLatin1(var), Decimal::fromVariant(g.value(QString::fromLatin1(field))));
            }, p);
        });
    }
    // The registered function holds a pointer to this object and must not outlive it. Clearing
    // takes every other registered window along.
    ~PickList() { WindowRegistry::instance().clear(); }
};

// The prefix selects the kind and also begins its document numbers, as in bs0000000001.
void kinds()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("loss") << "bs";
    QTest::newRow("overage") << "by";
}

// The text must match as a whole. isHidden() asks about the label itself, where isVisible() would
// also depend on its parents being on screen.
bool hasLabel(QWidget* w, const QString& text)
{
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == text && !l->isHidden())
            return true;
    return false;
}
}

// Qt Test runs the private slots in order and takes the rows for a test from the slot of the same
// name with _data. init and cleanup run around each row, so loss leaves nothing behind for
// overage.
class AdjustmentWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // These values belong to the process and not to a window, so without the reset one run could
    // see the goods or filters of the one before.
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        // Fixes the day that opens() expects in the date box as 26.03.05.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // Runs after a failed test as well, so the fixed time does not stay on.
    void cleanup() { Clock::setFixed({}); }

    // The flag says whether the batch column is to be seen, which holds for loss and not for
    // overage.
    void opens_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("batch");
        QTest::newRow("loss") << "bs" << "报损窗口" << true;
        QTest::newRow("overage") << "by" << "报溢窗口" << false;
    }
    void opens()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, caption);
        QFETCH(bool, batch);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        // The name is expected in Text4 on opening, and saveAndPrint finds it again as lry in the
        // posted header.
        fx.signInAs(QStringLiteral("管理员"));
        // The number passes the last header and an old line without one.
        fx.db().insert(k.headerTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("0000000041"))}});
        fx.db().insert(k.lineTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("0000000056"))}});
        // Set before the window opens, so that finding both empty further down proves the window
        // clears what another one left.
        exchange().declare({"bh", "jg"});
        exchange().setText(QStringLiteral("bh"), QStringLiteral("left over"));
        exchange().setNumber(QStringLiteral("jg"), Decimal::fromString(QStringLiteral("3")));
        Screen s(k);
        QCOMPARE(s.w->objectName(), k.window);
        QCOMPARE(s.w->windowTitle(), caption);
        // The headers end at 41 and the lines at 56. The larger of the two plus one gives 57;
        // counting headers alone would give 42.
        QCOMPARE(s.textBox(1)->text(), prefix + QStringLiteral("0000000057"));
        QVERIFY(s.textBox(1)->isReadOnly());
        QCOMPARE(s.textBox(2)->text(), QStringLiteral("26.03.05"));
        QCOMPARE(s.textBox(4)->text(), QStringLiteral("管理员"));
        QVERIFY(s.textBox(4)->isReadOnly());
        for (const QString& l : {k.numberLabel(), QStringLiteral("录单日期"), k.storeLabel(), QStringLiteral("保管员"),
                                 k.noteLabel(), QStringLiteral("录入员"), QStringLiteral("扫描材料编号"), QStringLiteral("切换")})
            QVERIFY2(hasLabel(s.w.get(), l), qPrintable(l));
        QCOMPARE(hasLabel(s.w.get(), QStringLiteral("生产批号")), batch);
        QCOMPARE(!s.box(1, "batch")->isHidden(), batch);
        // The batch cannot be typed even where it is shown; the row gets it from the look-up by
        // code.
        QVERIFY(!s.box(1, "batch")->isEnabled());
        // The price takes part in the totals although the user does not see its box.
        QVERIFY(s.box(1, "price")->isHidden());
        QVERIFY(s.text(1, "code").isEmpty());
        QCOMPARE(s.number(14, "quantity"), QStringLiteral("0"));
        QCOMPARE(s.box(14, "quantity")->text(), QStringLiteral("0.00"));
        QCOMPARE(s.units(1)->count(), 3);
        // An index of -1 means that no choice has been made, although the unit list is already
        // filled.
        QCOMPARE(s.units(14)->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(s.w.get(), QStringLiteral("Combo1"))->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(s.w.get(), QStringLiteral("Combo2"))->count(), 2);
        QVERIFY(s.command(1)->isEnabled());
        // Qt can click a default or auto-default button of a dialog when Enter is pressed in an
        // entry box, and a click on this one posts the document.
        QVERIFY(!s.command(1)->isDefault() && !s.command(1)->autoDefault());
        QCOMPARE(s.command(1)->toolTip(), QStringLiteral("回车的默认键"));
        // Printing and 退出 wait for a posted document; saveAndPrint checks that the posting turns
        // both on.
        QVERIFY(!s.command(2)->isEnabled());
        QVERIFY(!s.command(3)->isEnabled());
        QCOMPARE(s.row(1).button(QStringLiteral("pick"))->text(), QStringLiteral("选择商品"));
        QCOMPARE(s.row(1).button(QStringLiteral("pick"))->objectName(), QStringLiteral("Command4"));
        QCOMPARE(s.row(1).button(QStringLiteral("pick"))->toolTip(), QStringLiteral("点击后在弹出的窗口选择所要的商品双击可录入该商品信息"));
        QVERIFY(s.row(2).button(QStringLiteral("pick"))->toolTip().isEmpty());
        // The pick values and the three others, declared empty.
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        QVERIFY(exchange().number(QStringLiteral("jg")).isZero());
        // Unlike bh and jg, these were not declared by the test, so the window must have done it.
        for (const char* v : {"mc", "gg", "dw", "hl", "jj", "bl", "lb", "sl", "ph", "sj"})
            QVERIFY2(exchange().declared(QString::fromLatin1(v)), v);
        // Esc does nothing while 退出 is disabled.
        QTest::keyClick(s.w.get(), Qt::Key_Escape);
        QVERIFY(s.w->isVisible());
    }

    void lookupFillsTheRow_data() { kinds(); }
    // The steps build on one another: a hit, the same goods again, other goods, a miss and an
    // emptied code, each starting from the row as the last one left it.
    void lookupFillsTheRow()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        // A code look-up searches past any filter on the goods.
        SharedFilters::instance().set(QStringLiteral("ypb"), Predicate::exact(QStringLiteral("ypmc"), QStringLiteral("x")));
        RecordingMessages rec;
        Screen s(k);
        // The blanks around the code have to be dropped before the search, or the no-such-code
        // message would show up in the check for silence below.
        s.typeCode(1, QStringLiteral("  ") + code(1) + QStringLiteral(" "));
        QCOMPARE(s.text(1, "name"), QStringLiteral("阿莫西林"));
        QCOMPARE(s.text(1, "spec"), QStringLiteral("10g"));
        QCOMPARE(s.text(1, "unit"), QStringLiteral("盒"));
        QCOMPARE(s.text(1, "content"), QStringLiteral("5%"));
        QCOMPARE(s.number(1, "price"), QStringLiteral("25"));
        QCOMPARE(s.number(1, "sale"), QStringLiteral("30"));
        QCOMPARE(s.number(1, "factor"), QStringLiteral("10"));
        QCOMPARE(s.text(1, "category"), QStringLiteral("西药"));
        // The batch that expires first among the first five; two of them tie and the earlier wins.
        QCOMPARE(s.text(1, "batch"), k.showsBatch ? QStringLiteral("B2") : QString());
        QVERIFY(rec.shown.isEmpty());

        s.quantity(1, QStringLiteral("4"));
        // 4 × 25 = 100 and 4 × 30 = 120.
        QCOMPARE(s.w->purchaseTotal().toString(), QStringLiteral("100"));
        QCOMPARE(s.w->saleTotal().toString(), QStringLiteral("120"));
        // The same goods again leaves the row as it is.
        s.typeCode(1, code(1));
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("4"));
        // Other goods: back to quantity 0, their own batch (none).
        s.typeCode(1, code(2));
        QCOMPARE(s.text(1, "name"), QStringLiteral("丁香"));
        // A quantity kept from the goods before would be valued at the new price, here 4 × 4 = 16,
        // without the user having entered it.
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("0"));
        QVERIFY(s.text(1, "batch").isEmpty());
        QVERIFY(s.w->purchaseTotal().isZero());

        // A code that is only the beginning of one finds nothing and empties the row.
        s.quantity(1, QStringLiteral("2"));
        s.typeCode(1, code(2).left(12));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("无此药品编号！")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        // The code that was not found stays in its box for correction; the name, category and
        // quantity around it are emptied.
        QCOMPARE(s.text(1, "code"), code(2).left(12));
        QVERIFY(s.text(1, "name").isEmpty());
        QVERIFY(s.text(1, "category").isEmpty());
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("0"));
        QVERIFY(s.w->purchaseTotal().isZero());

        // An emptied code box empties the row as a whole.
        s.typeCode(2, code(1));
        // Switched first, so that the emptying has a chosen unit and a divided price to undo as
        // well.
        s.chooseUnit(2, QStringLiteral("支"));
        s.typeCode(2, QString());
        QVERIFY(s.text(2, "name").isEmpty());
        QVERIFY(s.text(2, "batch").isEmpty());
        QCOMPARE(s.units(2)->currentIndex(), -1);
        QCOMPARE(s.number(2, "price"), QStringLiteral("0"));
        // Still the one message from the miss: emptying a code is not an error and says nothing.
        QCOMPARE(rec.shown.size(), 1);
    }

    void unitSwitch_data() { kinds(); }
    // Covers the change from the stock unit to a small one: prices are divided by the factor once
    // for each fill of the row, and the quantity starts over.
    void unitSwitch()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        RecordingMessages rec;
        Screen s(k);
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("5"));
        s.chooseUnit(1, QStringLiteral("支"));
        // The text of the stock unit goes, and the choice in the combo names the unit from here
        // on.
        QVERIFY(s.text(1, "unit").isEmpty());
        // The 5 was a number of boxes and would mean something else in the small unit, so it must
        // be entered again.
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("0"));
        // 25 ÷ 10 = 2.5, and for the sale price 30 ÷ 10 = 3.
        QCOMPARE(s.number(1, "price"), QStringLiteral("2.5"));
        QCOMPARE(s.number(1, "sale"), QStringLiteral("3"));
        QCOMPARE(s.w->focusWidget(), s.box(1, "quantity"));
        s.quantity(1, QStringLiteral("4"));
        // 4 × 2.5 = 10 and 4 × 3 = 12, so the amounts follow the divided prices.
        QCOMPARE(s.number(1, "amount"), QStringLiteral("10"));
        QCOMPARE(s.number(1, "saleAmount"), QStringLiteral("12"));
        // A second choice keeps the prices: one conversion per fill.
        s.chooseUnit(1, QStringLiteral("瓶"));
        QCOMPARE(s.row(1).unit().name, QStringLiteral("瓶"));
        // Dividing a second time would give 0.25.
        QCOMPARE(s.number(1, "price"), QStringLiteral("2.5"));
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("0"));
        QVERIFY(rec.shown.isEmpty());
        // Refused on an empty row and for goods with factor 0.
        s.chooseUnit(2, QStringLiteral("支"));
        s.typeCode(3, code(3));
        s.chooseUnit(3, QStringLiteral("支"));
        // Compared as a list, so both refusals must come, in this order, and nothing besides.
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("本行还没有商品，不能切换单位！"),
                                            QStringLiteral("该商品的大小包装单位倍数为零，不能切换单位！")}));
        QCOMPARE(s.text(3, "unit"), QStringLiteral("盒"));
        QCOMPARE(s.number(3, "price"), QStringLiteral("6"));
        // The refused choice is taken back; otherwise the combo would say 支 beside a price that
        // still holds for 盒.
        QCOMPARE(s.units(3)->currentIndex(), -1);
    }

    void pickFillsOnlyAConfirmedChoice_data() { kinds(); }
    // Row 5 goes through a first pick, a declined one, the same goods and other goods. Row 6 then
    // checks what a pick does to a batch found by the look-up.
    void pickFillsOnlyAConfirmedChoice()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        // Must be in place before the first click, and being declared before the Screen it also
        // outlives the window that calls it.
        PickList pickList;
        RecordingMessages rec;
        Screen s(k);
        // Row 5 with rows above empty: no sequence check.
        pickList.goods = code(1);
        EntryButton* pick = s.row(5).button(QStringLiteral("pick"));
        // click() does not move the focus as a mouse click can, so it is set by hand. Only then
        // does the later check on the quantity box show that the pick moved it on.
        pick->setFocus();
        pick->click();
        QCOMPARE(pickList.opened, 1);
        QCOMPARE(s.text(5, "code"), code(1));
        QCOMPARE(s.text(5, "name"), QStringLiteral("阿莫西林"));
        QCOMPARE(s.text(5, "category"), QStringLiteral("西药"));
        QCOMPARE(s.number(5, "factor"), QStringLiteral("10"));
        QCOMPARE(s.number(5, "price"), QStringLiteral("25"));
        // A pick proposes no batch: only the look-up by code does.
        QVERIFY(s.text(5, "batch").isEmpty());
        QCOMPARE(s.w->focusWidget(), s.box(5, "quantity"));
        // Leaving the button empties the pick values again.
        QCOMPARE(exchange().text(QStringLiteral("bh")), code(1));
        leave(pick);
        QVERIFY(exchange().text(QStringLiteral("bh")).isEmpty());
        QVERIFY(exchange().number(QStringLiteral("bl")).isZero());
        // py is not among the values opens() finds declared; it came with the pick. So it has to
        // disappear again, where bh and bl merely become empty.
        QVERIFY(!exchange().declared(QStringLiteral("py")));
        s.quantity(5, QStringLiteral("3"));
        s.chooseUnit(5, QStringLiteral("支"));
        // Entered a second time because the switch to 支 set the first 3 back to 0. Quantity 3 at
        // 2.5 now marks the row: a refill would show as 0 or 25.
        s.quantity(5, QStringLiteral("3"));
        // Declined: the row stays as it was.
        pickList.goods.clear();
        pick->setFocus();
        pick->click();
        QCOMPARE(s.text(5, "name"), QStringLiteral("阿莫西林"));
        QCOMPARE(s.number(5, "quantity"), QStringLiteral("3"));
        QCOMPARE(s.number(5, "price"), QStringLiteral("2.5"));
        // The same goods again: as it is, still in the small unit.
        pickList.goods = code(1);
        pick->setFocus();
        pick->click();
        QVERIFY(s.text(5, "unit").isEmpty());
        QCOMPARE(s.number(5, "quantity"), QStringLiteral("3"));
        // Other goods: the stock unit, quantity 0.
        pickList.goods = code(2);
        pick->setFocus();
        pick->click();
        // Other goods undo the switch too: the unit text is back and the price is their own 4,
        // undivided.
        QCOMPARE(s.text(5, "unit"), QStringLiteral("盒"));
        QCOMPARE(s.number(5, "price"), QStringLiteral("4"));
        QCOMPARE(s.number(5, "quantity"), QStringLiteral("0"));
        QCOMPARE(s.text(5, "category"), QStringLiteral("中药"));
        // The first pick, the declined one, the same goods and the other goods.
        QCOMPARE(pickList.opened, 4);
        QVERIFY(rec.shown.isEmpty());

        // A looked-up row keeps its batch for a pick of the same goods; other goods take it away.
        s.typeCode(6, code(1));
        const QString batch = k.showsBatch ? QStringLiteral("B2") : QString();
        QCOMPARE(s.text(6, "batch"), batch);
        EntryButton* pick6 = s.row(6).button(QStringLiteral("pick"));
        pickList.goods = code(1);
        pick6->setFocus();
        pick6->click();
        QCOMPARE(s.text(6, "batch"), batch);
        pickList.goods = code(2);
        pick6->setFocus();
        pick6->click();
        QCOMPARE(s.text(6, "name"), QStringLiteral("丁香"));
        // These goods have no batch, so a B2 left standing would put the batch of one under the
        // name of another.
        QVERIFY(s.text(6, "batch").isEmpty());
    }

    // Both windows get the same entries but complain about different things: loss about the
    // missing store, overage about the goods without a quantity.
    void refusalLeavesTheWindowEntering_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("loss") << "bs" << "报损库不能为空" << MsgIcon::None << "提示";
        QTest::newRow("overage") << "by" << "你还没录入丁香数量！" << MsgIcon::Exclamation << "警告";
    }
    void refusalLeavesTheWindowEntering()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        QFETCH(MsgIcon, icon);
        QFETCH(QString, title);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        RecordingMessages rec;
        Screen s(k);
        // Leaves two reasons to refuse in one document: no store is chosen, and row 3 has goods
        // with quantity 0. Row 1 is complete.
        s.choose("Combo2", QStringLiteral("李四"));
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("1"));
        s.typeCode(3, code(2));
        s.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {message});
        QCOMPARE(rec.shown[0].icon, icon);
        QCOMPARE(rec.shown[0].title, title);
        QVERIFY(s.command(1)->isEnabled());
        QVERIFY(!s.command(2)->isEnabled());
        // Not even the complete row 1 may be written when the document is refused, so there are no
        // lines and the stock stays at 20.
        QCOMPARE(count(fx.db(), k.lineTable()), 0);
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(1)})).toString(),
                 QStringLiteral("20"));
    }

    void saveAndPrint_data() { kinds(); }
    // Takes one document from entry through posting and two printings to closing, including a
    // number that another user takes in the meantime.
    void saveAndPrint()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        fx.signInAs(QStringLiteral("管理员"));
        ReportService::setLayoutFolder(fx.dir() + QStringLiteral("reports"));
        RecordingReports reports;
        // Makes the recorder build the pages too, which the search for printed texts further down
        // needs.
        reports.buildDocuments = true;
        RecordingMessages rec;
        Screen s(k);
        s.header();
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("2"));
        // The same goods fill two rows, one in boxes and one in small units, so the posting has to
        // convert before it adds them up.
        s.typeCode(2, code(1));
        s.chooseUnit(2, QStringLiteral("支"));
        s.quantity(2, QStringLiteral("5"));
        // Another copy posts meanwhile under the number shown: this one moves on and says so.
        fx.db().insert(k.lineTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("0000000001"))}});
        s.command(1)->click();
        // The user hears of the new number first and of the posting second, and the list
        // comparison holds the window to that order.
        QCOMPARE(rec.texts(), (QStringList {QString(k.numberLabel() + prefix + QStringLiteral("0000000001已被其他用户使用，本单改用") + prefix + QStringLiteral("0000000002")),
                                            k.posted()}));
        QCOMPARE(s.textBox(1)->text(), prefix + QStringLiteral("0000000002"));
        QVERIFY(!s.command(1)->isEnabled());
        QVERIFY(s.command(2)->isEnabled());
        QVERIFY(s.command(3)->isEnabled());
        // 20 ∓ (2 + 5 ÷ 10) boxes.
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(1)})).toString(),
                 k.direction < 0 ? QStringLiteral("17.5") : QStringLiteral("22.5"));
        // Asking for the new number leaves out the line added above. The order by recno makes
        // lines[1] the row in small units.
        const QList<QVariantMap> lines = fx.db().rows(QStringLiteral("SELECT * FROM %1 WHERE dh = ? ORDER BY recno").arg(k.lineTable()),
                                                      {QString(prefix + QStringLiteral("0000000002"))});
        QCOMPARE(lines.size(), 2);
        // The line keeps the unit that was entered, although the stock is counted in boxes.
        QCOMPARE(lines[1].value(QStringLiteral("ypdw")).toString(), QStringLiteral("支"));
        QCOMPARE(lines[1].value(QStringLiteral("zl")).toString(), QStringLiteral("西药"));
        const QVariantMap h = fx.db().rows(QStringLiteral("SELECT * FROM %1").arg(k.headerTable())).value(0);
        // 2 × 25 + 5 × 2.5 = 62.5, each row at the price of its own unit.
        QCOMPARE(Decimal::fromVariant(h.value(k.purchaseField())).toString(), QStringLiteral("62.5"));
        QCOMPARE(h.value(k.noteField()).toString(), QStringLiteral("过期"));
        QCOMPARE(h.value(QStringLiteral("lry")).toString(), QStringLiteral("管理员"));
        // Posted once: 确定 stays disabled whatever the rows do.
        s.typeCode(3, code(2));
        QVERIFY(!s.command(1)->isEnabled());

        rec.clear();
        // Printing does not turn its button off, so each click gives a further copy and its own
        // message.
        s.command(2)->click();
        s.command(2)->click();
        QCOMPARE(rec.texts(), (QStringList {kPrinted, kPrinted}));
        QCOMPARE(reports.requests.size(), 2);
        QCOMPARE(reports.requests[0].layout, k.layout);
        QCOMPARE(reports.requests[0].table, k.headerTable());
        // The report gets the number as a global under the name the kind gives, and the same value
        // is left in the exchange.
        QCOMPARE(reports.requests[0].globals.value(k.printValue).toString(), prefix + QStringLiteral("0000000002"));
        QCOMPARE(exchange().text(k.printValue), prefix + QStringLiteral("0000000002"));
        QStringList printed;
        for (const report::Page& page : reports.documents[0].pages)
            printed << page.texts();
        // The number and the goods name have to be on the pages themselves; a request with the
        // right number would not show that the layout used it.
        QVERIFY2(printed.contains(prefix + QStringLiteral("0000000002")), qPrintable(printed.join(u'|')));
        QVERIFY2(printed.contains(QStringLiteral("阿莫西林")), qPrintable(printed.join(u'|')));
        // The folder is a setting of the process and lies inside this fixture, so it must not stay
        // set for later tests.
        ReportService::setLayoutFolder(QString());

        // Now Esc closes, and the filters go with the window.
        SharedFilters::instance().set(QStringLiteral("yphb"), Predicate::exact(QStringLiteral("ypph"), QStringLiteral("x")));
        // The same key that does nothing in opens() works now, because the posting has enabled 退出.
        QTest::keyClick(s.w.get(), Qt::Key_Escape);
        QVERIFY(!s.w->isVisible());
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("yphb")));
    }

    // A posting that fails half-way writes nothing. The loss window reports the
    // error and stays entering; the overage window's 确定 ends the program.
    void failedPostingWritesNothing_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("ends");
        QTest::newRow("loss") << "bs" << "disk full" << 0;
        QTest::newRow("overage") << "by" << "操作不当，为了保证数据安全，请先退出再登录本窗口" << 1;
    }
    void failedPostingWritesNothing()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        QFETCH(int, ends);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        RecordingMessages rec;
        Screen s(k);
        s.header();
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("2"));
        s.typeCode(2, code(2));
        s.quantity(2, QStringLiteral("1"));
        // Taken after the entries and just before the click, so a difference can only come from
        // the posting.
        const QStringList before = docsupport::dump(fx.db(), {QStringLiteral("ypb"), k.headerTable(), k.lineTable()});
        // Throws when the count handed to it is 1. With two rows entered, that falls in the middle
        // of the posting.
        data::DocumentPosting::setLineHook([](int posted) {
            if (posted == 1)
                throw std::runtime_error("disk full");
        });
        s.command(1)->click();
        // Taken off before the checks: a failed QCOMPARE returns at once and would leave the hook
        // to break the postings of later tests.
        data::DocumentPosting::setLineHook({});
        QCOMPARE(rec.shown.size(), 1);
        // A part of the text is enough, so the loss window may put words of its own around the
        // error.
        QVERIFY2(rec.shown[0].text.contains(message), qPrintable(rec.shown[0].text));
        QCOMPARE(fx.endRequests(), ends);
        // Names the same tables in the same order as the first dump, or the lists would differ for
        // that reason alone.
        QCOMPARE(docsupport::dump(fx.db(), {QStringLiteral("ypb"), k.headerTable(), k.lineTable()}), before);
        // The overage window has asked for the program to end, so its buttons no longer matter.
        if (!ends) {
            QVERIFY(s.command(1)->isEnabled());
            QVERIFY(!s.command(2)->isEnabled());
        }
    }

    // Text the data file cannot hold that got past the box (pasted, set by the
    // program) is refused at the posting: a warning, nothing posted, the window
    // still entering with its rows, and 确定 posts once the text is mended.
    void unsavableTextIsRefusedAndNothingIsLost_data() { kinds(); }
    void unsavableTextIsRefusedAndNothingIsLost()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        RecordingMessages rec;
        Screen s(k);
        s.header();
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("2"));
        // A QLineEdit does not run its validator on setText(), so the sign reaches the box
        // whatever typing would allow.
        s.textBox(3)->setText(QStringLiteral("盘盈€"));
        // Takes in the batches besides stock, header and lines; the refusal may change none of the
        // four.
        const QStringList before = docsupport::dump(fx.db(), {QStringLiteral("ypb"), QStringLiteral("yphb"), k.headerTable(), k.lineTable()});
        s.command(1)->click();
        // The message names the column of the kind and the character, so the user can tell which
        // entry to mend.
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("字段 %1 含有无法保存的字符“€”").arg(k.noteField())});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(fx.endRequests(), 0);
        QVERIFY(s.w->isVisible());
        QCOMPARE(docsupport::dump(fx.db(), {QStringLiteral("ypb"), QStringLiteral("yphb"), k.headerTable(), k.lineTable()}), before);
        QCOMPARE(s.text(1, "code"), code(1));
        QCOMPARE(s.number(1, "quantity"), QStringLiteral("2"));
        QCOMPARE(s.textBox(3)->text(), QStringLiteral("盘盈€"));
        // The refused try uses up no number. The posting below then reports success alone, without
        // the message about a changed number.
        QCOMPARE(s.textBox(1)->text(), prefix + QStringLiteral("0000000001"));
        QVERIFY(s.command(1)->isEnabled());
        QVERIFY(!s.command(2)->isEnabled());

        rec.clear();
        retype(s.textBox(3), QStringLiteral("盘盈"));
        s.command(1)->click();
        QCOMPARE(rec.texts(), QStringList {k.posted()});
        QCOMPARE(count(fx.db(), k.headerTable()), 1);
        QCOMPARE(count(fx.db(), k.lineTable()), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(k.noteField(), k.headerTable())).toString(), QStringLiteral("盘盈"));
        // 20 ∓ 2 for a single posting. Had the refused try moved the stock too, this would be 16
        // or 24.
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT ypsl FROM ypb WHERE ypbh = ?"), {code(1)})).toString(),
                 k.direction < 0 ? QStringLiteral("18") : QStringLiteral("22"));
    }

    // A layout that cannot be shown goes to the window's error handler; "printed" is never said.
    void printWithoutLayoutEndsTheProgram_data() { kinds(); }
    void printWithoutLayoutEndsTheProgram()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        QTemporaryDir empty;
        // A folder without any layout is all it takes to make the printing fail.
        ReportService::setLayoutFolder(empty.path());
        RecordingMessages rec;
        Screen s(k);
        s.header();
        s.typeCode(1, code(1));
        s.quantity(1, QStringLiteral("1"));
        // Posted first, because the print button is disabled until then.
        s.command(1)->click();
        // Drops the message about the posting, so the check below sees what the printing alone has
        // said.
        rec.clear();
        s.command(2)->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口")});
        QCOMPARE(fx.endRequests(), 1);
        // The temporary folder is deleted on return, so the setting must not go on naming it.
        ReportService::setLayoutFolder(QString());
    }

    void closingBeforePostingWritesNothing_data() { kinds(); }
    void closingBeforePostingWritesNothing()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goodsAndLists(fx.db());
        {
            // Lives in a block of its own, so the first window is gone before the second opens and
            // the second can learn nothing from it.
            Screen s(k);
            s.header();
            s.typeCode(1, code(1));
            s.quantity(1, QStringLiteral("2"));
            s.w->close();
        }
        QCOMPARE(count(fx.db(), k.lineTable()), 0);
        Screen again(k);
        // The number on screen is a proposal until the posting. The first window left nothing in
        // the tables, so the second arrives at 0000000001 again.
        QCOMPARE(again.textBox(1)->text(), prefix + QStringLiteral("0000000001"));
    }

    // Empties the registry first, so that a hit can only come from the registration being tested,
    // and again afterwards so that later tests find no windows in it.
    void registered()
    {
        WindowRegistry::instance().clear();
        adjustments::registerAdjustmentWindows();
        for (const char* code : {"bsyp", "byyp"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromLatin1(code)), code);
        WindowRegistry::instance().clear();
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc code must be included here,
// after the full definition of the class.
CLGL_TEST(AdjustmentWindowTest)
#include "AdjustmentWindowTest.moc"
