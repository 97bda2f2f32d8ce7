#include "platform/text/Decimal.h"

#include <charconv>
#include <cmath>
#include <iterator>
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

// A number's text cut after kPlaces decimals; the first digit past them decides
// the rounding at kPlaces itself.
struct Digits {
    i128 units = 0; // magnitude in units of 10^-kPlaces, the digits past them cut off
    bool negative = false;
    bool halfBeyond = false; // the first digit past kPlaces is 5 or more
};

// Digits, an optional point and digits, optional sign. Nothing else is accepted.
template <class Ch>
bool parse(const Ch* at, const Ch* end, Digits* out)
{
    Digits d;
    if (at < end && (*at == Ch('+') || *at == Ch('-'))) {
        d.negative = *at == Ch('-');
        ++at;
    }
    int digits = 0, decimals = 0;
    bool point = false;
    for (; at < end; ++at) {
        const Ch c = *at;
        if (c == Ch('.')) {
            if (point)
                return false;
            point = true;
            continue;
        }
        if (c < Ch('0') || c > Ch('9'))
            return false;
        const int digit = int(c - Ch('0'));
        ++digits;
        if (!point) {
            d.units = addChecked(mulChecked(d.units, 10), digit);
            if (d.units >= kLimit / kScale)
                throw std::overflow_error("decimal number out of range");
        } else if (decimals < Decimal::kPlaces) {
            d.units = d.units * 10 + digit;
            ++decimals;
        } else if (decimals == Decimal::kPlaces) {
            d.halfBeyond = digit >= 5;
            ++decimals;
        }
    }
    if (digits == 0)
        return false;
    for (; decimals < Decimal::kPlaces; ++decimals)
        d.units *= 10;
    *out = d;
    return true;
}

// Magnitude n / d rounded half away from zero, for n, d >= 0.
i128 divRound(i128 n, i128 d)
{
    const i128 q = n / d, r = n % d;
    return r >= d - r ? q + 1 : q;
}

// Half away from zero at `places` from the cut digits: below kPlaces the cut value
// reaches a half exactly when the whole text does, as a half is a whole number of units.
i128 roundedUnits(const Digits& d, int places)
{
    i128 m = d.units;
    if (places >= Decimal::kPlaces) {
        if (d.halfBeyond)
            ++m;
    } else {
        const i128 step = pow10(Decimal::kPlaces - places);
        m = divRound(m, step) * step;
    }
    return checked(d.negative ? -m : m);
}

int placesWithin(int places)
{
    return places < 0 ? 0 : places > Decimal::kPlaces ? Decimal::kPlaces : places;
}

constexpr double kPowers[] {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
static_assert(std::size(kPowers) == std::size_t(Decimal::kPlaces) + 1);
// Below 2^52 units of 10^-p a double is nearer than 10^-p to its neighbours, so at
// most one text of p places reads back as it.
constexpr double kUniqueUnits = 4e15;
constexpr i128 kExactInDouble = i128(1) << 53;

} // namespace

__int128 Decimal::scaledWhole(__int128 whole)
{
    return checked(mulChecked(whole, kScale));
}

Decimal::Decimal(int v) : m_units(i128(v) * kScale) {}
Decimal::Decimal(qint64 v) : m_units(i128(v) * kScale) {}

Decimal Decimal::fromDouble(double d)
{
    return fromDouble(d, kPlaces);
}

Decimal Decimal::fromDouble(double d, int places)
{
    if (!std::isfinite(d))
        throw std::overflow_error("decimal number out of range");
    if (std::fabs(d) >= 1e24)
        throw std::overflow_error("decimal number out of range");
    places = placesWithin(places);
    // Most doubles are the nearest to a number of few places (a price, a whole
    // quantity). When some text of at most p places reads back as d, that text is the
    // shortest one, and on the finest grid p where it is the only one no text is made.
    int p = places;
    while (p > 0 && std::fabs(d) >= kUniqueUnits / kPowers[p])
        --p;
    if (std::fabs(d) < kUniqueUnits / kPowers[p]) {
        const double scaled = std::nearbyint(d * kPowers[p]);
        // Both exact, so the quotient is the double nearest to the text of p places.
        if (scaled / kPowers[p] == d)
            return fromRaw(i128(qint64(scaled)) * pow10(kPlaces - p));
    }
    // Fixed notation without a precision is the shortest text that reads back as d.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (res.ec != std::errc())
        throw std::overflow_error("decimal number out of range");
    Digits digits;
    parse(buf, res.ptr, &digits);
    return fromRaw(roundedUnits(digits, places));
}

Decimal Decimal::fromString(const QString& text, bool* ok)
{
    return fromString(text, kPlaces, ok);
}

Decimal Decimal::fromString(const QString& text, int places, bool* ok)
{
    const QStringView s = QStringView(text).trimmed();
    Digits digits;
    const bool good = parse(s.utf16(), s.utf16() + s.size(), &digits);
    if (ok)
        *ok = good;
    return fromRaw(good ? roundedUnits(digits, placesWithin(places)) : 0);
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
    // Units a double holds exactly: one division, rounded to the nearest double as the
    // text would be. Larger values first lose the zeros at the end of their places.
    const i128 m = magnitude(m_units);
    if (m < kExactInDouble)
        return double(qint64(m_units)) / kPowers[kPlaces];
    if (m < (i128(1) << 62)) {
        qint64 units = qint64(m_units);
        int places = kPlaces;
        while (places > 0 && units % 10 == 0) {
            units /= 10;
            --places;
        }
        if (units < qint64(kExactInDouble) && units > -qint64(kExactInDouble))
            return double(units) / kPowers[places];
    }
    // Through the text so the nearest double is chosen, not a sum of rounded parts.
    const QByteArray s = toString().toLatin1();
    double d = 0;
    std::from_chars(s.constData(), s.constData() + s.size(), d);
    return d;
}

QString Decimal::toString(int places) const
{
    const Decimal value = places >= 0 ? rounded(places) : *this;
    const i128 m = magnitude(value.m_units);
    // Sign, up to 32 whole digits, point and kPlaces decimals.
    char buf[48];
    char* const end = buf + sizeof buf;
    char* at = end;
    i128 frac = m % kScale;
    int shown = places < 0 ? kPlaces : places < kPlaces ? places : kPlaces;
    for (int i = kPlaces; i > shown; --i)
        frac /= 10;
    if (places < 0) {
        while (shown > 0 && frac % 10 == 0) {
            frac /= 10;
            --shown;
        }
    }
    for (int i = 0; i < shown; ++i, frac /= 10)
        *--at = char('0' + int(frac % 10));
    if (shown > 0)
        *--at = '.';
    i128 whole = m / kScale;
    do {
        *--at = char('0' + int(whole % 10));
        whole /= 10;
    } while (whole > 0);
    if (value.m_units < 0)
        *--at = '-';
    QString out = QString::fromLatin1(at, end - at);
    if (places > kPlaces)
        out += QString(places - kPlaces, u'0');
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
