/*
 * Checks what the user sees and what becomes of the window when a handler throws, under the
 * guarded, ignoring and unguarded conventions. Each test gets a fresh visible window and two hooks
 * that take notes instead of ending the program. It runs a handler through one convention, then
 * compares the recorded messages, the count of fatal ends and the state of the window. The hooks
 * are set through static calls and outlast a test unless cleared, so the setup and the cleanup
 * belong together.
 */
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/Messages.h"
#include "support/TestRegistry.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <stdexcept>

class ErrorConventionTest : public QObject {
    Q_OBJECT

    int m_fatal = 0;
    // The steps after the message, each with whether the window was still open then.
    QStringList m_steps;
    // Turns null by itself when the window is deleted, which one handler does; withWindow and
    // cleanup rely on that.
    QPointer<QWidget> m_window;

    QString withWindow(const char* step) const
    {
        // A hidden window and a deleted one both read as closed, so the steps show when the window
        // went but not how.
        return QString::fromLatin1(step) + (m_window && m_window->isVisible() ? " (open)" : " (closed)");
    }

private Q_SLOTS:
    void init()
    {
        // QtTest runs this before each data row as well as before each plain test, so counts from
        // one row cannot leak into the next.
        m_fatal = 0;
        m_steps.clear();
        m_window = new QWidget;
        m_window->show();
        ErrorConvention::setQuietQuitHook([this] { m_steps << withWindow("install"); });
        ErrorConvention::setFatalHook([this] {
            ++m_fatal;
            m_steps << withWindow("end");
        });
    }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so this also suits the test whose handler has
        // already deleted the window. The hooks capture this object and must not stay set once the
        // class is done.
        delete m_window;
        ErrorConvention::setQuietQuitHook(nullptr);
        ErrorConvention::setFatalHook(nullptr);
    }

    void guardedError_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("DbError") << 0;
        QTest::newRow("std::exception") << 1;
        QTest::newRow("anything") << 2;
    }
    void guardedError()
    {
        QFETCH(int, kind);
        RecordingMessages rec;
        bool after = false;
        const bool ok = ErrorConvention::guarded(m_window, QString::fromUtf8(ErrorConvention::kDefaultText), [&] {
            // Kind 2 throws a plain int, which carries no text, so the message has to come from
            // the text given to guarded.
            if (kind == 0)
                throw DbError(QStringLiteral("no such table"), QStringLiteral("SELECT 1"));
            if (kind == 1)
                throw std::runtime_error("boom");
            throw 42;
            after = true;
        });
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(rec.shown.size(), 1);
        // The same sentence is expected for all three kinds: neither "no such table" nor "boom"
        // may reach the user.
        QCOMPARE(rec.lastText(), QStringLiteral("操作不当，为了保证数据安全，请先退出再登录本窗口"));
        QCOMPARE(rec.shown.first().icon, MsgIcon::None);
        QCOMPARE(rec.shown.first().buttons, MsgButtons::Ok);
        QCOMPARE(rec.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(m_fatal, 1);
        // The quiet quit is installed first, the window closes, and only then the program ends.
        QCOMPARE(m_steps, (QStringList{"install (open)", "end (closed)"}));
    }

    void guardedWithoutError()
    {
        RecordingMessages rec;
        int ran = 0;
        // A handler that ends normally gives true, and the text passed in is never shown.
        QVERIFY(ErrorConvention::guarded(m_window, QString::fromUtf8(ErrorConvention::kFoundText), [&] { ++ran; }));
        QCOMPARE(ran, 1);
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(m_fatal, 0);
        QVERIFY(m_steps.isEmpty());
        QVERIFY(m_window->isVisible());
    }

    void emptyTextIgnoresTheError()
    {
        RecordingMessages rec;
        // Without a text the failure shows only in the result: false comes back, but there is no
        // message, no fatal end and no closed window.
        QVERIFY(!ErrorConvention::guarded(m_window, QString(), [] { throw std::runtime_error("x"); }));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(m_fatal, 0);
        QVERIFY(m_window->isVisible());
    }

    void guardedWithoutWindow()
    {
        RecordingMessages rec;
        // A null window only means there is nothing to close; the message and the fatal end still
        // come, once each.
        QVERIFY(!ErrorConvention::guarded(nullptr, QStringLiteral("操作不当，请先退出并进行数据整理"), [] { throw 1; }));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("操作不当，请先退出并进行数据整理")});
        QCOMPARE(m_fatal, 1);
    }

    void windowGoneDuringHandler()
    {
        RecordingMessages rec;
        QVERIFY(!ErrorConvention::guarded(m_window, QStringLiteral("t"), [this] {
            // The window dies while guarded is still running, so the steps after the error have to
            // cope with a window that no longer exists.
            delete m_window;
            throw 1;
        }));
        QCOMPARE(rec.shown.size(), 1);
        QCOMPARE(m_fatal, 1);
    }

    void unguardedShowsTheErrorsOwnText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("DbError") << 0 << QStringLiteral("表文件已损坏");
        QTest::newRow("std::exception") << 1 << QStringLiteral("boom");
    }
    void unguardedShowsTheErrorsOwnText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        RecordingMessages rec;
        bool after = false;
        QVERIFY(!ErrorConvention::unguarded([&] {
            if (kind == 0)
                throw DbError(text, QStringLiteral("SELECT 1"));
            throw std::runtime_error(text.toStdString());
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(rec.texts(), QStringList{text});
        QCOMPARE(rec.shown.first().icon, MsgIcon::Stop);
        QCOMPARE(rec.shown.first().title, QStringLiteral("错误"));
        // Unlike guarded with a text, unguarded reports the error and lets the program and the
        // window go on.
        QCOMPARE(m_fatal, 0);
        QVERIFY(m_window->isVisible());
        QVERIFY(ErrorConvention::unguarded([] {}));
        // Still 1, from the error above: the run without an error gave true and added no message.
        QCOMPARE(rec.shown.size(), 1);
    }

    // Text the data file cannot hold is the user's to correct: under every
    // convention a warning, and the window stays. Another value the schema
    // refuses is still a fault.
    void unsavableTextIsARefusal_data()
    {
        QTest::addColumn<QString>("convention");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("fatal");
        const QString refused = QStringLiteral("字段 bysm 含有无法保存的字符“€”");
        // The message writes the number with the two decimals of the field. Even without them
        // 123456 has six digits for a width of 5.
        const QString tooWide = QStringLiteral("数值 123456.00 超出字段 bysl 的宽度 N(5,2)");
        // Icons pass through the data table as int, so the recorded icon is cast the same way
        // before it is compared.
        const int warn = int(MsgIcon::Exclamation);
        QTest::newRow("guarded, text") << "guarded" << true << refused << warn << "警告" << 0;
        QTest::newRow("ignoring, text") << "ignoring" << true << refused << warn << "警告" << 0;
        QTest::newRow("unguarded, text") << "unguarded" << true << refused << warn << "警告" << 0;
        QTest::newRow("guarded, number") << "guarded" << false << QString::fromUtf8(ErrorConvention::kDefaultText)
                                         << int(MsgIcon::None) << "提示" << 1;
        // No message is expected here, so the icon and title of this row are not compared.
        QTest::newRow("ignoring, number") << "ignoring" << false << QString() << 0 << QString() << 0;
        QTest::newRow("unguarded, number") << "unguarded" << false << tooWide << int(MsgIcon::Stop) << "错误" << 0;
    }
    void unsavableTextIsARefusal()
    {
        QFETCH(QString, convention);
        QFETCH(bool, text);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, fatal);
        RecordingMessages rec;
        bool after = false;
        const auto handler = [&] {
            // The text has three characters for a width of 50, so its length cannot be the reason
            // for the refusal; the € is. The number fails on its width instead, which gives one
            // refusal of each sort.
            if (text)
                schema::normalise(FieldDef {QStringLiteral("bysm"), FieldType::C, 50, 0, {}}, QStringLiteral("盘盈€"));
            else
                schema::normalise(FieldDef {QStringLiteral("bysl"), FieldType::N, 5, 2, {}}, 123456);
            after = true;
        };
        bool ok = true;
        // "ignoring" here means guarded without a text. ErrorConvention::ignoring is a different
        // call that takes a list of steps and has its own test.
        if (convention == QLatin1String("guarded"))
            ok = ErrorConvention::guarded(m_window, QString::fromUtf8(ErrorConvention::kDefaultText), handler);
        else if (convention == QLatin1String("ignoring"))
            ok = ErrorConvention::guarded(m_window, QString(), handler);
        else
            ok = ErrorConvention::unguarded(handler);
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(int(rec.shown.first().icon), icon);
            QCOMPARE(rec.shown.first().title, title);
        }
        QCOMPARE(m_fatal, fatal);
        // Only a fatal end closes the window, so a fatal count of 0 has to go with a window still
        // visible.
        QCOMPARE(m_window->isVisible(), fatal == 0);
    }

    void ignoringGoesOnWithTheNextStep()
    {
        RecordingMessages rec;
        QStringList done;
        // Each step is caught on its own. The first notes 1 before it throws, the third throws
        // before it notes anything, and the fourth still runs; one guard around the whole list
        // would have stopped after 1.
        ErrorConvention::ignoring({
            [&] { done << "1"; throw DbError(QStringLiteral("x")); },
            [&] { done << "2"; },
            [&] { throw std::runtime_error("y"); },
            [&] { done << "4"; },
        });
        QCOMPARE(done, (QStringList{"1", "2", "4"}));
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(m_fatal, 0);
    }
};

CLGL_TEST(ErrorConventionTest)
#include "ErrorConventionTest.moc"
