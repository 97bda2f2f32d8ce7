/*
 * Writes sheets with xls::write and xls::writeTable into temporary folders and reads them back
 * through a separate Python script, so a mistake in the writer cannot be hidden by a matching one
 * in a reader built on the same code. readBack starts the script, waits for it and parses its
 * output as JSON; the tests take the rows from there, each cell being an array with its kind first
 * and its value second. The member m_skip joins readBack to its callers, which look at it before
 * they check anything. The refusal tests need no reader and compare the message of the thrown
 * XlsError.
 */
#include "platform/xls/XlsWriter.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Debian's python3 with python3-xlrd: an independent reader of the old formats.
QString python()
{
    // The fixed path comes first, so a different python3 earlier in the search path, for instance
    // in a virtual environment without xlrd, is not taken by accident.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}
}

class XlsWriterTest : public QObject {
    Q_OBJECT

    // Runs the reader; skips the test only when the reader itself is absent.
    QJsonObject readBack(const QString& path)
    {
        // A script that is not found gives an empty object without setting m_skip, so it shows up
        // as a failed test and not as a skipped one.
        const QString script = QFINDTESTDATA("read_xls.py");
        if (script.isEmpty())
            return {};
        QProcess p;
        p.start(python(), {script, path});
        if (!p.waitForStarted(10000)) {
            m_skip = true; // no python3 at all
            return {};
        }
        // A reader still running after 60 seconds also counts as a failure, not a skip; the
        // QProcess destructor ends the process when the method returns.
        if (!p.waitForFinished(60000))
            return {};
        // Exit code 3 is the script's way to report its library as absent. The exit status is
        // looked at first because the code means nothing after a crash.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 3)
            m_skip = true;
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // Never set back to false: once the reader is found absent, the later tests that read back
    // skip as well.
    bool m_skip = false;

private Q_SLOTS:
    void cellsReadBackByAnIndependentReader()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("20261221+药库+采购统计.xls"));
        // The rows mix a fraction, a negative amount, an integer zero, valid and null dates, and
        // null strings. The header takes sheet row 0, so the first data row is row 1 in the checks
        // below.
        xls::write(path, {QStringLiteral("报送单位"), QStringLiteral("进价总额"), QStringLiteral("开始日期"), QStringLiteral("备注")},
                   {{QStringLiteral("澄岭禾医院"), 1234.5, QDate(2026, 1, 31), QString()},
                    {QStringLiteral("药库·西药"), -0.01, QDate(), QStringLiteral("abc 中文")},
                    {QString(), 0, QDate(2026, 12, 1), QStringLiteral("短")}});
        // The version comes back as a whole number with the minor digit last, so 2.1 is 21, and 21
        // / 10 gives 2 in integer division.
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        // xlrd names a BIFF2 sheet with cell formats "2.1".
        QVERIFY(book.value(QStringLiteral("biff")).toInt() / 10 == 2);
        // Readers that honour formats (gnumeric) drop cells whose font or format is missing.
        QVERIFY(book.value(QStringLiteral("fonts")).toInt() >= 1);
        const QJsonArray formats = book.value(QStringLiteral("formats")).toArray();
        QCOMPARE(formats.size(), 16);
        for (const QJsonValue& f : formats)
            QVERIFY(f.toInt() >= 0);
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 4);
        const auto at = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
        // xlrd reports a blank cell as empty unless it reads formatting too.
        const auto blank = [&](int r, int c) {
            const QString t = at(r, c)[0].toString();
            return (t == QStringLiteral("blank") || t == QStringLiteral("empty")) && at(r, c)[1].toString().isEmpty();
        };
        QCOMPARE(at(0, 0)[1].toString(), QStringLiteral("报送单位"));
        QCOMPARE(at(0, 3)[1].toString(), QStringLiteral("备注"));
        QCOMPARE(at(1, 0)[1].toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(at(1, 1)[0].toString(), QStringLiteral("number"));
        // QCOMPARE on doubles allows a tiny relative difference, so amounts such as -0.01, which
        // have no exact binary form, still compare equal.
        QCOMPARE(at(1, 1)[1].toDouble(), 1234.5);
        QCOMPARE(at(1, 2)[1].toString(), QStringLiteral("2026-01-31"));
        QVERIFY(blank(1, 3));
        QCOMPARE(at(2, 0)[1].toString(), QStringLiteral("药库·西药"));
        QCOMPARE(at(2, 1)[1].toDouble(), -0.01);
        QVERIFY(blank(2, 2));
        QCOMPARE(at(2, 3)[1].toString(), QStringLiteral("abc 中文"));
        QVERIFY(blank(3, 0));
        QCOMPARE(at(3, 1)[0].toString(), QStringLiteral("number"));
        QCOMPARE(at(3, 1)[1].toDouble(), 0.0);
    }

    void tableWithItsFieldNamesInTheFirstRow()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("cgtj"), {{QStringLiteral("报送单位"), QStringLiteral("澄岭禾医院")},
                                                {QStringLiteral("药品库别"), QStringLiteral("药库")},
                                                {QStringLiteral("进价总额"), 10.25}});
        const QString path = fx.dir() + QStringLiteral("cgtj.xls");
        xls::writeTable(fx.db(), QStringLiteral("cgtj"), path);
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonArray names = rows[0].toArray();
        QCOMPARE(names[0].toArray()[1].toString(), QStringLiteral("报送单位"));
        // Without this flag, a header that lacks the field would let the loop end with nothing
        // compared and the test would pass.
        bool seenSum = false;
        // The sum is found by its heading, not by a fixed position, and the same index is then
        // used in the data row.
        for (int c = 0; c < names.size(); ++c) {
            if (names[c].toArray()[1].toString() == QStringLiteral("进价总额")) {
                QCOMPARE(rows[1].toArray()[c].toArray()[1].toDouble(), 10.25);
                seenSum = true;
            }
        }
        QVERIFY(seenSum);
        QCOMPARE(rows[1].toArray()[0].toArray()[1].toString(), QStringLiteral("澄岭禾医院"));
    }

    void emptyTableGivesTheHeaderRowAlone()
    {
        ProgramFolderFixture fx;
        const QString path = fx.dir() + QStringLiteral("bstj.xls");
        xls::writeTable(fx.db(), QStringLiteral("bstj"), path);
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        QCOMPARE(book.value(QStringLiteral("rows")).toArray().size(), 1);
    }

    void pastTheLimitsIsRefusedAndTheOldFileStays_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // 128 characters of two GBK bytes each make 256 bytes, one past the limit. The message
        // says row 2 because it counts from 1 and the header is row 1.
        QTest::newRow("text of 256 bytes") << QStringList {QStringLiteral("a")} << 1 << QString(128, QChar(0x4E2D))
                                          << QStringLiteral("第2行第1列的文字超过255个字节，电子表格无法保存。");
        // kMaxRows data rows and the header make 16384 + 1 = 16385, so the limit includes the
        // header.
        QTest::newRow("too many rows") << QStringList {QStringLiteral("a")} << xls::kMaxRows << QStringLiteral("x")
                                      << QStringLiteral("共16385行，超过电子表格的16384行上限，无法保存。");
        QStringList wide;
        // The loop runs up to and including kMaxColumns, which gives 257 names, f0 to f256. No
        // data rows follow, so the header alone must trigger the refusal.
        for (int i = 0; i <= xls::kMaxColumns; ++i)
            wide << QStringLiteral("f%1").arg(i);
        QTest::newRow("too many columns") << wide << 0 << QString() << QStringLiteral("共257列，超过电子表格的256列上限，无法保存。");
        QTest::newRow("text GBK cannot hold") << QStringList {QStringLiteral("a")} << 1 << QStringLiteral("😀")
                                             << QStringLiteral("第2行第1列的文字含有GBK不能表示的字符，电子表格无法保存。");
        // Code page 936's single byte 0x80, which strict GBK readers refuse (the whole file with it).
        QTest::newRow("euro sign") << QStringList {QStringLiteral("a")} << 1 << QStringLiteral("单价€")
                                  << QStringLiteral("第2行第1列的文字含有GBK不能表示的字符，电子表格无法保存。");
    }
    void pastTheLimitsIsRefusedAndTheOldFileStays()
    {
        QFETCH(QStringList, header);
        QFETCH(int, rows);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("old.xls"));
        {
            // The inner block closes the file before the write under test, so the old bytes are on
            // disk and no handle is left open on the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QList<QVariantList> data(rows, QVariantList {text});
        try {
            xls::write(path, header, data);
            QFAIL("no refusal");
        } catch (const xls::XlsError& e) {
            QCOMPARE(e.message(), message);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        // Nothing but the old file may be listed, so a refused write must not leave a partial or
        // temporary file beside it.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList {QStringLiteral("old.xls")});
    }

    void largestSheetIsKept()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("big.xls"));
        QList<QVariantList> data;
        // Counting from 1 to kMaxRows - 1 gives 16383 data rows; with the header the sheet has
        // exactly 16384, and its last cell holds 16383.
        for (int i = 1; i < xls::kMaxRows; ++i)
            data << QVariantList {i};
        xls::write(path, {QStringLiteral("n")}, data);
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), xls::kMaxRows);
        QCOMPARE(rows.last().toArray()[0].toArray()[1].toDouble(), double(xls::kMaxRows - 1));
    }

    void textOfExactly255BytesIsKept()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.xls"));
        // 127 characters of two bytes and one of a single byte make 255, the longest text that is
        // accepted.
        const QString text = QString(127, QChar(0x4E2D)) + QLatin1Char('x');
        xls::write(path, {QStringLiteral("a")}, {{text}});
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        QCOMPARE(book.value(QStringLiteral("rows")).toArray()[1].toArray()[0].toArray()[1].toString(), text);
    }

    void existingFileIsReplaced()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("a.xls"));
        xls::write(path, {QStringLiteral("a")}, {{1}, {2}});
        // The second sheet is shorter than the first, so rows left over from the old file would
        // show in the count of 1.
        xls::write(path, {QStringLiteral("b")}, {});
        const QJsonObject book = readBack(path);
        if (m_skip)
            QSKIP("python3 with python3-xlrd is not installed (scripts/setup installs it)");
        const QJsonArray rows = book.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toArray()[0].toArray()[1].toString(), QStringLiteral("b"));
    }

    void unwritableFolderIsAnError()
    {
        try {
            xls::write(QStringLiteral("/nonexistent-folder/a.xls"), {QStringLiteral("a")}, {});
            QFAIL("no error");
        } catch (const xls::XlsError& e) {
            // Only the beginning is compared, so the test does not depend on what follows the path
            // in the message.
            QVERIFY(e.message().startsWith(QStringLiteral("无法写入文件 /nonexistent-folder/a.xls")));
        }
    }
};

// The class has Q_OBJECT and lives in a .cpp file, so the moc output must be included after its
// definition.
CLGL_TEST(XlsWriterTest)
#include "XlsWriterTest.moc"
