#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/db/TableUse.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

std::optional<QString> formatNumber(const QString& prefix, qint64 value)
{
    if (value < 0 || value > kCounterLimit)
        return std::nullopt;
    return prefix + QStringLiteral("%1").arg(value, kCounterDigits, 10, QLatin1Char('0'));
}

qint64 counterOf(const QString& number)
{
    const QString tail = number.right(kCounterDigits);
    qint64 v = 0;
    for (const QChar c : tail) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            break;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

qint64 highestCounter(Database& db, const QString& table, const QString& field)
{
    // The leading digits of the last ten characters, as counterOf() reads them.
    const QString f = schema::quoted(field);
    const QString sql = QStringLiteral("SELECT max(CASE WHEN substr(%1, -10, 1) GLOB '[0-9]' "
                                       "THEN CAST(substr(%1, -10) AS INTEGER) ELSE 0 END) FROM %2")
                            .arg(f, schema::quoted(table));
    return db.scalar(sql).toLongLong();
}

// A lock file per number held. The file goes when the hold ends, so numbers
// leave no files behind; a second copy that opened the file just before checks,
// once it has the lock, that the file it locked is still the one in place.
class DocumentNumber::Hold {
public:
    static std::shared_ptr<Hold> take(const QString& path)
    {
        const QByteArray p = QFile::encodeName(path);
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return nullptr;
            int rc;
            do {
                rc = ::flock(fd, LOCK_EX | LOCK_NB);
            } while (rc != 0 && errno == EINTR);
            if (rc != 0) {
                ::close(fd);
                return nullptr;
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(p.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino)
                return std::shared_ptr<Hold>(new Hold(p, fd));
            ::close(fd); // removed by its holder meanwhile: take the new file
        }
        return nullptr;
    }
    ~Hold()
    {
        ::unlink(m_path.constData());
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Hold(QByteArray path, int fd)
        : m_path(std::move(path))
        , m_fd(fd)
    {
    }
    QByteArray m_path;
    int m_fd;
};

namespace {
// Beside the data folder of the database, where the program's other locks live.
QString lockDirOf(Database& db)
{
    if (db.filePath().isEmpty())
        return QString();
    QDir dir = QFileInfo(db.filePath()).absoluteDir();
    if (!dir.cdUp())
        return QString();
    const QString locks = TableUse::lockDirFor(dir.absolutePath());
    return QDir().mkpath(locks) ? locks : QString();
}

// Numbers another window may hold are passed over; a run of held numbers is short.
constexpr int kHeldNumbersTried = 1000;

int linesUnder(Database& db, const QString& table, const QString& number)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE dh = ?").arg(schema::quoted(table)), {number}).toInt();
}
bool headerExists(Database& db, const QString& table, const QString& number)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE dh = ? LIMIT 1").arg(schema::quoted(table)), {number}).isNull();
}
}

std::optional<DocumentNumber> DocumentNumber::open(Database& db, const QString& prefix, const QString& headerTable,
                                                   const QString& lineTable)
{
    const std::optional<QString> n = formatNumber(prefix, highestCounter(db, headerTable) + 1);
    if (!n)
        return std::nullopt;
    DocumentNumber d;
    d.m_prefix = prefix;
    d.m_header = headerTable;
    d.m_lines = lineTable;
    d.m_lockDir = lockDirOf(db);
    qint64 counter = counterOf(*n);
    QString number = *n;
    for (int i = 0; !d.holdNumber(d.m_lockDir, number); ++i) {
        const std::optional<QString> next = formatNumber(prefix, ++counter);
        if (!next || i >= kHeldNumbersTried)
            return std::nullopt;
        number = *next;
    }
    d.m_number = number;
    d.m_linesAtOpen = linesUnder(db, lineTable, number);
    return d;
}

bool DocumentNumber::holdNumber(const QString& lockDir, const QString& number)
{
    if (lockDir.isEmpty())
        return true; // no lock folder: numbers are still claimed at the posting
    auto hold = Hold::take(QDir(lockDir).filePath(QStringLiteral("number-%1.lock").arg(number)));
    if (!hold)
        return false;
    m_hold = std::move(hold);
    return true;
}

bool DocumentNumber::held() const
{
    return bool(m_hold);
}

void DocumentNumber::release()
{
    m_hold.reset();
}

std::optional<QString> DocumentNumber::nextPastLines(Database& db, const QString& prefix, const QString& headerTable,
                                                     const QString& lineTable)
{
    return formatNumber(prefix, std::max(highestCounter(db, headerTable), highestCounter(db, lineTable)) + 1);
}

bool DocumentNumber::claim(Database& db)
{
    if (m_claimed)
        return true;
    if (!headerExists(db, m_header, m_number) && linesUnder(db, m_lines, m_number) == m_linesAtOpen) {
        m_claimed = true;
        return true;
    }
    std::optional<QString> next = nextPastLines(db, m_prefix, m_header, m_lines);
    if (!next)
        return false;
    // The next free number that no live window holds; the old hold goes with this copy.
    const std::shared_ptr<Hold> old = m_hold;
    m_hold.reset();
    for (int i = 0; !holdNumber(m_lockDir, *next); ++i) {
        next = formatNumber(m_prefix, counterOf(*next) + 1);
        if (!next || i >= kHeldNumbersTried) {
            m_hold = old;
            return false;
        }
    }
    m_number = *next;
    m_linesAtOpen = 0;
    m_claimed = true;
    m_moved = true;
    return true;
}

}
