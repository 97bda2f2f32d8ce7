/*
 * Tests the goods pickers catalogue::Xy and its outgoing variant Xyck: typing or choosing in a box
 * filters the grid, and a double click asks for confirmation and copies the row into the exchange
 * variables the caller declared. The filter lives in SharedFilters under the table name ypb and
 * the picked values in exchange(), both shared by the whole process, so init() empties them before
 * a case. Goods are stored before a window opens, and variables are declared before a pick.
 * Further tests cover window registration, number display, an empty table and a goods table locked
 * by another holder.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/GoodsUse.h"
#include "platform/db/PagedTableModel.h"
#include "catalogue/xy.h"
#include "platform/db/SharedFilters.h"
#include "platform/db/TableUse.h"
#include "platform/ui/Messages.h"
#include <QComboBox>
#include <QTableView>

using namespace cattest;
using namespace picktest;

namespace {
// The filter steps name these goods by their last digit. The overlaps matter: 1 and 2 share the
// first character and 西药, while 1 and 3 share 抗生素. Item 3 is stored with two leading blanks, and
// item 4 has no minor class.
void fill(Database& db)
{
    goods(db, QStringLiteral("0000000000001"), QStringLiteral("阿莫西林"), QStringLiteral("AMXL"),
          {{QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypxf"), QStringLiteral("抗生素")}});
    goods(db, QStringLiteral("0000000000002"), QStringLiteral("阿司匹林"), QStringLiteral("ASPL"),
          {{QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypxf"), QStringLiteral("解热")}});
    goods(db, QStringLiteral("0000000000003"), QStringLiteral("  板蓝根"), QStringLiteral("BLG"),
          {{QStringLiteral("yplb"), QStringLiteral("中药")}, {QStringLiteral("ypxf"), QStringLiteral("抗生素")}});
    goods(db, QStringLiteral("0000000000004"), QStringLiteral("纱布"), QStringLiteral("SB"),
          {{QStringLiteral("yplb"), QStringLiteral("材料")}});
}

// Selecting the old text first lets the first typed character replace it, so no empty state comes
// between. Typing an empty string would send no key and leave the old text standing, which is why
// that case presses Backspace on the selection.
void setText(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
        return;
    }
    testsupport::typeText(box, text);
}

void choose(QComboBox* combo, const QString& value)
{
    const int i = combo->findText(value);
    QVERIFY(i >= 0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. A value missing from the list ends this helper at the check
    // above, before any index is set.
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
}
}

class XyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // These objects outlive a single test, so a filter or variable left over would change what
        // the next window shows or hands back.
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
    }

    // Each step: "redraw", or the box (Text4 name, Text3 pinyin, Combo3/Combo1 classes), what is typed or chosen, the codes shown.
    void filterFollowsTheBox_data()
    {
        // Steps come in pairs, an action and then the last digits of the codes the grid must show.
        // A name ending in a minus sign means one Backspace at the end of that box.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("pinyin A then AS") << QStringList {"Text3=A", "1,2", "Text3=AS", "2"} << QStringList();
        QTest::newRow("pinyin back to A") << QStringList {"Text3=AS", "2", "Text3-", "1,2"} << QStringList();
        // Emptying the box does not bring the full list back: the grid keeps 1 and 2 until
        // refresh() applies the emptied text, after which no row matches.
        QTest::newRow("pinyin emptied keeps its length") << QStringList {"Text3=A", "1,2", "Text3=", "1,2", "redraw", ""} << QStringList();
        QTest::newRow("lower case finds nothing") << QStringList {"Text3=as", ""} << QStringList();
        QTest::newRow("eleven letters") << QStringList {"Text3=ABCDEFGHIJK", ""} << QStringList();
        QTest::newRow("name prefix") << QStringList {"Text4=阿", "1,2", "Text4=阿莫", "1"} << QStringList();
        // Item 3 begins with two blanks in the table, yet 板蓝 finds it, so the stored name is
        // compared without them.
        QTest::newRow("leading blanks trimmed") << QStringList {"Text4=板蓝", "3"} << QStringList();
        // A Chinese character takes two bytes in GBK: 阿莫西林 is 8 bytes, while the seven characters
        // of the second text make 14 and pass the twelve.
        QTest::newRow("past twelve bytes") << QStringList {"Text4=阿莫西林", "1", "Text4=阿莫西林阿莫西", ""} << QStringList();
        // The box used last replaces the filter instead of narrowing it. 阿莫 leaves item 1, and
        // choosing 西药 then shows 1 and 2; a combined filter would still show just 1. The next row
        // proves the same the other way round, from 1,3 to 1,2.
        QTest::newRow("class after name") << QStringList {"Text4=阿莫", "1", "Combo3=西药", "1,2"} << QStringList();
        QTest::newRow("name after class") << QStringList {"Combo1=抗生素", "1,3", "Text4=阿", "1,2"} << QStringList();
        QTest::newRow("name emptied after one byte") << QStringList {"Text4=A", "", "Text4=", "", "redraw", ""} << QStringList();
        // As a LIKE wildcard the percent sign would match all four goods; taken literally it
        // matches none.
        QTest::newRow("percent is a character") << QStringList {"Text4=%", ""} << QStringList();
    }
    void filterFollowsTheBox()
    {
        QFETCH(QStringList, steps);
        ProgramFolderFixture fx;
        fill(fx.db());
        // Tables ypzl and xl get the class names before the window opens, because choose() needs
        // to find them in the combo lists.
        for (const char* v : {"西药", "中药", "材料"})
            fx.db().insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QString::fromUtf8(v)}});
        for (const char* v : {"抗生素", "解热"})
            fx.db().insert(QStringLiteral("xl"), {{QStringLiteral("ypxf"), QString::fromUtf8(v)}});
        catalogue::Xy w;
        w.show();
        auto* grid = child<QTableView>(&w, "grdYpb");
        QCOMPARE(shownCodes(grid).size(), 4);
        for (int i = 0; i < steps.size(); i += 2) {
            const QString step = steps[i];
            if (step == QLatin1String("redraw")) {
                w.rows()->refresh();
            } else if (step.endsWith(QLatin1Char('-'))) {
                auto* box = child<QLineEdit>(&w, step.chopped(1).toUtf8().constData());
                box->setFocus();
                // end(false) moves the cursor to the end without selecting, so Backspace removes
                // one character: AS becomes A.
                box->end(false);
                QTest::keyClick(box, Qt::Key_Backspace);
            } else {
                const QString name = step.section(QLatin1Char('='), 0, 0), value = step.section(QLatin1Char('='), 1);
                if (name.startsWith(QLatin1String("Combo")))
                    choose(child<QComboBox>(&w, name.toUtf8().constData()), value);
                else
                    setText(child<QLineEdit>(&w, name.toUtf8().constData()), value);
            }
            QStringList expected;
            // Builds full codes from the short form, so "1,2" becomes 0000000000001 and
            // 0000000000002. Skipping empty parts matters for "": otherwise it would turn into one
            // code of thirteen zeros instead of an empty grid.
            for (const QString& n : steps[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                expected << QStringLiteral("%1").arg(n.toInt(), 13, 10, QLatin1Char('0'));
            QCOMPARE(shownCodes(grid), expected);
        }
    }

    void classChoiceShowsItInItsBox()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        fx.db().insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QStringLiteral("中药")}});
        catalogue::Xyck w;
        w.show();
        choose(child<QComboBox>(&w, "Combo3"), QStringLiteral("中药"));
        QCOMPARE(child<QLineEdit>(&w, "Text1")->text(), QStringLiteral("中药"));
        QCOMPARE(shownCodes(child<QTableView>(&w, "grdYpb")), QStringList {QStringLiteral("0000000000003")});
        QCOMPARE(w.objectName(), QStringLiteral("xyck"));
        QCOMPARE(w.windowTitle(), QStringLiteral("选择商品"));
    }

    void pickHandsBack_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("yes");
        QTest::newRow("xy yes") << false << true;
        QTest::newRow("xy no") << false << false;
        QTest::newRow("xyck yes") << true << true;
        QTest::newRow("xyck no") << true << false;
    }
    void pickHandsBack()
    {
        QFETCH(bool, outgoing);
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        fill(fx.db());
        // The three prices differ, 2.6, 2.45 and 3.1, so the checks below can tell which column a
        // variable was filled from.
        goods(fx.db(), QStringLiteral("0000000000009"), QStringLiteral("葡萄糖"), QStringLiteral("PTT"),
              {{QStringLiteral("ypgg"), QStringLiteral("500ml")}, {QStringLiteral("yphl"), QStringLiteral("5%")},
               {QStringLiteral("ypdw"), QStringLiteral("瓶")}, {QStringLiteral("yplb"), QStringLiteral("西药")},
               {QStringLiteral("zjjj"), 2.6}, {QStringLiteral("gjdj"), 2.45}, {QStringLiteral("xsj"), 3.1},
               {QStringLiteral("dxbs"), 12}, {QStringLiteral("cs"), QStringLiteral("华北制药")},
               {QStringLiteral("ypbm"), QStringLiteral("GS")}, {QStringLiteral("pzwh"), QStringLiteral("国药准字")}});
        const QStringList all {"bh", "mc", "gg", "dw", "hl", "jj", "lb", "jg", "bl", "py", "qy", "ph", "sj", "xj", "bm", "ccs", "pzh"};
        exchange().declare(all);
        // Text variables start as "old" and numbers as 7, so a value the window did not touch can
        // be told from one it cleared or wrote.
        for (const QString& n : all) {
            if (ExchangeVariables::kindOf(n) == ExchangeVariables::Kind::Text)
                exchange().setText(n, QStringLiteral("old"));
            else if (ExchangeVariables::kindOf(n) == ExchangeVariables::Kind::Number)
                exchange().setNumber(n, Decimal(7));
        }
        std::unique_ptr<catalogue::Xy> w(outgoing ? new catalogue::Xyck : new catalogue::Xy);
        w->show();
        RecordingMessages rec;
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        auto* grid = child<QTableView>(w.get(), "grdYpb");
        // Row index 4 is the fifth row, the item added after the four from fill().
        doubleClickRow(grid, 4, 6);
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, QStringLiteral("您要确认选择该药品吗？\n请确认"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QVERIFY(!w->isVisible());

        const auto t = [](const char* n) { return exchange().text(QString::fromLatin1(n)); };
        const auto num = [](const char* n) { return exchange().number(QString::fromLatin1(n)).toString(2); };
        // Answering no closes the window in both variants, but with different results. Xyck leaves
        // the caller's values alone, while Xy empties the ones it would have written; py stays
        // "old" because Xy does not write it on yes either.
        if (!yes && outgoing) {
            QCOMPARE(t("bh"), QStringLiteral("old"));
            QCOMPARE(num("jj"), QStringLiteral("7.00"));
            return;
        }
        if (!yes) {
            for (const char* n : {"bh", "mc", "gg", "dw", "lb", "hl", "bm", "ccs", "pzh"})
                QCOMPARE(t(n), QString());
            QCOMPARE(num("jj"), QStringLiteral("0.00"));
            QCOMPARE(num("xj"), QStringLiteral("0.00"));
            QCOMPARE(t("py"), QStringLiteral("old"));
            return;
        }
        QCOMPARE(t("bh"), QStringLiteral("0000000000009"));
        QCOMPARE(t("mc"), QStringLiteral("葡萄糖"));
        QCOMPARE(t("gg"), QStringLiteral("500ml"));
        QCOMPARE(t("hl"), QStringLiteral("5%"));
        QCOMPARE(t("dw"), QStringLiteral("瓶"));
        QCOMPARE(t("lb"), QStringLiteral("西药"));
        QCOMPARE(t("pzh"), QStringLiteral("国药准字"));
        QCOMPARE(t("ph"), QStringLiteral("old"));
        // The two variants fill the variables from different columns. Xyck takes jj from gjdj
        // (2.45), jg from xsj, bl from dxbs and qy from cs. Xy takes jj from zjjj (2.60), xj from
        // xsj, ccs from cs and bm from ypbm. What one of them leaves out must keep its starting
        // value.
        if (outgoing) {
            QCOMPARE(num("jj"), QStringLiteral("2.45"));
            QCOMPARE(num("jg"), QStringLiteral("3.10"));
            QCOMPARE(num("bl"), QStringLiteral("12.00"));
            QCOMPARE(t("py"), QStringLiteral("PTT"));
            QCOMPARE(t("qy"), QStringLiteral("华北制药"));
            QCOMPARE(t("ccs"), QStringLiteral("old"));
            QCOMPARE(num("xj"), QStringLiteral("7.00"));
        } else {
            QCOMPARE(num("jj"), QStringLiteral("2.60"));
            QCOMPARE(num("xj"), QStringLiteral("3.10"));
            QCOMPARE(t("ccs"), QStringLiteral("华北制药"));
            QCOMPARE(t("bm"), QStringLiteral("GS"));
            QCOMPARE(t("py"), QStringLiteral("old"));
            QCOMPARE(num("jg"), QStringLiteral("7.00"));
        }
    }

    void undeclaredNamesNeverReachTheCaller()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        // py and qy are left out on purpose, since Xyck writes both when they are declared. The
        // pick must still deliver bh and must not create the two names.
        exchange().declare({"bh", "mc", "hl", "gg", "dw", "sl", "bl", "ph", "jj", "sj", "jg", "lb"});
        catalogue::Xyck w;
        w.show();
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        doubleClickRow(child<QTableView>(&w, "grdYpb"), 0);
        QCOMPARE(exchange().text(QStringLiteral("bh")), QStringLiteral("0000000000001"));
        QVERIFY(!exchange().declared(QStringLiteral("py")));
        QVERIFY(!exchange().declared(QStringLiteral("qy")));
    }

    void closingTheWindowWritesNothingAndLiftsTheFilter()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        exchange().declare({"bh"});
        exchange().setText(QStringLiteral("bh"), QStringLiteral("kept"));
        // This filter would leave just item 4 in view. Opening the window has to lift it, so four
        // goods show; typing in Text3 then sets a new one under the same table name, and close()
        // must remove that too without writing to bh.
        SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter(Predicate::exact(QStringLiteral("yppy"), QStringLiteral("SB"))));
        catalogue::Xy w;
        w.show();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        QCOMPARE(shownCodes(child<QTableView>(&w, "grdYpb")).size(), 4);
        setText(child<QLineEdit>(&w, "Text3"), QStringLiteral("B"));
        QVERIFY(SharedFilters::instance().has(QStringLiteral("ypb")));
        w.close();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("ypb")));
        QCOMPARE(exchange().text(QStringLiteral("bh")), QStringLiteral("kept"));
    }

    void everyWindowIsRegistered()
    {
        // init() does not touch the registry, so it is emptied here first; entries from an earlier
        // test could otherwise hide a missing registration. QVERIFY2 prints the code that was not
        // found.
        WindowRegistry::instance().clear();
        catalogue::registerCatalogueWindows();
        for (const char* code : {"xy", "xyck", "xyp", "xyp1", "ypgl", "ygypgl", "ypdj", "csyxq", "yxq", "phwh", "xzyp"})
            QVERIFY2(WindowRegistry::instance().has(QString::fromLatin1(code)), code);
        WindowRegistry::instance().clear();
    }

    void quantitiesAndPricesShowTwoPlaces()
    {
        ProgramFolderFixture fx;
        goods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("阿莫西林"), QStringLiteral("AMXL"),
              {{QStringLiteral("ypsl"), 12}, {QStringLiteral("xsj"), 2.3}});
        // Two places are a minimum, not a rounding: 12 shows as 12.00 and 0 as 0.00, but 1.2345
        // keeps its four places.
        goods(fx.db(), QStringLiteral("0000000000002"), QStringLiteral("纱布"), QStringLiteral("SB"),
              {{QStringLiteral("ypsl"), 1.2345}, {QStringLiteral("xsj"), 0}});
        catalogue::Xy w;
        w.show();
        auto* grid = child<QTableView>(&w, "grdYpb");
        QCOMPARE(cell(grid, 0, 8), QStringLiteral("12.00"));
        QCOMPARE(cell(grid, 0, 9), QStringLiteral("2.30"));
        QCOMPARE(cell(grid, 1, 8), QStringLiteral("1.2345")); // more where the stored value has them
        QCOMPARE(cell(grid, 1, 9), QStringLiteral("0.00"));
    }

    void emptyGoodsTableGivesAnEmptyGrid()
    {
        ProgramFolderFixture fx;
        catalogue::Xy w;
        w.show();
        QCOMPARE(child<QTableView>(&w, "grdYpb")->model()->rowCount(), 0);
    }

    void refusedWhileTheGoodsMasterIsHeldAlone()
    {
        ProgramFolderFixture fx;
        // Takes sole use of ypb in the lock directory belonging to the fixture's folder, which
        // must happen before the window tries to open. exec() then has to return Rejected with one
        // message; a window that did open would wait in its modal loop for a user.
        TableUse other(TableUse::lockDirFor(fx.dir()), QStringLiteral("ypb"), TableUse::Mode::Sole);
        QVERIFY(other.acquire());
        RecordingMessages rec;
        catalogue::Xy w;
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kGoodsHeldAlone)});
    }
};

CLGL_TEST(XyTest)
#include "XyTest.moc"
