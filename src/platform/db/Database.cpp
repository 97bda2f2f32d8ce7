/*
 * Wraps one SQLite connection of Qt with kept statements, nested transactions and writes checked
 * against the schema. A public call runs inside guarded(), which builds a Use: it checks the
 * transaction, follows schema changes, takes or prepares the statement, binds and runs it, and
 * finishes it on leaving. A DbError inside a transaction marks the whole transaction for rollback,
 * even if a caller catches it. Only the outermost commit writes; inner levels just count.
 * BulkAppender keeps a statement of its own beside the cache but reports failures the same way.
 */
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Decimal.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>
#include <limits>

namespace {
// How long a statement waits for a lock held by another connection before it fails as busy: five
// seconds.
constexpr int kBusyTimeoutMs = 5000;
// When this many statements are kept, the idle ones are dropped together before the next is added.
constexpr std::size_t kCacheLimit = 200;

QString sharedName()
{
    return QStringLiteral("main");
}

QString errorText(const QSqlError& e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("未知错误") : text;
}

// The driver gives the SQLite code as text. Text that is not a number, such as an empty code,
// yields Other.
DbError::Kind kindOf(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? DbError::kindOfSqliteCode(code) : DbError::Kind::Other;
}

DbError statementError(const QSqlError& e, const QString& sql)
{
    return DbError(QStringLiteral("数据库语句错误：%1").arg(errorText(e)), sql, kindOf(e));
}

// Connection names taken by live Database objects.
QMutex& namesLock()
{
    // A local static exists from its first use, so a Database built during static initialisation
    // finds the lock ready.
    static QMutex m;
    return m;
}

QSet<QString>& namesInUse()
{
    static QSet<QString> names;
    return names;
}

// The look-up and the insertion share one lock, so two threads cannot both get a name. Qt's own
// registry is asked too, since a connection may have been added there directly.
void claimName(const QString& name)
{
    QMutexLocker lock(&namesLock());
    if (namesInUse().contains(name) || QSqlDatabase::contains(name))
        throw DbError(QStringLiteral("数据库连接名 %1 已在使用").arg(name));
    namesInUse().insert(name);
}

QString freshName()
{
    static qint64 next = 0;
    QMutexLocker lock(&namesLock());
    QString name;
    // Skips numbers already taken by a caller's own connection name, for example a Database opened
    // as db-1.
    do
        name = QStringLiteral("db-%1").arg(++next);
    while (namesInUse().contains(name) || QSqlDatabase::contains(name));
    namesInUse().insert(name);
    return name;
}

void releaseName(const QString& name)
{
    QMutexLocker lock(&namesLock());
    namesInUse().remove(name);
}

// Statements that change the schema are not kept: the kept ones may describe the old one.
bool changesSchema(const QString& sql)
{
    // Only the first word counts, in either case: "  create table x" is recognised, a statement
    // that opens with a comment is not.
    qsizetype from = 0;
    while (from < sql.size() && sql[from].isSpace())
        ++from;
    qsizetype to = from;
    while (to < sql.size() && !sql[to].isSpace())
        ++to;
    const QStringView head = QStringView(sql).mid(from, to - from);
    for (const char* word : {"CREATE", "DROP", "ALTER", "VACUUM", "REINDEX"})
        if (head.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A misspelt field name stops here with the table and the field in the message, before any SQL is
// built.
void checkFields(const TableDef& t, const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!t.field(it.key()))
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, it.key()));
}

DbError rowGone(const TableDef& t, qint64 recno)
{
    return DbError(QStringLiteral("表 %1 中的记录 %2 已不存在").arg(t.name).arg(recno));
}

// Wide enough for powers beyond a qint64, which ends just below 10^19. An n of 0 gives 1.
__int128 pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

QString unitsText(qint64 units, int decimals)
{
    if (decimals == 0)
        return QString::number(units);
    const qint64 scale = qint64(pow10(decimals));
    const qint64 whole = units / scale, part = units % scale;
    // With two decimals, -5 units give whole 0 and part -5. Zero has no sign of its own, so the
    // minus is added by hand and the text becomes -0.05.
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 && whole == 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(part < 0 ? -part : part, decimals, 10, QLatin1Char('0'));
}

// field + delta for an N field, in SQL, in units of 10^-decimals: the stored value
// is a whole number of such units; the delta splits into whole units q and a rest r
// smaller than one unit, and r decides the rounding once the sign of the sum is known.
struct Addition {
    QString units;       // the new value in units, as SQL
    QString value;       // the new value as stored
    QVariantList binds;  // of one `units` (and of `value`)
    qint64 lo = 0, hi = 0; // the units that fit the field's width
};

// The kind Value lets a caller tell a number that does not fit from a failure of the database.
DbError tooWide(const FieldDef& f, const QString& shown)
{
    return DbError(QStringLiteral("数值 %1 超出字段 %2 的宽度 N(%3,%4)").arg(shown, f.name).arg(f.width).arg(f.decimals),
                   {}, DbError::Kind::Value);
}

Addition addition(const FieldDef& f, const Decimal& delta)
{
    if (f.type != FieldType::N)
        throw DbError(QStringLiteral("字段 %1 不是数值字段").arg(f.name));
    const int d = f.decimals;
    if (d < 0 || d > Decimal::kPlaces)
        throw DbError(QStringLiteral("字段 %1 的小数位数不受支持").arg(f.name));
    // With a unit of 100, a raw delta of 250 gives q = 2 and r = 50. C++ division cuts toward
    // zero, so r has the sign of the delta.
    const __int128 unit = pow10(Decimal::kPlaces - d);
    const __int128 q = delta.raw() / unit, r = delta.raw() % unit;
    const __int128 limit = pow10(17);
    // Checked in 128 bits, so that the later cast of q to qint64 loses nothing.
    if (q > limit || q < -limit)
        throw DbError(QStringLiteral("数值超出字段 %1 的宽度 N(%2,%3)").arg(f.name).arg(f.width).arg(f.decimals),
                      {}, DbError::Kind::Value);
    qint64 upIfPositive = 0, upIfNegative = 0;
    if (unit > 1) {
        const __int128 half = unit / 2; // half away from zero
        // With q = 2, r = 50 and half = 50, a positive sum goes up by one. From -10 units the sum
        // is -8, upIfNegative is 0 and -8 stays, which is the exact -7.5 rounded away from zero.
        upIfPositive = r >= half ? 1 : (r < -half ? -1 : 0);
        upIfNegative = r <= -half ? -1 : (r > half ? 1 : 0);
    }
    // When stored units and q cancel out, only r is left, so its own sign chooses the rounding.
    const qint64 whenZero = r >= 0 ? upIfPositive : upIfNegative;

    const QString col = schema::quoted(f.name);
    const QString scale = QString::number(qint64(pow10(d)));
    // The field holds a binary fraction: 0.29 * 100 comes out just below 29, and a bare CAST would
    // cut it to 28. Half a unit away from zero before the CAST gives 29.
    const QString stored = d == 0 ? col
                                  : QStringLiteral("CAST(%1 * %2 + (CASE WHEN %1 < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER)")
                                        .arg(col, scale);
    const QString sum = QStringLiteral("(%1 + ?)").arg(stored);
    Addition a;
    // The sum appears four times and brings a placeholder each time; three more belong to the
    // roundings. The seven binds below follow exactly this order, so text and list must change
    // together.
    a.units = QStringLiteral("(CASE WHEN %1 > 0 THEN %1 + ? WHEN %1 < 0 THEN %1 + ? ELSE ? END)").arg(sum);
    const qint64 qq = qint64(q);
    a.binds = {qq, qq, upIfPositive, qq, qq, upIfNegative, whenZero};
    // The divisor is written with .0 to force real division. 12345 / 10000.0 gives 1.2345, where
    // integers would give 1.
    a.value = d == 0 ? a.units : QStringLiteral("(%1 / %2.0)").arg(a.units, scale);

    // As wide as the text: sign, integer digits (at least one), point and decimals.
    const int positiveDigits = f.width - (d > 0 ? d + 1 : 0);
    // The minus sign takes one place. N(14,4) has 14 - 5 = 9 digits for positive values and 8 for
    // negative ones.
    const int negativeDigits = positiveDigits - 1;
    const auto most = [&](int digits) {
        // From 19 digits on, the power no longer fits a qint64, so the largest qint64 is the
        // bound. For N(14,4) the upper bound is 10^13 - 1 units.
        return digits + d >= 19 ? std::numeric_limits<qint64>::max() : qint64(pow10(digits + d) - 1);
    };
    if (positiveDigits < 1) {
        // A field without room for one integer digit gets an empty range, so BETWEEN never holds
        // and the addition is refused.
        a.lo = 1;
        a.hi = 0;
    } else {
        a.hi = most(positiveDigits);
        // Without a digit left beside the sign, nothing below zero fits: N(1,0) takes 0 to 9.
        a.lo = negativeDigits >= 1 ? -most(negativeDigits) : 0;
    }
    return a;
}
}

// ---- rows ----

QVariant Row::value(const QString& name) const
{
    // An unknown column gives an invalid QVariant, not an error.
    const int i = m_columns.of(name);
    return i < 0 ? QVariant() : m_query.value(i);
}

QVariantMap Row::toMap() const
{
    // When two columns share a name, the later one overwrites the earlier here, while value() by
    // name finds the first.
    QVariantMap row;
    for (int i = 0; i < m_columns.names.size(); ++i)
        row.insert(m_columns.names[i], m_query.value(i));
    return row;
}

const QStringList& ResultRows::columns() const
{
    // The function returns a reference, so a result without columns needs an empty list that
    // outlives the call.
    static const QStringList none;
    return m_columns ? m_columns->names : none;
}

QVariant ResultRows::at(int row, const QString& name) const
{
    const int c = column(name);
    return c < 0 ? QVariant() : at(row, c);
}

// ---- kept statements ----

struct Database::Statement {
    explicit Statement(const QSqlDatabase& db)
        : query(db)
    {
        // Rows are read once from front to back, so the driver need not hold on to those already
        // passed.
        query.setForwardOnly(true);
    }
    QSqlQuery query;
    int bindCount = -1; // as first run; later runs must bind as many
    bool busy = false;
    std::shared_ptr<const ResultColumns> columns; // of the last run that asked for them
    int schema = -1; // the schema version it was prepared under
};

// One use of a prepared statement: bound and run at construction, finished when it
// goes away, so it holds no read lock afterwards.
class Database::Use {
public:
    Use(Database& db, const QString& sql, const QVariantList& binds);
    ~Use()
    {
        // finish() ends the run but keeps the statement prepared. Only then is it marked free for
        // the next user.
        m_st->query.finish();
        m_st->busy = false;
    }
    // A copy would finish the same statement a second time, perhaps while someone else is using
    // it.
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    QSqlQuery& query() { return m_st->query; }
    // Built once per statement (again when it was prepared anew).
    const std::shared_ptr<const ResultColumns>& columns()
    {
        // The names stay with the statement and disappear with it, so a newly prepared one reads
        // them afresh.
        if (m_st->columns)
            return m_st->columns;
        const QSqlRecord rec = m_st->query.record(); // before the first row: no values copied
        auto c = std::make_shared<ResultColumns>();
        c->names.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            c->names << rec.fieldName(i);
        c->index.reserve(c->names.size());
        for (int i = int(c->names.size()) - 1; i >= 0; --i) // of two columns of one name, the first
            c->index.insert(c->names[i], i);
        m_st->columns = std::move(c);
        return m_st->columns;
    }

private:
    // Points into the cache or at m_own. clearCache() passes over busy statements, so the pointer
    // holds for the life of this object.
    Statement* m_st = nullptr;
    std::unique_ptr<Statement> m_own; // a one-off: not kept, or the kept one is in use
};

Database::Use::Use(Database& db, const QString& sql, const QVariantList& binds)
{
    db.checkUsable(sql);
    // Must come before the look-up, because it brings m_schemaVersion up to date, and the kept
    // statement is compared with that.
    db.followSchema(sql);
    const auto prepared = [&] {
        auto st = std::make_unique<Statement>(db.handle());
        if (!st->query.prepare(sql))
            throw statementError(st->query.lastError(), sql);
        st->schema = db.m_schemaVersion;
        return st;
    };
    const auto it = db.m_cache.find(sql);
    // A kept statement is busy when the callback of each() runs the same SQL again. Sharing it
    // would reset the outer loop's cursor.
    if (it != db.m_cache.end() && !it->second->busy) {
        // Prepared under another schema, the driver would read its rows as wide as
        // they were then: prepared anew instead.
        if (it->second->schema != db.m_schemaVersion)
            it->second = prepared();
        m_st = it->second.get();
    } else if (it == db.m_cache.end() && !changesSchema(sql)) {
        auto st = prepared();
        // Only idle statements go, so the cache can pass the limit while many are in use.
        if (db.m_cache.size() >= kCacheLimit)
            db.clearCache();
        m_st = db.m_cache.emplace(sql, std::move(st)).first->second.get();
    } else {
        // A one-off: the kept one is in use, or the statement changes the schema.
        m_own = prepared();
        m_st = m_own.get();
    }
    // Qt keeps bound values from the previous run, so a shorter list could run with a leftover
    // value.
    if (m_st->bindCount >= 0 && m_st->bindCount != binds.size())
        throw DbError(QStringLiteral("数据库语句错误：参数个数不符（应为 %1 个，给了 %2 个）")
                          .arg(m_st->bindCount).arg(binds.size()), sql);
    QSqlQuery& q = m_st->query;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    m_st->busy = true;
    if (!q.exec()) {
        // The error is read before finish() can clear it. The destructor does not run when a
        // constructor throws, so the statement is released by hand here.
        const DbError e = statementError(q.lastError(), sql);
        q.finish();
        m_st->busy = false;
        throw e;
    }
    // Recorded only after a successful run, so a failed first attempt does not fix a wrong count.
    m_st->bindCount = int(binds.size());
}

// ---- connection ----

Database::Database()
    : m_connection(freshName())
{
}

// The shared connection's name is refused here. If claimName() throws, the destructor does not
// run, and the name stays with its present owner.
Database::Database(const QString& connectionName)
    : m_connection(connectionName)
{
    if (connectionName == sharedName())
        throw DbError(QStringLiteral("数据库连接名 %1 只属于程序的共用连接").arg(connectionName));
    claimName(connectionName);
}

Database::Database(const QString& connectionName, SharedTag)
    : m_connection(connectionName)
{
    claimName(connectionName);
}

Database::~Database()
{
    // Qt wants no query or handle left on a connection when it is removed, so close() drops the
    // statements first. The name is given back last.
    if (QSqlDatabase::contains(m_connection)) {
        close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    releaseName(m_connection);
}

Database& Database::shared()
{
    // The object is never deleted, so references to it stay valid even after the closing routine
    // has run.
    static Database* db = [] {
        auto* d = new Database(sharedName(), SharedTag {});
        // Closed while the application goes down, before the SQL driver plugin may be unloaded.
        qAddPostRoutine([] {
            Database& s = Database::shared();
            s.close();
            QSqlDatabase::removeDatabase(s.m_connection);
        });
        return d;
    }();
    return *db;
}

void Database::open(const QString& file)
{
    // SQLite would create a missing file without a word, so a wrong path has to be caught here.
    // create() leaves this check out on purpose.
    const QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(file), {}, DbError::Kind::Io);
    openFile(fi.absoluteFilePath());
}

void Database::create(const QString& file)
{
    openFile(QFileInfo(file).absoluteFilePath());
}

void Database::openFile(const QString& file)
{
    close();
    // Reopening uses the connection already registered under this name; adding it again would make
    // Qt replace it with a warning.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    // Connect options take effect only when set before open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(file, errorText(db.lastError())), {}, kindOf(db.lastError()));
    m_file = file;
    const QVariant raw = db.driver()->handle();
    m_sqlite = raw.isValid() && qstrcmp(raw.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(raw.constData())
                                                                          : nullptr;
    try {
        // Rollback journal, so a closed database is exactly the one file a backup copies.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // SQLite waits for the disk at the critical points, so a committed transaction survives a
        // power failure, at the cost of slower commits.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (const DbError& e) {
        // A connection without these settings is not left open. The new error keeps the statement
        // and kind of the first.
        close();
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(file, e.message()), e.statement(), e.kind());
    }
}

void Database::close()
{
    // Prepared statements go before the connection they belong to. The version returns to -1, so
    // the next file is not compared with this one.
    clearCache();
    m_versionQuery.reset();
    m_schemaVersion = -1;
    m_sqlite = nullptr;
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase db = handle();
    // An open transaction is rolled back, not saved, whatever its nesting depth.
    if (db.isOpen() && m_txDepth > 0)
        rawRollback();
    endOfTransaction();
    db.close();
    m_file.clear();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && handle().isOpen();
}

QSqlDatabase Database::handle() const
{
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    return QSqlDatabase::database(m_connection, false);
}

void Database::clearCache()
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second->busy)
            ++it;
        else
            it = m_cache.erase(it);
    }
}

// The schema version as the file holds it (big-endian at byte 40 of the header), read
// through SQLite's own file handle without a lock: a statement costs no second read
// transaction. -1 when it cannot be read.
int Database::storedSchemaVersion() const
{
    sqlite3_file* file = nullptr;
    if (!m_sqlite || sqlite3_file_control(m_sqlite, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return -1;
    unsigned char b[4] = {};
    const int rc = file->pMethods->xRead(file, b, 4, 40);
    // SQLite fills the missing part of a short read with zeros, so an empty file gives version 0
    // and not a failure.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) // a new, empty file reads short
        return -1;
    // The highest byte comes first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258.
    return int((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]));
}

// Another copy may change the schema (restore, repair, a newer program). SQLite then
// prepares a statement again when it next runs, but Qt's driver sizes the row it reads
// before that, by the old columns, and writes past it when there are more. So each run
// first reads the schema version; after a change this connection's schema is reloaded
// and every kept statement is prepared anew before it runs. Inside a transaction the
// write lock keeps other copies from changing it: one reading serves the transaction.
void Database::followSchema(const QString& sql)
{
    // BEGIN itself runs while the depth is still 0. The first statement after it therefore reads
    // the version under the write lock, and the later ones skip the reading.
    if (m_txDepth > 0 && m_schemaFixed)
        return;
    int version = storedSchemaVersion();
    if (version < 0) {
        if (!m_versionQuery) {
            auto q = std::make_unique<QSqlQuery>(handle());
            q->setForwardOnly(true);
            if (!q->prepare(QStringLiteral("PRAGMA schema_version")))
                throw statementError(q->lastError(), sql);
            m_versionQuery = std::move(q);
        }
        QSqlQuery& q = *m_versionQuery;
        if (!q.exec() || !q.next()) {
            const DbError e = statementError(q.lastError(), sql);
            q.finish();
            throw e;
        }
        version = q.value(0).toInt();
        q.finish();
    }
    // A version of -1 means nothing has run since opening, so there is no older schema to reload.
    if (version != m_schemaVersion && m_schemaVersion >= 0) {
        // A statement of one column either way: SQLite finds the old schema and reloads it.
        QSqlQuery reload(handle());
        reload.setForwardOnly(true);
        if (!reload.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw statementError(reload.lastError(), sql);
        reload.finish();
    }
    m_schemaVersion = version;
    m_schemaFixed = m_txDepth > 0;
}

void Database::checkUsable(const QString& sql) const
{
    // Once SQLite has ended the transaction, a further statement would run on its own and be saved
    // at once. It is refused with the kind of the first failure.
    if (m_txDepth > 0 && m_ended)
        throw DbError(QStringLiteral("数据库已中止进行中的事务，这次的改动均未保存"), sql, m_endedKind);
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未打开"), sql);
}

void Database::noteFailure(const DbError& e)
{
    if (m_txDepth == 0)
        return;
    // Set for a failure at any depth, so a caller that catches the error still cannot commit half
    // of the work.
    m_rollbackOnly = true;
    // Once the end is known there is no second probe, and the kind of the error that caused it is
    // kept.
    if (!m_ended && sqliteEndedTransaction()) {
        m_ended = true;
        m_endedKind = e.kind();
    }
}

bool Database::sqliteEndedTransaction()
{
    if (!isOpen())
        return true;
    // BEGIN is refused inside a transaction; accepted, SQLite had ended ours.
    QSqlQuery probe(handle());
    // A plain BEGIN takes no lock on the file, so the probe does not wait for other connections.
    if (!probe.exec(QStringLiteral("BEGIN")))
        return false;
    // The probe has just opened a transaction of its own, which must not stay behind.
    probe.exec(QStringLiteral("ROLLBACK"));
    return true;
}

template <class F>
auto Database::guarded(F&& f) -> decltype(f())
{
    // Calls may be nested, as update() runs exec(). noteFailure() then sees one error twice, which
    // only sets the same flags again.
    try {
        return f();
    } catch (const DbError& e) {
        noteFailure(e);
        throw;
    }
}

// ---- statements ----

int Database::exec(const QString& sql, const QVariantList& binds)
{
    return guarded([&] {
        int changed = 0;
        {
            Use use(*this, sql, binds);
            changed = use.query().numRowsAffected();
        }
        // A schema change of this connection's own is handled here, because followSchema() does
        // not read the version again within a transaction.
        if (changesSchema(sql))
            clearCache();
        return changed;
    });
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    // Returns the first column of the first row. No row at all and a stored NULL both look null to
    // the caller.
    return guarded([&] {
        Use use(*this, sql, binds);
        return use.query().next() ? use.query().value(0) : QVariant();
    });
}

QList<QVariantMap> Database::rows(const QString& sql, const QVariantList& binds)
{
    return guarded([&] {
        Use use(*this, sql, binds);
        QSqlQuery& q = use.query();
        const QStringList names = use.columns()->names;
        QList<QVariantMap> out;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < names.size(); ++i)
                row.insert(names[i], q.value(i));
            out << row;
        }
        return out;
    });
}

ResultRows Database::select(const QString& sql, const QVariantList& binds)
{
    return guarded([&] {
        Use use(*this, sql, binds);
        QSqlQuery& q = use.query();
        ResultRows out;
        out.m_columns = use.columns();
        const int n = out.columnCount();
        // The cells lie row after row in one list. With three columns, row 2, counted from 0,
        // begins at cell 6.
        while (q.next())
            for (int i = 0; i < n; ++i)
                out.m_cells << q.value(i);
        return out;
    });
}

void Database::each(const QString& sql, const QVariantList& binds, const std::function<void(const Row&)>& fn)
{
    guarded([&] {
        Use use(*this, sql, binds);
        QSqlQuery& q = use.query();
        const std::shared_ptr<const ResultColumns> columns = use.columns();
        // The Row refers to the running query and shows whichever row it stands on, so fn must
        // copy what it wants to keep. The statement stays open, with its read lock, until the loop
        // ends or fn throws.
        const Row row(q, *columns);
        while (q.next())
            fn(row);
    });
}

qint64 Database::insert(const QString& table, const QVariantMap& values)
{
    return guarded([&] {
        const TableDef& t = schema::get(table);
        checkFields(t, values);
        QStringList cols, marks;
        QVariantList binds;
        // The statement names the fields of the table in their declared order, given or not, so
        // one table needs just one kept INSERT. A missing value goes to normalise() as an invalid
        // QVariant.
        for (const FieldDef& f : t.fields) {
            cols << schema::quoted(f.name);
            marks << QStringLiteral("?");
            binds << schema::normalise(f, values.value(f.name));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(schema::quoted(t.name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        Use use(*this, sql, binds);
        return use.query().lastInsertId().toLongLong();
    });
}

int Database::update(const QString& table, qint64 recno, const QVariantMap& values)
{
    return guarded([&] {
        const TableDef& t = schema::get(table);
        checkFields(t, values);
        // Nothing to set gives 0 without looking for the row. updateOne() therefore handles that
        // case itself.
        if (values.isEmpty())
            return 0;
        QStringList sets;
        QVariantList binds;
        // The map is sorted by name, so the same set of fields gives the same SQL text and finds
        // its kept statement. Names and binds grow together, and recno comes last.
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            sets << schema::quoted(it.key()) + QStringLiteral("=?");
            binds << schema::normalise(*t.field(it.key()), it.value());
        }
        binds << recno;
        return exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"recno\"=?").arg(schema::quoted(t.name), sets.join(QLatin1Char(','))),
                    binds);
    });
}

int Database::remove(const QString& table, qint64 recno)
{
    return guarded([&] {
        const TableDef& t = schema::get(table);
        return exec(QStringLiteral("DELETE FROM %1 WHERE \"recno\"=?").arg(schema::quoted(t.name)), {recno});
    });
}

void Database::updateOne(const QString& table, qint64 recno, const QVariantMap& values)
{
    guarded([&] {
        const TableDef& t = schema::get(table);
        // SQLite counts a matched row as changed even when its values stay the same, so 1 means
        // the row exists. With no values to write, COUNT(*) answers that question.
        const int changed = values.isEmpty()
            ? scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"recno\"=?").arg(schema::quoted(t.name)), {recno}).toInt()
            : update(table, recno, values);
        if (changed != 1)
            throw rowGone(t, recno);
    });
}

void Database::removeOne(const QString& table, qint64 recno)
{
    guarded([&] {
        if (remove(table, recno) != 1)
            throw rowGone(schema::get(table), recno);
    });
}

void Database::addTo(const QString& table, qint64 recno, const QString& field, const Decimal& delta)
{
    guarded([&] {
        const TableDef& t = schema::get(table);
        const FieldDef* f = t.field(field);
        if (!f)
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, field));
        const Addition a = addition(*f, delta);
        const QString tq = schema::quoted(t.name);
        // Reading the old value, checking the width and writing are one statement, so no other
        // change can come between. The binds follow the text: seven for SET, the recno, seven for
        // the range check, then lo and hi.
        const int changed = exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE \"recno\" = ? AND %4 BETWEEN ? AND ?")
                                     .arg(tq, schema::quoted(f->name), a.value, a.units),
                                 a.binds + QVariantList {recno} + a.binds + QVariantList {a.lo, a.hi});
        if (changed == 1)
            return;
        // No changed row means either that the row is gone or that the sum is too wide. For an
        // existing row the expression yields a number, so null means gone; otherwise the number
        // goes into the message.
        const QVariant units = scalar(QStringLiteral("SELECT %1 FROM %2 WHERE \"recno\" = ?").arg(a.units, tq),
                                      a.binds + QVariantList {recno});
        if (units.isNull())
            throw rowGone(t, recno);
        throw tooWide(*f, unitsText(units.toLongLong(), f->decimals));
    });
}

int Database::addWhere(const QString& table, const Predicate& where, const QString& field, const Decimal& delta)
{
    return guarded([&] {
        const TableDef& t = schema::get(table);
        const FieldDef* f = t.field(field);
        if (!f)
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, field));
        const Addition a = addition(*f, delta);
        const QString tq = schema::quoted(t.name);
        Transaction tx(*this); // the check and the change see the same rows
        // Looks for one matching row whose new value would not fit. The expression stands twice in
        // the text, so its binds are given twice.
        const QVariant bad = scalar(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%1 BETWEEN ? AND ?)%3 LIMIT 1")
                                        .arg(a.units, tq, where.andClause()),
                                    a.binds + a.binds + QVariantList {a.lo, a.hi} + where.binds());
        // One such row refuses the change for the whole set. Leaving without commit() lets tx roll
        // back.
        if (!bad.isNull())
            throw tooWide(*f, unitsText(bad.toLongLong(), f->decimals));
        const int changed = exec(QStringLiteral("UPDATE %1 SET %2 = %3%4").arg(tq, schema::quoted(f->name), a.value, where.where()),
                                 a.binds + where.binds());
        tx.commit();
        return changed;
    });
}

void Database::vacuum()
{
    // SQLite refuses VACUUM inside a transaction. Thrown outside guarded(), this error does not
    // mark the running transaction for rollback.
    if (inTransaction())
        throw DbError(QStringLiteral("事务进行中不能整理数据库"), QStringLiteral("VACUUM"));
    exec(QStringLiteral("VACUUM"));
}

void Database::reindex(const QString& table)
{
    exec(QStringLiteral("REINDEX %1").arg(schema::quoted(table)));
}

// ---- transactions ----

void Database::begin()
{
    if (m_txDepth == 0) {
        // IMMEDIATE takes the write lock at once: two copies never both hold a read
        // lock and then wait on each other to write.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_rollbackOnly = false;
        m_ended = false;
    } else {
        // An inner begin only raises the count, but it may not join a transaction that SQLite has
        // already ended.
        checkUsable(QStringLiteral("BEGIN"));
    }
    ++m_txDepth;
}

void Database::commit()
{
    if (m_txDepth == 0)
        throw DbError(QStringLiteral("没有进行中的事务"), QStringLiteral("COMMIT"));
    // At depth 2 the inner commit lowers the count to 1 and writes nothing; the outer one reaches
    // 0 and runs COMMIT.
    const bool outermost = --m_txDepth == 0;
    if (m_ended || m_rollbackOnly) {
        const DbError e(m_ended ? QStringLiteral("数据库已中止进行中的事务，这次的改动均未保存")
                                : QStringLiteral("事务中有一步未完成，全部改动均未保存"),
                        QStringLiteral("COMMIT"), m_ended ? m_endedKind : DbError::Kind::Other);
        // An inner level only reports the failure. The outermost one also clears the transaction
        // away, so the next begin() starts fresh.
        if (outermost) {
            rawRollback();
            endOfTransaction();
        }
        throw e;
    }
    if (!outermost)
        return;
    try {
        Use use(*this, QStringLiteral("COMMIT"), {});
    } catch (const DbError&) {
        // A COMMIT that fails, for example as busy, can leave the transaction open in SQLite. It
        // is ended here, because the count is already 0.
        rawRollback();
        endOfTransaction();
        throw;
    }
    endOfTransaction();
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0) {
        // SQLite has just the one transaction, so an inner level cannot undo its part alone. It
        // marks the whole, and the outer commit then throws.
        m_rollbackOnly = true;
        return;
    }
    rawRollback();
    endOfTransaction();
}

void Database::endOfTransaction()
{
    m_schemaFixed = false;
    m_txDepth = 0;
    m_rollbackOnly = false;
    m_ended = false;
}

void Database::rawRollback()
{
    // SQLite may already have ended the transaction itself after an error.
    QSqlQuery q(handle());
    // Run directly, not through exec(), which refuses statements after SQLite has ended the
    // transaction. The result is ignored, since having nothing to roll back is fine.
    q.exec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    // If begin() throws, the object never exists and its destructor does not run, so no rollback
    // is counted for a level that was never entered.
    m_db.begin();
    m_outer = m_db.m_txDepth == 1;
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("事务已结束"), QStringLiteral("COMMIT"));
    // Set before the call, because commit() lowers the depth even when it throws. A rollback from
    // the destructor would then take away a level of the outer transaction.
    m_done = true;
    m_db.commit();
}

// ---- bulk appending ----

BulkAppender::BulkAppender(Database& db, const QString& table)
    : m_db(db)
    , m_def(schema::get(table))
    , m_query(db.handle())
{
    QStringList cols, marks;
    for (const FieldDef& f : m_def.fields) {
        cols << schema::quoted(f.name);
        marks << QStringLiteral("?");
    }
    m_sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(schema::quoted(m_def.name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    try {
        m_db.checkUsable(m_sql);
        m_query.setForwardOnly(true);
        // Prepared once for the life of the appender and outside the cache, so followSchema() does
        // not renew it. The table must keep its columns meanwhile.
        if (!m_query.prepare(m_sql))
            throw statementError(m_query.lastError(), m_sql);
    } catch (const DbError& e) {
        m_db.noteFailure(e);
        throw;
    }
}

BulkAppender::~BulkAppender()
{
    m_query.finish();
}

void BulkAppender::append(const QVariantList& values)
{
    try {
        // Values go by position. A shorter list is allowed, and the fields after its end get the
        // normalised empty value; a longer one is refused before anything is bound.
        if (values.size() > m_def.fields.size())
            throw DbError(QStringLiteral("表 %1 只有 %2 个字段，给了 %3 个值").arg(m_def.name).arg(m_def.fields.size()).arg(values.size()),
                          m_sql);
        for (int i = 0; i < m_def.fields.size(); ++i)
            m_query.bindValue(i, schema::normalise(m_def.fields[i], i < values.size() ? values[i] : QVariant()));
        run();
    } catch (const DbError& e) {
        m_db.noteFailure(e);
        throw;
    }
}

void BulkAppender::append(const QVariantMap& values)
{
    try {
        checkFields(m_def, values);
        // Goes through the fields, not the map, so a field left out is bound anew and keeps no
        // value from the previous row.
        for (int i = 0; i < m_def.fields.size(); ++i)
            m_query.bindValue(i, schema::normalise(m_def.fields[i], values.value(m_def.fields[i].name)));
        run();
    } catch (const DbError& e) {
        m_db.noteFailure(e);
        throw;
    }
}

void BulkAppender::run()
{
    // The flags are looked at first, so the search for the connection in checkUsable() is not
    // repeated for each appended row.
    if (m_db.m_txDepth > 0 && m_db.m_ended)
        m_db.checkUsable(m_sql);
    if (!m_query.exec())
        throw statementError(m_query.lastError(), m_sql);
    // Counts only rows that went in. A later rollback does not lower the number.
    ++m_count;
}
