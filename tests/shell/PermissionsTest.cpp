/*
 * Checks how 49 permission flags are packed into one qint64 and unpacked again. Flag n sits at bit
 * 49 - n, so flag 1 is the highest bit and flag 49 the lowest. Fixed numbers pin that layout;
 * roundTrip() then only has to show that the two directions undo each other.
 */
#include "shell/Permissions.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <limits>
#include <random>

namespace {
// Lists the set flags in ascending order, as in "1,49", so that a failed comparison names them.
// Index 0 stands for no flag and is left out.
QString onFlags(const permissions::Flags& f)
{
    QStringList on;
    for (int n = 1; n <= permissions::kFlags; ++n)
        if (f[std::size_t(n)])
            on << QString::number(n);
    return on.join(QLatin1Char(','));
}
}

class PermissionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unpack_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("on");
        QString all;
        for (int n = 1; n <= 49; ++n)
            all += (n > 1 ? QStringLiteral(",") : QString()) + QString::number(n);
        QTest::newRow("0") << qint64(0) << QString();
        QTest::newRow("all") << permissions::kAll << all;
        QTest::newRow("1 is flag 49") << qint64(1) << QStringLiteral("49");
        QTest::newRow("2^48 is flag 1") << qint64(281474976710656) << QStringLiteral("1");
        QTest::newRow("flags 1 and 49") << qint64(281474976710657) << QStringLiteral("1,49");
        // 49 - 27 = 22, hence the shift.
        QTest::newRow("flag 27") << (qint64(1) << 22) << QStringLiteral("27");
        // Outside the model: only the low 49 bits count, nothing reaches past flag 1.
        QTest::newRow("bit 49 set") << (qint64(1) << 49 | 1) << QStringLiteral("49");
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << all;
        // The sign decides before the bits: -1 has all low 49 bits set and still gives no flag.
        QTest::newRow("negative") << qint64(-1) << QString();
    }
    void unpack()
    {
        QFETCH(qint64, number);
        QFETCH(QString, on);
        const auto flags = permissions::unpack(number);
        QCOMPARE(onFlags(flags), on);
        QCOMPARE(flags[0], 0);
        for (int n = 1; n <= 49; ++n)
            QVERIFY(flags[std::size_t(n)] == 0 || flags[std::size_t(n)] == 1);
    }

    void pack()
    {
        permissions::Flags f{};
        QCOMPARE(permissions::pack(f), qint64(0));
        f[1] = 1;
        f[49] = 1;
        QCOMPARE(permissions::pack(f), qint64(281474976710657));
        // fill() also sets index 0; the result must still be kAll, so pack() has to ignore that
        // slot.
        f.fill(1);
        QCOMPARE(permissions::pack(f), permissions::kAll);
        QCOMPARE(permissions::kAll, qint64(562949953421311));
    }

    void roundTrip()
    {
        // The fixed seed repeats the same numbers on every run. The mask is needed because bits
        // above the 49 would not come back.
        std::mt19937_64 rng(49);
        for (int i = 0; i < 200; ++i) {
            const qint64 x = qint64(rng() & quint64(permissions::kAll));
            QCOMPARE(permissions::pack(permissions::unpack(x)), x);
        }
        for (int n = 1; n <= 49; ++n) {
            permissions::Flags f{};
            f[std::size_t(n)] = 1;
            QCOMPARE(onFlags(permissions::unpack(permissions::pack(f))), QString::number(n));
        }
    }
};

CLGL_TEST(PermissionsTest)
#include "PermissionsTest.moc"
