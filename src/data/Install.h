#pragma once
// Creation of a program folder: the data folder with the database, its tables
// and initial data, the free tables, the pictures and the installation settings.
#include <QString>

namespace data {

// Relative layout of a program folder.
inline const char* kDataDir = "ykdata";
inline const char* kDatabaseFile = "ykdata/cykdata.db";
inline const char* kSettingsFile = "clgl.ini";
inline const char* kDefaultInitialPassword = "888888";

// Creates every table and index in an empty database file.
void createDatabase(const QString& dbFile);
// The initial rows: operator 管理员 with every flag and the digest of
// initialPassword, the period names of 时间, one row of zcb.
void writeInitialData(const QString& dbFile, const QString& initialPassword);

// Creates programDir with ykdata, the database and its initial data, the free
// tables, pic/ and graphics/, and clgl.ini holding the initial password. Leaves
// an existing data folder alone. Throws DbError on failure.
void installProgramFolder(const QString& programDir, const QString& initialPassword);

// The initial password recorded by the installation (empty when none).
QString initialPassword(const QString& programDir);

}
