/*
 * Keeps one folder string in a function-local static, created on first use and shared by setter
 * and getter.
 */
#include "platform/ui/ProgramFolder.h"

namespace {
QString& folder()
{
    static QString dir;
    return dir;
}
}

void ui::setProgramFolder(const QString& dir)
{
    folder() = dir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        folder() += QLatin1Char('/');
}

QString ui::programFolder()
{
    return folder();
}
