#include "shell/Permissions.h"

namespace permissions {

Flags unpack(qint64 number)
{
    Flags flags{};
    // No writer stores a negative number; a damaged one grants nothing.
    if (number < 0)
        return flags;
    // Only the low 49 bits carry flags; anything else must not reach past flag 1.
    qint64 value = number & kAll;
    for (int i = kFlags; value > 0; --i) {
        flags[std::size_t(i)] = int(value % 2);
        value /= 2;
    }
    return flags;
}

qint64 pack(const Flags& flags)
{
    qint64 sum = 0;
    for (int n = 1; n <= kFlags; ++n)
        sum = sum * 2 + (flags[std::size_t(n)] != 0 ? 1 : 0);
    return sum;
}

}
