/*
 * Exercises the message-box layer in two ways: against a RecordingMessages backend, which notes
 * each request and answers it without a window, and against real QMessageBox windows. The recorder
 * works for as long as the object is alive, while the real boxes need a null backend.
 * Messages::show blocks until a real box is answered, so those tests register a callback first,
 * and the callback reads the box and then answers it. What it read comes back in a SeenBox, or in
 * a captured flag, that is checked after show has returned.
 */
#include "platform/ui/Messages.h"
#include "support/ModalHelper.h"
#include "support/TestRegistry.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgAnswer)

namespace {
// Holds copies of what the box showed, because the box is answered before the test gets to compare
// anything. An empty defaultButton or escapeButton means that the box had none.
struct SeenBox {
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Notes what the next box looks like, then answers it with `key` or by
// clicking the button captioned `click`.
void inspectNextBox(SeenBox& seen, const QString& click, Qt::Key key = Qt::Key_unknown)
{
    // The callback runs after this function has returned, so click and key are captured by value.
    // seen is captured by reference and has to outlive the box.
    testsupport::onNextModal([&seen, click, key](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // A modal window of another kind is closed so that the blocked call can go on; seen then
        // keeps its initial values.
        if (!box) {
            w->close();
            return;
        }
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        // Either pointer can be null: abort/retry/ignore, for one, has no escape button. Null is
        // noted as an empty caption.
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // A key wins over the caption, and the early return keeps the loop below from clicking in
        // a box that the key has already answered.
        if (key != Qt::Key_unknown) {
            QTest::keyClick(box, key);
            return;
        }
        // Comes last because the click ends the box. A caption that matches no button leaves the
        // box unanswered.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == click)
                b->click();
    });
}
}

class MessagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With a null backend the real boxes appear, which the realBox tests need. Qt Test calls init
    // and cleanup around each data row as well as each plain test, so no row inherits a backend
    // from the one before.
    void init() { Messages::setBackend(nullptr); }
    void cleanup() { Messages::setBackend(nullptr); }

    // A recorder installs itself when built and puts back its predecessor when destroyed, so
    // recorders nest like a stack and must be destroyed in reverse order. The outer one ends up
    // with 外 alone, since 内 went to the inner one.
    void recorderInstallsAndRestores()
    {
        QCOMPARE(Messages::backend(), nullptr);
        {
            RecordingMessages outer;
            QCOMPARE(Messages::backend(), &outer);
            {
                RecordingMessages inner;
                Messages::hint(QStringLiteral("内"));
                QCOMPARE(inner.texts(), QStringList{QStringLiteral("内")});
            }
            QCOMPARE(Messages::backend(), &outer);
            Messages::hint(QStringLiteral("外"));
            QCOMPARE(outer.texts(), QStringList{QStringLiteral("外")});
        }
        QCOMPARE(Messages::backend(), nullptr);
    }

    void recorderKeepsTheSpec()
    {
        RecordingMessages rec;
        Messages::show(QStringLiteral("是否删除？"), MsgIcon::Exclamation, MsgButtons::YesNoCancel, QStringLiteral("警告"), 3);
        QCOMPARE(rec.shown.size(), 1);
        const MessageSpec& s = rec.shown.first();
        QCOMPARE(s.text, QStringLiteral("是否删除？"));
        QCOMPARE(s.icon, MsgIcon::Exclamation);
        QCOMPARE(s.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(s.title, QStringLiteral("警告"));
        QCOMPARE(s.defaultButton, 3);
        QCOMPARE(rec.lastText(), QStringLiteral("是否删除？"));
    }

    void recorderAnswers_data()
    {
        // The default button is counted from 1 in the order the set's name gives: in YesNoCancel,
        // 3 is Cancel. Without a scripted reply the recorder answers with that button. A number
        // past the end falls back to the first, so 7 in YesNo, which has two buttons, gives Yes.
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<MsgAnswer>("expected");
        QTest::newRow("ok") << MsgButtons::Ok << 1 << MsgAnswer::Ok;
        QTest::newRow("yes/no, no default") << MsgButtons::YesNo << 2 << MsgAnswer::No;
        QTest::newRow("yes/no, yes default") << MsgButtons::YesNo << 1 << MsgAnswer::Yes;
        QTest::newRow("ok/cancel 2") << MsgButtons::OkCancel << 2 << MsgAnswer::Cancel;
        QTest::newRow("yes/no/cancel 3") << MsgButtons::YesNoCancel << 3 << MsgAnswer::Cancel;
        QTest::newRow("retry/cancel 1") << MsgButtons::RetryCancel << 1 << MsgAnswer::Retry;
        QTest::newRow("abort/retry/ignore 3") << MsgButtons::AbortRetryIgnore << 3 << MsgAnswer::Ignore;
        QTest::newRow("out of range is the first") << MsgButtons::YesNo << 7 << MsgAnswer::Yes;
    }
    void recorderAnswers()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(MsgAnswer, expected);
        RecordingMessages rec;
        QCOMPARE(Messages::show(QStringLiteral("?"), MsgIcon::None, buttons, QString(), defaultButton), expected);
    }

    // Scripted replies are used up in the order they were added and win over the default. Two are
    // queued for three calls, so the third falls back to default button 2, which is No.
    void scriptedRepliesInOrder()
    {
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        rec.reply(MsgAnswer::Cancel);
        QCOMPARE(Messages::show(QStringLiteral("1"), MsgIcon::None, MsgButtons::YesNoCancel, QString(), 2), MsgAnswer::Yes);
        QCOMPARE(Messages::show(QStringLiteral("2"), MsgIcon::None, MsgButtons::YesNoCancel, QString(), 2), MsgAnswer::Cancel);
        QCOMPARE(Messages::show(QStringLiteral("3"), MsgIcon::None, MsgButtons::YesNoCancel, QString(), 2), MsgAnswer::No);
        QCOMPARE(rec.texts(), (QStringList{"1", "2", "3"}));
        rec.clear();
        QVERIFY(rec.shown.isEmpty());
    }

    // Each shortcut fixes its own icon and title. hint and info share the title 提示 and differ only
    // in the icon, so both properties are checked.
    void shortcuts()
    {
        RecordingMessages rec;
        Messages::hint(QStringLiteral("a"));
        Messages::info(QStringLiteral("b"));
        Messages::warn(QStringLiteral("c"));
        Messages::error(QStringLiteral("d"));
        QCOMPARE(rec.shown.size(), 4);
        QCOMPARE(rec.shown[0].icon, MsgIcon::None);
        QCOMPARE(rec.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(rec.shown[1].icon, MsgIcon::Information);
        QCOMPARE(rec.shown[1].title, QStringLiteral("提示"));
        QCOMPARE(rec.shown[2].icon, MsgIcon::Exclamation);
        QCOMPARE(rec.shown[2].title, QStringLiteral("警告"));
        QCOMPARE(rec.shown[3].icon, MsgIcon::Stop);
        QCOMPARE(rec.shown[3].title, QStringLiteral("错误"));
        for (const MessageSpec& s : rec.shown)
            QCOMPARE(s.buttons, MsgButtons::Ok);
    }

    void askYesNo()
    {
        RecordingMessages rec;
        // No reply is scripted, so the recorder takes the default. That default is button 2, No,
        // and the result is false.
        QVERIFY(!Messages::askYesNo(QStringLiteral("确认吗？"), QStringLiteral("提示")));
        QCOMPARE(rec.shown.last().buttons, MsgButtons::YesNo);
        QCOMPARE(rec.shown.last().defaultButton, 2);
        QCOMPARE(rec.shown.last().icon, MsgIcon::Question);
        rec.reply(MsgAnswer::Yes);
        // An icon given by the caller replaces the Question used otherwise.
        QVERIFY(Messages::askYesNo(QStringLiteral("确认吗？"), QStringLiteral("提示"), MsgIcon::Exclamation));
        QCOMPARE(rec.shown.last().icon, MsgIcon::Exclamation);
    }

    // The real boxes, driven headless.
    void realBox_data()
    {
        // The order of captions matters, because the test clicks the last one. The expected escape
        // button is Cancel where the set has it, No for yes/no, and the single button for ok.
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("defaultCaption");
        QTest::addColumn<QString>("escapeCaption");
        QTest::newRow("ok") << MsgButtons::Ok << 1 << QStringList{"确定"} << "确定" << "确定";
        QTest::newRow("ok/cancel") << MsgButtons::OkCancel << 1 << QStringList{"确定", "取消"} << "确定" << "取消";
        QTest::newRow("yes/no") << MsgButtons::YesNo << 2 << QStringList{"是", "否"} << "否" << "否";
        QTest::newRow("yes/no/cancel") << MsgButtons::YesNoCancel << 1 << QStringList{"是", "否", "取消"} << "是" << "取消";
        QTest::newRow("retry/cancel") << MsgButtons::RetryCancel << 1 << QStringList{"重试", "取消"} << "重试" << "取消";
        QTest::newRow("abort/retry/ignore") << MsgButtons::AbortRetryIgnore << 2 << QStringList{"中止", "重试", "忽略"} << "重试" << "";
    }
    void realBox()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(QStringList, captions);
        QFETCH(QString, defaultCaption);
        QFETCH(QString, escapeCaption);
        SeenBox seen;
        inspectNextBox(seen, captions.last());
        const MsgAnswer answer = Messages::show(QStringLiteral("正文"), MsgIcon::Question, buttons, QStringLiteral("标题"), defaultButton);
        // QMessageBox may list its buttons in another order than the row does, so both lists are
        // sorted and only the set of captions is compared.
        QStringList sortedSeen = seen.buttons, sortedWanted = captions;
        sortedSeen.sort();
        sortedWanted.sort();
        QCOMPARE(sortedSeen, sortedWanted);
        QCOMPARE(seen.defaultButton, defaultCaption);
        QCOMPARE(seen.escapeButton, escapeCaption);
        QCOMPARE(seen.title, QStringLiteral("标题"));
        QCOMPARE(seen.text, QStringLiteral("正文"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        // Clicking the last button answers with that button.
        static const QMap<QString, MsgAnswer> byCaption = {{"确定", MsgAnswer::Ok}, {"取消", MsgAnswer::Cancel},
            {"是", MsgAnswer::Yes}, {"否", MsgAnswer::No}, {"重试", MsgAnswer::Retry}, {"中止", MsgAnswer::Abort},
            {"忽略", MsgAnswer::Ignore}};
        // value() returns a default-constructed answer for a caption missing from the map, so a
        // row with a new last caption needs an entry above.
        QCOMPARE(answer, byCaption.value(captions.last()));
    }

    void realBoxIcons_data()
    {
        // This file declares metatypes for MsgButtons and MsgAnswer but not for MsgIcon, so the
        // icons travel through the data table as int.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << int(MsgIcon::None) << int(QMessageBox::NoIcon);
        QTest::newRow("information") << int(MsgIcon::Information) << int(QMessageBox::Information);
        QTest::newRow("exclamation") << int(MsgIcon::Exclamation) << int(QMessageBox::Warning);
        QTest::newRow("stop") << int(MsgIcon::Stop) << int(QMessageBox::Critical);
    }
    void realBoxIcons()
    {
        QFETCH(int, icon);
        QFETCH(int, expected);
        SeenBox seen;
        inspectNextBox(seen, QStringLiteral("确定"));
        QCOMPARE(Messages::show(QStringLiteral("x"), MsgIcon(icon), MsgButtons::Ok, QStringLiteral("提示")), MsgAnswer::Ok);
        QCOMPARE(int(seen.icon), expected);
    }

    // Escape has to pick the escape button and not the default. Default 1 is Yes in both calls,
    // yet the answers are No and Cancel.
    void escapeAnswers()
    {
        SeenBox seen;
        inspectNextBox(seen, QString(), Qt::Key_Escape);
        QCOMPARE(Messages::show(QStringLiteral("x"), MsgIcon::None, MsgButtons::YesNo, QString(), 1), MsgAnswer::No);
        // A second SeenBox is needed because inspectNextBox appends to buttons and never empties
        // it.
        SeenBox seen2;
        inspectNextBox(seen2, QString(), Qt::Key_Escape);
        QCOMPARE(Messages::show(QStringLiteral("x"), MsgIcon::None, MsgButtons::YesNoCancel, QString(), 1), MsgAnswer::Cancel);
    }

    void abortRetryIgnoreHasNoEscape()
    {
        // Escape must leave this box open. The callback presses it, notes whether the box is still
        // visible, and then clicks 忽略, without which show would stay blocked. Default 1 is Abort,
        // so the answer Ignore can only come from that click.
        bool stillOpen = false;
        testsupport::onNextModal([&stillOpen](QWidget* w) {
            QTest::keyClick(w, Qt::Key_Escape);
            stillOpen = w->isVisible();
            for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons())
                if (b->text() == QStringLiteral("忽略"))
                    b->click();
        });
        QCOMPARE(Messages::show(QStringLiteral("x"), MsgIcon::Stop, MsgButtons::AbortRetryIgnore, QString(), 1), MsgAnswer::Ignore);
        QVERIFY(stillOpen);
    }

    // Return presses the default button, which askYesNo sets to No, so an Enter pressed without
    // reading counts as a refusal.
    void enterTakesTheDefault()
    {
        SeenBox seen;
        inspectNextBox(seen, QString(), Qt::Key_Return);
        QVERIFY(!Messages::askYesNo(QStringLiteral("确认吗？"), QStringLiteral("提示")));
        QCOMPARE(seen.defaultButton, QStringLiteral("否"));
    }
};

CLGL_TEST(MessagesTest)
#include "MessagesTest.moc"
