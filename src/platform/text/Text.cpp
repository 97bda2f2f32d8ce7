/*
 * Converts text to and from GBK, measures and cuts it by GBK bytes, compares and trims it, and
 * turns numbers and dates into values and back. The width functions and gbkCanHold share one
 * encoder and one decoder per thread, and plain ASCII skips them where only a width or a yes is
 * needed. Rounding works on decimal digits instead of binary fractions. Display dates and stored
 * dates have separate pairs of functions, which are not interchangeable.
 */
#include "platform/text/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <string>

namespace text {

namespace {
// Opening a converter costs more than converting a name: keep one per thread.
QStringEncoder& gbkEncoder()
{
    // Stateless makes each conversion start afresh, so an unfinished character in one text cannot
    // affect the next. The returned reference belongs to the calling thread.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder;
}

QStringDecoder& gbkDecoder()
{
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder;
}

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
}

QByteArray toGbk(const QString& s)
{
    return gbkEncoder().encode(s);
}

QString fromGbk(const QByteArray& bytes)
{
    return gbkDecoder().decode(bytes);
}

namespace {
// Width of one code point (given as its UTF-16 units) in GBK.
int charWidth(QStringView ch)
{
    if (ch.size() == 1 && ch.front().unicode() < 0x80)
        return 1;
    return int(QByteArray(gbkEncoder().encode(ch)).size());
}

// Length in UTF-16 units of the code point starting at i.
qsizetype charLength(const QString& s, qsizetype i)
{
    // i must lie inside s. A surrogate without its partner counts as one unit, so a loop over s
    // still moves forward.
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}
}

namespace {
// Characters our converter writes but other GBK readers do not share: the euro
// sign (code page 936's single byte 0x80, refused by strict GBK readers), the
// private-use characters of the user-defined areas.
bool outsideSharedGbk(char16_t c)
{
    return c == 0x20AC || (c >= 0xE000 && c <= 0xF8FF);
}
}

bool gbkCanHold(const QString& s)
{
    if (isAscii(s))
        return true;
    for (QChar c : s)
        if (outsideSharedGbk(c.unicode()))
            return false;
    // What GBK cannot hold comes back as a substitute, so the round trip alone tells.
    return gbkDecoder().decode(gbkEncoder().encode(s)) == s;
}

int gbkWidth(const QString& s)
{
    if (isAscii(s))
        return int(s.size());
    return int(toGbk(s).size());
}

// Stops at the first character that does not fit, without trying narrower ones behind it. For
// "a中b" and 2 bytes, a uses 1 and 中 would make 3, so the result is "a". A negative maxBytes gives
// the empty text.
QString gbkLeft(const QString& s, int maxBytes)
{
    if (gbkWidth(s) <= maxBytes)
        return s;
    int used = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype len = charLength(s, i);
        const int w = charWidth(QStringView(s).mid(i, len));
        if (used + w > maxBytes)
            break;
        used += w;
        i += len;
    }
    return s.left(i);
}

QString trimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.left(end);
}

QString trimLeft(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && s.at(start) == QLatin1Char(' '))
        ++start;
    return s.mid(start);
}

QString trim(const QString& s)
{
    return trimLeft(trimRight(s));
}

bool prefixEq(const QString& left, const QString& right)
{
    return left.startsWith(right);
}

bool exactEq(const QString& left, const QString& right)
{
    return left == right;
}

bool queryEq(const QString& a, const QString& b)
{
    // Unlike prefixEq this works the same both ways: "ab" matches "abc" from either side, and an
    // empty text on either side matches everything.
    const qsizetype n = std::min(a.size(), b.size());
    return QStringView(a).left(n) == QStringView(b).left(n);
}

// For 1.005 to 2 places the digits are 1005 and the exponent 0, so keep is 3. The kept 100 is
// followed by a 5 and becomes 101, read back as 101e-2, which is 1.01. Negative decimals round
// left of the point: 1250 to -2 gives 1300.
double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // This also turns a negative zero into a plain one, as do the later zero returns.
    if (value == 0.0)
        return 0.0;
    const bool negative = value < 0;
    // The shortest decimal text that reads back as the same double: 1.005 is
    // "1.005e+00", not the binary 1.00499999999999989...
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::stoi(sci.substr(ePos + 1));

    // Digit i has the place value 10^(exponent - i); keep those down to 10^-decimals.
    const long keep = long(exponent) + decimals + 1;
    // Nothing lies beyond the wanted place, so the value goes back untouched. This also keeps the
    // index digits[keep] below in range.
    if (keep >= long(digits.size()))
        return value;
    std::string kept = keep > 0 ? digits.substr(0, std::size_t(keep)) : std::string();
    // With keep at 0 the first digit alone decides: 0.5 to 0 places keeps nothing, yet rounds up
    // to 1. A negative keep means the value is below a tenth of the last place, so it becomes 0.
    const bool up = keep >= 0 && digits[std::size_t(keep)] >= '5';
    if (up) {
        int i = int(kept.size()) - 1;
        // The carry runs left through the nines. 9.995 to 2 places keeps 999, which turns into 000
        // and gains a leading 1, so 1000e-2 gives 10.
        while (i >= 0 && kept[std::size_t(i)] == '9') {
            kept[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[std::size_t(i)];
    }
    if (kept.empty())
        return 0.0;
    const std::string out = kept + "e" + std::to_string(-decimals);
    double result = 0;
    std::from_chars(out.data(), out.data() + out.size(), result);
    if (result == 0.0)
        return 0.0;
    return negative ? -result : result;
}

double numberFromText(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && (s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\t')))
        ++i;
    std::string num;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        if (s.at(i) == QLatin1Char('-'))
            num += '-';
        // A plus sign is skipped but not copied, because std::from_chars does not accept one.
        ++i;
    }
    bool anyDigit = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            num += char(c.unicode());
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !point) {
            num += '.';
            point = true;
        } else {
            // Reading ends at the first character that does not fit, so "12,5" gives 12, "1e3"
            // gives 1 and "1.2.3" gives 1.2.
            break;
        }
    }
    if (!anyDigit)
        return 0.0;
    double result = 0;
    std::from_chars(num.data(), num.data() + num.size(), result);
    return result == 0.0 ? 0.0 : result;
}

QString formatDate(const QDate& d)
{
    // The century is dropped here, so only dates from 2000 to 2099 come back unchanged through
    // parseDate.
    return d.isValid() ? d.toString(QStringLiteral("yy.MM.dd")) : QString();
}

QDate parseDate(const QString& s)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2}|\\d{4})\\.(\\d{1,2})\\.(\\d{1,2})$"));
    const auto m = form.match(trim(s));
    if (!m.hasMatch())
        return {};
    int year = m.captured(1).toInt();
    if (m.capturedLength(1) == 2)
        year += 2000;
    // The pattern checks only the shape. A day that does not exist, such as 24.2.30, becomes an
    // invalid QDate here.
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

QString dateToStored(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate dateFromStored(const QString& s)
{
    if (s.isEmpty())
        return {};
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}

}
