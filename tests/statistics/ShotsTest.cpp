/*
 * Saves pictures of five statistics windows, one of them in two variants, for a person to look at;
 * nothing is compared. One database with stock and a single receipt serves them in turn, and a
 * window is pictured as it opens and, except for Kccs, again after its boxes are filled and
 * Command1 is clicked. The windows live in separate scopes, so one is gone before the next is
 * shown.
 */
#include "StockFixture.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "platform/ui/Clock.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Messages.h"
#include "statistics/jxc.h"
#include "statistics/kccs.h"
#include "statistics/mxpd.h"
#include "statistics/rktj.h"
#include "statistics/yptj.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace stocktest;

class ShotsTest : public QObject {
    Q_OBJECT
    void shot(QWidget* w, const QString& name)
    {
        // The same corner for each window keeps the pictures of the whole screen comparable.
        w->move(0, 0);
        w->show();
        // qWait keeps the event loop running, so the window is laid out and painted before it is
        // grabbed.
        QTest::qWait(300);
        // grab() renders the widget alone, while grabWindow(0) takes the screen with whatever else
        // is on it.
        w->grab().save(QStringLiteral("/tmp/h24/shot-%1.png").arg(name));
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("/tmp/h24/root-%1.png").arg(name));
    }
private Q_SLOTS:
    void shots()
    {
        ProgramFolderFixture fx;
        stockFixture(fx.db());
        fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供应商"), QStringLiteral("甲医药")}});
        // Receipt head and receipt line belong together through the number rk0000000001, and the
        // head repeats the supplier's name from gys.
        fx.db().insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")}, {QStringLiteral("rkrq"), QDate(2026, 3, 2)}, {QStringLiteral("gys"), QStringLiteral("甲医药")}});
        fx.db().insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")}, {QStringLiteral("rq"), QDate(2026, 3, 2)}, {QStringLiteral("ypbh"), code(1)}, {QStringLiteral("ypmc"), QStringLiteral("阿莫西林")}, {QStringLiteral("ypsl"), 5}, {QStringLiteral("ypdw"), QStringLiteral("盒")}});
        RecordingMessages rec;
        for (auto v : {statistics::Jxc::Variant::Jxc, statistics::Jxc::Variant::Jxchl}) {
            statistics::Jxc w(v);
            const QString n = statistics::Jxc::codeName(v);
            shot(&w, n + "-open");
            child<QComboBox>(&w, "Combo1")->setCurrentText("药库");
            child<QComboBox>(&w, "Combo2")->setCurrentText("西药");
            child<DateBox>(&w, "Text1")->setDate(QDate(2026, 3, 1));
            child<DateBox>(&w, "Text2")->setDate(QDate(2026, 3, 31));
            child<QPushButton>(&w, "Command1")->click();
            shot(&w, n + "-run");
        }
        {
            statistics::Yptj w;
            shot(&w, "yptj-open");
            child<QComboBox>(&w, "Combo1")->setCurrentText("药库");
            child<QComboBox>(&w, "Combo2")->setCurrentText("西药");
            child<QPushButton>(&w, "Command1")->click();
            shot(&w, "yptj-run");
        }
        {
            statistics::Kccs w;
            shot(&w, "kccs-open");
        }
        {
            statistics::Mxpd w;
            shot(&w, "mxpd-open");
            // Code and name are those of the receipt line inserted above, whose date, 2 March,
            // follows the start date set below.
            child<QLineEdit>(&w, "Text3")->setText(code(1));
            child<QLineEdit>(&w, "Text4")->setText("阿莫西林");
            child<DateBox>(&w, "Text1")->setDate(QDate(2026, 3, 1));
            child<QPushButton>(&w, "Command1")->click();
            shot(&w, "mxpd-run");
        }
        {
            statistics::Rktj w;
            shot(&w, "rktj-open");
            child<QComboBox>(&w, "Combo1")->setCurrentText("甲医药");
            child<DateBox>(&w, "Text1")->setDate(QDate(2026, 3, 1));
            child<QPushButton>(&w, "Command1")->click();
            shot(&w, "rktj-run");
        }
    }
};
CLGL_TEST(ShotsTest)
#include "ShotsTest.moc"
