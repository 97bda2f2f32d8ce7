/*
 * Builds a program folder from nothing: folders, a free table, resource copies, settings, then a
 * repair database and the live one. installProgramFolder() drives the rest, and the existence of
 * the live database file is its sole sign that installation is finished. That file is therefore
 * renamed into place as the very last step, after everything else has succeeded. Earlier steps
 * keep or rewrite what an interrupted run left, so they can be repeated. createDatabase() serves
 * both databases, while writeInitialData() fills just the live one.
 */
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Digest.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

static void initResources()
{
    // The resources live in a static library; without this their registration may be dropped.
    Q_INIT_RESOURCE(resources);
}

namespace data {

namespace {
// Period names of the deletion window, in the order its list offers them.
const char* const kPeriodNames[] = {
    "今天", "昨天", "二天前", "三天前", "四天前", "五天前", "六天前", "一星期前", "十天前",
    "半个月前", "一个月前", "二个月前", "三个月前", "四个月前", "五个月前", "半年前", "一年前",
    "一星期", "十天", "半个月", "一个月", "二个月", "三个月", "半年", "一年",
};

constexpr qint64 kEveryFlag = 562949953421311; // 2^49 - 1: all 49 permission flags

// A fresh UUID on each call keeps the connection names of separate Database objects distinct, even
// when installations or tests run one after another in the same process.
QString uniqueConnection()
{
    return QStringLiteral("install-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Copies every file under a resource folder, keeping its relative path; files already there stay.
void copyResourceFolder(const QString& resourceDir, const QString& targetDir)
{
    QDir().mkpath(targetDir);
    QDirIterator it(resourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the resource folder is carried over: for resourceDir ":/pic", a source
        // ":/pic/a/b.bmp" gives "a/b.bmp" and lands under targetDir/a.
        const QString relative = QDir(resourceDir).relativeFilePath(source);
        const QString target = QDir(targetDir).filePath(relative);
        // QFile::copy() refuses to overwrite and returns false, so without this skip a repeated
        // installation would throw on the first file copied earlier.
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy() does not create missing folders, so the subfolder has to exist first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw DbError(QStringLiteral("无法复制文件 %1 到 %2").arg(source, target));
        // Resource files come read-only; the copies belong to the program folder.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}
}

void createDatabase(const QString& dbFile)
{
    // Comes before tables() is read, and is repeated in each entry point so that they can be
    // called on their own.
    registerSchema();
    Database db(uniqueConnection());
    db.create(dbFile);
    Transaction tx(db);
    for (const TableDef& t : tables()) {
        // Free tables live outside the database, so they get neither a table nor indexes here.
        if (t.freeTable)
            continue;
        db.exec(schema::createStatement(t));
        for (const QString& ix : schema::indexStatements(t))
            db.exec(ix);
    }
    tx.commit();
}

void writeInitialData(const QString& dbFile, const QString& initialPassword)
{
    registerSchema();
    Database db(uniqueConnection());
    db.open(dbFile);
    // The operator, the period names and the zcb row are committed together, so an error part-way
    // leaves none of them.
    Transaction tx(db);
    db.insert(QStringLiteral("mmtbl"),
              {{QStringLiteral("uid"), QStringLiteral("管理员")},
               {QStringLiteral("pwd"), md5(initialPassword)},
               {QStringLiteral("dom"), kEveryFlag}});
    for (const char* name : kPeriodNames)
        db.insert(QStringLiteral("时间"), {{QStringLiteral("时间"), QString::fromUtf8(name)}});
    db.insert(QStringLiteral("zcb"), {{QStringLiteral("单位名称"), QStringLiteral("澄岭禾医院")}});
    tx.commit();
}

void installProgramFolder(const QString& programDir, const QString& initialPassword)
{
    const QDir dir(programDir);
    const QString dbFile = dir.filePath(QString::fromLatin1(kDatabaseFile));
    // The test is on the database file, not its folder: a data folder without the database still
    // goes through the whole installation.
    if (QFileInfo::exists(dbFile))
        return;
    // Needed here already, because the free table below takes its fields from the schema before
    // createDatabase() runs.
    registerSchema();
    initResources();
    if (!QDir().mkpath(dir.filePath(QString::fromLatin1(kDataDir))))
        throw DbError(QStringLiteral("无法创建文件夹 %1").arg(dir.filePath(QString::fromLatin1(kDataDir))));

    const QString dealer = dir.filePath(QStringLiteral("经营单位.dbf"));
    // Written with a single record that has no values set. An existing file is kept, along with
    // whatever was entered in it.
    if (!QFileInfo::exists(dealer))
        dbf::write(dealer, schema::get(QStringLiteral("经营单位")).fields, {QVariantMap()});

    copyResourceFolder(QStringLiteral(":/pic"), dir.filePath(QStringLiteral("pic")));
    copyResourceFolder(QStringLiteral(":/graphics"), dir.filePath(QStringLiteral("graphics")));
    copyResourceFolder(QStringLiteral(":/reports"), dir.filePath(QStringLiteral("reports")));

    {
        QSettings ini(dir.filePath(QString::fromLatin1(kSettingsFile)), QSettings::IniFormat);
        ini.setValue(QStringLiteral("install/initial_password"), initialPassword);
        // QSettings normally writes later and reports nothing; syncing now makes status() reflect
        // the actual write, so a failure stops the installation before any database is built.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw DbError(QStringLiteral("无法写入 %1").arg(ini.fileName()));
    }

    // Built under a temporary name: the database file appears only once it is complete,
    // so an interrupted installation is simply run again.
    const QString partial = dbFile + QStringLiteral(".part");
    // A leftover from an interrupted run would already contain tables, and creating them again
    // would fail.
    QFile::remove(partial);
    try {
        createDatabase(partial);
        writeInitialData(partial, initialPassword);
    } catch (...) {
        QFile::remove(partial);
        // SQLite names its rollback journal after the database file, so the journal of a broken
        // build must go along with it.
        QFile::remove(partial + QStringLiteral("-journal"));
        throw;
    }
    // The repair source beside the data folder: the structure alone, every table and
    // index without a row; the repair rebuilds the live database from it.
    const QString repairDir = dir.filePath(QStringLiteral("XF"));
    const QString repairDb = QDir(repairDir).filePath(QFileInfo(dbFile).fileName());
    // The repair database is finished before the live one is renamed. In the reverse order, a
    // failure here would never be made good, since the next run would return at the existence
    // test.
    if (!QFileInfo::exists(repairDb)) {
        const QString repairPartial = repairDb + QStringLiteral(".part");
        QFile::remove(repairPartial);
        try {
            if (!QDir().mkpath(repairDir))
                throw DbError(QStringLiteral("无法创建文件夹 %1").arg(repairDir));
            createDatabase(repairPartial);
            if (!QFile::rename(repairPartial, repairDb))
                throw DbError(QStringLiteral("无法创建修复文件 %1").arg(repairDb));
        } catch (...) {
            QFile::remove(repairPartial);
            QFile::remove(repairPartial + QStringLiteral("-journal"));
            // The finished live build is dropped as well, because this exception ends the
            // installation before its rename.
            QFile::remove(partial);
            throw;
        }
    }
    // QFile::rename() does not replace an existing target; if the database has appeared meanwhile,
    // this fails and that file stays untouched.
    if (!QFile::rename(partial, dbFile)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("无法创建数据库文件 %1").arg(dbFile));
    }
}

QString initialPassword(const QString& programDir)
{
    const QString file = QDir(programDir).filePath(QString::fromLatin1(kSettingsFile));
    // A missing settings file and a missing key both come back as an empty string, so callers
    // cannot tell them apart.
    if (!QFileInfo::exists(file))
        return QString();
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(QStringLiteral("install/initial_password")).toString();
}

}
