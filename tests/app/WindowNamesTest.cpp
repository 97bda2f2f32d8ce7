#include "support/TestRegistry.h"
#include "app/WindowRegistry.h"
#include "platform/ui/Messages.h"
#include "support/Fixture.h"
#include <QDialog>
#include <QHash>
#include <QStackedWidget>
#include <QTest>
#include <memory>

// Tests and people find a control by its object name: within one window (or one
// page of a tabbed window, whose pages name their controls alike) no two
// controls may share one.
class WindowNamesTest : public QObject {
    Q_OBJECT

    // The page of a tabbed window a control sits on, as the page's object name and address.
    static QString pageOf(const QWidget* c)
    {
        for (const QWidget* w = c; w && w->parentWidget(); w = w->parentWidget())
            if (qobject_cast<const QStackedWidget*>(w->parentWidget()))
                return w->objectName() + QString::number(quintptr(w));
        return {};
    }

private Q_SLOTS:
    void init()
    {
        WindowRegistry::instance().clear();
        registerAllWindows();
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    void everyControlNameIsItsOwn()
    {
        ProgramFolderFixture fx;
        RecordingMessages msgs; // windows that say something while loading
        QStringList clashes;
        int windows = 0;
        for (const QString& code : WindowRegistry::instance().codes()) {
            std::unique_ptr<QDialog> w(WindowRegistry::instance().create(code));
            if (!w)
                continue;
            ++windows;
            QHash<QString, int> seen;
            for (const QWidget* c : w->findChildren<QWidget*>()) {
                const QString name = c->objectName();
                if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                    continue;
                if (++seen[pageOf(c) + QLatin1Char('/') + name] == 2)
                    clashes << code + QLatin1Char(':') + name;
            }
        }
        QVERIFY(windows > 40);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1String(", "))));
    }
};

CLGL_TEST(WindowNamesTest)
#include "WindowNamesTest.moc"
