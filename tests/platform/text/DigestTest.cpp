#include "platform/text/Digest.h"
#include "platform/text/Text.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// A text whose GBK bytes are exactly these.
QString gbk(const char* bytes)
{
    const QString s = text::fromGbk(QByteArray(bytes));
    if (text::toGbk(s) != QByteArray(bytes))
        qFatal("not a GBK text: %s", bytes);
    return s;
}
}

class DigestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownDigests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("abc") << "abc" << "fe2b17066a9e49d4";
        // Regression values: they pin the empty text (marker only, two blocks)
        // and a text of one Chinese character.
        QTest::newRow("empty") << "" << "444ea74d06fa9595";
        QTest::newRow("chinese") << "药" << "88072327a2c3844b";
        QTest::newRow("zero output byte") << "94" << "32760e15060028f3";
    }
    void knownDigests()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(md5(text), digest);
    }

    void alwaysSixteenLowerHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        for (const char* s : {"a", "ab", "abcd", "abcde", "888888", "1234567", "管理员", "a long password of many bytes"})
            QTest::newRow(s) << QString::fromUtf8(s);
        QString longer;
        for (int i = 0; i < 300; ++i)
            longer += QChar(u'a' + i % 26);
        QTest::newRow("300 bytes") << longer;
    }
    void alwaysSixteenLowerHex()
    {
        QFETCH(QString, text);
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{16}$"));
        const QString d = md5(text);
        QVERIFY2(hex.match(d).hasMatch(), qPrintable(d));
        QCOMPARE(md5(text), d);
    }

    void notThePublishedMd5()
    {
        QVERIFY(!QStringLiteral("900150983cd24fb0d6963f7d28e17f72").contains(md5(QStringLiteral("abc"))));
    }

    // The layout's quirks make some different byte strings collide; each pair
    // below must give one digest, and its near neighbour must not.
    void layoutCollisions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Position 3 drops bit 7: bytes 61 62 63 C1 41 against 61 62 63 41 41.
        QTest::newRow("bit 7 at i mod 4 = 3") << QString(QStringLiteral("abc") + gbk("\xC1\x41")) << QStringLiteral("abcAA") << true;
        // The same bit at position 2 counts: 61 62 C1 41 against 61 62 41 41.
        QTest::newRow("bit 7 at i mod 4 = 2") << QString(QStringLiteral("ab") + gbk("\xC1\x41")) << QStringLiteral("abAA") << false;
        // Position 1 sits one place low, so its bit 0 shares bit 7 with position 0:
        // 81 41 against 81 40.
        QTest::newRow("positions 0 and 1 overlap") << gbk("\x81\x41") << gbk("\x81\x40") << true;
        // Only the GBK bytes D2 A9 of "药" against D2 A8 collide like this.
        QTest::newRow("chinese is its GBK bytes") << QStringLiteral("药") << gbk("\xD2\xA8") << true;
        QTest::newRow("no overlap without bit 7") << QStringLiteral("AA") << QStringLiteral("A@") << false;
    }
    void layoutCollisions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QVERIFY(a != b);
        QCOMPARE(md5(a) == md5(b), same);
    }

    void trailingBlanksCount()
    {
        QVERIFY(md5(QStringLiteral("888888")) != md5(QStringLiteral("888888 ")));
        QVERIFY(md5(QStringLiteral("abc")) != md5(QStringLiteral("abd")));
    }
};

CLGL_TEST(DigestTest)
#include "DigestTest.moc"
