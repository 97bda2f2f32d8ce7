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
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <limits>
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

bool hasOperatorTable(Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
                     {QStringLiteral("mmtbl")})
               .toInt()
        > 0;
}

// A file that opens as this program's database and passes SQLite's own check.
void checkDatabase(const QString& file)
{
    Database db;
    db.open(file);
    const QString verdict = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    const bool ours = hasOperatorTable(db);
    db.close();
    if (verdict != QLatin1String("ok") || !ours)
        throw DbError(QStringLiteral("文件%1不是完好的数据库").arg(native(file)));
}

// Operators in a database file: -1 when the file does not read as a database,
// 0 when it has no operator table or an empty one.
int operatorsIn(const QString& file)
{
    try {
        Database db;
        db.open(file);
        const int count = hasOperatorTable(db) ? db.scalar(QStringLiteral("SELECT count(*) FROM mmtbl")).toInt() : 0;
        db.close();
        return count;
    } catch (const DbError&) {
        return -1;
    }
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

// One entry of a database's schema: a table or an index, with its statement.
struct SchemaEntry {
    QString type;
    QString name;
    QString table;
    QString sql;
};

QList<SchemaEntry> schemaOf(Database& db, const QString& database)
{
    QList<SchemaEntry> out;
    const ResultRows rows = db.select(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master WHERE sql IS NOT NULL "
                       "AND type IN ('table', 'index') AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid")
            .arg(database));
    for (int i = 0; i < rows.size(); ++i)
        out.append({rows.at(i, 0).toString(), rows.at(i, 1).toString(), rows.at(i, 2).toString(), rows.at(i, 3).toString()});
    return out;
}

QStringList columnsOf(Database& db, const QString& database, const QString& table)
{
    QStringList out;
    const ResultRows rows = db.select(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, database});
    for (int i = 0; i < rows.size(); ++i)
        out << rows.at(i, 0).toString();
    return out;
}

// Carries the rows of one table from the attached live file ("old") into the fresh
// one in stored order. A damaged file is read past what SQLite cannot read; what was
// lost is added to `lost`.
void carryRows(Database& out, const QString& table, const QStringList& columns, QStringList& lost)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << schema::quoted(c);
    const QString t = schema::quoted(table);
    const QString cols = quoted.join(QLatin1Char(','));
    const auto stopWhenBusy = [](const DbError& e) {
        if (e.isBusy())
            throw failed(QString::fromUtf8(kBusyText));
    };
    try {
        out.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%1 ORDER BY \"recno\"").arg(t, cols));
        return;
    } catch (const DbError& e) {
        stopWhenBusy(e);
        out.exec(QStringLiteral("DELETE FROM main.%1").arg(t));
    }

    const QString copy = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%1 WHERE \"recno\" > ? "
                                        "ORDER BY \"recno\" LIMIT ?").arg(t, cols);
    const QString firstAfter = QStringLiteral("SELECT \"recno\" FROM old.%1 WHERE \"recno\" > ? ORDER BY \"recno\" LIMIT 1").arg(t);
    // The first readable row after `from`, when a seek past it finds one.
    const auto probe = [&](qint64 from) -> std::optional<qint64> {
        try {
            const QVariant v = out.scalar(firstAfter, {from});
            // None after it: as if found at the end.
            return v.isNull() ? std::numeric_limits<qint64>::max() : v.toLongLong();
        } catch (const DbError& e) {
            stopWhenBusy(e);
            return std::nullopt;
        }
    };
    qint64 last = std::numeric_limits<qint64>::min();
    int batch = 256;
    for (;;) {
        int copied = 0;
        try {
            copied = out.exec(copy, {last, batch});
        } catch (const DbError& e) {
            stopWhenBusy(e);
            if (batch > 1) {
                batch = 1;
                continue;
            }
            // The row after `last` cannot be read: seek ever further for one that can,
            // then back to the nearest start that still finds it.
            constexpr qint64 kMost = std::numeric_limits<qint64>::max();
            const qint64 failedAt = std::max<qint64>(last, 0); // record numbers start at 1
            qint64 step = 1;
            std::optional<qint64> next;
            while (failedAt <= kMost - step) {
                if ((next = probe(failedAt + step)) || step > kMost / 2)
                    break;
                step *= 2;
            }
            if (next) {
                qint64 lo = failedAt + step / 2, hi = failedAt + step; // probe(lo) failed, probe(hi) found
                while (hi - lo > 1) {
                    const qint64 mid = lo + (hi - lo) / 2;
                    if (const auto found = probe(mid)) {
                        hi = mid;
                        next = found;
                    } else {
                        lo = mid;
                    }
                }
                // A seek past hi - 1 still lands on the damaged page when hi is the
                // first row after it; looked up by itself it is found.
                try {
                    if (!out.scalar(QStringLiteral("SELECT \"recno\" FROM old.%1 WHERE \"recno\" = ?").arg(t), {hi}).isNull())
                        next = hi;
                } catch (const DbError& e) {
                    stopWhenBusy(e);
                }
            }
            const qint64 from = last == std::numeric_limits<qint64>::min() ? 1 : last + 1;
            if (!next || *next == kMost) {
                lost << QStringLiteral("表 %1 中记录号 %2 以后的记录").arg(table).arg(from);
                return;
            }
            lost << QStringLiteral("表 %1 中记录号 %2 至 %3 之间的记录").arg(table).arg(from).arg(*next - 1);
            // By itself: a seek from the row before may land on the damaged page again.
            try {
                out.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%1 WHERE \"recno\" = ?").arg(t, cols), {*next});
            } catch (const DbError& e) {
                stopWhenBusy(e);
                lost << QStringLiteral("表 %1 中记录号 %2 的记录").arg(table).arg(*next);
            }
            last = *next;
            continue;
        }
        if (copied == 0)
            return;
        last = out.scalar(QStringLiteral("SELECT max(\"recno\") FROM main.%1").arg(t)).toLongLong();
        batch = 256;
    }
}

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
    // A structure-only folder (such as XF) would leave nobody able to sign in.
    // A file that does not read as a database is refused by the copy's own check.
    if (operatorsIn(QDir(dir).filePath(dbName)) == 0)
        return QStringLiteral("所选的文件夹中的数据库没有操作员，恢复后将无人能够登录，不能从这里恢复数据。");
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
// `beforehand` runs once the live file is settled, before the files are put in place
// (it may write them); `afterwards` runs on the reopened database while the sole use
// still holds.
void Maintenance::replaceDataFolderFrom(const QString& sourceDir, const std::function<void()>& afterwards,
                                        const std::function<void()>& beforehand)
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
    if (beforehand)
        beforehand();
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

QStringList Maintenance::rebuildDatabase(const QString& structureFile, const QString& target) const
{
    // Only the structure of the repair source counts: an XF of an older installation
    // holds the initial rows as well, and they are never put back.
    QList<SchemaEntry> structure;
    try {
        Database xf;
        xf.open(structureFile);
        structure = schemaOf(xf, QStringLiteral("main"));
        xf.close();
    } catch (const DbError& e) {
        throw failed(QStringLiteral("修复文件%1无法读取：%2").arg(native(structureFile), e.message()));
    }

    QStringList lost;
    Database out;
    out.create(target);
    // A scratch file: if the repair stops, it is simply left behind and removed.
    out.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    out.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    QList<SchemaEntry> liveSchema;
    try {
        out.exec(QStringLiteral("ATTACH DATABASE ? AS old"), {databaseFile()});
        // SQLite's own check; it also shows the file is a database at all.
        out.scalar(QStringLiteral("PRAGMA old.quick_check(1)"));
        liveSchema = schemaOf(out, QStringLiteral("old"));
    } catch (const DbError& e) {
        if (e.isBusy())
            throw failed(QString::fromUtf8(kBusyText));
        throw failed(QStringLiteral("数据库文件%1已损坏，无法读取，不能修复。请用备份恢复数据。").arg(native(databaseFile())));
    }
    // Tables of the live file the source does not know keep their own structure and rows.
    QList<SchemaEntry> wanted = structure;
    QSet<QString> known;
    for (const SchemaEntry& e : structure)
        if (e.type == QLatin1String("table"))
            known.insert(e.name.toLower());
    for (const SchemaEntry& e : liveSchema)
        if (!known.contains(e.table.toLower()))
            wanted.append(e);

    for (const SchemaEntry& e : wanted)
        if (e.type == QLatin1String("table"))
            out.exec(e.sql);
    for (const SchemaEntry& e : wanted) {
        if (e.type != QLatin1String("table"))
            continue;
        const QStringList liveColumns = columnsOf(out, QStringLiteral("old"), e.name);
        if (liveColumns.isEmpty())
            continue; // a table the live file lacks stays empty
        QStringList shared;
        for (const QString& c : columnsOf(out, QStringLiteral("main"), e.name))
            if (liveColumns.contains(c, Qt::CaseInsensitive))
                shared << c;
        carryRows(out, e.name, shared, lost);
    }
    // Indexes last: built once over all rows.
    for (const SchemaEntry& e : wanted)
        if (e.type == QLatin1String("index"))
            out.exec(e.sql);
    out.exec(QStringLiteral("DETACH DATABASE old"));
    out.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    out.close();
    return lost;
}

QStringList Maintenance::repair()
{
    const QString source = repairSourceDir();
    const QString dbName = QFileInfo(databaseFile()).fileName();
    const QString structure = QDir(source).filePath(dbName);
    if (!QFileInfo(structure).isFile())
        throw failed(QStringLiteral("修复文件夹%1中没有数据库文件%2，无法修复。").arg(native(source), dbName));
    if (!QFileInfo(databaseFile()).isFile())
        throw failed(QStringLiteral("数据文件夹中没有数据库文件%1，无法修复。请用备份恢复数据。").arg(dbName));
    QTemporaryDir work(QDir(m_programDir).filePath(QStringLiteral(".clgl-repair-XXXXXX")));
    if (!work.isValid())
        throw failed(QStringLiteral("无法在%1中创建修复用的临时文件夹。").arg(native(m_programDir)));
    QStringList lost;
    replaceDataFolderFrom(
        work.path(),
        [this] {
            try {
                packAndReindex(repairTables());
            } catch (const Failure& f) {
                throw Failure(f.kind(), QStringLiteral("数据库已重建，但整理数据时出错：") + f.message(), f.table());
            }
        },
        [&] {
            try {
                lost = rebuildDatabase(structure, QDir(work.path()).filePath(dbName));
            } catch (const DbError& e) {
                if (e.isBusy())
                    throw failed(QString::fromUtf8(kBusyText));
                throw failed(QStringLiteral("数据库未能重建，现有的数据没有改动：%1").arg(e.message()));
            }
        });
    return lost;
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
