#pragma once
// The program's error log, clgl-errors.log in the program folder: what the user
// saw only as a window's fixed text, with the real error and its statement.
// Statements carry '?' placeholders only; bound values (passwords among them)
// are never written.
#include <QString>
#include <exception>

namespace ErrorLog {
inline const char* kFileName = "clgl-errors.log";

// Empty when no program folder is set.
QString filePath();
// Appends one line: time, the window's code name, the error and its statement.
void write(const QString& where, std::exception_ptr error);
}
