#pragma once
// Exact decimal numbers for money and quantities: a scaled integer with a fixed
// number of places, so that 5.5 × 0.03 is 0.165 and rounds to 0.17, never 0.16.
// Products of two N(16,4) values fit without loss. Doubles appear only at the
// edges (a box's text, a stored value).
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <type_traits>

class Decimal {
public:
    static constexpr int kPlaces = 8;     // places held internally

    constexpr Decimal() = default;
    Decimal(int v);
    Decimal(qint64 v);
    // Any other whole number type (long, unsigned, qsizetype ...).
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int>
                 && !std::is_same_v<T, qint64>)
    Decimal(T v) : m_units(scaledWhole(__int128(v))) {}
    // A double goes through fromDouble(), never silently cut to a whole number.
    Decimal(double) = delete;
    Decimal(float) = delete;
    // The shortest decimal text that reads back as d (so 0.1 is exactly 0.1).
    static Decimal fromDouble(double d);
    // That text rounded half away from zero at `places` (0..kPlaces), from all its digits.
    static Decimal fromDouble(double d, int places);
    // "12.5", "-0.03", " 7"; false and 0 when the text is no number.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    // Rounded half away from zero at `places` (0..kPlaces) from every digit of the
    // text: "1.0049999999" is 1.00 at two places, not 1.005 rounded once more.
    static Decimal fromString(const QString& text, int places, bool* ok = nullptr);
    // A stored value (number or numeric text); null is 0.
    static Decimal fromVariant(const QVariant& v);

    double toDouble() const;
    // Fixed places ("12.50" for places 2); places < 0: as many as needed, no trailing zeros.
    QString toString(int places = -1) const;
    QVariant toVariant() const { return QVariant(toDouble()); }

    // Half away from zero at `places` (0..kPlaces).
    Decimal rounded(int places) const;
    Decimal abs() const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator-() const;
    // Exact as far as kPlaces; beyond that rounded half away from zero.
    Decimal operator*(const Decimal& o) const;
    // Rounded half away from zero at kPlaces; throws std::domain_error on 0.
    Decimal operator/(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;

    // Every operation, and fromString/fromDouble, throws std::overflow_error when
    // the magnitude reaches 10^24 (or a double is not finite).

    // Units of 10^-kPlaces.
    __int128 raw() const { return m_units; }
    static Decimal fromRaw(__int128 units) { Decimal d; d.m_units = units; return d; }

private:
    static __int128 scaledWhole(__int128 whole); // throws std::overflow_error
    __int128 m_units = 0;
};

namespace text {
// The classic STR(): right-aligned in len characters with dec places (the minus
// sign among them); a number too long for that shows whole, rounded, and one
// too long even whole as len asterisks.
QString xbaseStr(const Decimal& d, int len, int dec);
// As a "999,999.99" mask shows a value: rounded to `places`, the whole part in
// groups of three digits parted by commas ("-1,234,567.50").
QString grouped(const Decimal& d, int places);
}
