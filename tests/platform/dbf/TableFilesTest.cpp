/*
 * Moves a table between the database and .dbf files: dbf::writeTable exports it, dbf::appendFile
 * adds a file's rows to it. The tests share one database, opened in initTestCase, and start by
 * emptying or refilling the sample table, so they do not lean on each other's rows. Refusals are
 * checked by row count, because a file with one bad row must add none of its good ones. The Python
 * reader in dbfread_dump.py gives a second opinion on the written bytes.
 */
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/dbf/DbfFile.h"
#include "platform/dbf/TableFiles.h"
#include "support/TestRegistry.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kTable = QStringLiteral("统计样表");

FieldDef fd(const QString& name, FieldType type, int width = 0, int decimals = 0)
{
    return {name, type, width, decimals, {}};
}

// One field or more of each kind the export handles: text, date, numbers with and without
// decimals, and a flag. The date has no width here though it takes 8 bytes in the file, which
// matters wherever offsets are worked out. The static keeps the returned reference valid.
const TableDef& sampleTable()
{
    static const TableDef t {kTable,
                             {fd(QStringLiteral("报送单位"), FieldType::C, 30), fd(QStringLiteral("结束日期"), FieldType::D),
                              fd(QStringLiteral("ypbh"), FieldType::C, 13), fd(QStringLiteral("进价总额"), FieldType::N, 16, 4),
                              fd(QStringLiteral("zs"), FieldType::N, 6, 0), fd(QStringLiteral("dx"), FieldType::L, 1)},
                             {},
                             false};
    return t;
}

QVariantMap sample(const QString& unit, const QString& date, const QString& code, double amount, int count, int flag)
{
    return {{QStringLiteral("报送单位"), unit}, {QStringLiteral("结束日期"), date}, {QStringLiteral("ypbh"), code},
            {QStringLiteral("进价总额"), amount}, {QStringLiteral("zs"), count}, {QStringLiteral("dx"), flag}};
}

// Reads the rows in stored order. recno itself is left out of the result, so rows that were
// deleted and appended again can still compare equal.
QList<QVariantMap> tableRows(Database& db)
{
    return db.rows(QStringLiteral("SELECT \"报送单位\",\"结束日期\",\"ypbh\",\"进价总额\",\"zs\",\"dx\" FROM ")
                   + schema::quoted(kTable) + QStringLiteral(" ORDER BY \"recno\""));
}
}

class TableFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, before the folder that holds its file.
    Database m_db {QStringLiteral("tablefiles-test")};

    QString path(const QString& name) const { return m_dir.filePath(name); }
    int count() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(kTable)).toInt(); }
    // Leaves two rows with a deleted one between them. An export must neither bring the deleted
    // row back nor stop at the gap, and the second remaining row has an empty date and negative
    // numbers.
    void fill()
    {
        m_db.exec(QStringLiteral("DELETE FROM ") + schema::quoted(kTable));
        m_db.insert(kTable, sample(QStringLiteral("澄岭禾医院"), QStringLiteral("2026-11-30"), QStringLiteral("0000000000001"),
                                   1234.5678, 12, 1));
        const qint64 gone = m_db.insert(kTable, sample(QStringLiteral("删掉的"), QString(), QString(), 1, 1, 0));
        m_db.insert(kTable, sample(QStringLiteral("北山县人民医院药剂科"), QString(), QStringLiteral("abc"), -0.5, -3, 0));
        m_db.remove(kTable, gone);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The export and append calls get only the table's name, so its definition is registered
        // before they run. The same definition then creates the table in the database.
        schema::registerTables({sampleTable()});
        m_db.create(path(QStringLiteral("test.db")));
        m_db.exec(schema::createStatement(sampleTable()));
    }

    void writesEveryFieldAndRowInStoredOrder()
    {
        fill();
        const QString file = dbf::writeTable(m_db, kTable, m_dir.path());
        QCOMPARE(file, path(kTable + QStringLiteral(".dbf")));
        const dbf::Content c = dbf::read(file);
        QCOMPARE(c.fields.size(), sampleTable().fields.size());
        for (int i = 0; i < c.fields.size(); ++i) {
            QCOMPARE(c.fields[i].name, sampleTable().fields[i].name);
            QCOMPARE(c.fields[i].type, sampleTable().fields[i].type);
        }
        // Two rows, not three: the one fill() removed stays out of the file.
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(c.rows[1].value(QStringLiteral("报送单位")).toString(), QStringLiteral("北山县人民医院药剂科"));
    }

    void writtenFileAppendsBackIdentically()
    {
        fill();
        // The copy is taken before the table is emptied, so the comparison covers the whole trip
        // out and back: empty date, four decimals, leading zeros in the code and row order.
        const QList<QVariantMap> before = tableRows(m_db);
        const QString file = dbf::writeTable(m_db, kTable, m_dir.path());
        m_db.exec(QStringLiteral("DELETE FROM ") + schema::quoted(kTable));
        QCOMPARE(dbf::appendFile(m_db, kTable, file), 2);
        QCOMPARE(tableRows(m_db), before);
    }

    // An independent reader sees the same text and numbers.
    void independentReaderReadsIt()
    {
        fill();
        const QString file = dbf::writeTable(m_db, kTable, m_dir.path());
        const QString script = QFINDTESTDATA("dbfread_dump.py");
        QVERIFY(!script.isEmpty());
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {script, file});
        // Also false when python3 could not be started at all, so a missing interpreter fails here
        // and not in the JSON below.
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData()); // needs python3-dbfread
        const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(out.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp936"));
        // Collected as a list, so the comparison covers the order of the fields as well as their
        // names.
        QStringList names;
        for (const QJsonValue& v : out.value(QStringLiteral("fields")).toArray())
            names << v.toString();
        QCOMPARE(names, sampleTable().fieldNames());
        const QJsonArray rows = out.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows[0].toObject();
        QCOMPARE(first.value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(first.value(QStringLiteral("结束日期")).toString(), QStringLiteral("2026-11-30"));
        // The code must arrive as text. Read as a number it would lose its twelve leading zeros.
        QCOMPARE(first.value(QStringLiteral("ypbh")).toString(), QStringLiteral("0000000000001"));
        QCOMPARE(first.value(QStringLiteral("进价总额")).toDouble(), 1234.5678);
        QCOMPARE(first.value(QStringLiteral("zs")).toInt(), 12);
        QCOMPARE(first.value(QStringLiteral("dx")).toBool(), true);
        const QJsonObject second = rows[1].toObject();
        QCOMPARE(second.value(QStringLiteral("报送单位")).toString(), QStringLiteral("北山县人民医院药剂科"));
        // A blank date must come as an explicit null. A key left out altogether would be
        // undefined, and isNull() would be false.
        QVERIFY(second.value(QStringLiteral("结束日期")).isNull());
        QCOMPARE(second.value(QStringLiteral("进价总额")).toDouble(), -0.5);
        QCOMPARE(second.value(QStringLiteral("zs")).toInt(), -3);
    }

    // Columns by name, in any order and ASCII case; a missing one stays empty and
    // a foreign one (whatever its name) never reaches the table or the SQL.
    void matchesColumnsByName()
    {
        m_db.exec(QStringLiteral("DELETE FROM ") + schema::quoted(kTable));
        // The foreign name holds a double quote and SQL words, and its 9 bytes still fit a
        // descriptor. Were it pasted into the insert statement it would end the quoted name early.
        const QList<FieldDef> fields {fd(QStringLiteral("ZS"), FieldType::N, 4, 0),
                                      fd(QStringLiteral("x\";DROP T"), FieldType::C, 5),
                                      fd(QStringLiteral("YPBH"), FieldType::C, 13),
                                      fd(QStringLiteral("报送单位"), FieldType::C, 10)};
        dbf::write(path(QStringLiteral("other.dbf")), fields,
                   {{{QStringLiteral("ZS"), 7}, {QStringLiteral("x\";DROP T"), QStringLiteral("bad")},
                     {QStringLiteral("YPBH"), QStringLiteral("123")}, {QStringLiteral("报送单位"), QStringLiteral("县医院")}}});
        // The order of columns and their widths differ from the table's as well; only the names
        // tie the two together.
        QCOMPARE(dbf::appendFile(m_db, kTable, path(QStringLiteral("other.dbf"))), 1);
        const QList<QVariantMap> rows = tableRows(m_db);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("报送单位")).toString(), QStringLiteral("县医院"));
        QCOMPARE(rows[0].value(QStringLiteral("ypbh")).toString(), QStringLiteral("123"));
        QCOMPARE(rows[0].value(QStringLiteral("zs")).toInt(), 7);
        // Fields without a column in the file take their empty value: no text for the date, zero
        // for the amount.
        QCOMPARE(rows[0].value(QStringLiteral("结束日期")).toString(), QString());
        QCOMPARE(rows[0].value(QStringLiteral("进价总额")).toDouble(), 0.0);
    }

    void refusesBadFilesAppendingNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("truncated") << 0;
        QTest::newRow("garbage header") << 1;
        QTest::newRow("number too wide for the table") << 2;
        QTest::newRow("missing file") << 3;
    }

    // Damage 0 and 1 change the exported file itself; 2 and 3 point target at another file. In
    // each case the error must name the file, and the two rows from fill() must be all that the
    // table holds afterwards.
    void refusesBadFilesAppendingNothing()
    {
        QFETCH(int, damage);
        fill();
        const QString file = dbf::writeTable(m_db, kTable, m_dir.path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        QString target = file;
        if (damage == 0) {
            // A record is 75 bytes, so 40 bytes less cuts into the second row and leaves the first
            // complete. That first row must not be appended either.
            bytes.chop(40);
        } else if (damage == 1) {
            bytes[0] = 'X';
        } else if (damage == 2) {
            // The file is well formed, but its field is wider than the table's 6 digits. The first
            // value, 1, fits; 1234567 has 7 digits and must turn back both rows.
            const QList<FieldDef> wide {fd(QStringLiteral("zs"), FieldType::N, 10, 0)};
            dbf::write(path(QStringLiteral("wide.dbf")), wide,
                       {{{QStringLiteral("zs"), 1}}, {{QStringLiteral("zs"), 1234567}}});
            target = path(QStringLiteral("wide.dbf"));
        } else {
            target = path(QStringLiteral("nothere.dbf"));
        }
        // Only the patched bytes need writing back; the other cases made their own file or want
        // none.
        if (damage < 2) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
        }
        // Counted after the refill and just before the append, so the figure is what a refusal
        // must leave.
        const int before = count();
        try {
            dbf::appendFile(m_db, kTable, target);
            QFAIL("accepted");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QFileInfo(target).fileName()), qPrintable(e.message()));
        }
        QCOMPARE(count(), before);
    }

    // Bytes of one cell of the second row replaced. What the file says is no number
    // or date refuses it by name, row and field, as the independent reader refuses it
    // too; blanks and the zero date are no value.
    void cellsThatAreNoNumberOrDate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        QTest::addColumn<QVariant>("value");    // as appended when accepted
        QTest::addColumn<bool>("readerRefuses"); // python3-dbfread
        // The bytes below are as long as the cells they replace: 16 for the amount, 8 for the date
        // and 6 for the count.
        const QString amount = QStringLiteral("进价总额"), day = QStringLiteral("结束日期"), count = QStringLiteral("zs");
        QTest::newRow("letter in a number") << amount << QByteArray("       12a4.5000") << "不是数值" << QVariant() << true;
        QTest::newRow("two points") << amount << QByteArray("        1.2.3000") << "不是数值" << QVariant() << true;
        QTest::newRow("sign apart") << count << QByteArray("   - 3") << "不是数值" << QVariant() << true;
        // Written where the value did not fit: what it was is lost.
        QTest::newRow("overflow stars") << amount << QByteArray(16, '*') << "不是数值" << QVariant() << false;
        QTest::newRow("month 13") << day << QByteArray("20261301") << "不是日期" << QVariant() << true;
        QTest::newRow("letters in a date") << day << QByteArray("2026ab01") << "不是日期" << QVariant() << true;
        QTest::newRow("blank number") << amount << QByteArray(16, ' ') << QString() << QVariant(0.0) << false;
        QTest::newRow("plus sign") << count << QByteArray("    +7") << QString() << QVariant(7) << false;
        QTest::newRow("zero date") << day << QByteArray("00000000") << QString() << QVariant(QString()) << false;
    }

    // Exports two good rows, overwrites one cell of the second and shows the file first to the
    // Python reader and then to appendFile. A refused cell must also keep out the good first row.
    void cellsThatAreNoNumberOrDate()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QVariant, value);
        QFETCH(bool, readerRefuses);
        fill();
        const QString file = dbf::writeTable(m_db, kTable, m_dir.path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray b = f.readAll();
        f.close();
        const int headerLength = 32 + 32 * int(sampleTable().fields.size()) + 1;
        // The count starts at 1 for the deletion flag. The offset of the wanted field is what has
        // been added up before it: 1 + 30 + 8 + 13 = 52 for the amount.
        int recordLength = 1, offset = -1;
        for (const FieldDef& fd : sampleTable().fields) {
            // The table definition gives dates no width, but the file stores them in 8 bytes.
            const int w = fd.type == FieldType::D ? 8 : fd.width;
            if (fd.name == field)
                offset = recordLength;
            recordLength += w;
        }
        // Catches a field name in the data that the table does not have, for which offset would
        // still be -1.
        QVERIFY(offset > 0);
        // Skips the header and the whole first record: 225 + 75 + 52 = 352 for the amount. The
        // replacement has the length of the cell, so the record and the file keep their size.
        b.replace(headerLength + recordLength + offset, bytes.size(), bytes);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
        f.close();

        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QFINDTESTDATA("dbfread_dump.py"), file});
        QVERIFY(reader.waitForFinished(30000));
        // The reader is expected to fail on the same cells, except for the stars, which it lets
        // through while appendFile refuses them.
        QCOMPARE(reader.exitCode() != 0, readerRefuses);

        const int before = count();
        if (refusal.isEmpty()) {
            QCOMPARE(dbf::appendFile(m_db, kTable, file), 2);
            const QList<QVariantMap> rows = tableRows(m_db);
            // The two rows from fill() are still there, so the table now holds four, and the last
            // is the altered row of the file.
            QCOMPARE(rows.last().value(field), value);
            return;
        }
        try {
            dbf::appendFile(m_db, kTable, file);
            QFAIL("accepted");
        } catch (const DbError& e) {
            // The message quotes the cell without its outer blanks but keeps those inside, so "
            // - 3" shows as "- 3". Rows count from 1. The one arg() call fills the places
            // together, so a percent sign in a value is not taken for another place.
            QCOMPARE(e.message(), QStringLiteral("表文件%1第2行的字段“%2”%3：“%4”")
                                      .arg(file, field, refusal, QString::fromLatin1(bytes.trimmed())));
        }
        QCOMPARE(count(), before);
    }
};

CLGL_TEST(TableFilesTest)
#include "TableFilesTest.moc"
