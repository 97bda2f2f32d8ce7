#include "support/DocumentWindowSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/ExchangeVariables.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Messages.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Two storehouses, two staff and a department: what the first lists offer.
void codeTables(Database& db)
{
    for (const QString& s : {u"中心库"_s, u"西药库"_s})
        db.insert(u"yplb"_s, {{u"yplb"_s, s}});
    for (const QString& p : {u"张三"_s, u"李四"_s})
        db.insert(u"ygb"_s, {{u"ygxm"_s, p}});
    db.insert(u"ypkh"_s, {{u"ypkh"_s, u"内科"_s}});
}

// The window as the program opens it, shown and active, so that the focus moves as a user's would.
std::unique_ptr<QDialog> openActive(const QString& code)
{
    std::unique_ptr<QDialog> w(WindowRegistry::instance().create(code));
    if (!w)
        return w;
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        w.reset();
    return w;
}

// A fresh program folder with the code tables, signed in, the window opened in it
// and every message recorded from then on.
struct Opened {
    ProgramFolderFixture fx;
    RecordingMessages rec;
    std::unique_ptr<QDialog> w;
    explicit Opened(const QString& code)
    {
        fx.signInAs(u"管理员"_s);
        codeTables(fx.db());
        w = openActive(code);
    }
};

QString nameOf(const QWidget* w)
{
    return w ? w->objectName() : u"(none)"_s;
}
}

// Every document window opens in its first header box, and a user's first steps
// there (the first list chosen by mouse or by keyboard, Tab through the window)
// bring no message.
class DocumentWindowOpeningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        WindowRegistry::instance().clear();
        registerAllWindows();
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    void opensInItsFirstHeaderBox_data() { windows(); }
    void opensInItsFirstHeaderBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, opening);
        Opened o(window);
        const auto& w = o.w;
        QVERIFY(w);
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(nameOf(focus), opening);
        QVERIFY(focus->isEnabled() && w->isAncestorOf(focus));
        QCOMPARE(o.rec.texts(), QStringList());
    }

    void choosingTheFirstListByMouseSaysNothing_data() { windows(); }
    void choosingTheFirstListByMouseSaysNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        QFETCH(QString, entry);
        Opened o(window);
        const auto& w = o.w;
        QVERIFY(w);
        auto* combo = w->findChild<QComboBox*>(list);
        QVERIFY(combo);
        docsupport::chooseByMouse(combo, entry);
        QCOMPARE(combo->currentText(), entry);
        QCOMPARE(o.rec.texts(), QStringList());
    }

    // Tab to the list, the arrow key down to its first entry, then Tab on, round the
    // whole window back to where it opened.
    void choosingTheFirstListByKeyboardAndTabbingRoundSaysNothing_data() { windows(); }
    void choosingTheFirstListByKeyboardAndTabbingRoundSaysNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, list);
        Opened o(window);
        const auto& w = o.w;
        QVERIFY(w);
        auto* combo = w->findChild<QComboBox*>(list);
        QVERIFY(combo);
        QWidget* opening = QApplication::focusWidget();
        QVERIFY(opening);
        for (int i = 0; i < 10 && QApplication::focusWidget() != combo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(nameOf(QApplication::focusWidget()), list);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->currentText(), combo->itemText(0));
        int presses = 0;
        do {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } while (QApplication::focusWidget() != opening && ++presses < 500);
        QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(opening));
        QCOMPARE(o.rec.texts(), QStringList());
    }

private:
    static void windows()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opening"); // the box that has the focus when the window opens
        QTest::addColumn<QString>("list");    // the first header list the user chooses from
        QTest::addColumn<QString>("entry");   // chosen there by mouse
        QTest::newRow("receipt") << u"cgrk"_s << u"Text1"_s << u"Combo1"_s << u"西药库"_s;
        QTest::newRow("receipt without markup") << u"djrk"_s << u"Text1"_s << u"Combo1"_s << u"西药库"_s;
        QTest::newRow("allocation") << u"ckck"_s << u"Combo4"_s << u"Combo4"_s << u"西药库"_s;
        QTest::newRow("department return") << u"yktk"_s << u"Text12"_s << u"Combo2"_s << u"西药库"_s;
        // Its storehouse and buyer come only from the receipt picked.
        QTest::newRow("return to supplier") << u"jhth"_s << u"Text3"_s << u"Combo3"_s << u"李四"_s;
        QTest::newRow("loss") << u"bsyp"_s << u"Combo1"_s << u"Combo1"_s << u"西药库"_s;
        QTest::newRow("overage") << u"byyp"_s << u"Combo1"_s << u"Combo1"_s << u"西药库"_s;
    }
};

CLGL_TEST(DocumentWindowOpeningTest)
#include "DocumentWindowOpeningTest.moc"
