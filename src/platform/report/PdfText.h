#pragma once
// Qt's PDF writer names each glyph by the lowest code point the font maps to
// it. The CJK fonts map the radical blocks to the same glyphs as the common
// ideographs, so text copied from a PDF read "⼊库单" for "入库单", and spaces
// came out as tabs. This corrects the names the PDF gives its glyphs.
#include <QByteArray>

namespace report {

// Rewrites the glyph-to-text maps of a PDF written by QPdfWriter in place;
// every code is replaced by one of the same length, so no offset moves.
QByteArray correctTextMaps(QByteArray pdf);

}
