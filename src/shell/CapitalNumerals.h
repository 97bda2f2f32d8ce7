#pragma once
// An amount in yuan written in capital Chinese numerals, as on vouchers
// (1234.56 -> 壹仟贰佰叁拾肆元伍角陆分). Widget-free.
#include "platform/text/Decimal.h"
#include <QString>

namespace shell {

// Rounded to the fen first; ends in "整" when the fen digit is 0; a negative
// amount is written with a leading "负". Amounts of 10^17 yuan or more do not
// fit the numerals' places: std::out_of_range.
QString numtoupper(const Decimal& amount);

}
