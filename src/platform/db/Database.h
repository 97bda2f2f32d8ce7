#pragma once
// The program's one database file (ykdata/cykdata.db). Every window works on the
// same connection; other copies of the program may use the same file at once.
//
// In short:
//   Database db;                      a scratch connection with a fresh name;
//   Database::shared()                the program's connection ("main"). A name in use is refused.
//   exec(sql, binds)                  a statement without rows (writes, DDL); returns rows changed
//   scalar / rows / select / each     reads; rows() builds maps (small reads only), select() a
//                                     flat table, each() streams Row by Row for large reads
//   insert / update / remove          through the schema's normalising
//   updateOne / removeOne             the same, DbError unless exactly one row changed
//   addTo(table, recno, field, Δ)     field = field + Δ computed in SQL, exact, rounded half away
//                                     from zero to the field's decimals, DbError when it does not fit
//   BulkAppender(db, table)           many inserts through one prepared statement
//   Transaction tx(db); …; tx.commit();
//   DbError::kind()                   Busy (another copy holds the file: try again), Constraint,
//                                     Io, Value (does not fit its field, text GBK cannot hold), Other
//   Predicate (Predicate.h)           prefix / exact / query text tests, equals, raw, &&; all bound
//   RowBuffer(db, table, watched)     a row's edits, conflicting only on the watched fields
// Every statement is prepared once per connection and kept; each use is finished before
// the call returns, so no read lock outlives a call and no cursor crosses the event loop.
// A kept statement is prepared anew when another copy changed the schema meanwhile.
// Inside a transaction any DbError marks it rollback-only (its commit throws and saves
// nothing); when SQLite itself ended the transaction after an error, every later
// statement throws until the outermost level has ended.
#include "platform/db/DbError.h"
#include "platform/db/Predicate.h"
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <unordered_map>

class Decimal;
struct TableDef;
struct sqlite3;

// The names of a result's columns, worked out once per kept statement.
struct ResultColumns {
    QStringList names;
    QHash<QString, int> index; // the first column of each name
    int of(const QString& name) const
    {
        const auto it = index.constFind(name);
        return it == index.cend() ? -1 : it.value();
    }
};

// One row of a streamed read; valid only inside the callback.
class Row {
public:
    int size() const { return int(m_columns.names.size()); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString& name) const; // null when the result has no such column
    QString text(int column) const { return m_query.value(column).toString(); }
    const QStringList& columns() const { return m_columns.names; }
    QVariantMap toMap() const;

private:
    friend class Database;
    Row(const QSqlQuery& q, const ResultColumns& columns) : m_query(q), m_columns(columns) {}
    const QSqlQuery& m_query;
    const ResultColumns& m_columns;
};

// A read result as one flat block of values: no map per row.
class ResultRows {
public:
    int size() const { return columnCount() == 0 ? 0 : int(m_cells.size() / columnCount()); }
    bool isEmpty() const { return m_cells.isEmpty(); }
    int columnCount() const { return m_columns ? int(m_columns->names.size()) : 0; }
    const QStringList& columns() const;
    int column(const QString& name) const { return m_columns ? m_columns->of(name) : -1; }
    const QVariant& at(int row, int column) const { return m_cells.at(qsizetype(row) * columnCount() + column); }
    QVariant at(int row, const QString& name) const;

private:
    friend class Database;
    std::shared_ptr<const ResultColumns> m_columns; // shared with the statement that read them
    QVariantList m_cells;
};

class Database {
public:
    // A connection of its own under a fresh name.
    Database();
    // Under the given name; DbError when the name is in use or is the shared "main".
    explicit Database(const QString& connectionName);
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
    QString connectionName() const { return m_connection; }
    QSqlDatabase handle() const;

    // Statements always take bound values (positional '?'). Throw DbError.
    // A statement without rows to read; returns the rows it changed.
    int exec(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row; null when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // All rows as maps of field name to value, in the order of the result. Small reads only.
    QList<QVariantMap> rows(const QString& sql, const QVariantList& binds = {});
    // All rows as one flat table.
    ResultRows select(const QString& sql, const QVariantList& binds = {});
    // Calls fn for each row; the statement is finished before each() returns,
    // also when fn throws. fn must not wait for the user.
    void each(const QString& sql, const QVariantList& binds, const std::function<void(const Row&)>& fn);

    // Writes through the schema: each value is normalised for its field; fields
    // left out take their defaults. insert returns the new row's recno.
    qint64 insert(const QString& table, const QVariantMap& values);
    int update(const QString& table, qint64 recno, const QVariantMap& values);
    int remove(const QString& table, qint64 recno);
    // As update/remove, but DbError unless exactly that one row changed.
    void updateOne(const QString& table, qint64 recno, const QVariantMap& values);
    void removeOne(const QString& table, qint64 recno);
    // field = field + delta in one statement, exact in decimal, rounded half away
    // from zero to the field's decimals. A result that does not fit the field's
    // width throws (kind Value) and changes nothing; so does a missing row.
    void addTo(const QString& table, qint64 recno, const QString& field, const Decimal& delta);
    // The same for every row the condition selects; all rows or none. Returns the rows changed.
    int addWhere(const QString& table, const Predicate& where, const QString& field, const Decimal& delta);

    // Pack and reindex.
    void vacuum();
    void reindex(const QString& table);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }
    // A statement inside the running transaction failed: it can only roll back.
    bool rollbackOnly() const { return m_rollbackOnly; }

    // Kept prepared statements (for tests).
    int cachedStatements() const { return int(m_cache.size()); }

private:
    struct Statement;
    class Use;
    QString m_connection;
    QString m_file;
    int m_txDepth = 0;
    bool m_rollbackOnly = false; // an inner level rolled back or a statement failed
    bool m_ended = false;        // SQLite ended the transaction itself after an error
    DbError::Kind m_endedKind = DbError::Kind::Other;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
    int m_schemaVersion = -1;   // as last read; kept statements prepared under another are stale
    bool m_schemaFixed = false; // read inside the running transaction: no other copy can change it now
    std::unique_ptr<QSqlQuery> m_versionQuery; // when the file's header cannot be read
    sqlite3* m_sqlite = nullptr;               // the driver's handle

    struct SharedTag {};
    Database(const QString& connectionName, SharedTag);
    void openFile(const QString& file);
    void rawRollback();
    void clearCache();
    void followSchema(const QString& sql);
    int storedSchemaVersion() const;
    void endOfTransaction();
    // Records a failure inside a transaction; the caller rethrows.
    void noteFailure(const DbError& e);
    void checkUsable(const QString& sql) const;
    bool sqliteEndedTransaction();
    template <class F>
    auto guarded(F&& f) -> decltype(f());
    friend class Transaction;
    friend class BulkAppender;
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

// Appends rows to one table through one prepared statement; every value goes
// through the schema's normalising. Best inside a Transaction.
class BulkAppender {
public:
    BulkAppender(Database& db, const QString& table);
    ~BulkAppender();
    BulkAppender(const BulkAppender&) = delete;
    BulkAppender& operator=(const BulkAppender&) = delete;

    // Values in the table's field order; missing trailing values take their defaults.
    void append(const QVariantList& values);
    // Values by field name; fields left out take their defaults.
    void append(const QVariantMap& values);
    qint64 appended() const { return m_count; }

private:
    void run();
    Database& m_db;
    const TableDef& m_def;
    QSqlQuery m_query;
    QString m_sql;
    qint64 m_count = 0;
};
