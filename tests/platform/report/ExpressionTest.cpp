/*
 * Checks the report expression language from source text to shown text, and the number pictures
 * that format its results. Qt Test runs a test slot once for each row its _data slot adds, so a
 * new case is normally one more newRow. Expressions are evaluated against MapScope, whose few
 * fixed names supply the data. Refused expressions are sorted by whether the constructor or
 * evaluate() throws. Messages and shown texts are compared whole, so a change of wording or
 * spacing in the engine shows up here.
 */
#include "platform/report/Expression.h"
#include "support/TestRegistry.h"
#include <QTest>

using report::Expression;
using report::ExprError;
using report::Value;

namespace {
// A blank Value and no Value are different answers: "empty" is a known name with nothing in it,
// while std::nullopt makes the evaluator report an unknown name.
class MapScope : public report::Scope {
public:
    std::optional<Value> lookup(const QString& q, const QString& name) const override
    {
        // A qualified name is looked up in its joined form, so yprk with ypsl is found, while a
        // bare ypsl is not.
        const QString key = q.isEmpty() ? name : q + QLatin1Char('.') + name;
        if (key == QLatin1String("rkdh"))
            return Value::text(QStringLiteral("rk0000000007"));
        // The 4 is the number of places the value carries into results: yprk.ypsl + 1 must show
        // 6.5000, not 6.5.
        if (key == QLatin1String("yprk.ypsl"))
            return Value::number(Decimal::fromString(QStringLiteral("5.5")), 4);
        if (key == QLatin1String("yprk.gjdj"))
            return Value::number(Decimal::fromString(QStringLiteral("0.03")), 4);
        if (key == QLatin1String("ypmc"))
            return Value::text(QStringLiteral("  头孢  "));
        if (key == QLatin1String("rq"))
            return Value::date(QDate(2026, 3, 9));
        if (key == QLatin1String("empty"))
            return Value();
        return std::nullopt;
    }
};
}

class ExpressionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void evaluates_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text literal") << R"("入库单")" << QStringLiteral("入库单");
        QTest::newRow("concatenation") << R"('单号：' + rkdh)" << QStringLiteral("单号：rk0000000007");
        // 5.5 × 0.03 is exactly 0.165, a tie at the third place, which has to round up to 0.17.
        QTest::newRow("exact product") << "round(yprk.ypsl * yprk.gjdj, 2)" << QStringLiteral("0.17");
        QTest::newRow("sum keeps places") << "yprk.ypsl + 1" << QStringLiteral("6.5000");
        QTest::newRow("precedence") << "1 + 2 * 3" << QStringLiteral("7");
        QTest::newRow("parentheses") << "(1 + 2) * 3" << QStringLiteral("9");
        QTest::newRow("unary minus") << "-yprk.gjdj" << QStringLiteral("-0.0300");
        QTest::newRow("iif true") << R"(iif(yprk.ypsl > 5, "多", "少"))" << QStringLiteral("多");
        QTest::newRow("iif false") << R"(iif(yprk.ypsl <= 5, "多", "少"))" << QStringLiteral("少");
        QTest::newRow("alltrim") << "alltrim(ypmc)" << QStringLiteral("头孢");
        QTest::newRow("trim") << "trim(ypmc) + '|'" << QStringLiteral("  头孢|");
        QTest::newRow("ltrim") << "ltrim(ypmc)" << QStringLiteral("头孢  ");
        QTest::newRow("dtoc") << "dtoc(rq)" << QStringLiteral("26.03.09");
        // March has 31 days, so 9 March plus 30 days is 8 April.
        QTest::newRow("date plus days") << "dtoc(rq + 30)" << QStringLiteral("26.04.08");
        // Without a width str() fills to ten characters: eight blanks and the two digits.
        QTest::newRow("str default") << "str(42)" << QStringLiteral("        42");
        QTest::newRow("str places") << "str(yprk.ypsl, 6, 2)" << QStringLiteral("  5.50");
        // Six digits do not fit into three places. The width is kept and filled with asterisks, so
        // that no shortened number is shown.
        QTest::newRow("str overflow") << "str(123456, 3)" << QStringLiteral("***");
        // A single = holds when the left text begins with the right one; == in the next row
        // compares the whole text.
        QTest::newRow("prefix equality") << R"(rkdh = "rk")" << QStringLiteral(".T.");
        QTest::newRow("exact equality") << R"(rkdh == "rk")" << QStringLiteral(".F.");
        QTest::newRow("not equal") << "1 <> 2 and not .F." << QStringLiteral(".T.");
        QTest::newRow("xbase logic") << "1 = 2 .OR. 2 = 2" << QStringLiteral(".T.");
        // A blank operand follows the type of the other side: zero beside 1, empty text beside
        // 'a'.
        QTest::newRow("blank value adds as zero") << "empty + 1" << QStringLiteral("1");
        QTest::newRow("blank value joins as text") << "empty + 'a'" << QStringLiteral("a");
        QTest::newRow("upper name") << "UPPER(Substr('abc', 2))" << QStringLiteral("BC");
        QTest::newRow("empty expression") << "" << QString();
        // This depth must stay accepted. refuses_data() has 150 levels refused, so the nesting
        // limit lies between the two.
        QTest::newRow("thirty parentheses") << QString(30, QLatin1Char('(')) + QStringLiteral("2") + QString(30, QLatin1Char(')')) << QStringLiteral("2");
    }
    void evaluates()
    {
        QFETCH(QString, source);
        QFETCH(QString, shown);
        QCOMPARE(Expression(source).evaluate(MapScope()).toText(), shown);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("source");
        // True when the constructor must throw, false when the text parses and only evaluate()
        // fails. Unknown names and functions and wrong argument counts are of the second kind.
        QTest::addColumn<bool>("atParse");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown name") << "nosuch + 1" << false << QStringLiteral("未知的名字 nosuch");
        QTest::newRow("unknown function") << "shell('ls')" << false << QStringLiteral("未知的函数 shell");
        QTest::newRow("unknown method") << "os.system('ls')" << false << QStringLiteral("未知的方法 os.system");
        QTest::newRow("macro substitution is no syntax") << "&rkdh" << true << QStringLiteral("第1个字符“&”无法识别");
        QTest::newRow("open string") << "'abc" << true << QStringLiteral("第1个字符起的文字没有结束引号");
        // The text has six characters, so the missing parenthesis is reported one past its end, at
        // the seventh.
        QTest::newRow("missing parenthesis") << "(1 + 2" << true << QStringLiteral("第7个字符处缺少“)”");
        QTest::newRow("trailing token") << "1 2" << true << QStringLiteral("第3个字符处多出“2”");
        QTest::newRow("division by zero") << "1 / 0" << false << QStringLiteral("除数为零");
        QTest::newRow("text minus number") << "'a' > 1" << false << QStringLiteral("“>”两边的类型不匹配");
        QTest::newRow("iif arity") << "iif(.T., 1)" << false << QStringLiteral("函数 iif 的参数个数不对");
        // A broken layout must give a message, not exhaust the stack.
        QTest::newRow("nested too deep") << QString(100000, QLatin1Char('(')) + QLatin1Char('1') + QString(100000, QLatin1Char(')'))
                                         << true << QStringLiteral("表达式太长");
        // At 301 characters this passes the length check and reaches the nesting limit; the row
        // above is already refused for its length.
        QTest::newRow("parentheses too deep") << QString(150, QLatin1Char('(')) + QLatin1Char('1') + QString(150, QLatin1Char(')'))
                                              << true << QStringLiteral("表达式嵌套太深");
        QTest::newRow("signs too deep") << QString(1000, QLatin1Char('-')) + QLatin1Char('1') << true << QStringLiteral("表达式嵌套太深");
        // 2001 ones and 2000 plus signs make 4001 characters without any nesting, so this tests
        // length alone.
        QStringList terms(2001, QStringLiteral("1"));
        QTest::newRow("chain too long") << terms.join(QLatin1Char('+')) << true << QStringLiteral("表达式太长");
    }
    void refuses()
    {
        QFETCH(QString, source);
        QFETCH(bool, atParse);
        QFETCH(QString, message);
        bool parsed = false;
        try {
            const Expression e(source);
            // Reached only if the constructor did not throw, which tells the catch block at which
            // stage the error came.
            parsed = true;
            e.evaluate(MapScope());
            QFAIL("no error");
        } catch (const ExprError& e) {
            QCOMPARE(parsed, !atParse);
            QCOMPARE(e.message(), message);
        }
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shown");
        // The quotation marks belong to the picture passed in and must not appear in the result.
        // The tie 1234.565 goes up to 1234.57.
        QTest::newRow("two places") << "1234.565" << R"("99999.99")" << QStringLiteral("1234.57");
        QTest::newRow("grouping") << "1234567.5" << "9,999,999.99" << QStringLiteral("1,234,567.50");
        QTest::newRow("negative") << "-3.2" << "999.99" << QStringLiteral("-3.20");
        // The picture has room for three whole digits and 12345 needs five, so all six positions
        // fill with asterisks.
        QTest::newRow("overflow") << "12345" << "999.99" << QStringLiteral("******");
        QTest::newRow("blank when zero") << "0" << "@Z 999.99" << QString();
        QTest::newRow("centre code only") << "7" << "@I" << QStringLiteral("7");
    }
    void pictures()
    {
        QFETCH(QString, value);
        QFETCH(QString, picture);
        QFETCH(QString, shown);
        QCOMPARE(report::applyPicture(Value::number(Decimal::fromString(value)), picture).text, shown);
    }
};

// The moc include below defines the meta-object of a Q_OBJECT class declared in a .cpp, so it has
// to follow the class.
CLGL_TEST(ExpressionTest)
#include "ExpressionTest.moc"
