#pragma once
// Administration of the data folder: backup, restore, repair, tidying, deletion
// of old data, rebuild and the statistics import. Free of widgets: the
// procedures and windows ask the questions and show the outcome.
//
// Every action either completes or leaves the data as it was: database steps run
// in one transaction, and files are written under temporary names, checked and
// only then renamed into place.
#include "platform/db/Database.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace maintenance {

// A failure the user is told about. The action changed nothing, unless the
// message says which part was done (a repair whose packing failed).
class Failure : public std::runtime_error {
public:
    enum class Kind { Failed, TableInUse };
    Failure(Kind kind, const QString& message, const QString& table = {})
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_table(table) {}
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString table() const { return m_table; } // the table another copy holds

private:
    Kind m_kind;
    QString m_message;
    QString m_table;
};

// Tables of each action, in the order the action works on them.
QStringList tidyTables();   // packed and reindexed by tidying
QStringList repairTables(); // packed and reindexed after a repair
QStringList rebuildTables(); // emptied by the rebuild
QStringList statisticsTables(); // the exchange files, in import order

struct DocumentTables {
    QString header;
    QString dateField;
    QString lines;
};
// Documents the deletion of old data removes, header by header with their lines.
QList<DocumentTables> documentTables();
// Tables without lines the deletion removes from: table and the date that decides.
QList<std::pair<QString, QString>> datedTables();

// The cutoff offset in days of a period name of table 时间 (trimmed, exact).
std::optional<int> periodOffset(const QString& name);

// How files reach their target. Each throws DbError when it fails; tests replace
// them to simulate a full or read-only target.
struct FileOps {
    std::function<void(const QString& from, const QString& to)> copy;
    // A consistent copy of a database file, even while another copy of the
    // program writes to it.
    std::function<void(const QString& dbFile, const QString& to)> snapshot;
};
FileOps defaultFileOps();
// What new Maintenance objects use; tests replace it to watch or fail the writes
// of the procedures. An empty FileOps restores the defaults.
void setFileOps(FileOps ops);

class Maintenance {
public:
    explicit Maintenance(const QString& programDir, Database& db = Database::shared());
    void setFileOps(FileOps ops) { m_ops = std::move(ops); }

    QString dataDir() const;
    QString databaseFile() const;
    QString repairSourceDir() const;

    // Why a folder cannot serve as a backup target or restore source (empty: it can).
    QString refusedBackupTarget(const QString& dir) const;
    QString refusedRestoreSource(const QString& dir) const;

    // Each throws Failure. The database is closed during the copy and open
    // again afterwards, whatever happened.
    void backup(const QString& targetDir);
    void restore(const QString& sourceDir);
    // Rebuilds the database with the structure of XF's database and every row of the
    // live one; returns the rows a damaged file did not give up (empty: every row kept).
    QStringList repair();
    void tidy();
    void deleteBefore(const QDate& cutoff);
    void rebuild();
    void importStatistics(const QString& sourceDir);

private:
    void installFiles(const QString& sourceDir, const QString& targetDir, bool snapshotDatabase);
    void settleLiveDatabase();
    void replaceDataFolderFrom(const QString& sourceDir, const std::function<void()>& afterwards = {},
                               const std::function<void()>& beforehand = {});
    QStringList rebuildDatabase(const QString& structureFile, const QString& target) const;
    void packAndReindex(const QStringList& tables);

    QString m_programDir;
    Database& m_db;
    FileOps m_ops;
};

}
