/*
 * Runs a ScreenFlow over a fake document and compares the log of its steps, then tries
 * ScreenFlow::emptiedCode on a real entry row. The flow gets all its behaviour from the functions
 * it is given, and a step that returns false ends the save at that point. The answer to the
 * question comes from a RecordingMessages, so it must be queued before save is called. Each row of
 * the flow test saves twice, because what the first save leaves behind decides where the second
 * one starts.
 */
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenFlow.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace {
// A document whose steps write what they do into a log.
struct Doc {
    QStringList log;
    // empty becomes true once posting has passed; the flow reads it through one of its steps to
    // learn whether the screen has anything left to post.
    bool checksPass = true, postPasses = true, empty = false;
    QString completion = QStringLiteral("ok"); // ok, refuse, throw
    // The functions capture this, so a Doc has to stay where it was built; the flow in a copy
    // would still write to the first one's log.
    ScreenFlow flow {ScreenFlow::Steps {
        [this] { log << QStringLiteral("checks"); return checksPass; },
        [this] {
            log << QStringLiteral("post");
            if (postPasses)
                empty = true; // a posted screen is cleared
            return postPasses;
        },
        [this] { return empty; },
        {QStringLiteral("完成了吗？"), QStringLiteral("提示"), 1},
        [this] {
            // Logged before the outcome is decided, so a refused or throwing completion still
            // shows as attempted.
            log << QStringLiteral("complete");
            if (completion == QLatin1String("throw"))
                throw std::runtime_error("busy");
            return completion == QLatin1String("ok");
        },
        [this] { log << QStringLiteral("completed"); }}};
    void save()
    {
        // The flow passes an exception from a step on to its caller. Logging it here lets the test
        // go on to check that a retry is pending.
        try {
            flow.save();
        } catch (const std::runtime_error&) {
            log << QStringLiteral("error");
        }
    }
};
}

// The screen-by-screen flow: checks, posting, the question, completion; a refused
// or failed completion is taken up again from an empty screen.
class ScreenFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_data()
    {
        QTest::addColumn<bool>("checks");
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("pending");
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        QTest::newRow("checks refuse") << false << true << yes << "ok" << QStringList {"checks"} << false;
        QTest::newRow("posting refused") << true << false << yes << "ok" << QStringList {"checks", "post"} << false;
        QTest::newRow("No: the next screen") << true << true << no << "ok" << QStringList {"checks", "post"} << false;
        QTest::newRow("Yes: completed") << true << true << yes << "ok" << QStringList {"checks", "post", "complete", "completed"} << false;
        // Refusing and throwing must leave the same state behind: the goods are posted, the
        // completion is not done, and a retry is pending.
        QTest::newRow("completion refused") << true << true << yes << "refuse" << QStringList {"checks", "post", "complete"} << true;
        QTest::newRow("completion failed") << true << true << yes << "throw" << QStringList {"checks", "post", "complete", "error"} << true;
    }
    void save()
    {
        QFETCH(bool, checks);
        QFETCH(bool, post);
        QFETCH(int, answer);
        QFETCH(QString, completion);
        QFETCH(QStringList, log);
        QFETCH(bool, pending);
        RecordingMessages rec;
        rec.reply(MsgAnswer(answer));
        Doc d;
        d.checksPass = checks;
        d.postPasses = post;
        d.completion = completion;
        d.save();
        QCOMPARE(d.log, log);
        QCOMPARE(d.flow.retryPending(), pending);
        // The question may appear only after both checks and posting have passed, so the first two
        // rows expect no message at all.
        QCOMPARE(rec.texts(), checks && post ? QStringList {QStringLiteral("完成了吗？")} : QStringList {});
        if (checks && post)
            QCOMPARE(rec.shown.first().icon, MsgIcon::Question);
        // The next save of the empty screen: straight to the question only after a
        // completion that did not succeed; otherwise the screen is posted (and refused).
        d.log.clear();
        d.completion = QStringLiteral("ok");
        d.checksPass = true;
        // Posting is made to fail in the second round, so a log that reaches "complete" proves
        // that posting was skipped. The screen is also empty after the answer No, but with no
        // retry pending it is posted as usual.
        d.postPasses = false;
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        d.save();
        // Once the flow is completed, a further save runs no step, not even the checks.
        if (d.log.isEmpty()) { // completed: nothing more to save
            QVERIFY(d.flow.completed());
            return;
        }
        const QStringList retried {"checks", "complete", "completed"}, posted {"checks", "post"};
        QCOMPARE(d.log, pending ? retried : posted);
        QCOMPARE(d.flow.completed(), pending);
    }

    void emptiedCode_data()
    {
        // blank is the expected return value and cleared tells whether the callback runs. A code
        // of two spaces counts as empty. The row is cleared only if a listed column still holds
        // something, and a quantity of 0 does not count, so the last row is blank with nothing to
        // clear.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("code given") << "0001" << "甲" << "2" << false << false;
        QTest::newRow("emptied, goods left") << "  " << "甲" << "0" << true << true;
        QTest::newRow("emptied, quantity left") << "" << "" << "2" << true << true;
        QTest::newRow("emptied row") << "" << "" << "0" << true << false;
    }
    void emptiedCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, quantity);
        QFETCH(bool, blank);
        QFETCH(bool, cleared);
        QWidget w;
        const QList<EntryColumn> columns {{QStringLiteral("code"), EntryKind::Text, true, true},
                                          {QStringLiteral("name")},
                                          {QStringLiteral("quantity"), EntryKind::Number, true, true}};
        EntryRows rows(&w, columns, QStringList {}, 1, [](int r, const QString& k) -> QString { return k + QString::number(r); });
        // Rows are numbered from 1.
        EntryRow& row = rows.row(1);
        row.setText(QStringLiteral("code"), code);
        row.setText(QStringLiteral("name"), name);
        row.setNumber(QStringLiteral("quantity"), Decimal::fromString(quantity));
        int clears = 0;
        // emptiedCode only decides whether to clear; the clearing itself is the callback's work,
        // which is why it can be counted here.
        QCOMPARE(ScreenFlow::emptiedCode(row, {QStringLiteral("name"), QStringLiteral("quantity")}, [&](EntryRow& r) {
                     ++clears;
                     rows.clear(r);
                 }),
                 blank);
        QCOMPARE(clears, cleared ? 1 : 0);
    }
};

CLGL_TEST(ScreenFlowTest)
#include "ScreenFlowTest.moc"
