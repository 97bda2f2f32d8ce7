/*
 * Checks how a picked allocation travels back to the window that asked for it: declare sets up
 * empty variables, handBack fills them by field name, and chosen reads them as one
 * AllocationChoice. The order matters, since a second declare empties an earlier choice. The
 * variables live in the shared exchange, so it is cleared before each test.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "allocation/AllocationPicker.h"
#include "state/ExchangeVariables.h"
#include <QTest>

using namespace allocation;

class AllocationPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { exchange().clearAll(); }

    void handsBackTheHeaderAsStored()
    {
        allocationPicker::declare();
        const AllocationChoice none = allocationPicker::chosen();
        QVERIFY(none.number.isEmpty() && none.requester.isEmpty() && none.store.isEmpty() && none.department.isEmpty());
        QCOMPARE(allocationPicker::handedFields(), (QStringList {"dh", "qlr", "dcyk", "dryh"}));
        allocationPicker::handBack({{QStringLiteral("dh"), QStringLiteral("ck0000000007")},
                                    {QStringLiteral("qlr"), QStringLiteral(" 王请领 ")},
                                    {QStringLiteral("dcyk"), QStringLiteral("西药库")},
                                    {QStringLiteral("dryh"), QStringLiteral("内科")},
                                    {QStringLiteral("bgy"), QStringLiteral("李")}});
        const AllocationChoice c = allocationPicker::chosen();
        QCOMPARE(c.number, QStringLiteral("ck0000000007"));
        // The spaces around the name must survive, so nothing on the way may trim it.
        QCOMPARE(c.requester, QStringLiteral(" 王请领 "));
        QCOMPARE(c.store, QStringLiteral("西药库"));
        QCOMPARE(c.department, QStringLiteral("内科"));
    }

    void declaringAgainEmptiesTheChoice()
    {
        allocationPicker::declare();
        allocationPicker::handBack({{QStringLiteral("dh"), QStringLiteral("ck0000000007")}});
        allocationPicker::declare();
        QVERIFY(allocationPicker::chosen().number.isEmpty());
    }

    void withoutACallerNothingIsKept()
    {
        // No declare has run since init cleared the exchange, and handBack must not create the
        // variable by itself.
        allocationPicker::handBack({{QStringLiteral("dh"), QStringLiteral("ck0000000007")}});
        QVERIFY(!exchange().declared(QStringLiteral("ckdh")));
    }
};

CLGL_TEST(AllocationPickerTest)
#include "AllocationPickerTest.moc"
