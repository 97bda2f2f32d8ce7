/*
 * Checks that uses of one table shut each other out through a lock file: shared uses go together,
 * a sole use stands alone, and a refused try answers false instead of waiting. The first tests set
 * several TableUse objects on one folder inside this process. The last one forks a child that
 * calls flock on the same file, so the lock has to hold between processes too. Each test works in
 * its own temporary folder, so no lock file carries over.
 */
#include "platform/db/TableUse.h"
#include "support/TestRegistry.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class TableUseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lockFilesLiveBesideTheDataFolder();
    void soleIsRefusedWhileSharedIsHeld();
    void sharedIsRefusedWhileSoleIsHeld();
    void releaseOnDestruction();
    void anotherProcessSeesTheSoleUse();
};

void TableUseTest::lockFilesLiveBesideTheDataFolder()
{
    QTemporaryDir dir;
    const QString lockDir = TableUse::lockDirFor(dir.path() + QLatin1Char('/'));
    QCOMPARE(lockDir, QDir(dir.path()).filePath(QStringLiteral("locks")));
    TableUse use(lockDir, QStringLiteral("ypb"), TableUse::Mode::Sole);
    QVERIFY(use.acquire());
    QVERIFY(QFileInfo::exists(QDir(lockDir).filePath(QStringLiteral("ypb.lock"))));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("ykdata"))));
}

void TableUseTest::soleIsRefusedWhileSharedIsHeld()
{
    QTemporaryDir dir;
    TableUse a(dir.path(), QStringLiteral("ypb"), TableUse::Mode::Shared);
    TableUse b(dir.path(), QStringLiteral("ypb"), TableUse::Mode::Shared);
    TableUse sole(dir.path(), QStringLiteral("ypb"), TableUse::Mode::Sole);
    QVERIFY(a.acquire());
    QVERIFY(b.acquire()); // shared uses go together
    QVERIFY(!sole.acquire());
    QVERIFY(!sole.held());
    a.release();
    QVERIFY(!sole.acquire()); // b still holds it
    b.release();
    QVERIFY(sole.acquire());
    // Another table is not affected.
    TableUse other(dir.path(), QStringLiteral("yphb"), TableUse::Mode::Sole);
    QVERIFY(other.acquire());
}

void TableUseTest::sharedIsRefusedWhileSoleIsHeld()
{
    QTemporaryDir dir;
    // The table name is Chinese here, so the lock must also work for names outside ASCII.
    TableUse sole(dir.path(), QStringLiteral("药品分类"), TableUse::Mode::Sole);
    TableUse shared(dir.path(), QStringLiteral("药品分类"), TableUse::Mode::Shared);
    TableUse sole2(dir.path(), QStringLiteral("药品分类"), TableUse::Mode::Sole);
    QVERIFY(sole.acquire());
    QVERIFY(!shared.acquire());
    QVERIFY(!sole2.acquire());
    sole.release();
    QVERIFY(shared.acquire());
}

// The inner block ends the first use without a call to release(), so only its destructor can free
// the table for the next one.
void TableUseTest::releaseOnDestruction()
{
    QTemporaryDir dir;
    {
        TableUse sole(dir.path(), QStringLiteral("jxc"), TableUse::Mode::Sole);
        QVERIFY(sole.acquire());
    }
    TableUse again(dir.path(), QStringLiteral("jxc"), TableUse::Mode::Sole);
    QVERIFY(again.acquire());
}

namespace {
// Exit code of a child process that tries the lock: 0 got it, 1 refused.
int tryInChild(const QString& path, int op)
{
    // The name is encoded before the fork, so the child only has to open, lock and exit.
    const QByteArray p = QFile::encodeName(path);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child opens the file anew. Through the descriptor inherited from the parent it would
        // share the parent's lock and never be refused.
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT, 0666);
        // LOCK_NB makes a refusal come back at once. _exit skips the exit handlers and output
        // buffers copied from the parent.
        _exit(fd >= 0 && ::flock(fd, op | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches neither expected answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

void TableUseTest::anotherProcessSeesTheSoleUse()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ypb.lock"));
    {
        TableUse sole(dir.path(), QStringLiteral("ypb"), TableUse::Mode::Sole);
        QVERIFY(sole.acquire());
        QCOMPARE(tryInChild(path, LOCK_SH), 1);
    }
    {
        TableUse shared(dir.path(), QStringLiteral("ypb"), TableUse::Mode::Shared);
        QVERIFY(shared.acquire());
        QCOMPARE(tryInChild(path, LOCK_SH), 0);
        QCOMPARE(tryInChild(path, LOCK_EX), 1);
    }
    QCOMPARE(tryInChild(path, LOCK_EX), 0);
}

CLGL_TEST(TableUseTest)
#include "TableUseTest.moc"
