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

QList<QVariantMap> tableRows(Database& db)
{
    return db.rows(QStringLiteral("SELECT \"报送单位\",\"结束日期\",\"ypbh\",\"进价总额\",\"zs\",\"dx\" FROM ")
                   + schema::quoted(kTable) + QStringLiteral(" ORDER BY \"recno\""));
}
}

class TableFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Database m_db {QStringLiteral("tablefiles-test")};

    QString path(const QString& name) const { return m_dir.filePath(name); }
    int count() { return m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(kTable)).toInt(); }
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
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(c.rows[1].value(QStringLiteral("报送单位")).toString(), QStringLiteral("北山县人民医院药剂科"));
    }

    void writtenFileAppendsBackIdentically()
    {
        fill();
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
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData()); // needs python3-dbfread
        const QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(out.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp936"));
        QStringList names;
        for (const QJsonValue& v : out.value(QStringLiteral("fields")).toArray())
            names << v.toString();
        QCOMPARE(names, sampleTable().fieldNames());
        const QJsonArray rows = out.value(QStringLiteral("rows")).toArray();
        QCOMPARE(rows.size(), 2);
        const QJsonObject first = rows[0].toObject();
        QCOMPARE(first.value(QStringLiteral("报送单位")).toString(), QStringLiteral("澄岭禾医院"));
        QCOMPARE(first.value(QStringLiteral("结束日期")).toString(), QStringLiteral("2026-11-30"));
        QCOMPARE(first.value(QStringLiteral("ypbh")).toString(), QStringLiteral("0000000000001"));
        QCOMPARE(first.value(QStringLiteral("进价总额")).toDouble(), 1234.5678);
        QCOMPARE(first.value(QStringLiteral("zs")).toInt(), 12);
        QCOMPARE(first.value(QStringLiteral("dx")).toBool(), true);
        const QJsonObject second = rows[1].toObject();
        QCOMPARE(second.value(QStringLiteral("报送单位")).toString(), QStringLiteral("北山县人民医院药剂科"));
        QVERIFY(second.value(QStringLiteral("结束日期")).isNull());
        QCOMPARE(second.value(QStringLiteral("进价总额")).toDouble(), -0.5);
        QCOMPARE(second.value(QStringLiteral("zs")).toInt(), -3);
    }

    // Columns by name, in any order and ASCII case; a missing one stays empty and
    // a foreign one (whatever its name) never reaches the table or the SQL.
    void matchesColumnsByName()
    {
        m_db.exec(QStringLiteral("DELETE FROM ") + schema::quoted(kTable));
        const QList<FieldDef> fields {fd(QStringLiteral("ZS"), FieldType::N, 4, 0),
                                      fd(QStringLiteral("x\";DROP T"), FieldType::C, 5),
                                      fd(QStringLiteral("YPBH"), FieldType::C, 13),
                                      fd(QStringLiteral("报送单位"), FieldType::C, 10)};
        dbf::write(path(QStringLiteral("other.dbf")), fields,
                   {{{QStringLiteral("ZS"), 7}, {QStringLiteral("x\";DROP T"), QStringLiteral("bad")},
                     {QStringLiteral("YPBH"), QStringLiteral("123")}, {QStringLiteral("报送单位"), QStringLiteral("县医院")}}});
        QCOMPARE(dbf::appendFile(m_db, kTable, path(QStringLiteral("other.dbf"))), 1);
        const QList<QVariantMap> rows = tableRows(m_db);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(QStringLiteral("报送单位")).toString(), QStringLiteral("县医院"));
        QCOMPARE(rows[0].value(QStringLiteral("ypbh")).toString(), QStringLiteral("123"));
        QCOMPARE(rows[0].value(QStringLiteral("zs")).toInt(), 7);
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
            bytes.chop(40);
        } else if (damage == 1) {
            bytes[0] = 'X';
        } else if (damage == 2) {
            const QList<FieldDef> wide {fd(QStringLiteral("zs"), FieldType::N, 10, 0)};
            dbf::write(path(QStringLiteral("wide.dbf")), wide,
                       {{{QStringLiteral("zs"), 1}}, {{QStringLiteral("zs"), 1234567}}});
            target = path(QStringLiteral("wide.dbf"));
        } else {
            target = path(QStringLiteral("nothere.dbf"));
        }
        if (damage < 2) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
        }
        const int before = count();
        try {
            dbf::appendFile(m_db, kTable, target);
            QFAIL("accepted");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QFileInfo(target).fileName()), qPrintable(e.message()));
        }
        QCOMPARE(count(), before);
    }
};

CLGL_TEST(TableFilesTest)
#include "TableFilesTest.moc"
