/*
 * Checks the named values that callers pass to one another through the shared exchange() object. A
 * name has to be declared before it can hold a value, and declaring it again sets it back to empty
 * text, zero or a null date.
 */
#include "support/TestRegistry.h"
#include "state/ExchangeVariables.h"
#include <QTest>

class ExchangeVariablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The object is shared, so names declared by one test would still be there in the next.
    void init() { exchange().clearAll(); }

    void undeclaredNamesDropTheirValues()
    {
        exchange().set(QStringLiteral("bh"), QStringLiteral("0000000000001"));
        QVERIFY(!exchange().declared(QStringLiteral("bh")));
        QCOMPARE(exchange().text(QStringLiteral("bh")), QString());
    }

    void declaringResetsToInitialValues()
    {
        exchange().declare({"bh", "jj", "sj"});
        exchange().setText(QStringLiteral("bh"), QStringLiteral("0000000000001"));
        exchange().setNumber(QStringLiteral("jj"), Decimal::fromString(QStringLiteral("2.57")));
        exchange().setDate(QStringLiteral("sj"), QDate(2027, 1, 2));
        QCOMPARE(exchange().number(QStringLiteral("jj")), Decimal::fromString(QStringLiteral("2.57")));
        QCOMPARE(exchange().date(QStringLiteral("sj")), QDate(2027, 1, 2));
        exchange().declare({"bh", "jj", "sj"});
        QCOMPARE(exchange().text(QStringLiteral("bh")), QString());
        QVERIFY(exchange().number(QStringLiteral("jj")).isZero());
        QVERIFY(exchange().date(QStringLiteral("sj")).isNull());
    }

    void anEarlierDeclarationKeepsItsValueUnread()
    {
        exchange().declare({"py"});
        exchange().setText(QStringLiteral("py"), QStringLiteral("SB"));
        // Only the names listed are reset, so py keeps SB.
        exchange().declare({"bh"}); // another caller's set
        QCOMPARE(exchange().text(QStringLiteral("py")), QStringLiteral("SB"));
    }

    void numbersStayExact()
    {
        exchange().declare({"xj"});
        // Binary floating point cannot hold 0.1 exactly; the stored number must still read 0.1 and
        // not a longer fraction.
        exchange().set(QStringLiteral("xj"), 0.1);
        QCOMPARE(exchange().number(QStringLiteral("xj")).toString(), QStringLiteral("0.1"));
        // Text that is no number reads as zero.
        exchange().set(QStringLiteral("xj"), QStringLiteral("abc"));
        QVERIFY(exchange().number(QStringLiteral("xj")).isZero());
    }
};

CLGL_TEST(ExchangeVariablesTest)
#include "ExchangeVariablesTest.moc"
