#pragma once
// A program-wide error handler that nothing installs: it writes a report of the
// error with the state of the program to ErrorLog.txt (appended), the program's
// variables to MemoryLog.txt and its environment to StatusLog.txt (both
// replaced), all in the working folder, and then asks Abort, Retry or Ignore.
// The typed text of every password box is masked wherever it would appear.
#include <QString>
#include <QStringList>

namespace shell {

enum class ErrAnswer { Abort, Retry, Ignore };

struct ErrorDetails {
    int number = 0;
    QString message;
    QString statement;  // the failing statement
    QString procedure;  // where it failed
    int line = 0;
    QString table;      // the table in use, if any
    QString field;      // the field the edited control is bound to, if any
};

// Abort ends the program through the quit path in force; Retry and Ignore are
// the caller's to carry out.
ErrAnswer err(const ErrorDetails& details);

// The report's lines as written (each preceded by a line break in the file).
QStringList errorReport(const ErrorDetails& details);
QString memoryListing();
QString statusListing();

}
