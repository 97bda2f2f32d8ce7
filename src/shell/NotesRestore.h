#pragma once
// The restore behind the usage notes: named tables back from a backup folder,
// leaving every other table (the suppliers and their ledger among them) as it is.
#include "platform/db/Database.h"
#include <QString>
#include <QStringList>

namespace shell {

// The names restored, in order; names that are no table of the database are skipped.
const QStringList& notesRestoreNames();

enum class NotesRestoreRefusal {
    None,
    NoFolder,   // the source folder is empty
    NoBackup,   // no backup database there, or one that lacks a table or field it needs
};

struct NotesRestoreResult {
    NotesRestoreRefusal refusal = NotesRestoreRefusal::None;
    QStringList restored; // tables whose rows were replaced
};

// Replaces the rows of each listed table of db with those of the backup database
// in `folder`, all in one transaction: every table or none. Throws DbError when
// the copy fails (nothing is changed then).
NotesRestoreResult restoreNamedTables(Database& db, const QString& folder);

}
