#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "support/Typing.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "platform/ui/Messages.h"
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The euro sign is the character GBK readers do not share; the two before it they do.
const QString kTyped = u"盘盈€"_s;
const QString kKept = u"盘盈"_s;

QLineEdit* lineOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

void paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}
}

// What the data file cannot hold is refused where it is typed or pasted, in the
// windows as the program registers them.
class TextBoxesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        WindowRegistry::instance().clear();
        registerAllWindows();
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    void freeTextBoxRefusesTheCharacter_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("press"); // a button that opens the box for typing first
        QTest::newRow("overage explanation") << u"byyp"_s << u"Text3"_s << QString();
        QTest::newRow("loss explanation") << u"bsyp"_s << u"Text3"_s << QString();
        QTest::newRow("overage row code") << u"byyp"_s << u"Text11"_s << QString();
        QTest::newRow("receipt row batch") << u"djrk"_s << u"Text130"_s << QString();
        QTest::newRow("receipt supplier drop-down") << u"cgrk"_s << u"Combo21"_s << QString();
        QTest::newRow("allocation department drop-down") << u"ckck"_s << u"Combo3"_s << QString();
        QTest::newRow("supplier return receipt number") << u"jhth"_s << u"Text3"_s << QString();
        QTest::newRow("supplier return keeper drop-down") << u"jhth"_s << u"Combo3"_s << QString();
        QTest::newRow("department return allocation number") << u"yktk"_s << u"Text12"_s << QString();
        QTest::newRow("new goods name") << u"xyp"_s << u"Text2"_s << QString();
        QTest::newRow("new supplier name") << u"录入供商"_s << u"Text2"_s << QString();
        QTest::newRow("goods pick-list name") << u"xy"_s << u"Text4"_s << QString();
        QTest::newRow("new operator name") << u"xzyh"_s << u"txtuid"_s << QString();
        QTest::newRow("goods movements name") << u"mxpd"_s << u"Text4"_s << QString();
        // Its boxes count bytes with a validator of their own, which refuses the character too.
        QTest::newRow("using unit's name") << u"用户信息"_s << u"txt单位名称"_s << u"Command1"_s;
    }
    void freeTextBoxRefusesTheCharacter()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, press);
        ProgramFolderFixture fx;
        fx.signInAs(u"管理员"_s);
        RecordingMessages msgs; // windows that say something while loading
        std::unique_ptr<QDialog> w(WindowRegistry::instance().create(window));
        QVERIFY(w);
        w->show();
        if (!press.isEmpty())
            w->findChild<QPushButton*>(press)->click();
        auto* target = w->findChild<QWidget*>(box);
        QVERIFY2(target, qPrintable(box));
        QLineEdit* line = lineOf(target);
        QVERIFY(line && line->isEnabled() && !line->isReadOnly());
        line->clear();
        target->setFocus();
        testsupport::typeText(target, kTyped);
        QCOMPARE(line->text(), kKept);
        // A paste that holds the character is refused as a whole; one without it goes in.
        line->clear();
        paste(target, kTyped);
        QCOMPARE(line->text(), QString());
        paste(target, kKept);
        QCOMPARE(line->text(), kKept);
    }

    // Every box of every window that takes typed text, whether its window set a
    // validator of its own or not.
    void noBoxOfAnyWindowTakesTheCharacter()
    {
        ProgramFolderFixture fx;
        fx.signInAs(u"管理员"_s);
        RecordingMessages msgs;
        QStringList taken;
        int boxes = 0;
        for (const QString& code : WindowRegistry::instance().codes()) {
            std::unique_ptr<QDialog> w(WindowRegistry::instance().create(code));
            if (!w)
                continue;
            w->show();
            for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
                if (b->isReadOnly() || !b->isEnabled())
                    continue;
                ++boxes;
                b->end(false);
                testsupport::typeText(b, u"€"_s);
                if (b->text().contains(u'€'))
                    taken << code + u':' + (b->objectName().isEmpty() ? b->parentWidget()->objectName() : b->objectName());
            }
        }
        QVERIFY(boxes > 100);
        QVERIFY2(taken.isEmpty(), qPrintable(taken.join(u", ")));
    }
};

CLGL_TEST(TextBoxesTest)
#include "TextBoxesTest.moc"
