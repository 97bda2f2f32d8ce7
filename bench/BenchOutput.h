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

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}
