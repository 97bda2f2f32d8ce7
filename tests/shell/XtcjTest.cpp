/*
 * Tests the Xtcj window, which steps a date with three spinners and, after a confirmation, empties
 * the database. The clock is fixed before the window is built, since the date shown at opening
 * comes from it. The rebuild tests fill the tables first, queue the answer, click Command1 and
 * then compare the contents with what was there before. They cover a refusal, a completed rebuild
 * and a table locked by another user.
 */
#include "MaintenanceTestSupport.h"
#include "platform/db/TableUse.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "shell/xtcj.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mainttest;

class XtcjTest : public QObject {
    Q_OBJECT

    struct Window {
        Xtcj dialog;
        QLineEdit* date;
        QPushButton* run;
        // The controls are looked up by object name, and a name that no longer matches leaves a
        // null pointer that fails only at first use.
        Window()
        {
            dialog.show();
            date = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
            run = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        }
        // Looked up by the common base class, which is enough for stepBy whatever kind of spin box
        // the window uses.
        QAbstractSpinBox* spinner(const char* name) { return dialog.findChild<QAbstractSpinBox*>(QString::fromUtf8(name)); }
    };

private Q_SLOTS:
    // The tests expect the window to open with this day, shown as 26.12.21.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 21), QTime(9, 0))); }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void spinnersMoveTheDate_data()
    {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("date");
        QTest::newRow("year up") << QStringLiteral("Spinner2") << 1 << QStringLiteral("27.12.21");
        QTest::newRow("year down") << QStringLiteral("Spinner2") << -1 << QStringLiteral("25.12.21");
        // A month step is 30 days, not the same day of the next month: 21 December 2026 plus 30
        // days is 20 January 2027.
        QTest::newRow("month up") << QStringLiteral("Spinner1") << 1 << QStringLiteral("27.01.20");
        QTest::newRow("day down") << QStringLiteral("Spinner3") << -1 << QStringLiteral("26.12.20");
    }

    void spinnersMoveTheDate()
    {
        QFETCH(QString, spinner);
        QFETCH(int, steps);
        QFETCH(QString, date);
        ProgramFolderFixture fx;
        Window w;
        QCOMPARE(w.date->text(), QStringLiteral("26.12.21"));
        w.spinner(spinner.toUtf8().constData())->stepBy(steps);
        QCOMPARE(w.date->text(), date);
    }

    void answeredNoChangesNothing()
    {
        ProgramFolderFixture fx;
        // Without rows in the tables, unchanged contents would prove nothing.
        fillSample(fx.db());
        const Contents before = contentsOf(fx.db());
        RecordingMessages messages;
        Window w;
        QVERIFY(w.run->isDefault());
        // No answer is queued, and the test relies on the recorder then not answering Yes. Default
        // button 2 of the question fits that, as Enter alone does not confirm.
        w.run->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否确认要进行系统重建，点击之后将会清空系统所有数据！")});
        QCOMPARE(messages.shown[0].defaultButton, 2);
        QCOMPARE(messages.shown[0].title, QStringLiteral("系统重建"));
        QVERIFY(w.dialog.isVisible());
        QCOMPARE(contentsOf(fx.db()), before);
    }

    void rebuildsAndCloses()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        RecordingMessages messages;
        messages.reply(MsgAnswer::Yes);
        Window w;
        w.run->click();
        QCOMPARE(messages.lastText(), QStringLiteral("系统数据清空成功！"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("信息提示"));
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(count(fx.db(), QStringLiteral("ypb")), 0);
        // The rebuild does not leave every table empty: mmtbl and zcb each hold one row
        // afterwards, while ypb has none.
        QCOMPARE(count(fx.db(), QStringLiteral("mmtbl")), 1);
        QCOMPARE(count(fx.db(), QStringLiteral("zcb")), 1);
    }

    // The rebuild button's own error text, then the program ends; every table keeps its rows.
    void aTableHeldElsewhereEndsTheProgramWithNothingEmptied()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents before = contentsOf(fx.db());
        // Takes one table for sole use before the click and holds it to the end of the test. One
        // table in use is enough to stop the whole rebuild.
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("gys"), TableUse::Mode::Sole);
        QVERIFY(held.acquire());
        RecordingMessages messages;
        ConventionEnds ends;
        messages.reply(MsgAnswer::Yes);
        Window w;
        w.run->click();
        // The confirmation comes first and the error second, so the table in use is reported only
        // after the user has agreed.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.lastText(), QStringLiteral("操作不当!有表正在使用，请退出系统后再使用本功能"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("提示"));
        QCOMPARE(ends.count, 1);
        QVERIFY(!w.dialog.isVisible());
        QCOMPARE(contentsOf(fx.db()), before);
    }
};

CLGL_TEST(XtcjTest)
#include "XtcjTest.moc"
