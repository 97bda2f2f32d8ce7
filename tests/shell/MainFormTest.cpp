/*
 * Tests the main form: the date labels, the pictures that act as buttons, and the rights that
 * guard them. The table kPictures says which control needs which flag and which window code it
 * opens, and the tests walk through it. A recording registry notes the codes that are run in place
 * of real windows, and a message recorder catches refusals. Clock, lifecycle and window registry
 * are shared by the whole program, so init and cleanup set them back around each test.
 */
#include "ShellTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ProgramFolder.h"
#include "shell/mainform.h"
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
// One picture of the form: the object name of its button, the flag that guards it and the code it
// runs. A flag of 0 means that no right is needed.
struct Expected {
    const char* control;
    int flag;
    const char* code; // nullptr: the program ends
};

// Flags and codes are not paired one to one: flag 12 guards two different codes, and Image30 and
// Image31 share both flag and code. A picture added to the form needs a row here to be tested.
const Expected kPictures[] = {
    {"Image12", 38, "yptj"}, {"Image10", 12, "供商往来"}, {"Image4", 19, "jhmx"},   {"Image28", 2, "ypgl"},
    {"Image30", 13, "cgrk"}, {"Image31", 13, "cgrk"},     {"Image32", 15, "jhth"},  {"Image33", 21, "ckck"},
    {"Image34", 23, "yktk"}, {"Image2", 12, "ypcg"},      {"Image41", 29, "backup"}, {"Image27", 0, "repair"},
    {"Image14", 0, "cleanup"}, {"Image13", 0, "cleanup"}, {"Image1", 0, nullptr},
};

QStringList codes()
{
    // Codes used by two pictures, such as cgrk, appear twice in the list. The entry without a code
    // is left out, since it ends the program and has nothing to register.
    QStringList all;
    for (const Expected& e : kPictures)
        if (e.code)
            all << QString::fromUtf8(e.code);
    return all;
}
}

class MainFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }
    void cleanup()
    {
        // The fixed time and the registered windows outlive a test, so both are given up here;
        // otherwise the next test would start with the date or the recorders of this one.
        Clock::setFixed(QDateTime());
        WindowRegistry::instance().clear();
    }

    void dateIsSetOnceAtOpening_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        // Month and day take two places, filled with a blank and not with a zero: 3 becomes " 3",
        // while 10 stays as it is.
        QTest::newRow("5 March") << QDate(2026, 3, 5) << "2026" << " 3" << " 5";
        QTest::newRow("two digits") << QDate(2025, 12, 31) << "2025" << "12" << "31";
        QTest::newRow("tenth") << QDate(2027, 10, 10) << "2027" << "10" << "10";
    }

    void dateIsSetOnceAtOpening()
    {
        QFETCH(QDate, today);
        ProgramFolderFixture fx;
        // The clock must be set before the form is built, as the labels are filled then. One
        // second before midnight is chosen so that a small step leads to the next day.
        Clock::setFixed(QDateTime(today, QTime(23, 59, 59)));
        MainForm form;
        QCOMPARE(form.objectName(), QStringLiteral("主表单"));
        auto text = [&](const char* name) { return form.findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QCOMPARE(text("Label2"), year);
        QCOMPARE(text("Label17"), month);
        QCOMPARE(text("Label19"), day);
        QCOMPARE(text("Label6") + text("Label18") + text("Label20"), QStringLiteral("年月日"));
        // Past midnight the labels stay as they were.
        Clock::setFixed(QDateTime(today.addDays(1), QTime(0, 0, 1)));
        // Showing the form must not read the clock again: for 5 March it is now the 6th, but
        // Label19 still says 5.
        form.show();
        QCOMPARE(text("Label19"), day);
    }

    void picturesFollowFlags_data()
    {
        QTest::addColumn<QList<int>>("granted");
        QTest::newRow("new operator") << QList<int>{};
        QTest::newRow("every flag") << shelltest::allFlags();
        QTest::newRow("receipts") << QList<int>{13};
        QTest::newRow("purchasing") << QList<int>{12};
        QTest::newRow("backup and goods") << QList<int>{29, 2, 38};
        QTest::newRow("allocation and returns") << QList<int>{15, 19, 21, 23};
        // Each flag alone opens exactly the entries it guards.
        for (int n = 1; n <= permissions::kFlags; ++n)
            QTest::addRow("flag %d alone", n) << QList<int>{n};
    }

    // A guarded picture without its right answers the refusal and opens
    // nothing; repair and tidying work for everybody.
    void picturesFollowFlags()
    {
        QFETCH(QList<int>, granted);
        ProgramFolderFixture fx;
        RecordingMessages messages;
        auto ran = shelltest::recordingRegistry(codes());
        MainForm form;
        form.resize(1024, 700);
        form.show();
        // The rights are granted after the form was built and shown, so a form that remembered
        // them from its construction would fail here.
        shelltest::grant(granted);

        for (const Expected& e : kPictures) {
            // The quit picture is skipped, as a click would end the program in the middle of the
            // loop. It has a test of its own.
            if (!e.code)
                continue;
            auto* button = form.findChild<QToolButton*>(QString::fromLatin1(e.control));
            QVERIFY2(button, e.control);
            // Both recorders are emptied for each picture, so the comparisons below see the result
            // of a single click.
            ran->clear();
            messages.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            // With flag 12 alone, Image10 and Image2 run their codes, the three pictures with flag
            // 0 do so as well, and the others answer with the refusal.
            if (e.flag == 0 || granted.contains(e.flag)) {
                QCOMPARE(*ran, QStringList{QString::fromUtf8(e.code)});
                QVERIFY(messages.shown.isEmpty());
            } else {
                QVERIFY2(ran->isEmpty(), e.control);
                QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有被授权打开该窗口")});
                QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
                QCOMPARE(messages.shown[0].buttons, MsgButtons::Ok);
                QCOMPARE(messages.shown[0].icon, MsgIcon::None);
            }
        }
        QCOMPARE(fx.endRequests(), 0);
    }

    void rightIsReadAtTheClick()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        auto ran = shelltest::recordingRegistry(codes());
        MainForm form;
        form.show();
        auto* stock = form.findChild<QToolButton*>(QStringLiteral("Image12"));
        QTest::mouseClick(stock, Qt::LeftButton);
        // No right has been granted yet, so the first click runs nothing. The second one, on the
        // same button of the same form, succeeds after the grant.
        QVERIFY(ran->isEmpty());
        shelltest::grant({38});
        QTest::mouseClick(stock, Qt::LeftButton);
        QCOMPARE(*ran, QStringList{QStringLiteral("yptj")});
    }

    void quitPictureEndsWithoutQuestion()
    {
        ProgramFolderFixture fx;
        RecordingMessages messages;
        auto ran = shelltest::recordingRegistry(codes());
        MainForm form;
        form.show();
        QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(fx.endRequests(), 1);
        // No right was granted in this test either, so quitting is open to everybody, and it asks
        // for no confirmation.
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(ran->isEmpty());
    }

    // The program folder may lack the pictures: the built-in copies show.
    void picturesShowWithoutProgramFolderCopies()
    {
        ProgramFolderFixture fx;
        // The folder is redirected before the form is built, because the form loads its pictures
        // while it is made.
        ui::setProgramFolder(fx.dir() + QStringLiteral("nowhere/"));
        MainForm form;
        for (const Expected& e : kPictures) {
            auto* button = form.findChild<QToolButton*>(QString::fromLatin1(e.control));
            QVERIFY2(!button->icon().isNull(), e.control);
            QVERIFY(!button->text().isEmpty());
        }
        QVERIFY(!ui::loadPicture(QStringLiteral("pic/a19.gif")).isNull());
        QVERIFY(!ui::loadPicture(QStringLiteral("pic/h_point.cur")).isNull());
        QVERIFY(!ui::programIcon().isNull());
        // A name that has no picture at all gives a null result. This shows that the checks above
        // can fail and do not pass for just any name.
        QVERIFY(ui::loadPicture(QStringLiteral("pic/none.gif")).isNull());
    }
};

CLGL_TEST(MainFormTest)
#include "MainFormTest.moc"
