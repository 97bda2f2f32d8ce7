#pragma once
// Pinyin initials of a text, for the quick-search codes typed beside goods,
// supplier and unit names. Widget-free; cheap enough for every keystroke.
#include <QString>

namespace shell {

// One capital initial per Chinese character, other characters as they are
// (letters upper-cased), e.g. "纱布" -> "SB", "一次性注射器5ml" -> "YCXZSQ5ML".
QString chrtopy(const QString& text);

}
