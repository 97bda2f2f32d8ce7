/*
 * Installs a program folder into a temporary directory and then reads the result back from disk:
 * the files and folders, the first rows of the database, the dealer DBF and the stored initial
 * password. Later tests run the installer on a folder that already has a database, which it must
 * not touch, and on one with only a half-built file, which it must replace. Each test has its own
 * QTemporaryDir, and each Database gets its own connection name.
 */
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Digest.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class InstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs this once ahead of all the tests, so the table definitions are registered before the
    // first install and before schema::get is asked for one.
    void initTestCase() { data::registerSchema(); }
    void createsTheProgramFolder();
    void initialData();
    void dealerTableHasOneEmptyRow();
    void existingDataFolderIsLeftAlone();
    void leftoverOfAnInterruptedInstallIsReplaced();
    void initialPasswordRoundTrip();
};

namespace {
// The constant is a path relative to the program folder, so the tests find the database wherever
// the temporary directory lies.
QString dbFileIn(const QString& dir)
{
    return QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
}
}

// The target folder does not exist yet and has a non-ASCII name, so the installer has to create it
// and cope with such a path.
void InstallTest::createsTheProgramFolder()
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).filePath(QStringLiteral("程序"));
    data::installProgramFolder(dir, QStringLiteral("123456"));
    QVERIFY(QFileInfo(dbFileIn(dir)).isFile());
    QVERIFY(QFileInfo(QDir(dir).filePath(QStringLiteral("经营单位.dbf"))).isFile());
    QVERIFY(QFileInfo(QDir(dir).filePath(QStringLiteral("pic"))).isDir());
    QVERIFY(QFileInfo(QDir(dir).filePath(QStringLiteral("graphics"))).isDir());
    QVERIFY(QFileInfo(QDir(dir).filePath(QString::fromLatin1(data::kSettingsFile))).isFile());
    // The statistics windows write the two period tables later.
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("进销存报表.dbf"))));
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("进销汇总表.dbf"))));
    // The data folder holds the database file alone: no journal, no half-built copy.
    QCOMPARE(QDir(QDir(dir).filePath(QString::fromLatin1(data::kDataDir))).entryList(QDir::Files),
             QStringList {QStringLiteral("cykdata.db")});
}

void InstallTest::initialData()
{
    QTemporaryDir tmp;
    data::installProgramFolder(tmp.path(), QStringLiteral("123456"));
    Database db(QStringLiteral("install-test"));
    db.open(dbFileIn(tmp.path()));

    // typeof is asked in SQL because the value alone would not tell: SQLite could hold this number
    // exactly as a REAL too, and toLongLong would give the same result.
    const auto ops = db.rows(QStringLiteral("SELECT uid, pwd, dom, typeof(dom) AS t FROM mmtbl ORDER BY recno"));
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0].value(QStringLiteral("uid")).toString(), QStringLiteral("管理员"));
    // The operator row holds the md5 helper's 16-character result, not the password itself.
    QCOMPARE(ops[0].value(QStringLiteral("pwd")).toString(), md5(QStringLiteral("123456")));
    QCOMPARE(ops[0].value(QStringLiteral("pwd")).toString().size(), 16);
    QCOMPARE(ops[0].value(QStringLiteral("dom")).toLongLong(), qint64(562949953421311));
    QCOMPARE(ops[0].value(QStringLiteral("t")).toString(), QStringLiteral("integer"));

    // Table and column share one name, so both are quoted as identifiers. Reading by recno makes
    // the order part of the check.
    QStringList periods;
    for (const auto& r : db.rows(QStringLiteral("SELECT \"时间\" FROM \"时间\" ORDER BY recno")))
        periods << r.value(QStringLiteral("时间")).toString();
    // The two literals are joined by the compiler; the blank at the end of the first keeps its
    // last entry apart from the next one when split.
    QCOMPARE(periods,
             QStringLiteral("今天 昨天 二天前 三天前 四天前 五天前 六天前 一星期前 十天前 半个月前 一个月前 二个月前 三个月前 "
                            "四个月前 五个月前 半年前 一年前 一星期 十天 半个月 一个月 二个月 三个月 半年 一年")
                 .split(QLatin1Char(' ')));

    const auto unit = db.rows(QStringLiteral("SELECT * FROM zcb"));
    QCOMPARE(unit.size(), 1);
    QCOMPARE(unit[0].value(QStringLiteral("单位名称")).toString(), QStringLiteral("澄岭禾医院"));
    // QString treats null and empty as equal, so this accepts either NULL or an empty text in the
    // column.
    QCOMPARE(unit[0].value(QStringLiteral("单位地址")).toString(), QString());

    // Tables that must exist but start without rows; a missing table would fail the query.
    for (const char* empty : {"ypb", "yphb", "jhzb", "jxc", "gys", "ygb", "jcl"})
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + schema::quoted(QString::fromLatin1(empty))).toInt(), 0);
}

// The field names must match the registered schema in order as well as in spelling. The single row
// is trimmed before comparing, since DBF character fields are padded with blanks.
void InstallTest::dealerTableHasOneEmptyRow()
{
    QTemporaryDir tmp;
    data::installProgramFolder(tmp.path(), QStringLiteral("123456"));
    const dbf::Content c = dbf::read(QDir(tmp.path()).filePath(QStringLiteral("经营单位.dbf")));
    QStringList names;
    for (const FieldDef& f : c.fields)
        names << f.name;
    QCOMPARE(names, schema::get(QStringLiteral("经营单位")).fieldNames());
    QCOMPARE(c.rows.size(), 1);
    QCOMPARE(c.rows[0].value(QStringLiteral("单位名称")).toString().trimmed(), QString());
}

// A second install with another password must change nothing. The added ygb row would vanish if
// the database were rebuilt, the deleted zcb row would return if the first rows were written
// again, and the password would become 222222 if the operator or the settings were overwritten.
void InstallTest::existingDataFolderIsLeftAlone()
{
    QTemporaryDir tmp;
    data::installProgramFolder(tmp.path(), QStringLiteral("111111"));
    {
        // The inner block closes this connection before the installer runs again.
        Database db(QStringLiteral("install-existing"));
        db.open(dbFileIn(tmp.path()));
        db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("张三")}});
        db.exec(QStringLiteral("DELETE FROM zcb"));
    }
    data::installProgramFolder(tmp.path(), QStringLiteral("222222"));
    Database db(QStringLiteral("install-existing2"));
    db.open(dbFileIn(tmp.path()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ygb")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM zcb")).toInt(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT pwd FROM mmtbl")).toString(), md5(QStringLiteral("111111")));
    QCOMPARE(data::initialPassword(tmp.path()), QStringLiteral("111111"));
}

// The data folder exists, but holds only a .part file and no database. The folder alone must not
// pass for a finished install: the database has to be built and the leftover has to be gone.
void InstallTest::leftoverOfAnInterruptedInstallIsReplaced()
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath(QString::fromLatin1(data::kDataDir));
    QFile junk(dbFileIn(tmp.path()) + QStringLiteral(".part"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("half a database");
    // Closing flushes the text to disk, so the installer finds a real file with contents.
    junk.close();
    data::installProgramFolder(tmp.path(), QStringLiteral("123456"));
    Database db(QStringLiteral("install-leftover"));
    db.open(dbFileIn(tmp.path()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mmtbl")).toInt(), 1);
    QVERIFY(!junk.exists());
}

// Before an install the answer is an empty string. Afterwards the password comes back the same
// with or without a slash at the end of the folder, whichever form was used to install.
void InstallTest::initialPasswordRoundTrip()
{
    QTemporaryDir tmp;
    QCOMPARE(data::initialPassword(tmp.path()), QString());
    data::installProgramFolder(tmp.path() + QLatin1Char('/'), QStringLiteral("654321"));
    QCOMPARE(data::initialPassword(tmp.path()), QStringLiteral("654321"));
    QCOMPARE(data::initialPassword(tmp.path() + QLatin1Char('/')), QStringLiteral("654321"));
}

CLGL_TEST(InstallTest)
#include "InstallTest.moc"
