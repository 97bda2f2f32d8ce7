/*
 * Opens the catalogue's windows, works the grid editors through their buttons and cells, and reads
 * the database back to see when an edit is really written. An edit is held until its row is left
 * or the window closes, so several tests look at the table before and after such a move. Rows are
 * seeded before the window opens, so that it has them to show. Command1 and Command2 move the
 * window between browsing, adding and editing, and their captions tell which state it is in.
 * Message boxes go to a recorder, which also gives the answer to a question.
 */
#include "CatalogueTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/gys.h"
#include "catalogue/yk.h"
#include "catalogue/zljc.h"
#include "platform/ui/Messages.h"
#include <QPushButton>
#include <QTableView>

using namespace cattest;

namespace {
// Shared by both delete tests and compared character for character, so the ASCII exclamation mark
// at its end matters; other messages here end in the full-width one.
const QString kDelete = QStringLiteral("是否确认删除当前记录!");

// Inserts in list order. column() reads back by recno, so the expected lists in the tests follow
// the order given here.
void fillStores(Database& db, const QStringList& names)
{
    for (const QString& n : names)
        db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), n}});
}

// Holds a shown window for one test. The lookups go through child(), which aborts the run when a
// name is not found, so callers need no null check. Declare it after the fixture: locals are
// destroyed in reverse order, and the window then goes before the database it works on.
struct Editor {
    catalogue::Yk w;
    Editor() { w.show(); }
    QTableView* grid() { return child<QTableView>(&w, "Grid1"); }
    QPushButton* button(const char* name) { return child<QPushButton>(&w, name); }
    // The caption doubles as the state: 添加 while browsing, 保存 while adding or editing.
    QString first() { return button("Command1")->text(); }
    QString second() { return button("Command2")->text(); }
    // Moving the current cell to another row is what makes the window write the row being left, so
    // tests use this as the trigger for a write and not just to pick a row.
    void select(int row) { grid()->setCurrentIndex(grid()->model()->index(row, 0)); }
};
}

class CodeTableEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }

    void everyWindowIsRegistered()
    {
        ProgramFolderFixture fx;
        // Emptied first, so that a window registered by someone else cannot stand in for one that
        // registerCatalogueWindows() leaves out.
        WindowRegistry::instance().clear();
        catalogue::registerCatalogueWindows();
        // Codes and captions are matched by position. A new window needs an entry at the same
        // index in both lists, because the loop runs to the length of codes and would index past
        // the end of a shorter captions.
        const QStringList codes {"yk", "yh", "zl", "xl", "dw", "zljc", "kc", "cs", "yg", "gys",
                                 "csypk", "录入供商", "供商信息", "bgwh", "ygsp"};
        const QStringList captions {"库别设置", "调出部门设置", "大类设置", "类别设置", "计量单位设置", "加成率的设置",
                                    "库存位置设置", "生产厂商设置", "员工信息维护", "供货商设置",
                                    "初始商品库(有强调需要批号和有效期管理用户可要求增加提示)", "初始数据库供应商信息",
                                    "供应商信息维护", "管理员表格商品信息维护窗口",
                                    "操作员表格商品信息维护窗口（给操作员对商品用表格式列出对商品信息维护用的）"};
        for (int i = 0; i < codes.size(); ++i) {
            std::unique_ptr<QDialog> d(WindowRegistry::instance().create(codes[i]));
            // Stops here with the code as the message, before the null pointer would be used
            // below.
            QVERIFY2(d, qPrintable(codes[i]));
            QCOMPARE(d->objectName(), codes[i]);
            QCOMPARE(d->windowTitle(), captions[i]);
        }
    }

    void opensBrowsingInStoredOrder()
    {
        ProgramFolderFixture fx;
        // The order tells stored order from sorted order: by code point 中 (U+4E2D) comes before 西
        // (U+897F), so a sorted grid would show 中心库 first.
        fillStores(fx.db(), {QStringLiteral("西药库"), QStringLiteral("中心库")});
        Editor e;
        QCOMPARE(e.grid()->model()->rowCount(), 2);
        QCOMPARE(cell(e.grid(), 0, 0), QStringLiteral("西药库"));
        QCOMPARE(cell(e.grid(), 1, 0), QStringLiteral("中心库"));
        QCOMPARE(e.first(), QStringLiteral("添加"));
        QCOMPARE(e.second(), QStringLiteral("编辑"));
        QCOMPARE(e.button("Command3")->text(), QStringLiteral("删除"));
        QCOMPARE(e.button("Command4")->text(), QStringLiteral("退出"));
        // While browsing the cells take no typing; 添加 or 编辑 has to be clicked before editCell()
        // can find an editor.
        QVERIFY(!(e.grid()->model()->flags(e.grid()->model()->index(0, 0)) & Qt::ItemIsEditable));
    }

    void addedRowIsWrittenWhenLeft()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("西药库")});
        Editor e;
        e.button("Command1")->click();
        QCOMPARE(e.first(), QStringLiteral("保存"));
        QCOMPARE(e.second(), QStringLiteral("编辑"));
        // The new row is appended after the one stored row, at index 1, and becomes the current
        // row at once.
        QCOMPARE(e.grid()->currentIndex().row(), 1);
        QVERIFY(editCell(e.grid(), 1, 0, QStringLiteral("器械库")));
        e.button("Command1")->click();
        QCOMPARE(e.first(), QStringLiteral("添加"));
        // 保存 itself writes nothing: the row is held until it is left.
        QCOMPARE(column(fx.db(), "yplb", "yplb"), QStringList {QStringLiteral("西药库")});
        // Leaving row 1 is the step that inserts 器械库.
        e.select(0);
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {QStringLiteral("西药库"), QStringLiteral("器械库")}));
    }

    // Two clicks go into adding and back out with nothing typed. The appended row still counts as
    // a row to write, so leaving it stores an empty value.
    void addWithoutTypingLeavesBlankRow()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("西药库")});
        Editor e;
        e.button("Command1")->click();
        e.button("Command1")->click();
        e.select(0);
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {QStringLiteral("西药库"), QString()}));
    }

    void cancelDiscardsOnlyTheCurrentRow()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        Editor e;
        // Editing starts from row 2, a row the test never changes, so that the last check can tell
        // a restored selection from one that merely stayed where the typing was.
        e.select(2);
        e.button("Command2")->click();
        QCOMPARE(e.first(), QStringLiteral("保存"));
        QCOMPARE(e.second(), QStringLiteral("取消"));
        // editCell() makes its row current before it types. Going on to row 1 therefore leaves row
        // 0 and writes A1, while B1 is still held when 取消 is clicked. That is why the result is
        // A1, B, C.
        QVERIFY(editCell(e.grid(), 0, 0, QStringLiteral("A1")));
        QVERIFY(editCell(e.grid(), 1, 0, QStringLiteral("B1")));
        e.button("Command2")->click();
        QCOMPARE(e.first(), QStringLiteral("添加"));
        QCOMPARE(e.second(), QStringLiteral("编辑"));
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A1", "B", "C"}));
        QCOMPARE(cell(e.grid(), 1, 0), QStringLiteral("B"));
        // The selection returns to the row current at 编辑.
        QCOMPARE(e.grid()->currentIndex().row(), 2);
    }

    // An appended row that was never left has not reached the table, so 取消 only has to take it out
    // of the grid; the count goes from 2 back to 1 and row 0 becomes current.
    void cancelDropsAnAppendedRow()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A")});
        Editor e;
        e.button("Command1")->click();
        QVERIFY(editCell(e.grid(), 1, 0, QStringLiteral("new")));
        e.button("Command2")->click(); // 编辑 while adding
        QCOMPARE(e.second(), QStringLiteral("取消"));
        e.button("Command2")->click();
        QCOMPARE(e.grid()->model()->rowCount(), 1);
        QCOMPARE(e.grid()->currentIndex().row(), 0);
        QCOMPARE(column(fx.db(), "yplb", "yplb"), QStringList {QStringLiteral("A")});
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B")});
        Editor e;
        e.select(0);
        RecordingMessages rec;
        // The answer is set before the click, because the question is asked and answered inside
        // click().
        rec.reply(yes ? MsgAnswer::Yes : MsgAnswer::No);
        e.button("Command3")->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, kDelete);
        QCOMPARE(rec.shown[0].title, QStringLiteral("删除记录"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Question);
        QCOMPARE(rec.shown[0].buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown[0].defaultButton, 2);
        // Row 0 holds A, so Yes leaves only B in table and grid, and No leaves both as they were.
        QCOMPARE(column(fx.db(), "yplb", "yplb"), yes ? QStringList {"B"} : (QStringList {"A", "B"}));
        QCOMPARE(e.grid()->model()->rowCount(), yes ? 1 : 2);
    }

    void closingWritesTheHeldEdit()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B")});
        Editor e;
        e.select(1);
        e.button("Command2")->click();
        QVERIFY(editCell(e.grid(), 1, 0, QStringLiteral("B2")));
        // Proves that Enter alone wrote nothing, so the B2 found later can only come from closing.
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A", "B"}));
        e.button("Command4")->click();
        QVERIFY(!e.w.isVisible());
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A", "B2"}));
    }

    void unstorableTextIsRefusedWhereTyped()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B")});
        Editor e;
        e.button("Command2")->click();
        RecordingMessages rec;
        // editCell() returns true here although the text is refused: it reports only that an
        // editor opened and got the Enter key. The refusal shows in the recorder instead.
        QVERIFY(editCell(e.grid(), 0, 0, QString::fromUtf8("A\xF0\x9F\x98\x80")));
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        e.select(1);
        e.w.close();
        // Still one message after leaving the row and closing, so the refused text was dropped
        // when it was typed and not held for another attempt.
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A", "B"}));
    }

    void closingWritesACellStillBeingTyped()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B")});
        Editor e;
        e.select(1);
        e.button("Command2")->click();
        // No Enter is pressed and the editor stays open, so close() has to take the text out of
        // the editor first and then write the row.
        QVERIFY(typeInCell(e.grid(), 1, 0, QStringLiteral("B3")));
        e.w.close();
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A", "B3"}));
    }

    void deleteOfARowGoneElsewhere()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        Editor e;
        e.select(1);
        // The row goes after the window has loaded it, so the grid still offers B for deletion.
        otherCopy(fx.dir())->exec(QStringLiteral("DELETE FROM yplb WHERE yplb = 'B'"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        e.button("Command3")->click();
        // The question comes first and the notice second: the loss is found only when the
        // confirmed delete is carried out. Afterwards the grid is in step with the table, with C
        // moved up to row 1.
        QCOMPARE(rec.texts(), (QStringList {kDelete, catalogue::Yk::goneText()}));
        QCOMPARE(rec.shown[1].icon, MsgIcon::Exclamation);
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"A", "C"}));
        QCOMPARE(e.grid()->model()->rowCount(), 2);
        QCOMPARE(cell(e.grid(), 1, 0), QStringLiteral("C"));
    }

    void rowChangedElsewhereIsNotOverwritten()
    {
        ProgramFolderFixture fx;
        fillStores(fx.db(), {QStringLiteral("A"), QStringLiteral("B")});
        Editor e;
        e.select(0);
        e.button("Command2")->click();
        QVERIFY(editCell(e.grid(), 0, 0, QStringLiteral("mine")));
        auto other = otherCopy(fx.dir());
        // This has to fall between the edit and the move to row 1. The held text was typed over A,
        // and the write finds theirs in its place, so it gives way: the message appears, the table
        // keeps theirs and the grid takes it over.
        other->exec(QStringLiteral("UPDATE yplb SET yplb = 'theirs' WHERE yplb = 'A'"));
        RecordingMessages rec;
        e.select(1);
        QCOMPARE(rec.texts(), QStringList {catalogue::Yk::conflictText()});
        QCOMPARE(column(fx.db(), "yplb", "yplb"), (QStringList {"theirs", "B"}));
        QCOMPARE(cell(e.grid(), 0, 0), QStringLiteral("theirs"));
    }

    void markupMustBeANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("factor") << "1.150" << true;
        QTest::newRow("whole") << "2" << true;
        QTest::newRow("letters") << "abc" << false;
        // A number followed by other text is refused whole; it is not cut down to 1.1.
        QTest::newRow("trailing text") << "1.1x" << false;
    }
    void markupMustBeANumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("jcl"), {{QStringLiteral("ypzl"), QStringLiteral("西药")}, {QStringLiteral("jcl"), QStringLiteral("1.100")}});
        catalogue::Zljc w;
        w.show();
        auto* grid = child<QTableView>(&w, "Grid1");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("大类"));
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("加成率"));
        child<QPushButton>(&w, "Command2")->click();
        RecordingMessages rec;
        QVERIFY(editCell(grid, 0, 1, typed));
        w.close();
        QCOMPARE(rec.texts(), taken ? QStringList {} : QStringList {QStringLiteral("加成率必须是数字！")});
        // Compared as text, so 1.150 must keep its last zero. A refused entry leaves the seeded
        // 1.100.
        QCOMPARE(column(fx.db(), "jcl", "jcl"), QStringList {taken ? typed : QStringLiteral("1.100")});
    }

    void supplierGridRefusesARepeatedCode()
    {
        ProgramFolderFixture fx;
        for (const char* c : {"000001", "000002"})
            fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QString::fromLatin1(c)}});
        catalogue::Gys w;
        w.show();
        auto* grid = child<QTableView>(&w, "Grid1");
        QCOMPARE(grid->model()->columnCount(), 8);
        child<QPushButton>(&w, "Command2")->click();
        RecordingMessages rec;
        // Row 1 holds 000002, so typing 000001 clashes with row 0 and is refused at the cell,
        // before any write.
        QVERIFY(editCell(grid, 1, 0, QStringLiteral("000001")));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("供商编号已经存在，请重新设置！")});
        QVERIFY(editCell(grid, 1, 0, QStringLiteral("000002"))); // its own code again
        QVERIFY(editCell(grid, 1, 0, QStringLiteral("000003")));
        w.close();
        // The count is still one, so neither the row's own code nor the free 000003 was taken for
        // a repeat.
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(column(fx.db(), "gys", "供商编号"), (QStringList {"000001", "000003"}));
    }

    void balanceShowsAsStored()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000001")}, {QStringLiteral("应付余额"), 12.3456}});
        fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000002")}, {QStringLiteral("应付余额"), 99}});
        catalogue::Gys w;
        w.show();
        auto* grid = child<QTableView>(&w, "Grid1");
        // At least two decimals are shown and further ones are not rounded away: 99 becomes 99.00,
        // while 12.3456 keeps all four.
        QCOMPARE(cell(grid, 0, 7), QStringLiteral("12.3456"));
        QCOMPARE(cell(grid, 1, 7), QStringLiteral("99.00"));
        child<QPushButton>(&w, "Command2")->click();
        // Types the shown text back unchanged. Had the cell shown 12.35, this edit would have
        // altered the stored balance without the user meaning it.
        QVERIFY(editCell(grid, 0, 7, cell(grid, 0, 7)));
        w.close();
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"应付余额\" FROM gys WHERE recno = 1")).toDouble(), 12.3456);
    }

    void balanceMustBeANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number") << "-12.5" << -12.5 << false;
        // A blank is accepted and stored as zero, without a message. The refused entries below
        // expect the seeded 99 to remain.
        QTest::newRow("blank") << "" << 0.0 << false;
        // The comma makes the whole entry invalid; it is read neither as 1 nor as 1234.5.
        QTest::newRow("thousands separator") << "1,234.50" << 99.0 << true;
        QTest::newRow("letters") << "abc" << 99.0 << true;
    }
    void balanceMustBeANumber()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(bool, refused);
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000001")}, {QStringLiteral("应付余额"), 99}});
        catalogue::Gys w;
        w.show();
        auto* grid = child<QTableView>(&w, "Grid1");
        child<QPushButton>(&w, "Command2")->click();
        RecordingMessages rec;
        QVERIFY(editCell(grid, 0, 7, typed));
        w.close();
        QCOMPARE(rec.texts(), refused ? QStringList {QStringLiteral("这一列只能输入数字！")} : QStringList {});
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT \"应付余额\" FROM gys")).toDouble(), stored);
    }
};

CLGL_TEST(CodeTableEditorTest)
#include "CodeTableEditorTest.moc"
