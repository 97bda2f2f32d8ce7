/*
 * Drives the supplier entry window catalogue::Lrgs and the supplier maintenance window
 * catalogue::Gsxx through their widgets, then compares the messages shown and the rows left in
 * table gys with what is expected. A test creates a ProgramFolderFixture, seeds rows with
 * addSupplier, opens a window, finds boxes and buttons by object name and reads the database back
 * through the fixture. RecordingMessages collects the message boxes, so the point where it is
 * created or cleared decides which messages are counted. The fixture is declared ahead of the
 * window, so the window is destroyed before it and does not outlive the database.
 */
#include "CatalogueTestSupport.h"
#include "support/Fixture.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/GoodsCodes.h"
#include "catalogue/供商信息.h"
#include "catalogue/录入供商.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"
#include <QPushButton>

using namespace cattest;

namespace {
// Writes straight to the table, past the checks of the entry window, so tests can plant duplicate
// codes or codes with letters. The contact is fixed at 王, which saveCancelAndLeaving relies on
// when it expects the untouched second row to keep that value. Leaving out the balance stores 0, a
// settled supplier that may be deleted.
qint64 addSupplier(Database& db, const QString& code, const QString& name, double balance = 0)
{
    return db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), code}, {QStringLiteral("供应商"), name},
                                             {QStringLiteral("联系人"), QStringLiteral("王")}, {QStringLiteral("应付余额"), balance}});
}

// The numbering is per window: the balance is box 4 in Lrgs but box 8 in Gsxx. findChild returns
// null when no child has the name, so n must be a number the window really has.
QLineEdit* box(QWidget* w, int n)
{
    return w->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
}

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, name);
}

// Replaces the text by clearing the box and then typing. setText would skip the validator and emit
// no textEdited signal, so the tests about input limits, or about one box filling another, go
// through here.
void retype(QLineEdit* b, const QString& s)
{
    b->selectAll();
    b->del();
    testsupport::typeText(b, s);
}
}

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once per row added there. Because the Q_OBJECT class lives in a .cpp file, the
// .moc file must be included below it, or its meta-object would be undefined.
class SupplierWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so Lifecycle
    // state left by one case does not reach the next.
    void init() { Lifecycle::resetForTests(); }

    void entryOpensWithTheNextCode()
    {
        ProgramFolderFixture fx;
        // Code 10 goes in before code 7, so the expected 000008 shows that the proposal follows
        // the row added last. Taking the highest code would give 000011.
        addSupplier(fx.db(), QStringLiteral("000010"), QStringLiteral("甲"));
        addSupplier(fx.db(), QStringLiteral("000007"), QStringLiteral("乙"));
        catalogue::Lrgs w;
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("录入供商"));
        QCOMPARE(w.windowTitle(), QStringLiteral("初始数据库供应商信息"));
        QCOMPARE(box(&w, 1)->text(), QStringLiteral("000008"));
        QCOMPARE(box(&w, 4)->text(), QStringLiteral("0.00"));
        QCOMPARE(button(&w, "Command1")->text(), QStringLiteral("添加"));
        QCOMPARE(button(&w, "Command2")->text(), QStringLiteral("退出"));
    }

    void entryCodesUsedUp()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("999999"), QStringLiteral("甲"));
        // The recorder has to exist before the window, because the message is expected from the
        // constructor; show() is not even called here. A code after 999999 would need a seventh
        // digit, so the box stays empty.
        RecordingMessages rec;
        catalogue::Lrgs w;
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kSupplierCodesUsedUp)});
        QVERIFY(box(&w, 1)->text().isEmpty());
    }

    void entryChecksInOrder_data()
    {
        // The rows follow the order of the checks. In the first both fields are blank and the code
        // message has to win. The second uses the free code 000002 to get as far as the name,
        // whose two spaces count as empty. The third has a name, which leaves the clash with the
        // stored 000001.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("empty code") << " " << "" << "供商编号不能为空！" << 1;
        QTest::newRow("empty name") << "000002" << "  " << "供商简称不能为空！" << 2;
        QTest::newRow("code stored") << "000001" << "乙" << "供商编号已经存在，请重新设置！" << 1;
    }
    void entryChecksInOrder()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, focus);
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        catalogue::Lrgs w;
        w.show();
        // QApplication::focusWidget() reports the focus inside the active window, so without this
        // step the focus comparison below would have nothing to go by.
        QApplication::setActiveWindow(&w);
        box(&w, 1)->setText(code);
        box(&w, 2)->setText(name);
        // Created after the boxes are filled, so that the single message expected is the one from
        // the click. Checking the size first keeps the reads of shown[0] in range.
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, message);
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(QApplication::focusWidget(), box(&w, focus));
        QCOMPARE(fx.db().scalar("SELECT COUNT(*) FROM gys").toInt(), 1);
    }

    void entryAddsAndOpensAfresh()
    {
        ProgramFolderFixture fx;
        // The save is expected to open another window named 录入供商, so the registry is emptied and
        // filled with the catalogue windows before anything is clicked.
        WindowRegistry::instance().clear();
        catalogue::registerCatalogueWindows();
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        catalogue::Lrgs w;
        w.show();
        retype(box(&w, 2), QStringLiteral("abc公司"));
        // Typing the name fills box 3 with its pinyin initials, cut by gbkLeft at 10. The box is
        // the contact field all the same, so the next step replaces the initials with 李四, the
        // value the stored row must hold.
        QCOMPARE(box(&w, 3)->text(), text::gbkLeft(catalogue::pinyinInitials(QStringLiteral("abc公司")), 10));
        retype(box(&w, 3), QStringLiteral("李四"));
        box(&w, 5)->setText(QStringLiteral("0571-88886666"));
        box(&w, 6)->setText(QStringLiteral("13900001111"));
        box(&w, 7)->setText(QStringLiteral("工商银行"));
        box(&w, 8)->setText(QStringLiteral("6222"));
        // The third decimal is refused as it is typed, leaving 1234.56. Rounding would have given
        // 1234.57, so this tells the two apart.
        retype(box(&w, 4), QStringLiteral("1234.567"));
        QCOMPARE(box(&w, 4)->text(), QStringLiteral("1234.56"));
        RecordingMessages rec;
        QString reopenedCode;
        // Registered before the click, since the new window is modal and has to be answered from
        // inside its own loop. The handler closes whatever window arrives, even one with another
        // name, so the loop can end; reopenedCode then stays empty and the comparison below fails
        // instead of hanging.
        testsupport::onNextModal([&](QWidget* again) {
            if (again->objectName() == QStringLiteral("录入供商"))
                reopenedCode = box(again, 1)->text();
            again->close();
        });
        button(&w, "Command1")->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(rec.shown[0].text, QStringLiteral("该供应商信息录入成功！"));
        QCOMPARE(rec.shown[0].icon, MsgIcon::Information);
        QCOMPARE(rec.shown[0].title, QStringLiteral("信息提示"));
        // The new window may appear only after click() has returned, so QTRY_COMPARE keeps the
        // event loop running while it waits. Code 000001 was seeded and 000002 just saved, hence
        // 000003.
        QTRY_COMPARE(reopenedCode, QStringLiteral("000003"));
        const auto rows = fx.db().rows(QStringLiteral("SELECT * FROM gys ORDER BY recno"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value("供商编号").toString(), QStringLiteral("000002"));
        QCOMPARE(rows[1].value("供应商").toString(), QStringLiteral("abc公司"));
        QCOMPARE(rows[1].value("联系人").toString(), QStringLiteral("李四"));
        QCOMPARE(rows[1].value("电话").toString(), QStringLiteral("0571-88886666"));
        QCOMPARE(rows[1].value("手机").toString(), QStringLiteral("13900001111"));
        QCOMPARE(rows[1].value("开户行").toString(), QStringLiteral("工商银行"));
        QCOMPARE(rows[1].value("帐号").toString(), QStringLiteral("6222"));
        QCOMPARE(rows[1].value("应付余额").toDouble(), 1234.56);
    }

    void textGbkCannotHoldIsNotTaken()
    {
        ProgramFolderFixture fx;
        catalogue::Lrgs w;
        w.show();
        // The row has to be stored before Gsxx opens, so that this window has a record to edit.
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("乙"));
        catalogue::Gsxx m;
        m.show();
        // Unlocks the boxes of the maintenance window. A read-only box would ignore the typing,
        // and the test would prove nothing about GBK.
        button(&m, "Command3")->click();
        QLineEdit* typedInto[] = {box(&w, 2), box(&w, 8), box(&m, 2)};
        for (QLineEdit* b : typedInto) {
            b->clear();
            testsupport::typeText(b, QStringLiteral("甲"));
            // The four bytes are the UTF-8 form of one emoji, which GBK has no code for. Qt holds
            // it as two UTF-16 units, so it is sent as the text of a single key event, not as
            // separate characters. The 甲 typed before it must survive the refusal.
            QTest::sendKeyEvent(QTest::Click, b, Qt::Key_unknown, QString::fromUtf8("\xF0\x9F\x98\x80"), Qt::NoModifier);
            QCOMPARE(b->text(), QStringLiteral("甲"));
        }
    }

    void maintenanceOpensOnTheFirstRow()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"), 12.5);
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙"));
        catalogue::Gsxx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("供应商信息维护"));
        QCOMPARE(box(&w, 1)->text(), QStringLiteral("000001"));
        QCOMPARE(box(&w, 2)->text(), QStringLiteral("甲"));
        QCOMPARE(box(&w, 8)->text(), QStringLiteral("12.50"));
        // The record opens locked, with saving and deleting disabled. Command3 unlocks the eight
        // boxes, enables both buttons and changes its own caption to 取消, so the same button both
        // starts and cancels an edit.
        for (int n = 1; n <= 8; ++n)
            QVERIFY(box(&w, n)->isReadOnly());
        QCOMPARE(button(&w, "Command3")->text(), QStringLiteral("修改"));
        QVERIFY(!button(&w, "Command1")->isEnabled());
        QVERIFY(!button(&w, "Command8")->isEnabled());
        button(&w, "Command3")->click();
        QCOMPARE(button(&w, "Command3")->text(), QStringLiteral("取消"));
        QVERIFY(button(&w, "Command1")->isEnabled() && button(&w, "Command8")->isEnabled());
        for (int n = 1; n <= 8; ++n)
            QVERIFY(!box(&w, n)->isReadOnly());
    }

    void navigation_data()
    {
        QTest::addColumn<int>("start"); // 0 first row, 2 last row
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("message");
        // Jumping with 首条 or 尾条 gives a message even when the record really moves, here from C to
        // A. 上条 and 下条 speak up just at the ends, where the record stays put; an empty message
        // means that none is expected.
        QTest::newRow("首条") << 2 << "Command4" << "A" << "记录已经在第一条";
        QTest::newRow("尾条") << 0 << "Command7" << "C" << "记录已经在未尾了";
        QTest::newRow("上条 on the first") << 0 << "Command5" << "A" << "记录已经在第一条了";
        QTest::newRow("下条 on the last") << 2 << "Command6" << "C" << "记录已经在未尾了";
        QTest::newRow("下条") << 0 << "Command6" << "B" << "";
        QTest::newRow("上条") << 2 << "Command5" << "B" << "";
    }
    void navigation()
    {
        QFETCH(int, start);
        QFETCH(QString, press);
        QFETCH(QString, shows);
        QFETCH(QString, message);
        ProgramFolderFixture fx;
        for (const char* n : {"A", "B", "C"})
            addSupplier(fx.db(), QStringLiteral("00000") + QString::fromLatin1(n), QString::fromLatin1(n));
        catalogue::Gsxx w;
        w.show();
        RecordingMessages rec;
        // A window opens on the first row, so the last one is reached with Command7. That click
        // raises a message of its own, which is cleared so that it is not counted with the press
        // under test.
        if (start == 2) {
            button(&w, "Command7")->click();
            rec.clear();
        }
        QCOMPARE(button(&w, "Command4")->text() + button(&w, "Command5")->text() + button(&w, "Command6")->text()
                     + button(&w, "Command7")->text(),
                 QStringLiteral("首条上条下条尾条"));
        button(&w, press.toLatin1().constData())->click();
        QCOMPARE(box(&w, 2)->text(), shows);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
        if (!message.isEmpty())
            QCOMPARE(rec.shown[0].title, QStringLiteral("记录信息"));
    }

    void saveCancelAndLeaving()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙"));
        catalogue::Gsxx w;
        w.show();
        RecordingMessages rec;
        button(&w, "Command3")->click();
        retype(box(&w, 2), QStringLiteral("甲方"));
        // Cancelling puts the stored name back in the box, locks it again and leaves the table as
        // it was.
        button(&w, "Command3")->click(); // 取消
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("该供应商信息修改取消成功！")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("信息提示"));
        QCOMPARE(box(&w, 2)->text(), QStringLiteral("甲"));
        QVERIFY(box(&w, 2)->isReadOnly());
        QCOMPARE(column(fx.db(), "gys", "供应商"), (QStringList {"甲", "乙"}));

        // Cleared between the stages so that shown[0] and texts() refer to the next click alone.
        rec.clear();
        button(&w, "Command3")->click();
        retype(box(&w, 2), QStringLiteral("甲方"));
        retype(box(&w, 8), QStringLiteral("-3.25"));
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(button(&w, "Command3")->text(), QStringLiteral("修改"));
        // After a save the caption returns to 修改, yet Command1 stays enabled, unlike in a window
        // just opened.
        QVERIFY(button(&w, "Command1")->isEnabled());
        QCOMPARE(column(fx.db(), "gys", "供应商"), (QStringList {"甲方", "乙"}));
        QCOMPARE(fx.db().scalar("SELECT \"应付余额\" FROM gys WHERE recno = 1").toDouble(), -3.25);

        // Leaving the row writes what it holds.
        rec.clear();
        button(&w, "Command3")->click();
        retype(box(&w, 3), QStringLiteral("赵"));
        button(&w, "Command6")->click();
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(box(&w, 2)->text(), QStringLiteral("乙"));
        // Moving on with Command6 saved the contact without a message, and the second row still
        // has the 王 that addSupplier gave it.
        QCOMPARE(column(fx.db(), "gys", "联系人"), (QStringList {"赵", "王"}));
    }

    void balanceBoxTakesWhatTheFieldHolds()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        // The whole part takes ten digits: of 123456789012 the final 1 and 2 are refused, while
        // the point and the 5 after them still get in. The value left must then save without
        // error.
        retype(box(&w, 8), QStringLiteral("-123456789012.5"));
        QCOMPARE(box(&w, 8)->text(), QStringLiteral("-1234567890.5"));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新成功")});
        QCOMPARE(fx.endRequests(), 0);
        QCOMPARE(fx.db().scalar("SELECT \"应付余额\" FROM gys").toDouble(), -1234567890.5);
    }

    void saveRefusedWhenChangedElsewhere()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        retype(box(&w, 2), QStringLiteral("mine"));
        // The other copy changes the balance after this window has read the row, while the window
        // changes just the name. The save is refused although the two edits touch different
        // columns, and the window stays in editing with the typed name kept, so the user loses
        // nothing.
        auto other = otherCopy(fx.dir());
        other->exec(QStringLiteral("UPDATE gys SET \"应付余额\" = 99"));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("更新失败")});
        QVERIFY(w.editing());
        QCOMPARE(box(&w, 2)->text(), QStringLiteral("mine"));
        QCOMPARE(column(fx.db(), "gys", "供应商"), QStringList {"甲"});
        QCOMPARE(fx.db().scalar("SELECT \"应付余额\" FROM gys").toDouble(), 99.0);
    }

    void savedCodeMustBeUnique()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙"));
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        retype(box(&w, 1), QStringLiteral("000002"));
        RecordingMessages rec;
        button(&w, "Command1")->click();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("供商编号已经存在，请重新设置！")});
        QVERIFY(w.editing());
        QCOMPARE(column(fx.db(), "gys", "供商编号"), (QStringList {"000001", "000002"}));
    }

    void deleteTestsTheStoredBalance_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("typed"); // the balance box after 修改 (empty: untouched)
        QTest::addColumn<bool>("deleted");
        // The stored balance decides, not the box. With 50 stored, typing 0 does not make the
        // supplier deletable, and with 0 stored, typing 8 does not protect it. A negative balance
        // counts as unsettled too, even at one cent.
        QTest::newRow("owing a cent") << -0.01 << "" << false;
        QTest::newRow("owing, box set to 0") << 50.0 << "0" << false;
        QTest::newRow("settled") << 0.0 << "" << true;
        QTest::newRow("settled, box changed") << 0.0 << "8" << true;
    }
    void deleteTestsTheStoredBalance()
    {
        QFETCH(double, stored);
        QFETCH(QString, typed);
        QFETCH(bool, deleted);
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"), stored);
        // A second supplier with the same code shows whether the delete goes by row or by code.
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("同号"), 0);
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        if (!typed.isEmpty())
            retype(box(&w, 8), typed);
        RecordingMessages rec;
        // The answer is queued before the click because the question is asked while click() is
        // still running. Button 2 being the default means that a stray Enter does not pick the
        // first button.
        rec.reply(MsgAnswer::Yes);
        button(&w, "Command8")->click();
        QCOMPARE(rec.shown[0].text, QStringLiteral("是否确认删除当前记录!"));
        QCOMPARE(rec.shown[0].defaultButton, 2);
        QCOMPARE(rec.shown.size(), 2);
        if (deleted) {
            QCOMPARE(rec.shown[1].text, QStringLiteral("该供应商信息删除成功！"));
            QCOMPARE(rec.shown[1].title, QStringLiteral("信息提示"));
            QVERIFY(!w.isVisible());
            // Only the row shown goes, not every row with its code.
            QCOMPARE(column(fx.db(), "gys", "供应商"), QStringList {"同号"});
        } else {
            QCOMPARE(rec.shown[1].text, QStringLiteral("该供应商仍有应付账款未结算，不能删除！"));
            QCOMPARE(rec.shown[1].icon, MsgIcon::Exclamation);
            QCOMPARE(rec.shown[1].title, QStringLiteral("警告"));
            QVERIFY(w.isVisible());
            QCOMPARE(fx.db().scalar("SELECT COUNT(*) FROM gys").toInt(), 2);
        }
    }

    void deleteOfARowAnotherCopyDeleted()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        addSupplier(fx.db(), QStringLiteral("000002"), QStringLiteral("乙"));
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        // The temporary connection is gone at the end of this statement, before the delete is
        // tried. The question still comes first, and the window learns that the row has vanished
        // after the user says yes; it then closes and leaves the other supplier alone.
        otherCopy(fx.dir())->exec(QStringLiteral("DELETE FROM gys WHERE \"供应商\" = '甲'"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        button(&w, "Command8")->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("是否确认删除当前记录!"), QStringLiteral("该供应商信息已被其他用户删除！")}));
        QCOMPARE(rec.shown[1].icon, MsgIcon::Exclamation);
        QVERIFY(!w.isVisible());
        QCOMPARE(column(fx.db(), "gys", "供应商"), QStringList {"乙"});
    }

    void deleteAnsweredNo()
    {
        ProgramFolderFixture fx;
        addSupplier(fx.db(), QStringLiteral("000001"), QStringLiteral("甲"));
        catalogue::Gsxx w;
        w.show();
        button(&w, "Command3")->click();
        RecordingMessages rec;
        rec.reply(MsgAnswer::No);
        button(&w, "Command8")->click();
        // One message means that the question was the end of it: no balance warning, no success
        // message, and the window stays open.
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(fx.db().scalar("SELECT COUNT(*) FROM gys").toInt(), 1);
    }
};

CLGL_TEST(SupplierWindowsTest)
#include "SupplierWindowsTest.moc"
