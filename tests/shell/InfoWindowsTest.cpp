/*
 * Tests two windows that share one way of editing: boxes are locked until Command1 is clicked, and
 * a box is saved when the focus leaves it. Yonghuxinxi keeps the using unit in the table zcb of
 * the database, while Guanyu keeps the dealer in a dbf file. The helpers find the controls, move
 * the focus to trigger the saving and read both stores directly, so a test compares what was typed
 * with what was really written.
 */
#include "data/Install.h"
#include "platform/db/Database.h"
#include "platform/dbf/DbfFile.h"
#include "platform/ui/Messages.h"
#include "shell/guanyu.h"
#include "shell/yonghuxinxi.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
QLineEdit* box(QWidget& w, const QString& field)
{
    // The object name is txt plus the name of the data field, so one string serves for finding the
    // box and for reading the stored value.
    return w.findChild<QLineEdit*>(QStringLiteral("txt") + field);
}
QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}
QString zcb(Database& db, const char* field)
{
    // A column name can't be bound as a parameter, so it is put into the statement as a quoted
    // identifier. The first row by recno counts; with no row the result is an empty string.
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM zcb ORDER BY recno LIMIT 1").arg(QString::fromUtf8(field)))
        .toString();
}
QVariantMap dealer()
{
    // value(0) gives an empty map if the file has no rows, where an index would be out of range.
    return dbf::read(Guanyu::tableFile()).rows.value(0);
}
// Shown, active (boxes are left by moving the focus) and switched to editing.
bool openForEditing(QWidget& w)
{
    w.show();
    w.activateWindow();
    // Callers must check the result: without an active window the focus would not move as a user
    // moves it, and the saving under test depends on that.
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    button(w, "Command1")->click();
    return true;
}
// Types into a box and leaves it for the next one.
void typeAndLeave(QLineEdit* into, const QString& text, QWidget* next)
{
    into->setFocus();
    // Selecting the old text makes the typing replace it instead of adding to it.
    into->selectAll();
    testsupport::typeText(into, text);
    // This is the step that saves: the box loses the focus here. The next widget must therefore be
    // another one than the box itself.
    next->setFocus();
}
}

class InfoWindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aboutShowsTheDealerReadOnly()
    {
        ProgramFolderFixture fx;
        QVariantMap row = dealer();
        row[QStringLiteral("单位名称")] = QStringLiteral("澄岭软件");
        row[QStringLiteral("电话")] = QStringLiteral("0571-8888");
        // The field list is read from the existing file and written back unchanged, so the table
        // keeps its layout and just the row is new. It must be written before the window is built,
        // which is to show it.
        dbf::write(Guanyu::tableFile(), dbf::read(Guanyu::tableFile()).fields, {row});

        Guanyu w;
        w.show();
        QCOMPARE(w.objectName(), QStringLiteral("关于"));
        QCOMPARE(w.windowTitle(), QStringLiteral("关于"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("若您是软件经营单位可修改下面联系信息"));
        QCOMPARE(box(w, QStringLiteral("单位名称"))->text(), QStringLiteral("澄岭软件"));
        QCOMPARE(box(w, QStringLiteral("电话"))->text(), QStringLiteral("0571-8888"));
        for (const char* f : {"单位名称", "公司网址", "联系人", "电话", "手机", "邮件", "银行名称", "户名", "帐号"}) {
            QVERIFY2(box(w, QString::fromUtf8(f)), f);
            QVERIFY(box(w, QString::fromUtf8(f))->isReadOnly());
        }
        QCOMPARE(button(w, "Command1")->text(), QStringLiteral("修改"));
        QCOMPARE(button(w, "Command2")->text(), QStringLiteral("退出"));
    }

    void toggleTwiceLocksAgain()
    {
        ProgramFolderFixture fx;
        Yonghuxinxi w;
        w.show();
        QPushButton* toggle = button(w, "Command1");
        // The same button switches both ways, and its caption names the next action: 保存 while the
        // boxes are open, 修改 while they are locked.
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("保存"));
        QVERIFY(!box(w, QStringLiteral("地区"))->isReadOnly());
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("修改"));
        QVERIFY(box(w, QStringLiteral("地区"))->isReadOnly());
    }

    void readOnlyBoxesTakeNoTyping()
    {
        ProgramFolderFixture fx;
        Yonghuxinxi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Focus can enter and leave a locked box, so the saving could be triggered here too.
        // Neither the box nor the table may take the text.
        typeAndLeave(box(w, QStringLiteral("地区")), QStringLiteral("杭州"), box(w, QStringLiteral("电话")));
        QCOMPARE(box(w, QStringLiteral("地区"))->text(), QString());
        QCOMPARE(zcb(fx.db(), "地区"), QString());
    }

    // The box is written as it is left; 保存 only locks, 退出 keeps it.
    void usingUnitIsWrittenWhenTheBoxIsLeft()
    {
        ProgramFolderFixture fx;
        {
            // The inner block destroys this window before the table is read again and a second
            // window is opened, so the later checks rest on stored data.
            Yonghuxinxi w;
            QVERIFY(openForEditing(w));
            typeAndLeave(box(w, QStringLiteral("单位名称")), QStringLiteral("澄岭禾人民医院"), box(w, QStringLiteral("地区")));
            QCOMPARE(zcb(fx.db(), "单位名称"), QStringLiteral("澄岭禾人民医院"));
            // Typed but not left: 退出 keeps it all the same.
            box(w, QStringLiteral("地区"))->setFocus();
            testsupport::typeText(box(w, QStringLiteral("地区")), QStringLiteral("城东"));
            button(w, "Command2")->click();
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(zcb(fx.db(), "地区"), QStringLiteral("城东"));
        // Two boxes were saved one after the other, yet there is still one row: saving changes the
        // row and adds none.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM zcb")).toInt(), 1);

        Yonghuxinxi again;
        again.show();
        QCOMPARE(box(again, QStringLiteral("单位名称"))->text(), QStringLiteral("澄岭禾人民医院"));
        QVERIFY(box(again, QStringLiteral("单位名称"))->isReadOnly());
        QCOMPARE(button(again, "Command1")->text(), QStringLiteral("修改"));
    }

    void usingUnitGoneElsewhereIsReported()
    {
        ProgramFolderFixture fx;
        Yonghuxinxi w;
        QVERIFY(openForEditing(w));
        {
            // A second connection to the same database file plays another user. It deletes the row
            // after the window has loaded it, which is why the window must be open first.
            Database other;
            other.open(fx.dir() + QLatin1String(data::kDatabaseFile));
            other.exec(QStringLiteral("DELETE FROM zcb"));
        }
        RecordingMessages rec;
        typeAndLeave(box(w, QStringLiteral("单位名称")), QStringLiteral("澄岭禾人民医院"), box(w, QStringLiteral("地区")));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("用户信息已被其他用户删除，您的修改没有保存。")});
        QCOMPARE(rec.shown[0].icon, MsgIcon::Exclamation);
        // The late save must not bring the deleted row back.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM zcb")).toInt(), 0);
        QCOMPARE(box(w, QStringLiteral("单位名称"))->text(), QString());
        QVERIFY(!button(w, "Command1")->isEnabled());
        button(w, "Command2")->click();
        // The count is still 1: after the report the window can be left without a second message,
        // although leaving would otherwise save.
        QCOMPARE(rec.shown.size(), 1);
    }

    void boxesTakeNoMoreBytesThanTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Lengths are counted in bytes, two for a Chinese character. 欧阳小明同志 needs 12, so the first
        // four characters fill the 8. In the next row a takes 1 and three characters 6; a fourth
        // would make 9, so one byte stays unused.
        QTest::newRow("8 bytes: four characters") << "联系人" << "欧阳小明同志" << "欧阳小明";
        QTest::newRow("8 bytes: odd byte left") << "联系人" << "a欧阳小明" << "a欧阳小";
        QTest::newRow("13 ascii") << "电话" << "0571-12345678999" << "0571-12345678";
    }
    void boxesTakeNoMoreBytesThanTheField()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ProgramFolderFixture fx;
        Yonghuxinxi w;
        QVERIFY(openForEditing(w));
        typeAndLeave(box(w, field), typed, box(w, QStringLiteral("单位地址")));
        QCOMPARE(box(w, field)->text(), kept);
        // The stored value is compared as well as the box, so a text cut just on the screen or
        // just in the table would fail.
        QCOMPARE(zcb(fx.db(), field.toUtf8().constData()), kept);
    }

    void aboutWritesTheDealerFile()
    {
        ProgramFolderFixture fx;
        Guanyu w;
        QVERIFY(openForEditing(w));
        typeAndLeave(box(w, QStringLiteral("邮件")), QStringLiteral("sales@clh.cn"), box(w, QStringLiteral("户名")));
        // Entering 户名 was what saved the box before it; now this one is left in turn, so two
        // separate saves reach the file.
        typeAndLeave(box(w, QStringLiteral("户名")), QStringLiteral("澄岭软件"), box(w, QStringLiteral("帐号")));
        QCOMPARE(dealer().value(QStringLiteral("邮件")).toString(), QStringLiteral("sales@clh.cn"));
        QCOMPARE(dealer().value(QStringLiteral("户名")).toString(), QStringLiteral("澄岭软件"));
        // The file has one row after both saves, so the dealer's row is rewritten and not
        // appended.
        QCOMPARE(dbf::read(Guanyu::tableFile()).rows.size(), 1);
        button(w, "Command1")->click();
        QVERIFY(box(w, QStringLiteral("邮件"))->isReadOnly());
    }
};

CLGL_TEST(InfoWindowsTest)
#include "InfoWindowsTest.moc"
