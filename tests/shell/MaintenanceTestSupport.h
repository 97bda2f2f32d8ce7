/*
 * Turns a database or a folder into plain maps, so that a test can take one before and one after a
 * maintenance run and compare them with ==. Rows are read through an open Database, or from a file
 * path by opening a Database just for the reading. Sample rows give such a comparison something to
 * lose, and a scoped counter takes the place of a program end.
 */
#pragma once
// Shared by the maintenance tests: table contents of a database file, sample
// rows, and file digests to show that nothing changed.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/ui/ErrorConvention.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QUuid>

namespace mainttest {

using Contents = QMap<QString, QList<QVariantMap>>;

// Counts the program ends the error convention asks for, in place of ending.
struct ConventionEnds {
    int count = 0;
    // The hook holds this pointer, so the object must stay where it was built until the destructor
    // clears the hook; that is why copying is deleted.
    ConventionEnds() { ErrorConvention::setFatalHook([this] { ++count; }); }
    ~ConventionEnds() { ErrorConvention::setFatalHook(nullptr); }
    ConventionEnds(const ConventionEnds&) = delete;
    ConventionEnds& operator=(const ConventionEnds&) = delete;
};

// Every database table's rows, recno included, in stored order.
inline Contents contentsOf(Database& db)
{
    // Free tables are skipped, so a change in one does not show in the comparison.
    Contents out;
    for (const TableDef& t : schema::all())
        if (!t.freeTable)
            out.insert(t.name, db.rows(QStringLiteral("SELECT * FROM ") + schema::quoted(t.name)
                                       + QStringLiteral(" ORDER BY \"recno\"")));
    return out;
}

inline Contents contentsOf(const QString& dbFile)
{
    // A new name for each call keeps this Database apart from others open in the same process.
    Database db(QStringLiteral("mainttest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    db.open(dbFile);
    Contents c = contentsOf(db);
    db.close();
    return c;
}

inline qint64 count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + schema::quoted(table)).toLongLong();
}

// A few rows in tables of every kind.
inline void fillSample(Database& db)
{
    // Chinese text, fractions and a negative amount show up a copy that loses encoding, precision
    // or sign.
    db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000001")},
                                      {QStringLiteral("ypmc"), QStringLiteral("医用纱布")},
                                      {QStringLiteral("ypsl"), 12.5},
                                      {QStringLiteral("kcje"), 99.99}});
    db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")},
                                       {QStringLiteral("rkrq"), QStringLiteral("2026-12-01")}});
    db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), QStringLiteral("rk0000000001")},
                                       {QStringLiteral("ypbh"), QStringLiteral("0000000000001")},
                                       {QStringLiteral("ypsl"), 3}});
    db.insert(QStringLiteral("供商往来"), {{QStringLiteral("供应商"), QStringLiteral("北方器械")},
                                          {QStringLiteral("应付余额"), -15.25}});
    db.insert(QStringLiteral("cgtj"), {{QStringLiteral("报送单位"), QStringLiteral("澄岭禾医院")},
                                       {QStringLiteral("结束日期"), QStringLiteral("2026-11-30")},
                                       {QStringLiteral("进价总额"), 1234.5678}});
}

inline QByteArray digestOf(const QString& file)
{
    // An unreadable file gives an empty array, while an empty file gives the 20-byte SHA-1 of no
    // data, so the two differ.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Every file of a folder with its digest.
inline QMap<QString, QByteArray> folderDigest(const QString& dir)
{
    // Keyed by name, so an added, removed or changed file makes two maps unequal; subfolders are
    // not entered.
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        out.insert(name, digestOf(QDir(dir).filePath(name)));
    return out;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

}
