#include "platform/text/Decimal.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

using i128 = __int128;

constexpr i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

constexpr i128 kScale = pow10(Decimal::kPlaces);
// Magnitudes from 10^24 on are refused: far beyond any amount, and it keeps
// every intermediate product and quotient inside 128 bits.
constexpr i128 kLimit = pow10(24 + Decimal::kPlaces);

i128 checked(i128 units)
{
    if (units >= kLimit || units <= -kLimit)
        throw std::overflow_error("decimal number out of range");
    return units;
}

i128 mulChecked(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("decimal number out of range");
    return r;
}

i128 addChecked(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal number out of range");
    return r;
}

i128 magnitude(i128 v) { return v < 0 ? -v : v; }

// Digits, an optional point and digits, optional sign; more than kPlaces
// decimals round half away from zero. Nothing else is accepted.
bool parse(QStringView s, i128* out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    i128 units = 0;
    int digits = 0, decimals = 0;
    bool point = false, roundUp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return false;
        const int d = c.unicode() - u'0';
        ++digits;
        if (!point) {
            units = addChecked(mulChecked(units, 10), d);
            if (units >= kLimit / kScale)
                throw std::overflow_error("decimal number out of range");
        } else if (decimals < Decimal::kPlaces) {
            units = units * 10 + d;
            ++decimals;
        } else if (decimals == Decimal::kPlaces) {
            roundUp = d >= 5;
            ++decimals;
        }
    }
    if (digits == 0)
        return false;
    for (; decimals < Decimal::kPlaces; ++decimals)
        units *= 10;
    if (roundUp)
        ++units;
    *out = checked(negative ? -units : units);
    return true;
}

// Magnitude n / d rounded half away from zero, for n, d >= 0.
i128 divRound(i128 n, i128 d)
{
    const i128 q = n / d, r = n % d;
    return r >= d - r ? q + 1 : q;
}

} // namespace

__int128 Decimal::scaledWhole(__int128 whole)
{
    return checked(mulChecked(whole, kScale));
}

Decimal::Decimal(int v) : m_units(i128(v) * kScale) {}
Decimal::Decimal(qint64 v) : m_units(i128(v) * kScale) {}

Decimal Decimal::fromDouble(double d)
{
    if (!std::isfinite(d))
        throw std::overflow_error("decimal number out of range");
    if (std::fabs(d) >= 1e24)
        throw std::overflow_error("decimal number out of range");
    // Fixed notation without a precision is the shortest text that reads back as d.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (res.ec != std::errc())
        throw std::overflow_error("decimal number out of range");
    i128 units = 0;
    parse(QString::fromLatin1(buf, res.ptr - buf), &units);
    return fromRaw(units);
}

Decimal Decimal::fromString(const QString& text, bool* ok)
{
    i128 units = 0;
    const bool good = parse(QStringView(text).trimmed(), &units);
    if (ok)
        *ok = good;
    return fromRaw(good ? units : 0);
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return Decimal(v.toInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        return Decimal(qint64(v.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return fromRaw(checked(mulChecked(i128(v.toULongLong()), kScale)));
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return fromString(v.toString());
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? fromDouble(d) : Decimal();
}

double Decimal::toDouble() const
{
    // Through the text so the nearest double is chosen, not a sum of rounded parts.
    const QByteArray s = toString().toLatin1();
    double d = 0;
    std::from_chars(s.constData(), s.constData() + s.size(), d);
    return d;
}

QString Decimal::toString(int places) const
{
    const Decimal value = places >= 0 ? rounded(places) : *this;
    i128 m = magnitude(value.m_units);
    const i128 whole = m / kScale;
    i128 frac = m % kScale;

    QString digits;
    i128 w = whole;
    do {
        digits.prepend(QChar(u'0' + int(w % 10)));
        w /= 10;
    } while (w > 0);

    QString decimals;
    for (int i = 0; i < kPlaces; ++i) {
        decimals.prepend(QChar(u'0' + int(frac % 10)));
        frac /= 10;
    }
    if (places < 0) {
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
    } else if (places < kPlaces) {
        decimals.truncate(places);
    } else {
        decimals += QString(places - kPlaces, u'0');
    }

    QString out;
    if (value.m_units < 0)
        out += u'-';
    out += digits;
    if (!decimals.isEmpty())
        out += u'.' + decimals;
    return out;
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kPlaces)
        return *this;
    if (places < 0)
        places = 0;
    const i128 step = pow10(kPlaces - places);
    const i128 m = divRound(magnitude(m_units), step) * step;
    return fromRaw(checked(m_units < 0 ? -m : m));
}

Decimal Decimal::abs() const
{
    return fromRaw(magnitude(m_units));
}

Decimal Decimal::operator+(const Decimal& o) const
{
    return fromRaw(checked(m_units + o.m_units));
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return fromRaw(checked(m_units - o.m_units));
}

Decimal Decimal::operator-() const
{
    return fromRaw(-m_units);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    // Split each magnitude into whole units and fraction so no partial product
    // leaves 128 bits; only the fraction × fraction term needs rounding.
    const i128 a = magnitude(m_units), b = magnitude(o.m_units);
    const i128 ah = a / kScale, al = a % kScale;
    const i128 bh = b / kScale, bl = b % kScale;
    i128 m = mulChecked(mulChecked(ah, bh), kScale);
    m = addChecked(m, mulChecked(ah, bl));
    m = addChecked(m, mulChecked(al, bh));
    m = addChecked(m, divRound(al * bl, kScale));
    m = checked(m);
    return fromRaw((m_units < 0) != (o.m_units < 0) ? -m : m);
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.m_units == 0)
        throw std::domain_error("division by zero");
    const i128 a = magnitude(m_units), b = magnitude(o.m_units);
    // Long division, one decimal place at a time: the remainder stays below b.
    i128 q = checked(mulChecked(a / b, kScale));
    i128 r = a % b, frac = 0;
    for (int i = 0; i < kPlaces; ++i) {
        r *= 10;
        frac = frac * 10 + r / b;
        r %= b;
    }
    if (r >= b - r)
        ++frac;
    q = checked(q + frac);
    return fromRaw((m_units < 0) != (o.m_units < 0) ? -q : q);
}

namespace text {

QString xbaseStr(const Decimal& d, int len, int dec)
{
    QString s = d.rounded(dec).toString(dec);
    if (s.size() > len) {
        s = d.rounded(0).toString(0);
        if (s.size() > len)
            return QString(len, QLatin1Char('*'));
    }
    return s.rightJustified(len, QLatin1Char(' '));
}

QString grouped(const Decimal& d, int places)
{
    QString s = d.toString(places);
    const qsizetype digits = s.startsWith(u'-') ? 1 : 0;
    const qsizetype point = s.indexOf(u'.');
    for (qsizetype at = (point < 0 ? s.size() : point) - 3; at > digits; at -= 3)
        s.insert(at, u',');
    return s;
}

}
