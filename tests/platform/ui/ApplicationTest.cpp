/*
 * Checks what becomes of an error that reaches the user interface: which message is shown, which
 * hooks run and in what order, and what the log file receives. It also checks that pictures come
 * from the program folder first and from the built-in copies otherwise. The program folder and the
 * two hooks are global state, so init() points them at this object and cleanup() takes them back
 * around each test. The temporary folder itself lives as long as the test object, and only the log
 * is removed between tests.
 */
#include "platform/db/DbError.h"
#include "platform/ui/Application.h"
#include "platform/ui/ErrorConvention.h"
#include "platform/ui/ErrorLog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

// The safety net under every event, the error log and the picture helpers.
class ApplicationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // The hooks add their names here, so the list shows which ran and in what order.
    QStringList m_steps;

    // A log that does not exist or cannot be opened reads as empty text.
    QString logText() const
    {
        QFile log(ErrorLog::filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private Q_SLOTS:
    void init()
    {
        m_steps.clear();
        ui::setProgramFolder(m_folder.path());
        // The folder has to be set first, because the log's path depends on it.
        QFile::remove(ErrorLog::filePath());
        ErrorConvention::setQuietQuitHook([this] { m_steps << QStringLiteral("install"); });
        ErrorConvention::setFatalHook([this] { m_steps << QStringLiteral("end"); });
    }
    void cleanup()
    {
        // The hooks capture this object and must not stay installed after it is gone.
        ErrorConvention::setQuietQuitHook(nullptr);
        ErrorConvention::setFatalHook(nullptr);
        ui::setProgramFolder(QString());
    }

    void testsRunUnderTheProgramsApplication()
    {
        QVERIFY(qobject_cast<ui::Application*>(QCoreApplication::instance()));
        QVERIFY(!qApp->styleSheet().isEmpty());
    }

    // A handler connected without any wrapper throws while a click is delivered:
    // the error convention ends it instead of a crash.
    void escapedErrorEndsUnderTheConvention_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("DbError") << 0;
        QTest::newRow("std::exception") << 1;
        QTest::newRow("anything") << 2;
    }
    void escapedErrorEndsUnderTheConvention()
    {
        QFETCH(int, kind);
        RecordingMessages rec;
        // QPointer turns null if the dialog is deleted elsewhere, so the delete at the end cannot
        // free it twice.
        QPointer<QDialog> window = new QDialog;
        window->setObjectName(QStringLiteral("xyz"));
        auto* button = new QPushButton(QStringLiteral("go"), window);
        (new QVBoxLayout(window))->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [kind] {
            if (kind == 0)
                throw DbError(QStringLiteral("no such column: dom2"), QStringLiteral("UPDATE mmtbl SET pwd = ? WHERE recno = ?"));
            if (kind == 1)
                throw std::runtime_error("boom");
            // An int has no std::exception base, so a handler for that type alone would miss it.
            throw 42;
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));

        QTest::mouseClick(button, Qt::LeftButton);

        // Nothing here supplied a text of its own, so the default one is shown, and only once.
        QCOMPARE(rec.texts(), QStringList{QString::fromUtf8(ErrorConvention::kDefaultText)});
        QCOMPARE(rec.shown.first().title, QStringLiteral("提示"));
        QCOMPARE(m_steps, (QStringList{"install", "end"}));
        // The window is closed but must still exist, as it is dereferenced here.
        QVERIFY(!window->isVisible());
        // The program goes on delivering events.
        QTest::qWait(10);
        delete window;
    }

    void guardedErrorIsLoggedWithItsStatementOnly()
    {
        RecordingMessages rec;
        QWidget window;
        window.setObjectName(QStringLiteral("ggmm"));
        // The user sees only the text given here; the error's own words go to the log, after the
        // window's object name.
        ErrorConvention::guarded(&window, QStringLiteral("操作不当"), [] {
            throw DbError(QStringLiteral("database is locked"), QStringLiteral("UPDATE mmtbl SET pwd = ? WHERE recno = ?"));
        });
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("操作不当")});
        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("ggmm: database is locked | SQL: UPDATE mmtbl SET pwd = ? WHERE recno = ?")),
                 qPrintable(log));
        // One error makes one line, ended by a line break.
        QCOMPARE(log.count(QLatin1Char('\n')), 1);

        // Errors append; an ignored error (empty text) is not an error of the program.
        ErrorConvention::guarded(&window, QString(), [] { throw std::runtime_error("quiet"); });
        // Without a window the log writes "-" for the name, and the line break inside the error
        // becomes a blank so that the entry stays on one line.
        ErrorConvention::guarded(nullptr, QStringLiteral("t"), [] { throw std::runtime_error("second\nline"); });
        const QStringList lines = logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The locked database and the second error; the one guarded with an empty text left no
        // line.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QStringLiteral("-: second line")));
        QVERIFY(!logText().contains(QStringLiteral("quiet")));
    }

    void noProgramFolderNoLog()
    {
        RecordingMessages rec;
        ui::setProgramFolder(QString());
        QVERIFY(ErrorLog::filePath().isEmpty());
        // With nowhere to log, the message must still appear.
        ErrorConvention::guarded(nullptr, QStringLiteral("t"), [] { throw 1; });
        QCOMPARE(rec.shown.size(), 1);
    }

    // A copy in the program folder wins; without one the built-in picture shows.
    void picturesFallBackOnTheBuiltInCopies()
    {
        QVERIFY(!ui::loadPicture(QStringLiteral("pic/bg9.gif")).isNull());
        QVERIFY(!ui::loadPicture(QStringLiteral("pic/h_point.cur")).isNull());
        QVERIFY(!ui::programIcon().isNull());
        QVERIFY(ui::loadPicture(QStringLiteral("pic/none.gif")).isNull());

        // From here on the folder holds pictures of its own, and init() does not remove them. The
        // checks of the built-in copies therefore come first.
        QDir(m_folder.path()).mkpath(QStringLiteral("pic"));
        // The odd size tells this picture from the built-in one.
        QPixmap own(7, 5);
        own.fill(Qt::red);
        // Qt writes no GIF, so PNG data goes under the .gif name, and the picture has to be
        // recognised by its content.
        QVERIFY(own.save(m_folder.filePath(QStringLiteral("pic/bg9.gif")), "PNG"));
        QCOMPARE(ui::loadPicture(QStringLiteral("pic/bg9.gif")).size(), QSize(7, 5));

        // A damaged copy is no picture: the built-in one shows instead.
        QFile bad(m_folder.filePath(QStringLiteral("pic/a19.gif")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        QVERIFY(!ui::loadPicture(QStringLiteral("pic/a19.gif")).isNull());
    }
};

CLGL_TEST(ApplicationTest)
#include "ApplicationTest.moc"
