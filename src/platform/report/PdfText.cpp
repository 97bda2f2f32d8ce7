/*
 * Patches the text maps inside a finished PDF so that copied text holds ordinary ideographs and
 * spaces. correctTextMaps finds each bfrange block and hands its bytes to correctRanges, which
 * walks the lines and asks corrected for a replacement of each four-digit code. Replacements for
 * radicals come from a table built on first use, by comparing glyph numbers in the CJK fonts.
 * Codes are overwritten digit for digit, so the buffer keeps its length. The search runs on plain
 * bytes, so a compressed map is not found.
 */
#include "platform/report/PdfText.h"
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <algorithm>

namespace report {

namespace {

bool isRadical(char32_t c)
{
    return c >= 0x2E80 && c <= 0x2FDF;
}

// The ideograph each radical shares its glyph with in the CJK fonts the
// reports use; the compatibility decomposition where no font tells.
const QHash<char32_t, char32_t>& radicalIdeographs()
{
    // Built once, on the first radical met. The first font that gives an answer for a radical
    // keeps it; later fonts and the decomposition only fill gaps.
    static const QHash<char32_t, char32_t> map = [] {
        QHash<char32_t, char32_t> m;
        QString ideographs;
        for (char32_t u = 0x3400; u < 0xA000; ++u)
            ideographs += QChar(char16_t(u));
        QString radicals;
        for (char32_t u = 0x2E80; u <= 0x2FDF; ++u)
            radicals += QChar(char16_t(u));
        for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            for (bool bold : {false, true}) {
                QFont f(QString::fromLatin1(family));
                f.setBold(bold);
                const QRawFont raw = QRawFont::fromFont(f);
                if (!raw.isValid())
                    continue;
                const QList<quint32> ig = raw.glyphIndexesForString(ideographs);
                const QList<quint32> rg = raw.glyphIndexesForString(radicals);
                // Position i stands for a code point below, which holds only with exactly one
                // glyph per character.
                if (ig.size() != ideographs.size() || rg.size() != radicals.size())
                    continue;
                QHash<quint32, char32_t> byGlyph;
                // Glyph 0 means the font lacks the character. Where ideographs share a glyph, the
                // lowest code point wins.
                for (qsizetype i = 0; i < ig.size(); ++i)
                    if (ig[i] != 0 && !byGlyph.contains(ig[i]))
                        byGlyph.insert(ig[i], char32_t(0x3400 + i));
                for (qsizetype i = 0; i < rg.size(); ++i) {
                    const char32_t r = char32_t(0x2E80 + i);
                    if (rg[i] != 0 && !m.contains(r) && byGlyph.contains(rg[i]))
                        m.insert(r, byGlyph.value(rg[i]));
                }
            }
        }
        for (char32_t r = 0x2E80; r <= 0x2FDF; ++r) {
            if (m.contains(r))
                continue;
            const QString k = QString(QChar(char16_t(r))).normalized(QString::NormalizationForm_KC);
            // A longer decomposition would not fit in four digits. Radicals left out of the map
            // keep their own code.
            if (k.size() == 1 && k.at(0).unicode() != r)
                m.insert(r, k.at(0).unicode());
        }
        return m;
    }();
    return map;
}

char32_t corrected(char32_t c)
{
    // Zero is left as it is; tab, 0x09, becomes 0x20.
    if (c > 0 && c < 0x20)
        return 0x20; // control codes share the space's glyph
    if (isRadical(c))
        return radicalIdeographs().value(c, c);
    return c;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// Rewrites the four-digit codes that follow the two glyph numbers of each
// "<first> <last> [<code> ...]" line of one map; a "<first> <last> <code>"
// line counts up from its code, so only a single glyph's is rewritten.
void correctRanges(char* p, char* end)
{
    while (p < end) {
        char* eol = std::find(p, end, '\n');
        // With a list, each code belongs to one glyph and can change alone. In a counted range,
        // changing the start would shift all the codes after it.
        const bool list = std::find(p, eol, '[') != eol;
        int tokens = 0;
        QByteArray first;
        for (char* q = p; q < eol; ++q) {
            if (*q != '<')
                continue;
            char* close = std::find(q, eol, '>');
            if (close == eol)
                break;
            ++tokens;
            const QByteArray token(q, close - q + 1);
            if (tokens == 1)
                first = token;
            if (tokens == 2 && !list && token != first)
                break; // a counted range
            // A distance of 5 means exactly four digits between the brackets; longer codes, such
            // as surrogate pairs, are passed over.
            if (tokens > 2 && close - q == 5) {
                char32_t v = 0;
                bool ok = true;
                for (char* h = q + 1; h < close; ++h) {
                    const int d = hexValue(*h);
                    ok = ok && d >= 0;
                    v = v * 16 + char32_t(std::max(d, 0));
                }
                if (ok) {
                    const char32_t c = corrected(v);
                    if (c != v) {
                        static const char digits[] = "0123456789ABCDEF";
                        // Highest digit first: 0x5165 is written as 5, 1, 6, 5 over the old
                        // digits.
                        for (int i = 0; i < 4; ++i)
                            q[1 + i] = digits[(c >> (12 - 4 * i)) & 0xF];
                    }
                }
            }
            q = close;
        }
        p = eol + 1;
    }
}

}

QByteArray correctTextMaps(QByteArray pdf)
{
    static const QByteArray begin = "beginbfrange\n";
    static const QByteArray end = "endbfrange";
    qsizetype at = 0;
    while ((at = pdf.indexOf(begin, at)) >= 0) {
        const qsizetype from = at + begin.size();
        const qsizetype to = pdf.indexOf(end, from);
        // A block without its end mark is left untouched and ends the search.
        if (to < 0)
            break;
        correctRanges(pdf.data() + from, pdf.data() + to);
        at = to;
    }
    return pdf;
}

}
