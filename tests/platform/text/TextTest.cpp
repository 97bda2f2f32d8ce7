/*
 * Pins the text helpers: GBK conversion and byte widths, blank trimming, the three comparisons,
 * decimal rounding, and reading or writing numbers and dates. QTest runs a slot once for each row
 * of the slot with the same name plus _data, so a new case is normally one more row there. The
 * columns are fetched by name, and a value streamed into a row must have exactly the type of its
 * column. The tests share no state and can run in any order.
 */
#include "platform/text/Text.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cmath>

class TextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gbkBytes()
    {
        QCOMPARE(text::toGbk(QStringLiteral("药")), QByteArray("\xD2\xA9"));
        // The literal is split because a hex escape takes as many hex digits as follow: "\xA9a"
        // would be read as one oversized character.
        QCOMPARE(text::fromGbk(QByteArray("\xD2\xA9" "a")), QStringLiteral("药a"));
        QCOMPARE(text::fromGbk(text::toGbk(QStringLiteral("材料管理ab 1"))), QStringLiteral("材料管理ab 1"));
    }

    // Width counts GBK bytes, not characters: an ASCII character is 1, a Chinese one 2. The mixed
    // row is 4 * 2 + 4 = 12.
    void gbkWidth_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("width");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("abc ") << 4;
        QTest::newRow("chinese") << QStringLiteral("管理员") << 6;
        QTest::newRow("mixed") << QStringLiteral("国药准字H123") << 12;
    }
    void gbkWidth()
    {
        QFETCH(QString, s);
        QFETCH(int, width);
        QCOMPARE(text::gbkWidth(s), width);
    }

    // The limit is in GBK bytes and the cut falls between characters, so the result can be shorter
    // than the limit.
    void gbkLeft_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << QStringLiteral("ab") << 5 << QStringLiteral("ab");
        QTest::newRow("ascii cut") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
        QTest::newRow("on boundary") << QStringLiteral("a药品") << 3 << QStringLiteral("a药");
        // "a" takes 1 byte and the first Chinese character brings it to 3; the second would make
        // 5, over the limit of 4, so one byte stays unused.
        QTest::newRow("never half a character") << QStringLiteral("a药品") << 4 << QStringLiteral("a药");
        QTest::newRow("first char too wide") << QStringLiteral("药") << 1 << QString();
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
    }
    void gbkLeft()
    {
        QFETCH(QString, s);
        QFETCH(int, maxBytes);
        QFETCH(QString, expected);
        QCOMPARE(text::gbkLeft(s, maxBytes), expected);
        // Holds for each row whatever its expected text, so a wrong expectation in the table
        // cannot hide an overlong result.
        QVERIFY(text::gbkWidth(text::gbkLeft(s, maxBytes)) <= maxBytes);
    }

    void trimSpacesOnly()
    {
        QCOMPARE(text::trimRight(QStringLiteral("  ab  ")), QStringLiteral("  ab"));
        QCOMPARE(text::trimLeft(QStringLiteral("  ab  ")), QStringLiteral("ab  "));
        QCOMPARE(text::trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        // Tabs and line ends stay, unlike with QString::trimmed(), which strips all white space.
        QCOMPARE(text::trim(QStringLiteral("\tab\n")), QStringLiteral("\tab\n"));
        // A null and an empty QString compare equal, so this does not fix which of the two comes
        // back.
        QCOMPARE(text::trim(QStringLiteral("   ")), QString());
    }

    // prefix asks whether left begins with right, exact whether both are identical, query whether
    // either begins with the other. The plain literals become QString from UTF-8, so Chinese text
    // can stand in them directly.
    void comparisons_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("query");
        QTest::newRow("abc vs ab") << "abc" << "ab" << true << false << true;
        QTest::newRow("ab vs abc") << "ab" << "abc" << false << false << true;
        // No comparison trims: the blank makes exact fail, and query holds only because "ab "
        // begins with "ab".
        QTest::newRow("trailing blank on right") << "ab" << "ab " << false << false << true;
        QTest::newRow("against empty") << "ab" << "" << true << false << true;
        QTest::newRow("equal") << "ab" << "ab" << true << true << true;
        QTest::newRow("different") << "ab" << "ac" << false << false << false;
        QTest::newRow("chinese prefix") << "材料管理" << "材料" << true << false << true;
    }
    void comparisons()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, prefix);
        QFETCH(bool, exact);
        QFETCH(bool, query);
        QCOMPARE(text::prefixEq(left, right), prefix);
        QCOMPARE(text::exactEq(left, right), exact);
        QCOMPARE(text::queryEq(left, right), query);
        // Swapping the sides must not change the answer; prefixEq has no such symmetry, as the
        // first two rows show.
        QCOMPARE(text::queryEq(right, left), query);
    }

    // Halves go away from zero as the decimal number reads, not as the double is stored: 1.005 is
    // held slightly below 1.005, and plain binary rounding would give 1.00 instead of 1.01.
    void roundHalfAway_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
        QTest::newRow("0.285") << 0.285 << 2 << 0.29;
        QTest::newRow("1.15*3") << 1.15 * 3 << 2 << 3.45;
        QTest::newRow("half to integer") << 2.5 << 0 << 3.0;
        QTest::newRow("negative half") << -2.5 << 0 << -3.0;
        QTest::newRow("below half") << 1.2349 << 3 << 1.235;
        // The carry runs through all the digits: 9.995 becomes 10.00 and gains a place before the
        // point.
        QTest::newRow("carry") << 9.995 << 2 << 10.0;
        QTest::newRow("carry 0.9996") << 0.9996 << 3 << 1.0;
        QTest::newRow("already short") << 12.5 << 2 << 12.5;
        QTest::newRow("tiny rounds away") << 0.004 << 2 << 0.0;
        QTest::newRow("tiny half") << 0.005 << 2 << 0.01;
        QTest::newRow("far below") << 0.0000123 << 2 << 0.0;
        QTest::newRow("large") << 123456789.125 << 2 << 123456789.13;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
        QTest::newRow("three decimals") << 1.1505 << 3 << 1.151;
    }
    void roundHalfAway()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        const double got = text::roundHalfAway(value, decimals);
        // Exactly the double nearest the decimal result, and never -0.
        QVERIFY2(got == expected, qPrintable(QString::number(got, 'g', 17)));
        // -0.0 == 0.0 is true, so the comparison above would let a negative zero pass; only the
        // sign bit tells them apart.
        QVERIFY(!std::signbit(got) || got != 0.0);
    }

    // Reads the longest number at the start, after leading blanks, and ignores the rest: "1.2.3"
    // gives 1.2. Text without a number gives 0 and no error, so a caller cannot tell "abc" from
    // "0".
    void numberFromText_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal") << "1.150" << 1.15;
        QTest::newRow("trailing letters") << "1.15abc" << 1.15;
        QTest::newRow("negative") << "-2.5" << -2.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        // Written 12.0 because the column is double; an int literal would not match its type.
        QTest::newRow("leading blanks") << "   12" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("blank inside stops") << "12 34" << 12.0;
    }
    void numberFromText()
    {
        QFETCH(QString, s);
        QFETCH(double, expected);
        QCOMPARE(text::numberFromText(s), expected);
    }

    void formatDate()
    {
        QCOMPARE(text::formatDate(QDate(2026, 12, 20)), QStringLiteral("26.12.20"));
        QCOMPARE(text::formatDate(QDate(2005, 1, 2)), QStringLiteral("05.01.02"));
        // An invalid date stands for "no date" and becomes empty text; parseDate and the stored
        // form treat it the same way.
        QCOMPARE(text::formatDate(QDate()), QString());
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("yy.mm.dd") << "26.12.20" << QDate(2026, 12, 20);
        // There is no pivot year: 99 means 2099, not 1999. A date in the 1900s needs its four
        // digits.
        QTest::newRow("two-digit year is 20yy") << "99.01.31" << QDate(2099, 1, 31);
        QTest::newRow("four-digit year") << "2025.03.04" << QDate(2025, 3, 4);
        QTest::newRow("empty") << "" << QDate();
        // What an input mask leaves when nothing is typed counts as no date.
        QTest::newRow("empty mask") << "  .  .  " << QDate();
        QTest::newRow("no such day") << "26.02.30" << QDate();
        QTest::newRow("month 13") << "26.13.01" << QDate();
        QTest::newRow("other separator") << "26-12-20" << QDate();
        QTest::newRow("three-digit year") << "126.12.20" << QDate();
        QTest::newRow("text") << "abc" << QDate();
    }
    void parseDate()
    {
        QFETCH(QString, s);
        QFETCH(QDate, expected);
        QCOMPARE(text::parseDate(s), expected);
        QCOMPARE(text::parseDate(s).isValid(), expected.isValid());
    }

    void storedDate()
    {
        QCOMPARE(text::dateToStored(QDate(2026, 1, 5)), QStringLiteral("2026-01-05"));
        QCOMPARE(text::dateToStored(QDate()), QString());
        QCOMPARE(text::dateFromStored(QStringLiteral("2026-01-05")), QDate(2026, 1, 5));
        QVERIFY(!text::dateFromStored(QString()).isValid());
        QVERIFY(!text::dateFromStored(QStringLiteral("26.01.05")).isValid());
        // The stored form sorts like the dates, the empty date first.
        QVERIFY(text::dateToStored(QDate()) < text::dateToStored(QDate(1999, 12, 31)));
        // Year first and fixed widths make text order equal date order. With two-digit years
        // "99.12.31" would sort after "00.01.01".
        QVERIFY(text::dateToStored(QDate(1999, 12, 31)) < text::dateToStored(QDate(2000, 1, 1)));
    }
};

CLGL_TEST(TextTest)
#include "TextTest.moc"
