/*
 * Drives the Qcsj dialog, which deletes stored records older than a given date, through its
 * widgets and against a fixture database. A period name in the combo box sets the date field, the
 * button asks for confirmation, and a yes deletes the receipts before that date. The clock is
 * fixed to 21 December 2026, so the expected dates are constants. Each test builds its fixture
 * first and its Window last, so the dialog is destroyed before the things it works on.
 */
#include "MaintenanceTestSupport.h"
#include "platform/db/TableUse.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "shell/qcsj.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mainttest;

class QcsjTest : public QObject {
    Q_OBJECT

    struct Window {
        // The pointers below are found by object name among the dialog's children and are valid
        // only as long as it lives.
        Qcsj dialog;
        QLineEdit* date;
        QComboBox* period;
        QPushButton* run;
        Window()
        {
            dialog.show();
            date = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
            period = dialog.findChild<QComboBox*>(QStringLiteral("Combo5"));
            run = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        }
        void choose(const QString& name)
        {
            const int i = period->findText(name);
            QVERIFY(i >= 0);
            // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made
            // by the user, so it is emitted by hand.
            period->setCurrentIndex(i);
            Q_EMIT period->activated(i);
        }
    };

    // Stores two receipts dated a day apart, 13 and 14 December 2026. Only the jhzb row is given a
    // date; the yprk row is tied to it by the same dh.
    static void oldReceipt(Database& db)
    {
        db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")},
                                           {QStringLiteral("rkrq"), QStringLiteral("2026-12-13")}});
        db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")}});
        db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000002")},
                                           {QStringLiteral("rkrq"), QStringLiteral("2026-12-14")}});
        db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000002")}});
    }

private Q_SLOTS:
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0))); }
    // QtTest runs this after each test function and each data row, even a failed one, so the fixed
    // time does not outlive the test.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void opensOnTodayWithThePeriodNames()
    {
        ProgramFolderFixture fx;
        Window w;
        QCOMPARE(w.dialog.windowTitle(), QStringLiteral("删除数据"));
        QCOMPARE(w.date->text(), QStringLiteral("26.12.21"));
        QCOMPARE(w.period->count(), 25);
        QCOMPARE(w.period->itemText(0), QStringLiteral("今天"));
        QCOMPARE(w.run->text(), QStringLiteral("删除除业务数据"));
    }

    void aPeriodNameSetsTheDate_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("date");
        // Counted from 26.12.21, 7 days back is 26.12.14. Without 前 the period counts forward, so
        // 一星期 gives 26.12.28.
        QTest::newRow("一星期前") << QStringLiteral("一星期前") << QStringLiteral("26.12.14");
        QTest::newRow("十天前") << QStringLiteral("十天前") << QStringLiteral("26.12.11");
        QTest::newRow("一星期") << QStringLiteral("一星期") << QStringLiteral("26.12.28");
        QTest::newRow("一年前") << QStringLiteral("一年前") << QStringLiteral("25.12.21");
    }

    void aPeriodNameSetsTheDate()
    {
        QFETCH(QString, name);
        QFETCH(QString, date);
        ProgramFolderFixture fx;
        Window w;
        // Differs from all expected dates, so a choice that changes nothing cannot pass.
        w.date->setText(QStringLiteral("20.01.01"));
        w.choose(name);
        QCOMPARE(w.date->text(), date);
    }

    void aNameOutsideTheListLeavesTheDate()
    {
        ProgramFolderFixture fx;
        // The row goes in before the window is built, since choose() needs to find the name in the
        // combo box.
        fx.db().insert(QStringLiteral("时间"), {{QStringLiteral("时间"), QStringLiteral("上个季度")}});
        Window w;
        w.date->setText(QStringLiteral("20.01.01"));
        w.choose(QStringLiteral("上个季度"));
        QCOMPARE(w.date->text(), QStringLiteral("20.01.01"));
    }

    void answeredNoDeletesNothing()
    {
        ProgramFolderFixture fx;
        oldReceipt(fx.db());
        RecordingMessages messages;
        Window w;
        w.run->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral(
            "是否确认删除这些内容，请备份再点击清除数据按钮，注意只有新登录系统方可操作否则会出错！")});
        QCOMPARE(messages.shown[0].icon, MsgIcon::Question);
        QCOMPARE(messages.shown[0].defaultButton, 2);
        QCOMPARE(messages.shown[0].title, QStringLiteral("删除数据"));
        // The date field still stands at 26.12.21, so a yes would have removed both receipts; two
        // rows show that nothing was touched.
        QCOMPARE(count(fx.db(), QStringLiteral("yprk")), 2);
    }

    void deletesBeforeTheDateAndStaysOpen()
    {
        ProgramFolderFixture fx;
        oldReceipt(fx.db());
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        Window w;
        // Moves the limit to 26.12.14: the receipt of the 13th goes, and the one dated exactly on
        // the limit stays.
        w.choose(QStringLiteral("一星期前"));
        w.run->click();
        QCOMPARE(messages.lastText(), QStringLiteral("清除数据成功"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::None);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT group_concat(\"dh\") FROM \"yprk\"")).toString(),
                 QStringLiteral("rk0000000002"));
        QCOMPARE(count(fx.db(), QStringLiteral("jhzb")), 1);
        QVERIFY(w.dialog.isVisible());
    }

    // The button's error text, then the program ends; nothing was deleted.
    void aTableHeldElsewhereEndsTheProgramWithNothingDeleted()
    {
        ProgramFolderFixture fx;
        oldReceipt(fx.db());
        // Takes yprk for sole use before the click and holds it while the dialog tries to delete.
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("yprk"), TableUse::Mode::Sole);
        QVERIFY(held.acquire());
        RecordingMessages messages;
        ConventionEnds ends;
        messages.reply(MsgAnswer::Yes);
        Window w;
        w.run->click();
        // The question comes first, then the error text.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.lastText(), QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(messages.shown.last().icon, MsgIcon::None);
        QCOMPARE(ends.count, 1);
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(count(fx.db(), QStringLiteral("yprk")), 2);
        // Only yprk is held, yet jhzb keeps both rows too: a deletion that cannot have one table
        // must not change the other.
        QCOMPARE(count(fx.db(), QStringLiteral("jhzb")), 2);
    }
};

CLGL_TEST(QcsjTest)
#include "QcsjTest.moc"
