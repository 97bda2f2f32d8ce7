/*
 * Appends caught errors to a text log, one line each. write() gets the path from filePath(),
 * rethrows the exception to read its text, flattens that text and appends it with the time and
 * place. Without a program folder, an error or a file that opens, it returns and leaves no entry.
 */
#include "platform/ui/ErrorLog.h"
#include "platform/db/DbError.h"
#include "platform/ui/ProgramFolder.h"
#include <QDateTime>
#include <QFile>

namespace {
// A line break inside a message or statement would split one entry over several lines; "a\r\nb"
// becomes a and b with two spaces between.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        QString text = e.message();
        if (!e.statement().isEmpty())
            text += QStringLiteral(" | SQL: ") + e.statement();
        return text;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
}

QString ErrorLog::filePath()
{
    const QString dir = ui::programFolder();
    return dir.isEmpty() ? QString() : dir + QLatin1String(kFileName);
}

void ErrorLog::write(const QString& where, std::exception_ptr error)
{
    const QString path = filePath();
    // The null test must precede describe(): rethrowing a null exception_ptr is undefined
    // behaviour.
    if (path.isEmpty() || !error)
        return;
    QFile file(path);
    // A log that cannot be written must not turn one error into another.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
                         + (where.isEmpty() ? QStringLiteral("-") : where) + QStringLiteral(": ")
                         + oneLine(describe(error)) + QLatin1Char('\n');
    file.write(line.toUtf8());
}
