/*
 * Pins down the contract of Decimal, a fixed-point number with eight decimals, through exact
 * expected texts and through bulk comparison with independent arithmetic. Table-driven slots feed
 * rows of input and expected text to a short body; the bulk slots derive their expected value by
 * plain integers, by std::to_chars or by std::from_chars and stop at the first mismatch. The rules
 * that recur are rounding halves away from zero, rounding only once, never printing a negative
 * zero, and throwing when a result leaves the range.
 */
#include "platform/text/Decimal.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace {
// Parses a literal for the tests below. A rejected text yields zero, which could let a mistyped
// literal pass unnoticed, so the run is aborted instead.
Decimal dec(const char* s)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(QString::fromLatin1(s), &ok);
    if (!ok)
        qFatal("bad test number %s", s);
    return d;
}

// The shortest text that reads back as d, as the slow way makes it.
QString shortest(double d)
{
    // Fixed notation is required because Decimal::fromString rejects exponents such as 1e5. The
    // longest fixed text of a double has well under 400 characters, so the buffer suffices.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
}

// Doubles as they arrive: few places, their binary neighbours (long shortest texts),
// halves of a place and sums that miss a place, at every size up to 10^15.
QList<double> doublesToRound()
{
    // The constant seed, and plain remainders in place of library distributions, give the same
    // doubles on every run, so a reported failure can be repeated.
    std::mt19937_64 rng(29);
    QList<double> out;
    for (int i = 0; i < 60000; ++i) {
        const int magnitude = int(rng() % 16), places = int(rng() % 10);
        const double whole = double(rng() % 10) * std::pow(10.0, magnitude);
        const double d = (whole + double(rng() % 1000000000)) / std::pow(10.0, places);
        const double sign = rng() % 2 ? 1.0 : -1.0;
        // Each pass adds five values: d with a random sign, the next double below it, the next
        // above it, d plus half a unit at one of the places 0 to 4 (0.005 for place 2), and a sum
        // that carries binary error.
        out << sign * d << std::nextafter(d, 0.0) << std::nextafter(d, 1e300) << d + 0.5 / std::pow(10.0, places % 5)
            << d * 0.1 + 0.2;
    }
    // Hand-picked edges: negative zero, a value far below the last place, halves that binary
    // cannot hold, the largest double that still has a fraction of one half (2^52 - 0.5), and the
    // neighbour just below 10, which carries at every place count.
    for (double d : {0.0, -0.0, 1e-12, 0.1 + 0.2, 1.005, 2.675, 100000000.00005, 4503599627370495.5, 1e23, 9.9999999999999982})
        out << d;
    return out;
}
}

// Qt Test runs each private slot as a test. A slot ending in _data runs first and fills the table
// for the slot of the same name, whose body then runs once per row, so column names and types must
// match the QFETCH calls.
class DecimalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void productThatDoublesGetWrong()
    {
        // In binary the product lies just below 0.165 and rounds down.
        QCOMPARE(std::round(5.5 * 0.03 * 100) / 100, 0.16);
        // fromDouble takes the short decimal of each operand, 5.5 and 0.03, so the product is
        // exactly 0.165 and a true half reaches rounded().
        const Decimal p = Decimal::fromDouble(5.5) * Decimal::fromDouble(0.03);
        QCOMPARE(p.toString(), QStringLiteral("0.165"));
        QCOMPARE(p.rounded(2).toString(2), QStringLiteral("0.17"));
        QCOMPARE((-p).rounded(2).toString(), QStringLiteral("-0.17"));
    }

    // Every quantity 0.01 … 50.00 against a spread of prices with 2 to 4 decimals:
    // the rounded amount must equal the one worked out in plain integers.
    void amountsMatchIntegerArithmetic()
    {
        std::vector<int64_t> prices; // in 1/10000
        for (int64_t p : {3, 30, 165, 1650, 9999, 10000, 5, 50, 125, 12345, 99995, 123456789})
            prices.push_back(p);
        // Unsigned arithmetic makes the wrap-around of this generator well defined; the same 150
        // prices come out each time.
        uint32_t seed = 12345;
        for (int i = 0; i < 150; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int64_t raw = (seed >> 8) % 10000000; // up to 999.9999
            const int kind = i % 3;                     // 2, 3 or 4 decimals
            // Clearing trailing digits sets the number of decimals: raw 1234567 becomes 123.45 for
            // kind 0, 123.456 for kind 1 and stays 123.4567 for kind 2.
            prices.push_back(kind == 0 ? raw / 100 * 100 : kind == 1 ? raw / 10 * 10 : raw);
        }
        const Decimal cent = dec("0.01"), tenThousandth = dec("0.0001");
        for (int64_t p : prices) {
            // A whole number times 0.0001 is exact, so no double takes part in building the price.
            // Price and quantity together have at most six decimals, which Decimal holds, so the
            // only rounding is the one under test.
            const Decimal price = Decimal(qint64(p)) * tenThousandth;
            for (int64_t q = 1; q <= 5000; ++q) {
                const Decimal qty = Decimal(qint64(q)) * cent;
                // q/100 × p/10000 in 1/10^6, rounded half away to 1/100.
                const int64_t exact = q * p;
                // Adding half a cent before the truncating division rounds halves up, enough for
                // positive amounts. For 50.00 × 0.0165, exact is 825000, and 830000 / 10000 gives
                // 83 cents.
                const int64_t expected = (exact + 5000) / 10000;
                const Decimal amount = (qty * price).rounded(2);
                // raw() counts units of 10^-8, so one cent is 1000000 of them. The widening comes
                // before the multiplication, which keeps it in 128 bits.
                if (amount.raw() != __int128(expected) * 1000000) {
                    QFAIL(qPrintable(QStringLiteral("%1 × %2 gave %3").arg(qty.toString(), price.toString(), amount.toString())));
                }
                // Rounding goes away from zero on both sides, so negating the quantity must negate
                // the amount and nothing else.
                if ((-qty * price).rounded(2) != -amount)
                    QFAIL(qPrintable(QStringLiteral("-%1 × %2 not symmetric").arg(qty.toString(), price.toString())));
            }
        }
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half up") << "0.165" << 2 << "0.17";
        QTest::newRow("half away negative") << "-0.165" << 2 << "-0.17";
        QTest::newRow("below half") << "0.16499999" << 2 << "0.16";
        QTest::newRow("negative below half") << "-2.4" << 0 << "-2";
        QTest::newRow("to whole") << "2.5" << 0 << "3";
        QTest::newRow("negative to whole") << "-2.5" << 0 << "-3";
        QTest::newRow("carry") << "9.995" << 2 << "10";
        // A value that rounds to nothing loses its sign: the text is 0, not -0.
        QTest::newRow("tiny negative to zero") << "-0.001" << 2 << "0";
        // Asking for more places than the eight held leaves the value as it is.
        QTest::newRow("places beyond held") << "1.23456789" << 12 << "1.23456789";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromString(value).rounded(places).toString(), expected);
    }

    void division_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "1" << "4" << "0.25";
        QTest::newRow("third") << "1" << "3" << "0.33333333";
        QTest::newRow("two thirds rounds up") << "2" << "3" << "0.66666667";
        QTest::newRow("negative two thirds") << "-2" << "3" << "-0.66666667";
        QTest::newRow("both negative") << "-10" << "-4" << "2.5";
        QTest::newRow("average price") << "123.45" << "7" << "17.63571429";
        // The dividend alone is about 10^20 units of 10^-8, more than 64 bits hold, so this row
        // needs the wider arithmetic.
        QTest::newRow("big by small") << "999999999999.9999" << "0.0001" << "9999999999999999";
        // The exact quotient is 0.000000005, half of the last place, and goes away from zero.
        QTest::newRow("half at last place") << "0.00000001" << "2" << "0.00000001";
    }
    void division()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE((Decimal::fromString(a) / Decimal::fromString(b)).toString(), expected);
    }

    // Division by zero has its own exception type, distinct from the std::overflow_error used for
    // results out of range.
    void divisionByZeroThrows()
    {
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal(1) / Decimal());
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "12.5" << true << "12.5";
        QTest::newRow("negative") << "-0.03" << true << "-0.03";
        QTest::newRow("plus and blanks") << "  +7 " << true << "7";
        QTest::newRow("leading point") << ".5" << true << "0.5";
        QTest::newRow("trailing point") << "5." << true << "5";
        // The ninth decimal is a 5, so the eighth goes up from 8 to 9.
        QTest::newRow("nine decimals round") << "0.123456785" << true << "0.12345679";
        QTest::newRow("many decimals negative") << "-0.9999999999" << true << "-1";
        // From here on the texts are rejected: ok is false and the value returned is zero.
        QTest::newRow("empty") << "" << false << "0";
        QTest::newRow("sign only") << "-" << false << "0";
        QTest::newRow("two points") << "1.2.3" << false << "0";
        QTest::newRow("letters") << "12a" << false << "0";
        QTest::newRow("inner blank") << "1 2" << false << "0";
        QTest::newRow("exponent") << "1e5" << false << "0";
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        // Starting from the opposite of the expected flag proves that fromString writes it on
        // success as well as on failure.
        bool good = !ok;
        const Decimal d = Decimal::fromString(text, &good);
        QCOMPARE(good, ok);
        QCOMPARE(d.toString(), expected);
    }

    void fromDoubleIsShortest_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("0.03") << 0.03 << "0.03";
        QTest::newRow("sum") << 0.1 + 0.2 << "0.3"; // 0.30000000000000004 rounds at 8 places
        QTest::newRow("money") << 1234567.89 << "1234567.89";
        QTest::newRow("negative") << -5.5 << "-5.5";
        // Anything under half of the last place becomes plain zero without an error.
        QTest::newRow("tiny") << 1e-12 << "0";
        QTest::newRow("large whole") << 123456789012345.0 << "123456789012345";
    }
    void fromDoubleIsShortest()
    {
        QFETCH(double, d);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromDouble(d).toString(), expected);
    }

    void fromDoubleAtPlaces_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 250.0 << 4 << "250";
        QTest::newRow("fewer places below zero") << -0.03 << 4 << "-0.03";
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. Its shortest text is 2.675, a true half, which gives 2.68.
        QTest::newRow("binary trap") << 2.675 << 2 << "2.68";
        QTest::newRow("sum misses a place") << 0.1 + 0.2 << 4 << "0.3";
        QTest::newRow("10^8 half, double below it") << 100000000.00005 << 4 << "100000000.0001";
        // Guards against rounding twice: going to eight places first would make this 1.005, and
        // then 1.01 at two places. One rounding gives 1.
        QTest::newRow("ten places just below half") << 1.0049999999 << 2 << "1";
        QTest::newRow("ten places below zero") << -2.4999999999 << 0 << "-2";
        QTest::newRow("ninth place at eight") << 0.123456785 << 8 << "0.12345679";
        QTest::newRow("large whole") << 123456789012345.0 << 8 << "123456789012345";
        QTest::newRow("large with a half") << 4503599627370495.5 << 0 << "4503599627370496";
        QTest::newRow("tiny") << 1e-12 << 8 << "0";
    }
    void fromDoubleAtPlaces()
    {
        QFETCH(double, d);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromDouble(d, places).toString(), expected);
    }

    // A double is the number its shortest text says, rounded once at the places asked
    // for, whether or not it takes the way without the text.
    void fromDoubleIsItsShortestText()
    {
        const QList<double> doubles = doublesToRound();
        for (double d : doubles) {
            const QString text = shortest(d);
            for (int places = 0; places <= Decimal::kPlaces; ++places) {
                // The text keeps all its digits until fromString rounds it once at the wanted
                // place, so it serves as the reference for the direct conversion.
                const Decimal got = Decimal::fromDouble(d, places), want = Decimal::fromString(text, places);
                if (got != want)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2 places: %3, its text %4").arg(text).arg(places).arg(got.toString(), want.toString())));
            }
            // The call without a place count must agree with the text too.
            if (Decimal::fromDouble(d) != Decimal::fromString(text))
                QFAIL(qPrintable(QStringLiteral("%1 at every place").arg(text)));
        }
    }

    void fromStringAtPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ten places just below half") << "1.0049999999" << 2 << "1";
        QTest::newRow("half") << "1.005" << 2 << "1.01";
        QTest::newRow("half below zero") << "-1.005" << 2 << "-1.01";
        // Rounding to eight places first would give -0.5 and then -1. One rounding gives zero,
        // again without a sign.
        QTest::newRow("below half past eight places") << "-0.49999999999999" << 0 << "0";
        QTest::newRow("ninth place at eight") << "0.123456785" << 8 << "0.12345679";
        QTest::newRow("carry into the whole") << " 9.995 " << 2 << "10";
    }
    void fromStringAtPlaces()
    {
        QFETCH(QString, text);
        QFETCH(int, places);
        QFETCH(QString, expected);
        // Starts false, so the check after the call shows that fromString set it.
        bool ok = false;
        QCOMPARE(Decimal::fromString(text, places, &ok).toString(), expected);
        QVERIFY(ok);
    }

    // The double a decimal gives is the one its exact text reads back as, also past
    // 2^53 units, where it is no longer one division.
    void toDoubleIsTheNearest()
    {
        std::mt19937_64 rng(53);
        for (int i = 0; i < 100000; ++i) {
            // Up to 32 digits of units means up to 24 whole digits and eight decimals, the full
            // range of Decimal.
            const int digits = 1 + int(rng() % 32);
            __int128 units = 0;
            for (int k = 0; k < digits; ++k)
                units = units * 10 + __int128(rng() % 10);
            if (i % 3 == 0)
                units -= units % 10000; // four places, as stored
            // Above 2^53 units, which is 90071992.54740992, turning the units into a double may
            // already round, and dividing by 10^8 would round a second time. Such values must
            // still give the nearest double.
            const Decimal d = Decimal::fromRaw(rng() % 2 ? units : -units);
            const QByteArray text = d.toString().toLatin1();
            double want = 0;
            // from_chars yields the double nearest to the text, so the reference is right as long
            // as toString prints every digit.
            std::from_chars(text.constData(), text.constData() + text.size(), want);
            if (d.toDouble() != want)
                QFAIL(text.constData());
        }
    }

    void toStringPlaces_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pad") << "12.5" << 2 << "12.50";
        QTest::newRow("round") << "12.345" << 2 << "12.35";
        QTest::newRow("whole") << "12.5" << 0 << "13";
        QTest::newRow("zero") << "0" << 2 << "0.00";
        QTest::newRow("negative") << "-0.5" << 4 << "-0.5000";
        // A place count of -1 asks for as few decimals as the value needs; other counts round or
        // pad to exactly that many.
        QTest::newRow("shortest") << "100.10" << -1 << "100.1";
        QTest::newRow("shortest whole") << "100.000" << -1 << "100";
        QTest::newRow("pad beyond held") << "1.5" << 10 << "1.5000000000";
        QTest::newRow("every place") << "0.00000001" << 8 << "0.00000001";
        QTest::newRow("below zero to zero") << "-0.004" << 2 << "0.00";
        QTest::newRow("widest") << "-999999999999999999999999.99999999" << -1 << "-999999999999999999999999.99999999";
    }
    void toStringPlaces()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromString(value).toString(places), expected);
    }

    void variantsAndDoubles()
    {
        QCOMPARE(Decimal::fromVariant(QVariant()), Decimal());
        // A variant that has a type but holds null counts as zero, like one without a type.
        QCOMPARE(Decimal::fromVariant(QVariant(QMetaType(QMetaType::Double))), Decimal());
        QCOMPARE(Decimal::fromVariant(QVariant(7)), Decimal(7));
        QCOMPARE(Decimal::fromVariant(QVariant(qint64(9000000000000LL))), Decimal(qint64(9000000000000LL)));
        QCOMPARE(Decimal::fromVariant(QVariant(2.35)).toString(), QStringLiteral("2.35"));
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral(" 3.5 "))).toString(), QStringLiteral("3.5"));
        // Text that is no number gives zero here, with no flag to tell it from a real zero.
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("x"))), Decimal());
        QCOMPARE(dec("0.17").toDouble(), 0.17);
        QCOMPARE(dec("-1234567.891").toDouble(), -1234567.891);
        QCOMPARE(dec("0.165").toVariant().toDouble(), 0.165);
    }

    void productsOfWideFieldsAreExact()
    {
        // The widest stored numbers: 12 whole digits and 4 decimals.
        const Decimal a = dec("999999999999.9999"), b = dec("999999999999.9999");
        // Each operand is about 10^20 units, so their raw product is near 10^40, beyond 128 bits,
        // before it is scaled back by 10^8. The last digit shows that nothing was lost on the way.
        QCOMPARE((a * b).toString(), QStringLiteral("999999999999999800000000.00000001"));
        QCOMPARE((dec("123456789012.3456") * dec("0.0001")).toString(), QStringLiteral("12345678.90123456"));
        QCOMPARE((dec("0.0001") * dec("0.0001")).toString(), QStringLiteral("0.00000001"));
        QCOMPARE((dec("0.00005") * dec("0.0001")).toString(), QStringLiteral("0.00000001")); // rounds half away
        QCOMPARE((dec("-0.00005") * dec("0.0001")).toString(), QStringLiteral("-0.00000001"));
        QCOMPARE((dec("12345.6789") * dec("-98765.4321")).toString(), QStringLiteral("-1219326311.12635269"));
    }

    void wholeNumberTypes()
    {
        QCOMPARE(Decimal(qsizetype(15)).toString(), QStringLiteral("15"));
        QCOMPARE(Decimal(7u).toString(), QStringLiteral("7"));
        QCOMPARE(Decimal(short(-3)).toString(), QStringLiteral("-3"));
        // The largest unsigned 64-bit value would turn negative if it passed through a signed type
        // of the same width.
        QCOMPARE(Decimal(18446744073709551615ull).toString(), QStringLiteral("18446744073709551615"));
        // Doubles must go through fromDouble, where the rounding is explicit. The inner
        // parentheses keep the comma of the template arguments from splitting the macro argument.
        QVERIFY(!(std::is_constructible_v<Decimal, double>));
    }

    void comparisons()
    {
        QVERIFY(dec("0.1") < dec("0.2"));
        QVERIFY(dec("-1") < Decimal());
        // Trailing zeros are not part of the value: both sides hold 250000000 units.
        QVERIFY(dec("2.50") == dec("2.5"));
        QVERIFY(dec("3") > 2);
        QVERIFY(dec("-0.5").isNegative());
        QVERIFY(Decimal().isZero());
        QCOMPARE(dec("-2.5").abs(), dec("2.5"));
    }

    void overflow()
    {
        // The largest value, one unit below 10^24. Its 32 digits would fit a 128-bit integer with
        // room to spare, so the limit is a decimal one that the operations have to check
        // themselves.
        const Decimal big = dec("999999999999999999999999.99999999");
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + dec("0.00000001"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, -big - dec("0.00000001"));
        // The product is exactly 10^24, the first value out of range; the last check of this test
        // takes factors one smaller and must succeed.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec("1000000000000") * dec("1000000000000"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * big);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big / dec("0.5"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromString(QStringLiteral("1000000000000000000000000")));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromDouble(1e30));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromDouble(qInf()));
        // NaN raises the same exception as infinity and values that are too large.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromDouble(qQNaN()));
        // Rounding can overflow as well: the nines carry up to 10^24.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.rounded(0));
        QCOMPARE((dec("999999999999") * dec("999999999999")).toString(), QStringLiteral("999999999998000000000001"));
    }
};

CLGL_TEST(DecimalTest)
#include "DecimalTest.moc"
