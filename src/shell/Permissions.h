#pragma once
// The 49 permission flags packed into mmtbl.dom: flag n is bit 49 - n.
#include <QtGlobal>
#include <array>

namespace permissions {
constexpr int kFlags = 49;
constexpr qint64 kAll = (qint64(1) << kFlags) - 1; // 562949953421311

using Flags = std::array<int, 50>; // index 1..49; index 0 unused

// Numbers outside 0..kAll give their low 49 bits.
Flags unpack(qint64 number);
qint64 pack(const Flags& flags);
}
