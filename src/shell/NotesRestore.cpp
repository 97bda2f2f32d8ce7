/*
 * Replaces the rows of a fixed list of tables with those of a backup database file.
 * restoreNamedTables attaches the backup beside the open database, checks that each table to be
 * replaced has its columns there, and only then deletes and refills them in one transaction. An
 * unusable folder or backup comes back as a refusal in the result, while an error during the
 * copying itself leaves as DbError.
 */
#include "shell/NotesRestore.h"
#include "platform/db/Schema.h"
#include <QDir>
#include <QFileInfo>

namespace shell {
namespace {
const QString kSource = QStringLiteral("notes_restore_src");
const QString kBackupFile = QStringLiteral("cykdata.db");

struct Detach {
    Database& db;
    // Also runs when the ATTACH failed and there is nothing to detach, or while another exception
    // is on its way out, so errors must not escape.
    ~Detach()
    {
        try {
            db.exec(QStringLiteral("DETACH DATABASE ") + kSource);
        } catch (...) {
        }
    }
};
}

const QStringList& notesRestoreNames()
{
    static const QStringList names = QStringLiteral(
        "bdb bsmx bstj bszb bymx bytj byzb cgthtj cgtj ckmx ckzb cs cykdata dw jcl jhzb jjbdb jxc kctj kcwz mmtbl "
        "tbtj tbzb tkmx tkzb xl ygb yhthmx yhthtj yhthzb ypb ypck ypdw yphb ypkh yplb yprk yptb ypzl zcb 时间 药品分类")
                                         .split(u' ');
    return names;
}

NotesRestoreResult restoreNamedTables(Database& db, const QString& folder)
{
    NotesRestoreResult result;
    if (folder.trimmed().isEmpty()) {
        result.refusal = NotesRestoreRefusal::NoFolder;
        return result;
    }
    const QFileInfo source(QDir(folder).filePath(kBackupFile));
    const QFileInfo target(db.filePath());
    // The database itself is no backup of it.
    if (!source.isFile() || source.canonicalFilePath() == target.canonicalFilePath()) {
        result.refusal = NotesRestoreRefusal::NoBackup;
        return result;
    }

    QList<const TableDef*> tables;
    for (const QString& name : notesRestoreNames()) {
        // Names dropped here are not looked for in the backup either, so their absence there
        // causes no refusal.
        const TableDef* t = schema::find(name);
        if (t && !t->freeTable)
            tables << t;
    }

    // Declared before the transaction and therefore destroyed after it: SQLite does not detach a
    // database while a transaction is open.
    Detach detach{db};

    // Every table and field must be there before anything is replaced; a file
    // that is no database at all is no backup either.
    try {
        db.exec(QStringLiteral("ATTACH DATABASE ? AS ") + kSource, {source.absoluteFilePath()});
        for (const TableDef* t : tables) {
            QStringList present;
            for (const QVariantMap& row :
                 db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {t->name, kSource}))
                present << row.value(QStringLiteral("name")).toString();
            // A table missing from the backup yields no rows above, so present stays empty and
            // this test refuses it.
            bool complete = present.contains(QStringLiteral("recno"));
            for (const QString& f : t->fieldNames())
                complete = complete && present.contains(f);
            if (!complete) {
                result.refusal = NotesRestoreRefusal::NoBackup;
                return result;
            }
        }
    } catch (const DbError&) {
        result.refusal = NotesRestoreRefusal::NoBackup;
        return result;
    }

    Transaction tx(db);
    for (const TableDef* t : tables) {
        // Copying recno keeps the row numbers, and naming the columns on both sides makes their
        // order in the backup irrelevant.
        QStringList columns{QStringLiteral("recno")};
        for (const QString& f : t->fieldNames())
            columns << schema::quoted(f);
        const QString list = columns.join(u',');
        const QString name = schema::quoted(t->name);
        db.exec(QStringLiteral("DELETE FROM main.") + name);
        db.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1").arg(name, list, kSource));
        result.restored << t->name;
    }
    tx.commit();
    return result;
}

}
