#pragma once
// What every benchmark prints with, and how it takes the middle of its runs.
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {
inline void say(const QString& s)
{
    std::fputs(s.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The last line of a benchmark that sets the program against bare SQL.
inline QString ratioLine(const char* name, double programMs, double bareMs)
{
    return QStringLiteral("%1: program %2 ms, bare SQL %3 ms, ratio %4")
        .arg(QString::fromLatin1(name))
        .arg(programMs)
        .arg(bareMs)
        .arg(bareMs > 0 ? programMs / bareMs : 0.0, 0, 'f', 2);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}
