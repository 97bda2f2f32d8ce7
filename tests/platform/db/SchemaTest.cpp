/*
 * Pins down what schema::normalise stores for a value in a field of a given type, width and
 * decimals, when it refuses with DbError, and what SQL the schema functions write for a table. The
 * two data-driven tests each get their rows from a _data slot and fetch them by column name; an
 * invalid expected value marks a refusal in one, a non-empty bad character in the other. A
 * pseudo-random run compares doubles with their own text, and the remaining slots cover null input
 * and the generated statements. No database is opened: every check calls the functions directly.
 */
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "support/TestRegistry.h"
#include <QDate>
#include <QTest>
#include <charconv>
#include <cmath>
#include <random>

class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs the slots by name: name_data runs first, then name once for each row. Renaming
    // only one of a pair leaves the test without its rows.
    void normalise_data();
    void normalise();
    void doublesStoreAsTheirShortestText();
    void nullTakesTheDefault();
    void createStatementPutsRecnoFirst();
    void textGbkCannotHoldIsRefused_data();
    void textGbkCannotHoldIsRefused();
};

// Lets FieldType travel through a test column, which stores values by meta type. It has to stand
// at global scope, ahead of the first addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(FieldType)

void SchemaTest::normalise_data()
{
    // The column names must equal the variable names in the QFETCH lines of normalise(). Each row
    // must stream its values in this order and with exactly these types, which is why inputs and
    // results are wrapped in QVariant.
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected"); // invalid = refused

    using T = FieldType;
    // A default-constructed QVariant is invalid, and normalise() tests for just that with
    // isValid().
    const QVariant refused;
    // C: trailing blanks go, the cut never splits a Chinese character (2 bytes).
    QTest::newRow("C five chinese and a letter in 10") << T::C << 10 << 0 << QVariant("药品名称测a") << QVariant("药品名称测");
    QTest::newRow("C trailing blanks") << T::C << 10 << 0 << QVariant("abc   ") << QVariant("abc");
    QTest::newRow("C leading blanks kept") << T::C << 10 << 0 << QVariant("  ab") << QVariant("  ab");
    // Blanks are trimmed after the cut as well: five bytes of the input are "ab" and three blanks,
    // and the blanks then go.
    QTest::newRow("C cut exposes blanks") << T::C << 5 << 0 << QVariant("ab   cd") << QVariant("ab");
    // a and 药 fill three bytes; 品 would need bytes four and five, so it is dropped whole and the
    // fourth byte stays unused. One byte more, in the next row, and it fits.
    QTest::newRow("C odd width before chinese") << T::C << 4 << 0 << QVariant("a药品") << QVariant("a药");
    QTest::newRow("C exact width") << T::C << 5 << 0 << QVariant("a药品") << QVariant("a药品");
    QTest::newRow("C number as text") << T::C << 10 << 0 << QVariant(12) << QVariant("12");
    // N: half away from zero; a value that does not fit is refused, never changed.
    QTest::newRow("N half up") << T::N << 8 << 2 << QVariant(1.005) << QVariant(1.01);
    QTest::newRow("N half away below zero") << T::N << 8 << 2 << QVariant(-1.005) << QVariant(-1.01);
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. Rounding the shortest decimal text gives 2.68.
    QTest::newRow("N binary trap") << T::N << 8 << 2 << QVariant(2.675) << QVariant(2.68);
    QTest::newRow("N below half") << T::N << 8 << 2 << QVariant(2.674) << QVariant(2.67);
    QTest::newRow("N widest that fits") << T::N << 8 << 2 << QVariant(99999.99) << QVariant(99999.99);
    // The width counts every character, point and sign included. In N(8,2) 99999.99 takes all
    // eight, while 123456.78 and -99999.99 take nine.
    QTest::newRow("N too wide") << T::N << 8 << 2 << QVariant(123456.78) << refused;
    QTest::newRow("N sign counts") << T::N << 8 << 2 << QVariant(-99999.99) << refused;
    // The width has to be checked after rounding: this becomes 100000.00, nine characters,
    // although its whole part had only five digits.
    QTest::newRow("N rounding overflows") << T::N << 8 << 2 << QVariant(99999.995) << refused;
    QTest::newRow("N from text") << T::N << 8 << 2 << QVariant("12.345") << QVariant(12.35);
    QTest::newRow("N from integer") << T::N << 8 << 2 << QVariant(7) << QVariant(7.0);
    QTest::newRow("N not a number") << T::N << 8 << 2 << QVariant("abc") << refused;
    // Empty text is no zero for a number field. Only a null value takes the default, see
    // nullTakesTheDefault().
    QTest::newRow("N empty text") << T::N << 8 << 2 << QVariant("") << refused;
    QTest::newRow("N partly a number") << T::N << 8 << 2 << QVariant("12abc") << refused;
    QTest::newRow("N negative zero") << T::N << 8 << 2 << QVariant(-0.001) << QVariant(0.0);
    // Results for N(15,0) are written as qlonglong, in line with the INTEGER column that
    // createStatement() gives such a field.
    QTest::newRow("N 15 digits exact") << T::N << 15 << 0 << QVariant(qlonglong(562949953421311)) << QVariant(qlonglong(562949953421311));
    QTest::newRow("N 16 digits refused") << T::N << 15 << 0 << QVariant(qlonglong(1000000000000000)) << refused;
    QTest::newRow("N whole half away") << T::N << 15 << 0 << QVariant(-2.5) << QVariant(qlonglong(-3));
    // Eight places from 10^8 up: rounded exactly, not as the double nearest to them.
    const auto exact = [](const char* text) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text))); };
    // Near 10^8 neighbouring doubles are about 0.000000015 apart, too coarse for the eighth place,
    // so these inputs come as Decimal or text. At four places the rest here is 0.4999 of a unit
    // and falls away; 0.5 of a unit, two rows down, goes up to .0001.
    QTest::newRow("N 10^8 just below half, decimal") << T::N << 16 << 4 << exact("100000000.00004999") << QVariant(100000000.0);
    QTest::newRow("N 10^8 just below half, text") << T::N << 16 << 4 << QVariant("100000000.00004999") << QVariant(100000000.0);
    QTest::newRow("N 10^8 half") << T::N << 16 << 4 << exact("100000000.00005") << QVariant(100000000.0001);
    QTest::newRow("N 10^8 just above half") << T::N << 16 << 4 << exact("100000000.00005001") << QVariant(100000000.0001);
    QTest::newRow("N 10^8 below half from zero") << T::N << 16 << 4 << exact("-100000000.00004999") << QVariant(-100000000.0);
    QTest::newRow("N 10^8 half below zero") << T::N << 16 << 4 << QVariant("-100000000.00005") << QVariant(-100000000.0001);
    QTest::newRow("N rounds up to 10^8") << T::N << 16 << 4 << exact("99999999.99995") << QVariant(100000000.0);
    QTest::newRow("N widest N(16,4) just below half") << T::N << 16 << 4 << exact("99999999999.99994999") << QVariant(99999999999.9999);
    // The whole part has eleven digits and fits, but rounding carries into a twelfth:
    // 100000000000.0000 needs 17 characters in a width of 16.
    QTest::newRow("N widest N(16,4) rounds over") << T::N << 16 << 4 << exact("99999999999.99995") << refused;
    QTest::newRow("N whole, decimal below half") << T::N << 15 << 0 << exact("123456789012.49999999") << QVariant(qlonglong(123456789012));
    QTest::newRow("N exponent text") << T::N << 12 << 2 << QVariant("1.5e3") << QVariant(1500.0);
    QTest::newRow("N beyond every width") << T::N << 20 << 0 << QVariant(1e30) << refused;
    // Whole numbers and values with no more places than the field: no text is made, the result is the same.
    QTest::newRow("N whole double") << T::N << 14 << 4 << QVariant(250.0) << QVariant(250.0);
    QTest::newRow("N whole double below zero") << T::N << 14 << 4 << QVariant(-3.0) << QVariant(-3.0);
    QTest::newRow("N whole double into N(15,0)") << T::N << 15 << 0 << QVariant(-42.0) << QVariant(qlonglong(-42));
    QTest::newRow("N whole long into N(14,4)") << T::N << 14 << 4 << QVariant(qlonglong(123456789)) << QVariant(123456789.0);
    // N(14,4) leaves 14 - 5 = 9 characters for the whole part, as the point and four places are
    // reserved even for a whole number. 999999999 fits, 1000000000 does not.
    QTest::newRow("N whole long at the width") << T::N << 14 << 4 << QVariant(qlonglong(999999999)) << QVariant(999999999.0);
    QTest::newRow("N whole long too wide") << T::N << 14 << 4 << QVariant(qlonglong(1000000000)) << refused;
    // N(8,2) leaves five characters before the point, and the minus sign takes one: -9999 fits,
    // -99999 does not.
    QTest::newRow("N whole int below zero at the width") << T::N << 8 << 2 << QVariant(-9999) << QVariant(-9999.0);
    QTest::newRow("N whole int below zero, sign counts") << T::N << 8 << 2 << QVariant(-99999) << refused;
    QTest::newRow("N whole double too wide") << T::N << 14 << 4 << QVariant(1000000000.0) << refused;
    QTest::newRow("N fewer places") << T::N << 14 << 4 << QVariant(12.5) << QVariant(12.5);
    QTest::newRow("N fewer places below zero") << T::N << 8 << 2 << QVariant(-0.3) << QVariant(-0.3);
    QTest::newRow("N as many places") << T::N << 14 << 4 << QVariant(1234.5678) << QVariant(1234.5678);
    QTest::newRow("N as many places below zero at the width") << T::N << 8 << 2 << QVariant(-9999.99) << QVariant(-9999.99);
    QTest::newRow("N widest N(14,4)") << T::N << 14 << 4 << QVariant(999999999.9999) << QVariant(999999999.9999);
    QTest::newRow("N widest N(14,4) below zero too wide") << T::N << 14 << 4 << QVariant(-999999999.9999) << refused;
    // Without decimals no point is reserved, so N(3,0) holds three digits and 1000 is one too
    // many.
    QTest::newRow("N whole in a field of no places, too wide") << T::N << 3 << 0 << QVariant(1000.0) << refused;
    // Doubles whose binary value lies on the other side of a rounding boundary: as their shortest text says.
    QTest::newRow("N sum just above a place") << T::N << 14 << 4 << QVariant(0.1 + 0.2) << QVariant(0.3);
    QTest::newRow("N 10^8 half, double below it") << T::N << 16 << 4 << QVariant(100000000.00005) << QVariant(100000000.0001);
    QTest::newRow("N binary trap below zero") << T::N << 8 << 2 << QVariant(-2.675) << QVariant(-2.68);
    QTest::newRow("N half at the last of four places") << T::N << 14 << 4 << QVariant(1.00005) << QVariant(1.0001);
    // Rounds to 1000000000.0000, 15 characters. A width check made only on the unrounded whole
    // part would let it through.
    QTest::newRow("N half rounds over the width") << T::N << 14 << 4 << QVariant(999999999.99995) << refused;
    // More than eight places are rounded once, at the field's places, from every digit.
    QTest::newRow("N ten places just below half, double") << T::N << 8 << 2 << QVariant(1.0049999999) << QVariant(1.0);
    // Guards against rounding twice: 1.0049999999 taken to eight places first is 1.00500000, which
    // would then become 1.01. Rounded once from all its digits it is 1.00.
    QTest::newRow("N ten places just below half, text") << T::N << 8 << 2 << QVariant("1.0049999999") << QVariant(1.0);
    QTest::newRow("N ten places below zero, text") << T::N << 8 << 2 << QVariant("-2.6749999999") << QVariant(-2.67);
    QTest::newRow("N ten places into N(15,0), double") << T::N << 15 << 0 << QVariant(2.4999999999) << QVariant(qlonglong(2));
    QTest::newRow("N ninth place decides at eight") << T::N << 12 << 8 << QVariant("0.123456785") << QVariant(0.12345679);
    QTest::newRow("N ninth place below half at eight") << T::N << 12 << 8 << QVariant(0.1234567849) << QVariant(0.12345678);
    // Decimals and text by the same rules.
    QTest::newRow("N decimal, fewer places") << T::N << 14 << 4 << exact("12.5") << QVariant(12.5);
    QTest::newRow("N decimal, whole below zero") << T::N << 8 << 2 << exact("-3") << QVariant(-3.0);
    QTest::newRow("N decimal at the width") << T::N << 8 << 2 << exact("99999.99") << QVariant(99999.99);
    QTest::newRow("N decimal too wide") << T::N << 8 << 2 << exact("100000") << refused;
    QTest::newRow("N text whole with blanks") << T::N << 8 << 2 << QVariant(" 7 ") << QVariant(7.0);
    QTest::newRow("N text below zero") << T::N << 14 << 4 << QVariant("-0.5") << QVariant(-0.5);
    QTest::newRow("N text rounds over the width") << T::N << 8 << 2 << QVariant("99999.995") << refused;
    QTest::newRow("N text into N(15,0)") << T::N << 15 << 0 << QVariant("12.5") << QVariant(qlonglong(13));
    // Past 2^53 units of the last place a double no longer holds every value.
    QTest::newRow("N beyond 2^53 units") << T::N << 20 << 4 << exact("123456789012345.6789") << QVariant(123456789012345.6789);
    // Counted in units of 0.0001 this is about 9.9 * 10^18, far beyond 2^53, so the result can
    // only be the nearest double; the expected literal is rounded to a double too. The sign makes
    // the text 21 characters, hence the width one above the row before.
    QTest::newRow("N beyond 2^53 units below zero") << T::N << 21 << 4 << QVariant("-987654321098765.4321") << QVariant(-987654321098765.4321);
    // D: stored as ISO text, the empty date as empty text.
    QTest::newRow("D from QDate") << T::D << 0 << 0 << QVariant(QDate(2024, 3, 5)) << QVariant("2024-03-05");
    QTest::newRow("D from ISO") << T::D << 0 << 0 << QVariant("2024-03-05") << QVariant("2024-03-05");
    QTest::newRow("D from yy.mm.dd") << T::D << 0 << 0 << QVariant("24.03.05") << QVariant("2024-03-05");
    // An invalid QDate is the empty date and is stored, not refused. Text of nothing but blanks
    // counts as the same, while text that is no date is refused.
    QTest::newRow("D empty date") << T::D << 0 << 0 << QVariant(QDate()) << QVariant("");
    QTest::newRow("D empty text") << T::D << 0 << 0 << QVariant("  ") << QVariant("");
    QTest::newRow("D not a date") << T::D << 0 << 0 << QVariant("soon") << refused;
    // A year of five digits does not fit the yyyy-MM-dd form, although QDate itself holds it as a
    // valid date.
    QTest::newRow("D year out of range") << T::D << 0 << 0 << QVariant(QDate(12000, 1, 1)) << refused;
    QTest::newRow("D impossible day") << T::D << 0 << 0 << QVariant("2023-02-30") << refused;
    // L: 0/1.
    QTest::newRow("L true") << T::L << 1 << 0 << QVariant(true) << QVariant(1);
    QTest::newRow("L false") << T::L << 1 << 0 << QVariant(false) << QVariant(0);
    QTest::newRow("L xBase text") << T::L << 1 << 0 << QVariant(".T.") << QVariant(1);
    QTest::newRow("L number") << T::L << 1 << 0 << QVariant(0) << QVariant(0);
    QTest::newRow("L nonsense") << T::L << 1 << 0 << QVariant("maybe") << refused;
    // I and M.
    QTest::newRow("I from text") << T::I << 0 << 0 << QVariant("7") << QVariant(qlonglong(7));
    // A fraction is refused here, whereas N(15,0) rounds it: 12.5 becomes 13 there.
    QTest::newRow("I fraction refused") << T::I << 0 << 0 << QVariant(2.5) << refused;
    // Memo text is neither trimmed nor cut: the trailing blanks stay, and the width of 0 sets no
    // limit.
    QTest::newRow("M kept whole") << T::M << 0 << 0 << QVariant("长文本  ") << QVariant("长文本  ");
}

void SchemaTest::normalise()
{
    QFETCH(FieldType, type);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);
    const FieldDef f {QStringLiteral("f"), type, width, decimals, {}};
    // Rows that expect a refusal end here. Going on would call normalise() again outside the
    // check, and its exception would escape the slot.
    if (!expected.isValid()) {
        QVERIFY_THROWS_EXCEPTION(DbError, schema::normalise(f, input));
        return;
    }
    const QVariant got = schema::normalise(f, input);
    QCOMPARE(got, expected);
    // The comparison above cannot see this, because a null QString equals an empty one.
    if (type == FieldType::C || type == FieldType::D)
        QVERIFY(!got.toString().isNull()); // text columns are NOT NULL
}

// Whatever way a double takes, it is stored (or refused) as its shortest text would be.
void SchemaTest::doublesStoreAsTheirShortestText()
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 40000; ++i) {
        const int places = int(rng() % 7);
        // Up to 14 digits with the point moved 0 to 6 places to the left: 12345678901234 with 4
        // places gives 1234567890.1234.
        double d = double(rng() % 100000000000000ull) / std::pow(10.0, places);
        if (i % 2)
            d = -d;
        // One representable step towards zero. It turns a short decimal into one with many digits
        // lying just beside it, where a shortcut for values with few places could go wrong.
        if (i % 5 == 1)
            d = std::nextafter(d, 0.0);
        // Adds half a unit at 0 to 4 places, for example 0.005 at two, to bring values close to
        // rounding boundaries.
        if (i % 5 == 2)
            d += 0.5 / std::pow(10.0, int(rng() % 5));
        // to_chars without a precision writes the fewest digits that read back as the same double,
        // and the fixed format keeps exponents out. The values stay near 10^14 at most, so the
        // buffer is ample.
        char buf[512];
        const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        const QString text = QString::fromLatin1(buf, res.ptr - buf);
        for (const auto& [width, decimals] : {std::pair {16, 4}, {14, 4}, {14, 2}, {15, 0}, {12, 8}}) {
            const FieldDef f {QStringLiteral("f"), FieldType::N, width, decimals, {}};
            // A refusal leaves its variable invalid. Two refusals therefore compare equal, and a
            // value stored one way but refused the other shows up as a difference.
            QVariant fromDouble, fromText;
            try {
                fromDouble = schema::normalise(f, d);
            } catch (const DbError&) {
            }
            try {
                fromText = schema::normalise(f, text);
            } catch (const DbError&) {
            }
            if (fromDouble != fromText)
                QFAIL(qPrintable(QStringLiteral("%1 in N(%2,%3): %4, as text %5")
                                     .arg(text).arg(width).arg(decimals)
                                     .arg(fromDouble.toString(), fromText.toString())));
        }
    }
}

void SchemaTest::nullTakesTheDefault()
{
    // The declared default goes through the same conversion as a value: true becomes 1. A field
    // without one takes the zero of its type, 0.0 or empty text.
    const FieldDef flag {QStringLiteral("dx"), FieldType::L, 1, 0, true};
    QCOMPARE(schema::normalise(flag, QVariant()), QVariant(1));
    const FieldDef qty {QStringLiteral("q"), FieldType::N, 14, 4, {}};
    QCOMPARE(schema::normalise(qty, QVariant()), QVariant(0.0));
    const FieldDef name {QStringLiteral("n"), FieldType::C, 10, 0, {}};
    QCOMPARE(schema::normalise(name, QVariant()).toString(), QString(""));
    // The text must be empty but not null, or it would break the NOT NULL rule of text columns.
    QVERIFY(!schema::normalise(name, QVariant()).toString().isNull());
}

void SchemaTest::createStatementPutsRecnoFirst()
{
    const TableDef t {QStringLiteral("药品"),
                      {{QStringLiteral("名称"), FieldType::C, 10, 0, {}}, {QStringLiteral("dx"), FieldType::L, 1, 0, true},
                       {QStringLiteral("dom"), FieldType::N, 15, 0, {}}},
                      {{QStringLiteral("mc"), {QStringLiteral("名称")}}},
                      false};
    const QString sql = schema::createStatement(t);
    // recno is not among the fields of the definition; createStatement() adds it by itself, ahead
    // of them.
    QVERIFY2(sql.startsWith(QStringLiteral("CREATE TABLE \"药品\" (\"recno\" INTEGER PRIMARY KEY, \"名称\" TEXT")), qPrintable(sql));
    // The SQL default must agree with what normalise() gives for null, so that a row gets the same
    // value whether the column is left out or passed as null.
    QVERIFY2(sql.contains(QStringLiteral("\"dx\" INTEGER NOT NULL DEFAULT 1")), qPrintable(sql));
    QVERIFY2(sql.contains(QStringLiteral("\"dom\" INTEGER NOT NULL DEFAULT 0")), qPrintable(sql));
    // The index name is built from the table name and the short name, 药品 and mc giving 药品_mc, so
    // other tables can have an mc of their own.
    QCOMPARE(schema::indexStatements(t), QStringList {QStringLiteral("CREATE INDEX \"药品_mc\" ON \"药品\" (\"名称\")")});
    // A quote inside a name is doubled, otherwise it would end the identifier early.
    QCOMPARE(schema::quoted(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

void SchemaTest::textGbkCannotHoldIsRefused_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("bad"); // empty: stored as it is
    QTest::newRow("C common chinese and punctuation") << FieldType::C << QStringLiteral("阿莫西林（0.25g）") << QString();
    QTest::newRow("C emoji") << FieldType::C << QStringLiteral("口罩😷") << QStringLiteral("😷");
    // The character takes two QChars. The message has to name the whole pair, not one half of it.
    QTest::newRow("C rare ideograph beyond the BMP") << FieldType::C << QStringLiteral("a\U00020000b") << QStringLiteral("\U00020000");
    // The ten Chinese characters before the emoji fill all 20 bytes of the field, so the cut would
    // remove it. The refusal shows that the whole input is checked, not just the part that would
    // be kept.
    QTest::newRow("C emoji past the cut") << FieldType::C << QStringLiteral("阿莫西林胶囊片剂注射😀") << QStringLiteral("😀");
    QTest::newRow("C lone surrogate") << FieldType::C << QString(QChar(0xD800)) << QString(QChar(0xD800));
    QTest::newRow("M emoji") << FieldType::M << QStringLiteral("备注👍") << QStringLiteral("👍");
    QTest::newRow("M plain") << FieldType::M << QStringLiteral("备注 说明") << QString();
    QTest::newRow("C Korean") << FieldType::C << QStringLiteral("한") << QStringLiteral("한");
    // Our converter writes these, but GBK readers do not share them.
    QTest::newRow("C euro sign") << FieldType::C << QStringLiteral("单价€5") << QStringLiteral("€");
    QTest::newRow("C user-defined area") << FieldType::C << QStringLiteral("a\uE000") << QStringLiteral("\uE000");
    QTest::newRow("C GBK symbols") << FieldType::C << QStringLiteral("℃×÷№…—") << QString();
}

void SchemaTest::textGbkCannotHoldIsRefused()
{
    QFETCH(FieldType, type);
    QFETCH(QString, input);
    QFETCH(QString, bad);
    const FieldDef f {QStringLiteral("ypmc"), type, 20, 0, {}};
    // Accepted inputs fit in 20 bytes and end in no blank, so neither cut nor trim applies and the
    // stored text must equal the input. A new row has to keep to this.
    if (bad.isEmpty()) {
        QVERIFY(text::gbkCanHold(input));
        QCOMPARE(schema::normalise(f, input).toString(), input);
        return;
    }
    QVERIFY(!text::gbkCanHold(input));
    try {
        schema::normalise(f, input);
        // Reached only if normalise() returned without throwing.
        QFAIL("stored");
    } catch (const DbError& e) {
        // Kind and flag together tell this refusal from others, such as a number that is too wide;
        // the message must name both the field and the character.
        QCOMPARE(e.kind(), DbError::Kind::Value);
        QVERIFY(e.isUnsavableText());
        QCOMPARE(e.message(), QStringLiteral("字段 ypmc 含有无法保存的字符“%1”").arg(bad));
    }
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it.
CLGL_TEST(SchemaTest)
#include "SchemaTest.moc"
