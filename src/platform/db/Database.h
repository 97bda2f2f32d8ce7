#pragma once
// The program's one database file (ykdata/cykdata.db). Every window works on the
// same connection; other copies of the program may use the same file at once.
#include "platform/db/DbError.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Database {
public:
    explicit Database(const QString& connectionName = QStringLiteral("main"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The connection the program's windows share.
    static Database& shared();

    // Opens an existing file (never creates one); journal_mode=DELETE,
    // synchronous=FULL and a busy timeout. Throws DbError.
    void open(const QString& file);
    // Creates the file if missing; used by the installer and tests only.
    void create(const QString& file);
    void close();
    bool isOpen() const;
    QString filePath() const { return m_file; }
    QSqlDatabase handle() const;

    // Statements always take bound values (positional '?'). Throw DbError.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // All rows as maps of field name to value, in the order of the result.
    QList<QVariantMap> rows(const QString& sql, const QVariantList& binds = {});

    // Writes through the schema: each value is normalised for its field; fields
    // left out take their defaults. insert returns the new row's recno.
    qint64 insert(const QString& table, const QVariantMap& values);
    int update(const QString& table, qint64 recno, const QVariantMap& values);
    int remove(const QString& table, qint64 recno);

    // Pack and reindex.
    void vacuum();
    void reindex(const QString& table);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

private:
    QString m_connection;
    QString m_file;
    int m_txDepth = 0;
    bool m_rollbackOnly = false; // an inner level rolled back: the outermost commit must not
    void openFile(const QString& file);
    void rawRollback();
    friend class Transaction;
};

// All of it or none of it: rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
    bool m_outer = false;
};
