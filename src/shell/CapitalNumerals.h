#pragma once
// An amount written in capital Chinese numerals, as on vouchers. Widget-free.
#include "platform/text/Decimal.h"
#include <QString>

namespace shell {

// Throws std::out_of_range for amounts the numerals cannot write.
QString numtoupper(const Decimal& amount);

}
