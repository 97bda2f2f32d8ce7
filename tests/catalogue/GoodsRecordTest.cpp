/*
 * Drives the goods windows by clicks and keystrokes on widgets found by object name, then checks
 * the boxes, the recorded messages and the stored rows. Each test makes its own database folder
 * and stores its rows before it opens a window. Command3 starts editing and then serves as the
 * cancel button, Command2 saves, Command12 deletes, and Command4 to Command7 move between records.
 * A RecordingMessages object has to exist before the click whose message it is to catch. The last
 * test covers how the windows share the goods table with other users of it.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/Lifecycle.h"
#include "catalogue/GoodsUse.h"
#include "catalogue/ygypgl.h"
#include "catalogue/ypdj.h"
#include "catalogue/ypgl.h"
#include "platform/db/TableUse.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include <QPushButton>

using namespace cattest;
using namespace picktest;

namespace {
// The figures of the first row agree with each other, and the arithmetic tests build on them: 10
// times 2.5 is the 25 in kcje, and 2.5 times 1.2 is the 3 in xsj. The rows take recno 1 to 3 in
// this order, which the calls of stored() rely on. Two pinyin codes begin with A and one with B
// for the search test.
void fill(Database& db)
{
    goods(db, QStringLiteral("0000000000001"), QStringLiteral("阿莫西林"), QStringLiteral("AMXL"),
          {{QStringLiteral("ypsl"), 10}, {QStringLiteral("gjdj"), 2.5}, {QStringLiteral("jcl"), 1.2},
           {QStringLiteral("kcje"), 25}, {QStringLiteral("xsj"), 3}});
    goods(db, QStringLiteral("0000000000002"), QStringLiteral("阿司匹林"), QStringLiteral("ABPL"));
    goods(db, QStringLiteral("0000000000003"), QStringLiteral("板蓝根"), QStringLiteral("BLG"));
}

// Owns one of two goods windows through their common base, so the same helpers serve both: Ypgl
// for the administrator, Ygypgl for the operator. Tests declare it after the fixture, so it is
// destroyed before the database it works on.
struct Window {
    std::unique_ptr<catalogue::GoodsRecord> w;
    explicit Window(bool admin)
        : w(admin ? static_cast<catalogue::GoodsRecord*>(new catalogue::Ypgl) : new catalogue::Ygypgl)
    {
        w->show();
        // A widget gets the keyboard focus only in the active window, and the typing helpers set
        // the focus first.
        QApplication::setActiveWindow(w.get());
    }
    QLineEdit* box(const char* name) { return child<QLineEdit>(w.get(), name); }
    QPushButton* button(const char* name) { return child<QPushButton>(w.get(), name); }
    QString code() { return box("txtYpbh")->text(); }
    // Replaces a text by keystrokes, so that the line edit emits textEdited, which setText would
    // not do. A read-only box ignores the keys, so Command3 must have been clicked before. The
    // window also sees the steps between: 12 arrives as empty, 1, then 12.
    void type(const char* name, const QString& s)
    {
        QLineEdit* b = box(name);
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        testsupport::typeText(b, s);
    }
    // The search box takes keys without Command3. Emptying it first matters, or the new text would
    // be added to the last search.
    void search(const QString& s)
    {
        QLineEdit* b = box("Text6");
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        testsupport::typeText(b, s);
    }
};

// A column name cannot be a bound parameter, so it is quoted into the SQL while recno is bound.
// This reads past the window and shows what was saved, not what the boxes hold.
QVariant stored(Database& db, qint64 recno, const char* field)
{
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM ypb WHERE recno = ?").arg(QString::fromLatin1(field)), {recno});
}
}

class GoodsRecordTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }

    void backgroundPicture_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("ypgl") << 0;
        QTest::newRow("ygypgl") << 1;
        QTest::newRow("ypdj") << 2;
    }
    void backgroundPicture()
    {
        QFETCH(int, kind);
        ProgramFolderFixture fx;
        fill(fx.db());
        std::unique_ptr<QWidget> w;
        if (kind == 0)
            w.reset(new catalogue::Ypgl);
        else if (kind == 1)
            w.reset(new catalogue::Ygypgl);
        else
            w.reset(new catalogue::Ypdj);
        QVERIFY(w->autoFillBackground());
        const QImage shown = w->palette().brush(QPalette::Window).texture().toImage();
        // Two null images compare as equal, so without this check a picture that failed to load
        // would still pass.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, ui::loadPicture(QStringLiteral("pic/bg9.gif")).toImage());
    }

    void navigationStaysAtTheEnds()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(true);
        QCOMPARE(w.w->windowTitle(), QStringLiteral("管理员商品维护"));
        QCOMPARE(w.code(), QStringLiteral("0000000000001"));
        QVERIFY(w.box("txtYpmc")->isReadOnly());
        RecordingMessages rec;
        w.button("Command7")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在第一条了")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("记录信息"));
        rec.clear();
        w.button("Command6")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000002"));
        QVERIFY(rec.shown.isEmpty());
        // The jump to the last record gives the end message even when it moves, here from record 2
        // to 3. The jump to the first record further down moves silently.
        w.button("Command4")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000003"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在未尾了")});
        // At the end the next button stays on record 3 and repeats the message instead of showing
        // an empty record.
        w.button("Command6")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000003"));
        QCOMPARE(rec.texts().size(), 2);
        w.button("Command4")->click();
        QCOMPARE(rec.texts().size(), 3);
        rec.clear();
        w.button("Command5")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000001"));
        QVERIFY(rec.shown.isEmpty());
    }

    // Each keystroke searches with the whole text now in the box and shows the first match in
    // stored order. The matches then bound the navigation until the box is emptied.
    void pinyinSearchReadsTheBoxAfresh()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(false);
        RecordingMessages rec;
        // Starting from record 3 makes the find of record 1 a real move.
        w.button("Command4")->click();
        rec.clear();
        w.search(QStringLiteral("A"));
        QCOMPARE(w.code(), QStringLiteral("0000000000001"));
        testsupport::typeText(w.box("Text6"), QStringLiteral("B"));
        QCOMPARE(w.code(), QStringLiteral("0000000000002"));
        // Record 3 exists, but BLG does not begin with AB, so record 2 counts as the end.
        w.button("Command6")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000002"));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("记录已经在未尾了")});
        QTest::keyClick(w.box("Text6"), Qt::Key_Backspace);
        QCOMPARE(w.code(), QStringLiteral("0000000000001"));
        // With the box empty all three records are within reach again, as the jump to record 3
        // shows.
        QTest::keyClick(w.box("Text6"), Qt::Key_Backspace);
        QCOMPARE(w.code(), QStringLiteral("0000000000001"));
        rec.clear();
        w.button("Command4")->click();
        QCOMPARE(w.code(), QStringLiteral("0000000000003"));
        // Case counts in this search: ab does not find ABPL, and with no match the boxes are left
        // empty.
        w.search(QStringLiteral("ab"));
        QCOMPARE(w.code(), QString());
    }

    void adminArithmetic()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(true);
        w.button("Command3")->click();
        // 12 times 2.5 gives 30.00.
        w.type("txtYpsl", QStringLiteral("12"));
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("30.00"));
        // Two boxes follow this one: 3 times 1.2 gives 3.60, and 12 times 3 gives 36.00.
        w.type("txtGjdj", QStringLiteral("3"));
        QCOMPARE(w.box("txtXsj")->text(), QStringLiteral("3.60"));
        QCOMPARE(w.box("txtKcje")->text(), QStringLiteral("36.00"));
        // A typed price stands on its own. Working back would give about 1.667 in txtJcl, yet it
        // keeps 1.200.
        w.type("txtXsj", QStringLiteral("5"));
        QCOMPARE(w.box("txtJcl")->text(), QStringLiteral("1.200"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(stored(fx.db(), 1, "kcje").toDouble(), 36.0);
        QCOMPARE(stored(fx.db(), 1, "xsj").toDouble(), 5.0);
        // A successful save also ends the editing, which the captions and enabled states of the
        // buttons show.
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("修改"));
        QVERIFY(!w.button("Command2")->isEnabled());
        QVERIFY(w.button("Command13")->isEnabled());
    }

    void markupChosenFromItsList()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        fx.db().insert(QStringLiteral("jcl"), {{QStringLiteral("ypzl"), QStringLiteral("西药")}, {QStringLiteral("jcl"), QStringLiteral("1.5")}});
        Window w(true);
        w.button("Command3")->click();
        auto* list = child<CodeCombo>(w.w.get(), "Combo6");
        list->setCurrentIndex(0);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends it
        // by hand.
        Q_EMIT list->activated(0);
        QCOMPARE(w.box("txtJcl")->text(), QStringLiteral("1.500"));
        // 2.5 times the chosen 1.5 gives 3.75.
        QCOMPARE(w.box("txtXsj")->text(), QStringLiteral("3.75"));
    }

    // The operator's window has no boxes for gjdj and kcje, and a new quantity leaves the stored
    // kcje alone: it stays 25, although 12 times 2.5 would be 30.
    void operatorStockLeavesTheValue()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(false);
        QCOMPARE(w.w->windowTitle(), QStringLiteral("操作员商品维护"));
        QVERIFY(!w.w->findChild<QLineEdit*>(QStringLiteral("txtGjdj")));
        QVERIFY(!w.w->findChild<QLineEdit*>(QStringLiteral("txtKcje")));
        w.button("Command3")->click();
        w.type("txtYpsl", QStringLiteral("12"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(stored(fx.db(), 1, "ypsl").toDouble(), 12.0);
        QCOMPARE(stored(fx.db(), 1, "kcje").toDouble(), 25.0);
    }

    void movingStoresAndCancelDiscardsOnlyWhatIsPending()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(false);
        w.button("Command3")->click();
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("取消"));
        QVERIFY(!w.button("Command12")->isEnabled());
        QVERIFY(!w.button("Command13")->isEnabled());
        QVERIFY(w.box("txtYpbh")->isReadOnly());
        w.type("txtYpmc", QStringLiteral("新名"));
        // Moving on saves the pending change of record 1 and keeps the editing going, so the boxes
        // of record 2 are open at once.
        w.button("Command6")->click();
        QCOMPARE(stored(fx.db(), 1, "ypmc").toString(), QStringLiteral("新名"));
        QVERIFY(!w.box("txtYpmc")->isReadOnly());
        w.type("txtYpmc", QStringLiteral("又一名"));
        // Cancel can take back just what has not been stored: record 2 returns to its old name,
        // while record 1 keeps the name saved by the move.
        w.button("Command3")->click();
        QCOMPARE(w.box("txtYpmc")->text(), QStringLiteral("阿司匹林"));
        QCOMPARE(stored(fx.db(), 2, "ypmc").toString(), QStringLiteral("阿司匹林"));
        w.button("Command5")->click();
        QCOMPARE(w.box("txtYpmc")->text(), QStringLiteral("新名"));
    }

    void saveNeverOverwritesAnotherCopy()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(false);
        w.button("Command3")->click();
        w.type("txtYpmc", QStringLiteral("我的"));
        // Another connection changes the row between the start of editing and the save. The save
        // has to notice this and fail, or the other user's name would be lost.
        otherCopy(fx.dir())->exec(QStringLiteral("UPDATE ypb SET ypmc = ? WHERE recno = 1"), {QStringLiteral("别人的")});
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新失败")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(stored(fx.db(), 1, "ypmc").toString(), QStringLiteral("别人的"));
        // After a failed save the window is still editing.
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("取消"));
    }

    // A save with no changed field must report success and not be taken for the conflict tested
    // above.
    void saveWithNothingChanged()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(true);
        w.button("Command3")->click();
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
    }

    void saveRefusesASmallUnitWithoutItsFactor()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(true);
        w.button("Command3")->click();
        w.type("txtXdw", QStringLiteral("片"));
        w.type("txtDxbs", QStringLiteral("0"));
        RecordingMessages rec;
        w.button("Command2")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("该商品有小包装，其大小包装的倍数不能为零")});
        // The refusal comes before anything is written, so the new unit is not stored either, and
        // editing goes on.
        QCOMPARE(stored(fx.db(), 1, "xdw").toString(), QString());
        QCOMPARE(w.button("Command3")->text(), QStringLiteral("取消"));
    }

    // Any stock above zero blocks the delete, even 0.01; zero and negative stock do not.
    void deleteRefusesStock_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("0.01") << 0.01 << false;
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("negative") << -2.0 << true;
    }
    void deleteRefusesStock()
    {
        QFETCH(double, stock);
        QFETCH(bool, deleted);
        ProgramFolderFixture fx;
        goods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("甲"), QStringLiteral("J"), {{QStringLiteral("ypsl"), stock}});
        // A second row that carries the same code stays: only the row shown goes.
        goods(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("乙"), QStringLiteral("Y"), {{QStringLiteral("ypsl"), 5}});
        // A batch row under the same code, which has to outlive the deleted goods row.
        batch(fx.db(), QStringLiteral("0000000000001"), QString(), 0, QDate(2030, 1, 1));
        Window w(true);
        RecordingMessages rec;
        // The answer has to be set before the click, because the question and all that follows it
        // run within that one call.
        rec.reply(MsgAnswer::Yes);
        w.button("Command12")->click();
        QCOMPARE(rec.shown[0].text, QStringLiteral("是否确认删除当前记录？"));
        QCOMPARE(rec.shown[0].title, QStringLiteral("删除记录"));
        QCOMPARE(rec.shown[0].defaultButton, 2);
        if (!deleted) {
            QCOMPARE(rec.shown[1].text, QStringLiteral("该品仍有库存，不能删除！"));
            QCOMPARE(rec.shown[1].title, QStringLiteral("警告"));
            QCOMPARE(rec.shown[1].icon, MsgIcon::Exclamation);
            QCOMPARE(column(fx.db(), QStringLiteral("ypb"), QStringLiteral("ypmc")), (QStringList {"甲", "乙"}));
            return;
        }
        QCOMPARE(rec.shown[1].text, QStringLiteral("该品信息删除成功,退出后请切换到数据整理窗口对数据进行整理。"));
        // In the zero case the other row with this code still has 5 in stock and the delete goes
        // through: only the stock of the row shown counts.
        QCOMPARE(column(fx.db(), QStringLiteral("ypb"), QStringLiteral("ypmc")), QStringList {QStringLiteral("乙")});
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM yphb")).toInt(), 1);
        // After a delete no record is shown until the user moves to one.
        QCOMPARE(w.code(), QString());
        w.button("Command5")->click();
        QCOMPARE(w.box("txtYpmc")->text(), QStringLiteral("乙"));
    }

    void deleteAnsweredNo()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        // With no stock anywhere, the answer No is the one thing left that can keep the rows.
        fx.db().exec(QStringLiteral("UPDATE ypb SET ypsl = 0"));
        Window w(false);
        RecordingMessages rec;
        rec.reply(MsgAnswer::No);
        w.button("Command12")->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ypb")).toInt(), 3);
    }

    void quickAddLeavesTheBox()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        Window w(true);
        w.button("Command3")->click();
        auto* units = child<CodeCombo>(w.w.get(), "Combo4");
        units->setFocus();
        units->setEditText(QStringLiteral("箱"));
        // Return stores the new entry in the ypdw table for later choice but does not copy it into
        // the goods' own txtYpdw box.
        QTest::keyClick(units->lineEdit(), Qt::Key_Return);
        QCOMPARE(column(fx.db(), QStringLiteral("ypdw"), QStringLiteral("ypdw")), QStringList {QStringLiteral("箱")});
        QCOMPARE(w.box("txtYpdw")->text(), QString());
        auto* majors = child<CodeCombo>(w.w.get(), "Combo1");
        QVERIFY(!majors->quickAddEnabled());
    }

    // The administrator's window wants ypb to itself: while it is open nobody else gets shared
    // use, and while a shared use stands it does not open. Each refusal has its own message.
    void soleUseOfTheAdministrators()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        {
            Window admin(true);
            // Another copy of the program asks for the goods master meanwhile.
            TableUse other(TableUse::lockDirFor(fx.dir()), QStringLiteral("ypb"), TableUse::Mode::Shared);
            QVERIFY(!other.acquire());
            RecordingMessages rec;
            catalogue::Ygypgl second;
            // A refused window returns from exec at once. If it opened, its modal loop would hold
            // up the test here.
            QCOMPARE(second.exec(), int(QDialog::Rejected));
            QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kGoodsHeldAlone)});
            // The hold ends with the close, not with the destructor: the window object still
            // exists when the other side acquires the table.
            admin.w->close();
            QVERIFY(other.acquire());
        }
        TableUse reader(TableUse::lockDirFor(fx.dir()), QStringLiteral("ypb"), TableUse::Mode::Shared);
        // One shared user is enough to keep the administrator out.
        QVERIFY(reader.acquire());
        RecordingMessages rec;
        catalogue::Ypgl refused;
        QCOMPARE(refused.exec(), int(QDialog::Rejected));
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kGoodsInUse)});
    }
};

CLGL_TEST(GoodsRecordTest)
#include "GoodsRecordTest.moc"
