#pragma once
#include <QString>
#include <stdexcept>

// The one error type of the data layer: what went wrong, the statement, and the
// kind, so a window can tell "another copy is saving, try again" from a fault.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Busy,       // the file is locked by another copy (SQLITE_BUSY / SQLITE_LOCKED)
        Constraint, // a constraint of the table refused the row
        Io,         // I/O error, disk full, read-only or damaged file
        Value,      // a value that does not fit its field, or text GBK cannot hold
    };

    DbError(const QString& message, const QString& statement = {}, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement), m_kind(kind) {}
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }
    bool isBusy() const { return m_kind == Kind::Busy; }

    // Text the GBK code page cannot hold, refused before it reaches the file: a
    // value for the user to correct, not a fault of the program.
    static DbError unsavableText(const QString& message)
    {
        DbError e(message, {}, Kind::Value);
        e.m_unsavableText = true;
        return e;
    }
    bool isUnsavableText() const { return m_unsavableText; }

    // The kind of an SQLite result code (primary or extended), as QSqlError::nativeErrorCode() gives it.
    static Kind kindOfSqliteCode(int code)
    {
        switch (code & 0xff) {
        case 5:  // BUSY
        case 6:  // LOCKED
            return Kind::Busy;
        case 19: // CONSTRAINT
            return Kind::Constraint;
        case 8:  // READONLY
        case 10: // IOERR
        case 11: // CORRUPT
        case 13: // FULL
        case 14: // CANTOPEN
        case 15: // PROTOCOL
        case 26: // NOTADB
            return Kind::Io;
        case 18: // TOOBIG
        case 20: // MISMATCH
        case 25: // RANGE
            return Kind::Value;
        default:
            return Kind::Other;
        }
    }

private:
    QString m_message;
    QString m_statement;
    Kind m_kind = Kind::Other;
    bool m_unsavableText = false;
};
