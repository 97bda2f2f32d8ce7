/*
 * Feeds decimal amounts to shell::numtoupper and compares the formal Chinese money text it
 * returns. Qt runs a slot once for each row of the _data function with the same name, so a new
 * case needs just one more row. The first table fixes wording, rounding and sign, and the second
 * covers amounts that end in std::out_of_range. Text is parsed with Decimal::fromString, so no
 * binary floating point blurs the fen.
 */
#include "shell/CapitalNumerals.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <stdexcept>

class CapitalNumeralsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numerals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1234.56") << "1234.56" << "壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("1") << "1" << "壹元整";
        QTest::newRow("10") << "10" << "壹拾元整";
        QTest::newRow("20000") << "20000" << "贰万元整";
        QTest::newRow("100000") << "100000" << "壹拾万元整";
        // A gap in the digits is read as a single 零: 1005.05 has two zeros between 1 and 5 but
        // gives 壹仟零伍元, then 零伍分 for the missing 角.
        QTest::newRow("1005.05") << "1005.05" << "壹仟零伍元零伍分";
        QTest::newRow("10.05") << "10.05" << "壹拾元零伍分";
        QTest::newRow("10.5") << "10.5" << "壹拾元零伍角整";
        QTest::newRow("60000.6") << "60000.6" << "陆万元零陆角整";
        QTest::newRow("0.5") << "0.5" << "伍角整";
        QTest::newRow("0.05") << "0.05" << "伍分";
        QTest::newRow("100000000") << "100000000" << "壹亿元整";
        QTest::newRow("100010000") << "100010000" << "壹亿零壹万元整";
        QTest::newRow("100000001") << "100000001" << "壹亿零壹元整";
        QTest::newRow("10^12") << "1000000000000" << "壹万亿元整";
        QTest::newRow("987654321.09") << "987654321.09" << "玖亿捌仟柒佰陆拾伍万肆仟叁佰贰拾壹元零玖分";
        QTest::newRow("305060708.09") << "305060708.09" << "叁亿零伍佰零陆万零柒佰零捌元零玖分";
        QTest::newRow("nearest fen") << "1234.567" << "壹仟贰佰叁拾肆元伍角柒分";
        // Rounding to the fen comes before wording: 0.005 becomes 0.01, while 0.0049 becomes zero
        // and leaves just 整.
        QTest::newRow("half a fen rounds up") << "0.005" << "壹分";
        QTest::newRow("0") << "0" << "整";
        QTest::newRow("below half a fen") << "0.0049" << "整";
        QTest::newRow("negative") << "-12.34" << "负壹拾贰元叁角肆分";
        QTest::newRow("negative whole") << "-100" << "负壹佰元整";
        QTest::newRow("negative below half a fen") << "-0.004" << "整";
        QTest::newRow("largest") << "99999999999999999.99"
                                 << "玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("10^16") << "10000000000000000" << "壹亿亿元整";
    }
    void numerals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        bool ok = false;
        const Decimal d = Decimal::fromString(amount, &ok);
        QVERIFY(ok);
        QCOMPARE(shell::numtoupper(d), expected);
    }

    void refusesWhatDoesNotFit_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::newRow("10^17") << "100000000000000000";
        // The limit applies to the rounded amount: 99999999999999999.99 fits, but .995 rounds to
        // 10^17 and is refused.
        QTest::newRow("rounds up to 10^17") << "99999999999999999.995";
        QTest::newRow("negative 10^17") << "-100000000000000000";
    }
    void refusesWhatDoesNotFit()
    {
        QFETCH(QString, amount);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, shell::numtoupper(Decimal::fromString(amount)));
    }
};

CLGL_TEST(CapitalNumeralsTest)
#include "CapitalNumeralsTest.moc"
