/*
 * Writes an amount figure by figure, each followed by the unit of its place.
 */
#include "shell/CapitalNumerals.h"

#include <stdexcept>

namespace shell {

QString numtoupper(const Decimal& amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString units = QStringLiteral("亿仟佰拾万仟佰拾亿仟佰拾万仟佰拾元角分");

    // Whole fen, half a fen away from zero.
    const __int128 fen = amount.rounded(2).raw() / 1000000;
    const __int128 magnitude = fen < 0 ? -fen : fen;
    QString figures;
    for (__int128 v = magnitude; v > 0 || figures.isEmpty(); v /= 10)
        figures.prepend(QChar(u'0' + int(v % 10)));
    if (figures.size() > units.size())
        throw std::out_of_range("amount too large for capital numerals");

    QString out;
    if (fen < 0)
        out += u'负';
    // Lines the last figure up with 分: 1005.00 has six figures in fen, so first is 19 - 6 = 13, a
    // 仟.
    const qsizetype first = units.size() - figures.size();
    int zeros = 0;
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const int d = figures[i].unicode() - u'0';
        const QChar unit = units[first + i];
        if (d != 0) {
            // A run of zeros becomes a single 零, written only when another digit follows: 1005.00
            // reads 壹仟零伍元整.
            if (zeros > 0)
                out += u'零';
            out += digits[d];
            out += unit;
            zeros = 0;
        } else {
            // 亿 and 元 are kept over a zero; 万 is dropped straight after 亿, so 100000000.00 reads
            // 壹亿元整.
            if (unit == u'亿' || unit == u'元' || (unit == u'万' && !out.endsWith(u'亿')))
                out += unit;
            ++zeros;
        }
    }
    if (figures.back() == u'0')
        out += u'整';
    return out;
}

}
