/*
 * Runs the maintenance operations (backup, restore, repair, tidying, deletion by date, rebuild,
 * import) against real program folders in temporary directories. A typical test builds a folder
 * with ProgramFolderFixture, records contentsOf or folderDigest, runs one operation through
 * Maintenance, then compares the state again and often checks that fx.db() is open. Failures are
 * staged from outside: swapped file operations, a TableUse lock, a second connection in
 * mid-transaction, or bytes overwritten on disk. The swapped file operations outlive the test that
 * sets them, so cleanup resets them. Slots ending in _data supply the rows for the slot of the
 * same name.
 */
#include "MaintenanceTestSupport.h"
#include "data/Install.h"
#include "platform/db/DbError.h"
#include "platform/db/TableUse.h"
#include "platform/dbf/TableFiles.h"
#include "shell/Maintenance.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mainttest;
using maintenance::Failure;
using maintenance::Maintenance;

namespace {
// Plain concatenation, so programDir must already end with a slash. OtherFolder appends one for
// this reason, and the tests add "XF/..." to fx.dir() in the same way.
QString dbFileOf(const QString& programDir)
{
    return programDir + QLatin1String(data::kDatabaseFile);
}

// Callers put the slash before a file name themselves, as in dataDirOf(dir) + "/zz.txt".
QString dataDirOf(const QString& programDir)
{
    return programDir + QLatin1String(data::kDataDir);
}

// A second program folder, as a fresh installation elsewhere.
struct OtherFolder {
    // tmp has to stay declared before dir: members are initialised in declaration order and dir is
    // built from tmp.path(). The folder is deleted again when tmp is destroyed.
    QTemporaryDir tmp;
    QString dir;
    OtherFolder()
        : dir(QDir(tmp.path()).absolutePath() + QLatin1Char('/'))
    {
        data::installProgramFolder(dir, QStringLiteral("888888"));
    }
};

// Writes part of the file, then fails as a full disk would.
void failingWrite(const QString& to)
{
    // The 100 bytes matter: they leave a partial file behind, so the operation under test must
    // clear it up and not merely pass the exception on.
    writeFile(to, QByteArray(100, 'x'));
    throw DbError(QStringLiteral("磁盘已满"));
}

// The statements of every table and index.
QStringList structureOf(Database& db)
{
    QStringList out;
    // SQLite keeps a null sql for the indexes it creates by itself, so the filter leaves those
    // out. Sorting by type and name makes two databases comparable whatever the order their
    // objects were created in; type DESC lists tables before indexes.
    for (const QVariantMap& r : db.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type DESC, name")))
        out << r.value(QStringLiteral("sql")).toString();
    return out;
}

QString anIndexOf(Database& db, const QString& table)
{
    // Sorting by name before LIMIT 1 gives the same index on each call. A table without an index
    // gives an empty string.
    return db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? ORDER BY name LIMIT 1"), {table}).toString();
}

// A document header row with just its number and date. The date column differs between header
// tables, so the caller names it, for example rkrq for jhzb.
QVariantMap doc(const QString& dh, const QString& dateField, const QString& date)
{
    return {{QStringLiteral("dh"), dh}, {dateField, date}};
}
}

class MaintenanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when the test has
    // failed. Without it a failing write set by one row would still be in force in the next test.
    void cleanup() { maintenance::setFileOps({}); }

    void installationBringsTheRepairSource()
    {
        ProgramFolderFixture fx;
        const QString xf = fx.dir() + QStringLiteral("XF/cykdata.db");
        QVERIFY(QFileInfo(xf).isFile());
        Database source;
        source.open(xf);
        // Comparing the SQL text covers tables and indexes at once, so a definition that differs
        // between the two files by one column fails here.
        QCOMPARE(structureOf(source), structureOf(fx.db()));
        // The structure alone: no operator, no row of any table.
        for (const auto& rows : contentsOf(source))
            QVERIFY(rows.isEmpty());
    }

    void backupRestoredIntoAFreshFolderGivesIdenticalTables()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        // One table is emptied on purpose, so the round trip also covers a table with no rows next
        // to the filled ones.
        fx.db().exec(QStringLiteral("DELETE FROM \"yprk\""));
        writeFile(dataDirOf(fx.dir()) + QStringLiteral("/说明.txt"), "notes");
        const Contents before = contentsOf(fx.db());
        QTemporaryDir target;

        Maintenance(fx.dir()).backup(target.path());
        QVERIFY(fx.db().isOpen());
        // Canonical paths are compared because the same file can be spelled differently, for
        // example through a symbolic link to the temporary folder.
        QCOMPARE(QFileInfo(fx.db().filePath()).canonicalFilePath(), QFileInfo(dbFileOf(fx.dir())).canonicalFilePath());
        // Hidden files are listed too, so a temporary or journal file left in the target by the
        // backup would show up as an extra name.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("cykdata.db"), QStringLiteral("说明.txt")}));

        OtherFolder other;
        // The source is given with a trailing slash here and the backup target without one above;
        // both spellings have to work.
        Maintenance(other.dir).restore(target.path() + QLatin1Char('/'));
        // The restore went to the other folder, so the fixture's connection must still be open and
        // must still read its own unchanged data.
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(dbFileOf(other.dir)), before);
        QCOMPARE(contentsOf(fx.db()), before);
        QCOMPARE(digestOf(dataDirOf(other.dir) + QStringLiteral("/说明.txt")), digestOf(target.filePath(QStringLiteral("说明.txt"))));
        // SQLite looks for a journal by the database's name and may roll it back into the file at
        // the next open, so none may remain beside the restored database.
        QVERIFY(!QFileInfo::exists(dbFileOf(other.dir) + QStringLiteral("-journal")));
    }

    void backupReplacesItsNamesAndKeepsOtherFiles()
    {
        ProgramFolderFixture fx;
        QTemporaryDir target;
        writeFile(target.filePath(QStringLiteral("cykdata.db")), "an older backup");
        writeFile(target.filePath(QStringLiteral("other.txt")), "kept");
        // A stale journal would be taken as belonging to the new cykdata.db of the same name. The
        // listing at the end of the test expects it to be gone, while other.txt stays.
        writeFile(target.filePath(QStringLiteral("cykdata.db-journal")), "left by whoever opened the older backup");
        Maintenance(fx.dir()).backup(target.path());
        QCOMPARE(contentsOf(target.filePath(QStringLiteral("cykdata.db"))), contentsOf(fx.db()));
        QCOMPARE(digestOf(target.filePath(QStringLiteral("other.txt"))), QCryptographicHash::hash("kept", QCryptographicHash::Sha1));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("cykdata.db"), QStringLiteral("other.txt")}));
    }

    // Another copy of the program in the middle of a write: the backup holds the
    // last committed state, whole.
    void backupTakesACommittedStateWhileAnotherCopyWrites()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents committed = contentsOf(fx.db());
        Database other(QStringLiteral("another-copy"));
        other.open(dbFileOf(fx.dir()));
        other.begin();
        // The 2000 rows stay uncommitted until after the backup has returned. The backup must
        // therefore equal the contents recorded before begin(), although the commit that follows
        // succeeds.
        for (int i = 0; i < 2000; ++i)
            other.insert(QStringLiteral("jxc"), {{QStringLiteral("ypbh"), QString::number(i)}});
        QTemporaryDir target;
        Maintenance(fx.dir()).backup(target.path());
        other.commit();
        other.close();
        QCOMPARE(contentsOf(target.filePath(QStringLiteral("cykdata.db"))), committed);
    }

    void aFailedBackupLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("full target at the database") << 0;
        QTest::newRow("full target at the second file") << 1;
        QTest::newRow("target under a file") << 2;
    }

    // The target already holds older files under both names, and the digest is taken after they
    // are written. A pass therefore means that the old backup survived, not only that nothing new
    // was left behind.
    void aFailedBackupLeavesTheTargetAsItWas()
    {
        QFETCH(int, failure);
        ProgramFolderFixture fx;
        fillSample(fx.db());
        writeFile(dataDirOf(fx.dir()) + QStringLiteral("/zz.txt"), "second file");
        const Contents live = contentsOf(fx.db());
        QTemporaryDir target;
        writeFile(target.filePath(QStringLiteral("cykdata.db")), "older backup");
        writeFile(target.filePath(QStringLiteral("zz.txt")), "older");
        const auto before = folderDigest(target.path());
        QString dir = target.path();
        // The second operation is the one that writes the database, the first copies the other
        // files. Replacing one at a time puts the failure either at cykdata.db or at zz.txt, and
        // the message must name that file.
        if (failure == 0)
            maintenance::setFileOps({{}, [](const QString&, const QString& to) { failingWrite(to); }});
        else if (failure == 1)
            maintenance::setFileOps({[](const QString&, const QString& to) { failingWrite(to); }, {}});
        else
            dir = target.filePath(QStringLiteral("zz.txt")) + QStringLiteral("/sub");
        try {
            Maintenance(fx.dir()).backup(dir);
            // QFAIL leaves the test function at once. Without it a backup that wrongly succeeded
            // would skip the catch block and the message checks with it.
            QFAIL("reported success");
        } catch (const Failure& f) {
            QVERIFY(!f.message().isEmpty());
            if (failure < 2)
                QVERIFY2(f.message().contains(failure == 0 ? QStringLiteral("cykdata.db") : QStringLiteral("zz.txt")),
                         qPrintable(f.message()));
        }
        QCOMPARE(folderDigest(target.path()), before);
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), live);
    }

    void aFailedRestoreLeavesTheDataAsItWas_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("full disk at the second file") << 0;
        QTest::newRow("damaged database in the source") << 1;
    }

    // The source is backed up before fillSample, so its database differs from the live one. If any
    // part of the failed restore had stayed in place, the comparison with live would show it.
    void aFailedRestoreLeavesTheDataAsItWas()
    {
        QFETCH(int, failure);
        ProgramFolderFixture fx;
        QTemporaryDir source;
        Maintenance(fx.dir()).backup(source.path());
        writeFile(source.filePath(QStringLiteral("zz.txt")), "second");
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        const auto before = folderDigest(dataDirOf(fx.dir()));
        if (failure == 0)
            maintenance::setFileOps({[](const QString& from, const QString& to) {
                                         // Only zz.txt fails; other files handed to this operation
                                         // get the real copy. That lets the restore make some
                                         // progress first, so there is something to undo.
                                         if (from.endsWith(QLatin1String("zz.txt")))
                                             failingWrite(to);
                                         maintenance::defaultFileOps().copy(from, to);
                                     },
                                     {}});
        else
            writeFile(source.filePath(QStringLiteral("cykdata.db")), QByteArray(4096, 'z'));
        QVERIFY_THROWS_EXCEPTION(Failure, Maintenance(fx.dir()).restore(source.path()));
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), live);
        QCOMPARE(folderDigest(dataDirOf(fx.dir())), before);
    }

    // A source nobody could sign in from is refused like one without data.
    void restoreRefusesAFolderWithoutData_data()
    {
        QTest::addColumn<QString>("source");
        // A fragment that the refusal text must contain. It ties each source to its own reason, so
        // a refusal for the wrong cause fails the test as well.
        QTest::addColumn<QString>("because");
        QTest::newRow("no database file") << "no database" << "没有数据库文件";
        QTest::newRow("the data folder itself") << "data folder" << "数据文件夹本身";
        QTest::newRow("the installation's XF") << "XF" << "没有操作员";
        QTest::newRow("a backup whose operators were emptied") << "no operators" << "没有操作员";
        QTest::newRow("a backup without the operator table") << "no operator table" << "没有操作员";
    }

    void restoreRefusesAFolderWithoutData()
    {
        QFETCH(QString, source);
        QFETCH(QString, because);
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        QTemporaryDir backup;
        QString dir = backup.path();
        if (source == QLatin1String("no database")) {
            // The folder is not empty, but it holds no cykdata.db. Having some file in it must not
            // be enough to count as a backup.
            writeFile(backup.filePath(QStringLiteral("jhzb.dbf")), "not ours");
        } else if (source == QLatin1String("data folder")) {
            dir = dataDirOf(fx.dir());
        } else if (source == QLatin1String("XF")) {
            // XF has a real database with the full structure but no rows, so it passes as a
            // database and is refused only for having no operator.
            dir = Maintenance(fx.dir()).repairSourceDir();
        } else {
            // A valid backup is taken and then altered: DELETE leaves mmtbl empty, DROP removes it
            // altogether. Both must end in the same reason, so a missing table may not surface as
            // a bare SQL error. The copy is closed before the folder is judged.
            Maintenance(fx.dir()).backup(backup.path());
            Database copy;
            copy.open(QDir(backup.path()).filePath(QStringLiteral("cykdata.db")));
            copy.exec(source == QLatin1String("no operators") ? QStringLiteral("DELETE FROM mmtbl")
                                                              : QStringLiteral("DROP TABLE mmtbl"));
            copy.close();
        }
        const auto before = folderDigest(dataDirOf(fx.dir()));
        Maintenance m(fx.dir());
        const QString why = m.refusedRestoreSource(dir);
        QVERIFY2(why.contains(because), qPrintable(why));
        // restore has to refuse on its own account too, so a caller that never asks
        // refusedRestoreSource cannot get past the check.
        QVERIFY_THROWS_EXCEPTION(Failure, m.restore(dir));
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), live);
        QCOMPARE(folderDigest(dataDirOf(fx.dir())), before);
    }

    // Another copy in the middle of a write: the restore waits its turn, then
    // refuses rather than replace the file under it.
    void restoreRefusesWhileAnotherCopyWrites()
    {
        ProgramFolderFixture fx;
        QTemporaryDir source;
        Maintenance(fx.dir()).backup(source.path());
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        Database other(QStringLiteral("another-copy"));
        other.open(dbFileOf(fx.dir()));
        other.begin();
        other.insert(QStringLiteral("jxc"), {{QStringLiteral("ypbh"), QStringLiteral("1")}});
        try {
            Maintenance(fx.dir()).restore(source.path());
            QFAIL("restored under a writer");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(QStringLiteral("其他用户")), qPrintable(f.message()));
        }
        // The writer's row was never committed, so after the rollback the contents must again
        // equal live. Rolling back before the comparison also releases its lock on the file.
        other.rollback();
        other.close();
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), live);
    }

    void restoreCreatesAMissingDataFolder()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents saved = contentsOf(fx.db());
        QTemporaryDir source;
        Maintenance(fx.dir()).backup(source.path());
        // The connection is closed first because an open database file can prevent the folder from
        // being removed on some platforms. It also means that restore has to open the connection
        // again itself, which is checked below.
        fx.db().close();
        QVERIFY(QDir(dataDirOf(fx.dir())).removeRecursively());
        Maintenance(fx.dir()).restore(source.path());
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), saved);
    }

    void repairKeepsEveryRow_data()
    {
        QTest::addColumn<bool>("olderSource");
        QTest::addColumn<bool>("indexLost");
        QTest::newRow("structure from XF") << false << false;
        QTest::newRow("XF of an older installation, with rows") << true << false;
        QTest::newRow("an index gone from the live file") << false << true;
    }

    void repairKeepsEveryRow()
    {
        QFETCH(bool, olderSource);
        QFETCH(bool, indexLost);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        const QString xf = fx.dir() + QStringLiteral("XF/cykdata.db");
        if (olderSource) {
            // Earlier installations put the whole initial database there.
            QFile::remove(xf);
            QVERIFY(QFile::copy(dbFileOf(fx.dir()), xf));
            Database old;
            old.open(xf);
            // This operator exists only in the XF copy. Repair may take the structure from there
            // but no rows, so finding it in the live database afterwards would break the
            // comparison with live.
            old.insert(QStringLiteral("mmtbl"), {{QStringLiteral("uid"), QStringLiteral("旧操作员")}});
        }
        fillSample(db);
        db.insert(QStringLiteral("mmtbl"), {{QStringLiteral("uid"), QStringLiteral("张三")},
                                            {QStringLiteral("pwd"), QStringLiteral("0123456789abcdef")},
                                            {QStringLiteral("dom"), qint64(12345)}});
        db.exec(QStringLiteral("UPDATE \"mmtbl\" SET \"pwd\" = ? WHERE \"uid\" = ?"), {QStringLiteral("changed"), QStringLiteral("管理员")});
        // Three steps make the gap: add ...02 and keep its record number, add ...03 after it, then
        // remove the first. If ...02 got record 8 and ...03 got 9, record 9 must not move down to
        // 8 during the repair.
        const qint64 gone = db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000002")}});
        db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000003")}});
        db.remove(QStringLiteral("ypb"), gone); // a gap in the stored order stays
        // Taken before the index is dropped, so in the indexLost row the repair must bring the
        // index back for the structures to match.
        const QStringList structure = structureOf(db);
        if (indexLost)
            db.exec(QStringLiteral("DROP INDEX ") + schema::quoted(anIndexOf(db, QStringLiteral("jxc"))));
        const Contents live = contentsOf(db);

        QCOMPARE(Maintenance(fx.dir()).repair(), QStringList());
        QVERIFY(db.isOpen());
        QCOMPARE(contentsOf(db), live);
        QCOMPARE(structureOf(db), structure);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Comes after the comparisons because it adds a row itself. Numbering must continue from
        // the last record kept: if that is 9, the blank row gets 10.
        QCOMPARE(db.insert(QStringLiteral("ypb"), {}), live.value(QStringLiteral("ypb")).last().value(QStringLiteral("recno")).toLongLong() + 1);
        // Nothing matching .clgl-* may be left in the program folder. QDir::Hidden is needed
        // because names with a leading dot are otherwise skipped on Unix.
        QVERIFY(QDir(fx.dir()).entryList({QStringLiteral(".clgl-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // Pages of the live file overwritten: an index's (every row still readable
    // from the table) or one of a table's own (its rows are lost, the rest kept).
    void repairRecoversADamagedFile_data()
    {
        QTest::addColumn<bool>("tablePage");
        QTest::addColumn<int>("which"); // of the table's leaves: 0 the first, 1 the middle one
        QTest::newRow("damaged index") << false << 0;
        QTest::newRow("damaged table page") << true << 1;
        QTest::newRow("damaged first table page") << true << 0;
    }

    void repairRecoversADamagedFile()
    {
        QFETCH(bool, tablePage);
        QFETCH(int, which);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        fillSample(db);
        {
            Transaction tx(db);
            for (int i = 1; i <= 3000; ++i)
                db.insert(QStringLiteral("jxc"), {{QStringLiteral("ypbh"), QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0'))},
                                                  {QStringLiteral("录单时间"), QStringLiteral("2026-12-01")},
                                                  {QStringLiteral("进货数量"), i}});
            tx.commit();
        }
        const Contents before = contentsOf(db);
        const QString object = tablePage ? QStringLiteral("jxc") : anIndexOf(db, QStringLiteral("jxc"));
        // A leaf in the middle of the table; every page of the index.
        const ResultRows pages = db.select(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno"), {object});
        // With at least five leaves, index size / 2 lies inside the table with intact leaves on
        // both sides: for five pages it is 2.
        QVERIFY(pages.size() > 4);
        const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        QList<int> damaged;
        qint64 lostRows = 0;
        if (tablePage) {
            const int leaf = which == 0 ? 0 : int(pages.size()) / 2;
            damaged << pages.at(leaf, 0).toInt();
            lostRows = pages.at(leaf, 1).toLongLong();
        } else {
            for (int i = 0; i < pages.size(); ++i)
                damaged << pages.at(i, 0).toInt();
        }
        // The file is changed behind SQLite's back, so the connection must be closed first;
        // otherwise pages held in its cache could hide the damage.
        db.close();
        {
            QFile f(dbFileOf(fx.dir()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            for (int page : damaged) {
                // SQLite numbers pages from 1, so page 5 of 4096 bytes starts at byte 16384. The
                // multiplication is done in qint64.
                QVERIFY(f.seek(qint64(page - 1) * pageSize));
                f.write(QByteArray(pageSize, char(0x5A)));
            }
        }
        db.open(dbFileOf(fx.dir()));
        // Proves that the damage is real before the repair runs. Without this check an overwrite
        // that hit nothing would let the test pass for no reason.
        QVERIFY(db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"));

        const QStringList lost = Maintenance(fx.dir()).repair();
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        Contents after = contentsOf(db);
        // Losing an index costs no rows, since they are all still in the table. The report must be
        // empty and the contents complete, with row 1500 found exactly once.
        if (!tablePage) {
            QCOMPARE(lost, QStringList());
            QCOMPARE(after, before);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM jxc WHERE ypbh = ?"), {QStringLiteral("0000000001500")}).toInt(), 1);
            return;
        }
        QCOMPARE(lost.size(), 1);
        QVERIFY2(lost.first().startsWith(QStringLiteral("表 jxc 中记录号 ")), qPrintable(lost.first()));
        // The first leaf starts at record 1, so its range can be worked out: with 60 rows on it
        // the text must read 1 至 60. For the middle leaf the bounds are not known here and only
        // the start of the message is checked.
        if (which == 0)
            QCOMPARE(lost.first(), QStringLiteral("表 jxc 中记录号 1 至 %1 之间的记录").arg(lostRows));
        // Holds only while fillSample puts no rows in jxc, since the total is taken as the 3000
        // rows inserted above. With 60 rows lost, 2940 must remain.
        QCOMPARE(count(db, QStringLiteral("jxc")), 3000 - lostRows);
        // What was kept is as it was, and nothing else changed.
        QList<QVariantMap> kept = before.value(QStringLiteral("jxc"));
        const QList<QVariantMap> left = after.value(QStringLiteral("jxc"));
        for (const QVariantMap& row : left)
            QVERIFY(kept.contains(row));
        // jxc is taken out of both maps because it alone may differ; the other tables must then
        // match in full.
        after.remove(QStringLiteral("jxc"));
        Contents rest = before;
        rest.remove(QStringLiteral("jxc"));
        QCOMPARE(after, rest);
    }

    void repairRefusesAFileThatIsNoDatabase()
    {
        ProgramFolderFixture fx;
        fx.db().close();
        writeFile(dbFileOf(fx.dir()), QByteArray(8192, 'z'));
        const QByteArray before = digestOf(dbFileOf(fx.dir()));
        try {
            Maintenance(fx.dir()).repair();
            QFAIL("repaired");
        } catch (const Failure& f) {
            // The message has to mention the backup, because nothing can be recovered from such a
            // file. The digest below shows that the file itself was not touched.
            QVERIFY2(f.message().contains(QStringLiteral("备份")), qPrintable(f.message()));
        }
        QCOMPARE(digestOf(dbFileOf(fx.dir())), before);
    }

    void repairWithoutItsSourceChangesNothing()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        // Repair takes the table structure from XF, so without that folder it must stop before it
        // changes the live file.
        QVERIFY(QDir(fx.dir() + QStringLiteral("XF")).removeRecursively());
        QVERIFY_THROWS_EXCEPTION(Failure, Maintenance(fx.dir()).repair());
        QCOMPARE(contentsOf(fx.db()), live);
    }

    void tidyingKeepsTheDataAndRefusesAHeldTable()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents live = contentsOf(fx.db());
        Maintenance(fx.dir()).tidy();
        QVERIFY(fx.db().isOpen());
        QCOMPARE(contentsOf(fx.db()), live);

        // Taken only after the first tidy has succeeded, so the two halves differ in this lock
        // alone. The failure must carry the table's name in table() as well as in its text, since
        // callers can use either.
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("mmtbl"), TableUse::Mode::Sole);
        QVERIFY(held.acquire());
        try {
            Maintenance(fx.dir()).tidy();
            QFAIL("tidied a held table");
        } catch (const Failure& f) {
            QCOMPARE(f.kind(), Failure::Kind::TableInUse);
            QCOMPARE(f.table(), QStringLiteral("mmtbl"));
            QVERIFY(f.message().contains(QStringLiteral("mmtbl")));
        }
    }

    void deletionKeepsTheCutoffDayAndTakesOlderDocumentsWhole_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("dateField");
        QTest::addColumn<QString>("lines");
        // The rows come from documentTables(), so a document kind added there is covered without
        // changing this test.
        for (const maintenance::DocumentTables& d : maintenance::documentTables())
            QTest::newRow(qPrintable(d.header)) << d.header << d.dateField << d.lines;
    }

    void deletionKeepsTheCutoffDayAndTakesOlderDocumentsWhole()
    {
        QFETCH(QString, header);
        QFETCH(QString, dateField);
        QFETCH(QString, lines);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        // The lines all carry a date far before the cutoff. Those of documents 1 and 3 must still
        // survive, which shows that the header's date decides and the line's own rq does not.
        const auto line = [&](const QString& dh) { db.insert(lines, {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), QStringLiteral("2020-01-01")}}); };
        // Stored order: a document on the cutoff day, then an older one typed in later.
        db.insert(header, doc(QStringLiteral("xx0000000001"), dateField, QStringLiteral("2026-12-10")));
        db.insert(header, doc(QStringLiteral("xx0000000002"), dateField, QStringLiteral("2026-12-09")));
        db.insert(header, doc(QStringLiteral("xx0000000003"), dateField, QStringLiteral("2026-12-11")));
        line(QStringLiteral("xx0000000001"));
        line(QStringLiteral("xx0000000002"));
        line(QStringLiteral("xx0000000001"));
        line(QStringLiteral("xx0000000002"));
        line(QStringLiteral("xx0000000003"));
        line(QStringLiteral("xx0000000009")); // lines without a header stay, whatever their date
        fillSample(db);
        // Called before and after the deletion to compare the row counts of tables that it must
        // leave alone.
        const auto untouched = [&] {
            return QList<qint64>{count(db, QStringLiteral("ypb")), count(db, QStringLiteral("供商往来")),
                                 count(db, QStringLiteral("kctj")), count(db, QStringLiteral("yphb"))};
        };
        const QList<qint64> kept = untouched();

        // With a cutoff of 2026-12-10, the header of 12-09 goes and those of 12-10 and 12-11 stay.
        // Document 2 loses both its lines, although they are mixed in between those of document 1.
        Maintenance(fx.dir()).deleteBefore(QDate(2026, 12, 10));
        QCOMPARE(db.rows(QStringLiteral("SELECT \"dh\" FROM %1 ORDER BY \"recno\"").arg(schema::quoted(header))),
                 (QList<QVariantMap>{{{QStringLiteral("dh"), QStringLiteral("xx0000000001")}},
                                     {{QStringLiteral("dh"), QStringLiteral("xx0000000003")}}}));
        QStringList left;
        for (const QVariantMap& r : db.rows(QStringLiteral("SELECT \"dh\" FROM %1 ORDER BY \"recno\"").arg(schema::quoted(lines))))
            left << r.value(QStringLiteral("dh")).toString();
        QCOMPARE(left, (QStringList{QStringLiteral("xx0000000001"), QStringLiteral("xx0000000001"),
                                    QStringLiteral("xx0000000003"), QStringLiteral("xx0000000009")}));
        QCOMPARE(untouched(), kept);
    }

    void deletionTakesOldLedgerAndStatisticsRows()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        for (const auto& [table, field] : maintenance::datedTables()) {
            db.insert(table, {{field, QStringLiteral("2026-12-09")}});
            db.insert(table, {{field, QStringLiteral("2026-12-10")}});
        }
        Maintenance(fx.dir()).deleteBefore(QDate(2026, 12, 10));
        for (const auto& [table, field] : maintenance::datedTables())
            QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(%1) FROM %2").arg(schema::quoted(field), schema::quoted(table))).toString(),
                     QStringLiteral("2026-12-10"));
    }

    void deletionWithAHeldTableDeletesNothing()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        db.insert(QStringLiteral("jhzb"), doc(QStringLiteral("rk0000000001"), QStringLiteral("rkrq"), QStringLiteral("2020-01-01")));
        db.insert(QStringLiteral("jxc"), {{QStringLiteral("录单时间"), QStringLiteral("2020-01-01")}});
        const Contents before = contentsOf(db);
        // The held table is not one of the two that were filled. Rows in jhzb and jxc are old
        // enough to be deleted, yet one table that cannot be had must keep them all in place.
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("ckmx"), TableUse::Mode::Sole);
        QVERIFY(held.acquire());
        try {
            Maintenance(fx.dir()).deleteBefore(QDate(2026, 1, 1));
            QFAIL("deleted with a held table");
        } catch (const Failure& f) {
            QCOMPARE(f.table(), QStringLiteral("ckmx"));
        }
        QCOMPARE(contentsOf(db), before);
    }

    void rebuildEmptiesExactlyItsTables()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        // A blank row goes into each table that is not free, so a table found empty afterwards can
        // only have been emptied by rebuild.
        for (const TableDef& t : schema::all())
            if (!t.freeTable)
                db.insert(t.name, {});
        Maintenance(fx.dir()).rebuild();
        const QStringList emptied = maintenance::rebuildTables();
        QCOMPARE(emptied.size(), 27);
        for (const TableDef& t : schema::all()) {
            if (t.freeTable)
                continue;
            // Comparing the two booleans tests both directions: a listed table must be empty and
            // an unlisted one must not be.
            QVERIFY2((count(db, t.name) == 0) == emptied.contains(t.name), qPrintable(t.name));
        }
        QVERIFY(count(db, QStringLiteral("mmtbl")) >= 2);
        QCOMPARE(count(db, QStringLiteral("时间")), 26);
    }

    void rebuildWithAHeldTableEmptiesNothing()
    {
        ProgramFolderFixture fx;
        fillSample(fx.db());
        const Contents before = contentsOf(fx.db());
        TableUse held(TableUse::lockDirFor(fx.dir()), QStringLiteral("jxc"), TableUse::Mode::Sole);
        QVERIFY(held.acquire());
        QVERIFY_THROWS_EXCEPTION(Failure, Maintenance(fx.dir()).rebuild());
        QCOMPARE(contentsOf(fx.db()), before);
    }

    void importAppendsTheFilesTheProgramWrites()
    {
        ProgramFolderFixture fx;
        Database& db = fx.db();
        int n = 0;
        for (const QString& t : maintenance::statisticsTables())
            for (int i = 0; i <= n % 2; ++i, ++n)
                db.insert(t, {{QStringLiteral("报送单位"), QStringLiteral("北山县人民医院")},
                              {QStringLiteral("开始日期"), QStringLiteral("2026-11-01")},
                              {QStringLiteral("药品库别"), QStringLiteral("药库%1").arg(n)},
                              {QStringLiteral("进销差额"), 0.25 * n},
                              {QStringLiteral("制表人"), QStringLiteral("张三")}});
        QTemporaryDir exchange;
        for (const QString& t : maintenance::statisticsTables())
            dbf::writeTable(db, t, exchange.path());
        const Contents sent = contentsOf(db);
        for (const QString& t : maintenance::statisticsTables())
            db.exec(QStringLiteral("DELETE FROM ") + schema::quoted(t));

        Maintenance(fx.dir()).importStatistics(exchange.path());
        const Contents received = contentsOf(db);
        for (const QString& t : maintenance::statisticsTables())
            QCOMPARE(received.value(t).size(), sent.value(t).size());
        // Appended rows take whatever record numbers come next in the receiving table, so recno is
        // removed before sent and received rows are compared.
        const auto withoutRecno = [](QList<QVariantMap> rows) {
            for (QVariantMap& r : rows)
                r.remove(QStringLiteral("recno"));
            return rows;
        };
        for (const QString& t : maintenance::statisticsTables())
            QCOMPARE(withoutRecno(received.value(t)), withoutRecno(sent.value(t)));

        // Importing the same files again adds their rows a second time: two rows sent make four.
        // The import does not look for duplicates.
        Maintenance(fx.dir()).importStatistics(exchange.path());
        for (const QString& t : maintenance::statisticsTables())
            QCOMPARE(count(db, t), qint64(2 * sent.value(t).size()));
    }

    void importReadsFilesOfAnIndependentWriter()
    {
        ProgramFolderFixture fx;
        const QString fixtures = QFINDTESTDATA("../fixtures/sbdr/cgtj.dbf");
        QVERIFY(!fixtures.isEmpty());
        Maintenance(fx.dir()).importStatistics(QFileInfo(fixtures).absolutePath());
        Database& db = fx.db();
        const auto col = [&](const QString& table, const QString& field) {
            QStringList out;
            for (const QVariantMap& r : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"recno\"").arg(schema::quoted(field), schema::quoted(table))))
                out << r.value(field).toString();
            return out;
        };
        // An exchange file without records is accepted and adds nothing.
        QCOMPARE(count(db, QStringLiteral("cgthtj")), 0);
        QCOMPARE(col(QStringLiteral("cgtj"), QStringLiteral("药品种类")), (QStringList{QStringLiteral("敷料"), QStringLiteral("注射器")}));
        // Numbers are compared as text, so 1234.5 must come back without padding zeros and the
        // negative sign must be kept.
        QCOMPARE(col(QStringLiteral("cgtj"), QStringLiteral("进价总额")), (QStringList{QStringLiteral("1234.5"), QStringLiteral("-3")}));
        QCOMPARE(col(QStringLiteral("cgtj"), QStringLiteral("结束日期")), (QStringList{QStringLiteral("2026-11-30"), QStringLiteral("2026-11-30")}));
        QCOMPARE(col(QStringLiteral("bstj"), QStringLiteral("报送单位")), QStringList{QStringLiteral("北山县人民医院")});
        // One row is expected, with its field blank. A null and an empty string compare equal in
        // Qt, so either passes.
        QCOMPARE(col(QStringLiteral("bstj"), QStringLiteral("制表人")), QStringList{QString()});
        QCOMPARE(col(QStringLiteral("bytj"), QStringLiteral("报溢进额")), QStringList{QStringLiteral("10")});
        QCOMPARE(col(QStringLiteral("bytj"), QStringLiteral("制表人")), QStringList{QStringLiteral("李四")});
        QCOMPARE(col(QStringLiteral("tbtj"), QStringLiteral("药房类别")), QStringList{QStringLiteral("外科")});
        QCOMPARE(col(QStringLiteral("yhthtj"), QStringLiteral("退货销额")), QStringList{QStringLiteral("9.6")});
        QCOMPARE(col(QStringLiteral("yhthtj"), QStringLiteral("药房类别")), QStringList{QStringLiteral("儿科")});
    }

    void importChecksEveryFileBeforeAppending_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("last file damaged") << false;
        QTest::newRow("last file missing") << true;
    }

    void importChecksEveryFileBeforeAppending()
    {
        QFETCH(bool, missing);
        ProgramFolderFixture fx;
        QTemporaryDir exchange;
        for (const QString& t : maintenance::statisticsTables()) {
            fx.db().insert(t, {{QStringLiteral("报送单位"), QStringLiteral("县医院")}});
            dbf::writeTable(fx.db(), t, exchange.path());
        }
        // The fault is put in the last file, so an import that appended each file as it read it
        // would already have added rows from the earlier ones and fail the final comparison.
        const QString last = exchange.filePath(QStringLiteral("yhthtj.dbf"));
        if (missing) {
            QFile::remove(last);
        } else {
            QFile f(last);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Cutting 30 bytes off the end leaves a header that promises more record data than the
            // file holds.
            f.resize(f.size() - 30);
        }
        const Contents before = contentsOf(fx.db());
        try {
            Maintenance(fx.dir()).importStatistics(exchange.path());
            QFAIL("imported");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(QStringLiteral("yhthtj.dbf")), qPrintable(f.message()));
        }
        QCOMPARE(contentsOf(fx.db()), before);
    }

    void periodNamesGiveTheirOffsets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("days");
        QTest::newRow("一星期前") << QStringLiteral("一星期前") << -7;
        QTest::newRow("十天前") << QStringLiteral("十天前") << -10;
        QTest::newRow("一星期") << QStringLiteral("一星期") << 7;
        QTest::newRow("今天, blanks around") << QStringLiteral(" 今天  ") << 0;
        // A month counts as 30 days, so five months give 150, and the ending 前 makes the offset
        // negative. Without it, 一星期 gives plus 7.
        QTest::newRow("五个月前") << QStringLiteral("五个月前") << -150;
    }

    void periodNamesGiveTheirOffsets()
    {
        QFETCH(QString, name);
        QFETCH(int, days);
        // The expected value is wrapped in an optional so that a name that is not recognised fails
        // the comparison; there is no empty optional to unwrap.
        QCOMPARE(maintenance::periodOffset(name), std::optional<int>(days));
    }

    void unknownPeriodNameGivesNone()
    {
        // 一星 is only the beginning of 一星期, so a partial name must not match. An unknown name gives
        // no value, which keeps it apart from 今天, whose offset is a real 0.
        QVERIFY(!maintenance::periodOffset(QStringLiteral("一星")).has_value());
        QVERIFY(!maintenance::periodOffset(QString()).has_value());
    }
};

// The moc file is included after this because the Q_OBJECT class is defined in a source file, and
// the generated code needs the full class before it.
CLGL_TEST(MaintenanceTest)
#include "MaintenanceTest.moc"
