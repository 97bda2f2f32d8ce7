#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {
constexpr int kBusyTimeoutMs = 5000;

QString errorText(const QSqlError& e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("未知错误") : text;
}
}

Database::Database(const QString& connectionName)
    : m_connection(connectionName)
{
}

Database::~Database()
{
    if (QSqlDatabase::contains(m_connection)) {
        close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

Database& Database::shared()
{
    static Database* db = [] {
        auto* d = new Database(QStringLiteral("main"));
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
    const QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(file));
    openFile(fi.absoluteFilePath());
}

void Database::create(const QString& file)
{
    openFile(QFileInfo(file).absoluteFilePath());
}

void Database::openFile(const QString& file)
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(file, errorText(db.lastError())));
    m_file = file;
    try {
        // Rollback journal, so a closed database is exactly the one file a backup copies.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(file, e.message()), e.statement());
    }
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase db = handle();
    if (db.isOpen() && m_txDepth > 0)
        rawRollback();
    m_txDepth = 0;
    m_rollbackOnly = false;
    db.close();
    m_file.clear();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && handle().isOpen();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connection, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds)
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库未打开"), sql);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(QStringLiteral("数据库语句错误：%1").arg(errorText(q.lastError())), sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(QStringLiteral("数据库语句错误：%1").arg(errorText(q.lastError())), sql);
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

QList<QVariantMap> Database::rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    QList<QVariantMap> out;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < n; ++i)
            row.insert(rec.fieldName(i), q.value(i));
        out << row;
    }
    q.finish();
    return out;
}

namespace {
void checkFields(const TableDef& t, const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!t.field(it.key()))
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(t.name, it.key()));
}
}

qint64 Database::insert(const QString& table, const QVariantMap& values)
{
    const TableDef& t = schema::get(table);
    checkFields(t, values);
    QStringList cols, marks;
    QVariantList binds;
    for (const FieldDef& f : t.fields) {
        cols << schema::quoted(f.name);
        marks << QStringLiteral("?");
        binds << schema::normalise(f, values.value(f.name));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(schema::quoted(t.name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery q = exec(sql, binds);
    return q.lastInsertId().toLongLong();
}

int Database::update(const QString& table, qint64 recno, const QVariantMap& values)
{
    const TableDef& t = schema::get(table);
    checkFields(t, values);
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << schema::quoted(it.key()) + QStringLiteral("=?");
        binds << schema::normalise(*t.field(it.key()), it.value());
    }
    binds << recno;
    QSqlQuery q = exec(QStringLiteral("UPDATE %1 SET %2 WHERE \"recno\"=?")
                           .arg(schema::quoted(t.name), sets.join(QLatin1Char(','))),
                       binds);
    return q.numRowsAffected();
}

int Database::remove(const QString& table, qint64 recno)
{
    const TableDef& t = schema::get(table);
    QSqlQuery q = exec(QStringLiteral("DELETE FROM %1 WHERE \"recno\"=?").arg(schema::quoted(t.name)), {recno});
    return q.numRowsAffected();
}

void Database::vacuum()
{
    if (inTransaction())
        throw DbError(QStringLiteral("事务进行中不能整理数据库"), QStringLiteral("VACUUM"));
    exec(QStringLiteral("VACUUM"));
}

void Database::reindex(const QString& table)
{
    exec(QStringLiteral("REINDEX %1").arg(schema::quoted(table)));
}

void Database::begin()
{
    if (m_txDepth == 0) {
        // IMMEDIATE takes the write lock at once: two copies never both hold a read
        // lock and then wait on each other to write.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_rollbackOnly = false;
    }
    ++m_txDepth;
}

void Database::commit()
{
    if (m_txDepth == 0)
        throw DbError(QStringLiteral("没有进行中的事务"), QStringLiteral("COMMIT"));
    if (--m_txDepth > 0)
        return;
    if (m_rollbackOnly) {
        m_rollbackOnly = false;
        rawRollback();
        throw DbError(QStringLiteral("事务的一部分已回滚，全部改动均未保存"), QStringLiteral("COMMIT"));
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        rawRollback();
        throw;
    }
}

void Database::rollback()
{
    if (m_txDepth == 0)
        return;
    if (--m_txDepth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    rawRollback();
}

void Database::rawRollback()
{
    // SQLite may already have ended the transaction itself after an error.
    QSqlQuery q(handle());
    q.exec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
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
    m_done = true;
    m_db.commit();
}
