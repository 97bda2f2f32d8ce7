#pragma once
// Pinyin initials of a text, for the quick-search codes typed beside goods,
// supplier and unit names. Widget-free; cheap enough for every keystroke.
#include <QString>

namespace shell {

// One capital initial per Chinese character, other characters as they are
// (letters upper-cased), e.g. "纱布" -> "SB", "一次性注射器5ml" -> "YCXZSQ5ML".
// Every GBK two-byte character is looked up whole; a character GBK cannot hold
// adds nothing. The first call switches the program's text collation to pinyin.
QString chrtopy(const QString& text);

// The program-wide text collation: code-point order from start-up, pinyin order
// from the first chrtopy() of the run on, never switched back.
enum class TextCollation { CodePoint, Pinyin };
TextCollation textCollation();
// <0, 0, >0 as a sorts before, with, or after b in the collation in force.
int compareText(const QString& a, const QString& b);

}
