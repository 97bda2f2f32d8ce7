#include "platform/db/TableUse.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TableUse::TableUse(const QString& lockDir, const QString& table, Mode mode)
    : m_path(QDir(lockDir).filePath(table + QStringLiteral(".lock")))
    , m_mode(mode)
{
    QDir().mkpath(lockDir);
}

TableUse::~TableUse()
{
    release();
}

bool TableUse::acquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Each open file description holds its own lock, so a second TableUse in this
    // process conflicts just as another copy of the program would.
    const int op = (m_mode == Mode::Sole ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void TableUse::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

QString TableUse::lockDirFor(const QString& programDir)
{
    return QDir(programDir).filePath(QStringLiteral("locks"));
}
