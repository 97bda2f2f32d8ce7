#include "shell/Maintenance.h"
#include "data/Install.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUse.h"
#include "platform/dbf/TableFiles.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace maintenance {

namespace {
const QString kNewSuffix = QStringLiteral(".clgl-new");
const QString kOldSuffix = QStringLiteral(".clgl-old");

QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// Files that belong to an unfinished write of another file, or to our own
// copying: never data to be copied.
bool isTransient(const QString& name)
{
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal"))
        || name.endsWith(QLatin1String("-shm")) || name.endsWith(kNewSuffix) || name.endsWith(kOldSuffix);
}

QStringList dataFilesOf(const QString& dir)
{
    QStringList out;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entries)
        if (!isTransient(fi.fileName()))
            out << fi.fileName();
    return out;
}

QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件%1：%2").arg(native(path), f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        throw DbError(QStringLiteral("无法读取文件%1：%2").arg(native(path), f.errorString()));
    return hash.result();
}

void plainCopy(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件%1：%2").arg(native(from), in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入文件%1：%2").arg(native(to), out.errorString()));
    QByteArray buffer;
    while (!(buffer = in.read(1 << 20)).isEmpty())
        if (out.write(buffer) != buffer.size())
            throw DbError(QStringLiteral("无法写入文件%1：%2").arg(native(to), out.errorString()));
    if (in.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("无法读取文件%1：%2").arg(native(from), in.errorString()));
    if (!out.flush())
        throw DbError(QStringLiteral("无法写入文件%1：%2").arg(native(to), out.errorString()));
    out.close();
}

// VACUUM INTO reads the whole database inside one read transaction: the copy is
// a committed state, never a file torn by another copy's write.
void databaseSnapshot(const QString& dbFile, const QString& to)
{
    QFile::remove(to);
    Database src;
    src.open(dbFile);
    src.exec(QStringLiteral("VACUUM INTO ?"), {to});
    src.close();
}

// A file that opens as this program's database and passes SQLite's own check.
void checkDatabase(const QString& file)
{
    Database db;
    db.open(file);
    const QString verdict = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    const bool ours = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                                {QStringLiteral("mmtbl")})
                          .toInt()
        > 0;
    db.close();
    if (verdict != QLatin1String("ok") || !ours)
        throw DbError(QStringLiteral("文件%1不是完好的数据库").arg(native(file)));
}

// Sole use of a set of tables, all or none; a table held elsewhere is named.
class SoleUse {
public:
    SoleUse(const QString& programDir, const QStringList& tables)
    {
        const QString dir = TableUse::lockDirFor(programDir);
        for (const QString& t : tables) {
            auto use = std::make_unique<TableUse>(dir, t, TableUse::Mode::Sole);
            if (!use->acquire())
                throw Failure(Failure::Kind::TableInUse,
                              QStringLiteral("有表正在使用：%1，请退出系统后再使用本功能").arg(t), t);
            m_uses.push_back(std::move(use));
        }
    }

private:
    std::vector<std::unique_ptr<TableUse>> m_uses;
};

// The shared connection closed for a copy and open again afterwards, in every case.
class DatabaseClosed {
public:
    DatabaseClosed(Database& db, const QString& file)
        : m_db(db)
        , m_file(file)
    {
        m_db.close();
    }
    ~DatabaseClosed()
    {
        if (m_open)
            return;
        try {
            m_db.open(m_file);
        } catch (const DbError&) {
            // Reported by reopen() on the normal path; on the failure path the
            // failure already being reported comes first.
        }
    }
    void reopen()
    {
        m_open = true;
        try {
            m_db.open(m_file);
        } catch (const DbError& e) {
            throw Failure(Failure::Kind::Failed, QStringLiteral("无法重新打开数据库：%1").arg(e.message()));
        }
    }
    DatabaseClosed(const DatabaseClosed&) = delete;
    DatabaseClosed& operator=(const DatabaseClosed&) = delete;

private:
    Database& m_db;
    QString m_file;
    bool m_open = false;
};

Failure failed(const QString& message)
{
    return Failure(Failure::Kind::Failed, message);
}

const char* const kBusyText = "数据库正在被其他用户使用，请退出系统后再使用本功能";

// Runs the database steps of an action; another copy's lock is reported, not crashed on.
template <class F>
void underBusyCheck(F steps)
{
    try {
        steps();
    } catch (const DbError& e) {
        if (e.isBusy())
            throw failed(QString::fromUtf8(kBusyText));
        throw;
    }
}

// After rows were deleted for good: VACUUM only returns their space to the disk.
// When another copy's read keeps it from running, the next tidying does it.
void compact(Database& db)
{
    try {
        db.vacuum();
    } catch (const DbError& e) {
        if (!e.isBusy())
            throw;
    }
}
}

QStringList tidyTables()
{
    return list({"bdb", "mmtbl", "xl", "ypzl", "yplb", "kcwz", "bstj", "kctj", "bytj", "cgthtj", "cgtj", "tbtj",
                 "yhthtj", "zcb", "yphb", "jcl", "ypkh", "bsmx", "bszb", "bymx", "byzb", "ypdw", "yprk", "jhzb",
                 "tkmx", "tkzb", "ypb", "ckmx", "ckzb", "yhthmx", "yhthzb", "jxc", "供商往来"});
}

QStringList repairTables()
{
    QStringList t = tidyTables();
    for (const char* kept : {"mmtbl", "xl", "kcwz", "供商往来"})
        t.removeAll(QString::fromUtf8(kept));
    return t;
}

QStringList rebuildTables()
{
    return list({"bdb", "供商往来", "bstj", "gys", "bytj", "cs", "cgthtj", "cgtj", "tbtj", "yhthtj", "bsmx", "bszb",
                 "bymx", "byzb", "yprk", "tkmx", "tkzb", "jhzb", "ypb", "yphb", "ckmx", "ckzb", "kcwz", "yhthmx",
                 "yhthzb", "jjbdb", "jxc"});
}

QStringList statisticsTables()
{
    return list({"bstj", "bytj", "cgthtj", "cgtj", "tbtj", "yhthtj"});
}

QList<DocumentTables> documentTables()
{
    return {{QStringLiteral("jhzb"), QStringLiteral("rkrq"), QStringLiteral("yprk")},
            {QStringLiteral("tkzb"), QStringLiteral("tkrq"), QStringLiteral("tkmx")},
            {QStringLiteral("ckzb"), QStringLiteral("ckrq"), QStringLiteral("ckmx")},
            {QStringLiteral("yhthzb"), QStringLiteral("tkrq"), QStringLiteral("yhthmx")},
            {QStringLiteral("bszb"), QStringLiteral("bsrq"), QStringLiteral("bsmx")},
            {QStringLiteral("byzb"), QStringLiteral("byrq"), QStringLiteral("bymx")}};
}

QList<std::pair<QString, QString>> datedTables()
{
    QList<std::pair<QString, QString>> out {{QStringLiteral("jjbdb"), QStringLiteral("入库日期")},
                                            {QStringLiteral("bdb"), QStringLiteral("结束日期")}};
    for (const QString& t : statisticsTables())
        out.append({t, QStringLiteral("结束日期")});
    out.append({QStringLiteral("jxc"), QStringLiteral("录单时间")});
    return out;
}

std::optional<int> periodOffset(const QString& name)
{
    static const QList<std::pair<const char*, int>> offsets {
        {"半个月", 15}, {"一个月", 30}, {"二个月", 60}, {"三个月", 90}, {"半年", 180}, {"一年", 365},
        {"一星期前", -7}, {"十天前", -10}, {"半个月前", -15}, {"一个月前", -30}, {"二个月前", -60},
        {"三个月前", -90}, {"半年前", -180}, {"一年前", -365}, {"一星期", 7}, {"十天", 10}, {"六天前", -6},
        {"五天前", -5}, {"四天前", -4}, {"三天前", -3}, {"二天前", -2}, {"昨天", -1}, {"今天", 0},
        {"四个月前", -120}, {"五个月前", -150}};
    const QString trimmed = name.trimmed();
    for (const auto& [n, days] : offsets)
        if (trimmed == QString::fromUtf8(n))
            return days;
    return std::nullopt;
}

FileOps defaultFileOps()
{
    return {plainCopy, databaseSnapshot};
}

namespace {
FileOps& fileOpsInUse()
{
    static FileOps ops = defaultFileOps();
    return ops;
}
}

void setFileOps(FileOps ops)
{
    const FileOps d = defaultFileOps();
    fileOpsInUse() = {ops.copy ? ops.copy : d.copy, ops.snapshot ? ops.snapshot : d.snapshot};
}

Maintenance::Maintenance(const QString& programDir, Database& db)
    : m_programDir(programDir)
    , m_db(db)
    , m_ops(fileOpsInUse())
{
}

QString Maintenance::dataDir() const
{
    return QDir(m_programDir).filePath(QString::fromLatin1(data::kDataDir));
}

QString Maintenance::databaseFile() const
{
    return QDir(m_programDir).filePath(QString::fromLatin1(data::kDatabaseFile));
}

QString Maintenance::repairSourceDir() const
{
    return QDir(m_programDir).filePath(QStringLiteral("XF"));
}

QString Maintenance::refusedBackupTarget(const QString& dir) const
{
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("文件夹%1不存在，无法备份。").arg(native(dir));
    if (samePath(dir, dataDir()))
        return QStringLiteral("不能备份到数据文件夹本身，请选择其他文件夹。");
    return {};
}

QString Maintenance::refusedRestoreSource(const QString& dir) const
{
    if (samePath(dir, dataDir()))
        return QStringLiteral("所选的是数据文件夹本身，不能从这里恢复数据。");
    const QString dbName = QFileInfo(databaseFile()).fileName();
    if (!QFileInfo(QDir(dir).filePath(dbName)).isFile())
        return QStringLiteral("所选的文件夹中没有数据库文件%1，不能从这里恢复数据。").arg(dbName);
    return {};
}

void Maintenance::installFiles(const QString& sourceDir, const QString& targetDir, bool snapshotDatabase)
{
    const QString dbName = QFileInfo(databaseFile()).fileName();
    const QStringList names = dataFilesOf(sourceDir);
    QDir target(targetDir);
    QStringList written;  // temporary files
    QStringList replaced; // targets moved aside
    QStringList placed;   // targets now holding the new file
    const auto tmp = [&](const QString& name) { return target.filePath(name + kNewSuffix); };
    const auto old = [&](const QString& name) { return target.filePath(name + kOldSuffix); };
    const auto cleanUp = [&] {
        for (const QString& f : written)
            QFile::remove(f);
    };

    // 1. Every file under a temporary name beside its target, checked.
    for (const QString& name : names) {
        const QString from = QDir(sourceDir).filePath(name);
        const QString to = tmp(name);
        QFile::remove(to);
        written << to;
        try {
            const bool database = name == dbName;
            if (database && snapshotDatabase)
                m_ops.snapshot(from, to);
            else
                m_ops.copy(from, to);
            if (database)
                checkDatabase(to);
            else if (hashOf(from) != hashOf(to))
                throw DbError(QStringLiteral("文件%1复制后与原文件不符").arg(native(target.filePath(name))));
        } catch (const DbError& e) {
            cleanUp();
            throw failed(QStringLiteral("文件%1未能写入：%2").arg(name, e.message()));
        }
    }

    // 2. Into place: the old files step aside first, so a failed rename puts them back.
    const auto undo = [&] {
        for (const QString& name : placed)
            QFile::remove(target.filePath(name));
        for (const QString& name : replaced)
            QFile::rename(old(name), target.filePath(name));
        cleanUp();
    };
    for (const QString& name : names) {
        const QString final = target.filePath(name);
        if (QFileInfo::exists(final)) {
            QFile::remove(old(name));
            if (!QFile::rename(final, old(name))) {
                undo();
                throw failed(QStringLiteral("文件%1无法替换。").arg(native(final)));
            }
            replaced << name;
        }
        if (!QFile::rename(tmp(name), final)) {
            undo();
            throw failed(QStringLiteral("文件%1无法写入。").arg(native(final)));
        }
        placed << name;
    }
    for (const QString& name : replaced)
        QFile::remove(old(name));
    // A journal left beside the old file would be played onto the new one.
    if (names.contains(dbName))
        QFile::remove(target.filePath(dbName + QStringLiteral("-journal")));
}

// Before the live file is replaced: a writer still at work refuses the restore,
// and a journal left by a crash is rolled back now, so it can never be played
// onto the restored file.
void Maintenance::settleLiveDatabase()
{
    const QString file = databaseFile();
    if (!QFileInfo(file).isFile())
        return;
    try {
        Database live;
        live.open(file);
        live.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        live.exec(QStringLiteral("ROLLBACK"));
        live.close();
    } catch (const DbError& e) {
        if (e.isBusy())
            throw failed(QString::fromUtf8(kBusyText));
        // A damaged live file is what a restore or repair replaces: go on.
    }
}

void Maintenance::packAndReindex(const QStringList& tables)
{
    underBusyCheck([&] {
        {
            Transaction tx(m_db);
            for (const QString& t : tables)
                m_db.reindex(t);
            tx.commit();
        }
        m_db.vacuum();
    });
}

void Maintenance::backup(const QString& targetDir)
{
    if (const QString why = refusedBackupTarget(targetDir); !why.isEmpty())
        throw failed(why);
    DatabaseClosed closed(m_db, databaseFile());
    installFiles(dataDir(), targetDir, true);
    closed.reopen();
}

// Every table held for sole use and the database closed while the files of
// `sourceDir` replace those of the data folder; opened again in every case.
// `afterwards` runs on the reopened database while the sole use still holds.
void Maintenance::replaceDataFolderFrom(const QString& sourceDir, const std::function<void()>& afterwards)
{
    QStringList every;
    for (const TableDef& t : schema::all())
        if (!t.freeTable)
            every << t.name;
    SoleUse sole(m_programDir, every);
    DatabaseClosed closed(m_db, databaseFile());
    if (!QDir().mkpath(dataDir()))
        throw failed(QStringLiteral("无法创建数据文件夹%1").arg(native(dataDir())));
    settleLiveDatabase();
    installFiles(sourceDir, dataDir(), false);
    closed.reopen();
    if (afterwards)
        afterwards();
}

void Maintenance::restore(const QString& sourceDir)
{
    if (const QString why = refusedRestoreSource(sourceDir); !why.isEmpty())
        throw failed(why);
    replaceDataFolderFrom(sourceDir);
}

void Maintenance::repair()
{
    const QString source = repairSourceDir();
    const QString dbName = QFileInfo(databaseFile()).fileName();
    if (!QFileInfo(QDir(source).filePath(dbName)).isFile())
        throw failed(QStringLiteral("修复文件夹%1中没有数据库文件%2，无法修复。").arg(native(source), dbName));
    replaceDataFolderFrom(source, [this] {
        try {
            packAndReindex(repairTables());
        } catch (const Failure& f) {
            throw Failure(f.kind(), QStringLiteral("XF中的文件已复制到数据文件夹，但整理数据时出错：") + f.message(), f.table());
        }
    });
}

void Maintenance::tidy()
{
    SoleUse sole(m_programDir, tidyTables());
    {
        DatabaseClosed closed(m_db, databaseFile());
        closed.reopen();
    }
    packAndReindex(tidyTables());
}

void Maintenance::deleteBefore(const QDate& cutoff)
{
    QStringList tables;
    for (const DocumentTables& d : documentTables())
        tables << d.header << d.lines;
    for (const auto& [t, field] : datedTables())
        tables << t;
    SoleUse sole(m_programDir, tables);

    // The empty date sorts before every date, as in the stored tables.
    const QString day = cutoff.toString(Qt::ISODate);
    underBusyCheck([&] {
        Transaction tx(m_db);
        for (const DocumentTables& d : documentTables()) {
            const QString h = schema::quoted(d.header);
            const QString date = schema::quoted(d.dateField);
            // By number, not by position: an old document behind a newer one goes as well.
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE \"dh\" IN (SELECT \"dh\" FROM %2 WHERE %3 < ?)")
                          .arg(schema::quoted(d.lines), h, date),
                      {day});
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(h, date), {day});
        }
        for (const auto& [t, field] : datedTables())
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(schema::quoted(t), schema::quoted(field)), {day});
        tx.commit();
    });
    compact(m_db);
}

void Maintenance::rebuild()
{
    SoleUse sole(m_programDir, rebuildTables());
    underBusyCheck([&] {
        Transaction tx(m_db);
        for (const QString& t : rebuildTables())
            m_db.exec(QStringLiteral("DELETE FROM %1").arg(schema::quoted(t)));
        tx.commit();
    });
    compact(m_db);
}

void Maintenance::importStatistics(const QString& sourceDir)
{
    // Every file is read and checked before anything is appended.
    QList<std::pair<QString, QList<QVariantMap>>> batches;
    for (const QString& t : statisticsTables()) {
        const QString path = QDir(sourceDir).filePath(t + QStringLiteral(".dbf"));
        try {
            batches.append({t, dbf::rowsForTable(schema::get(t), path)});
        } catch (const DbError& e) {
            throw failed(e.message());
        }
    }
    underBusyCheck([&] {
        Transaction tx(m_db);
        for (const auto& [t, rows] : batches)
            dbf::appendRows(m_db, t, rows);
        tx.commit();
    });
}

}
