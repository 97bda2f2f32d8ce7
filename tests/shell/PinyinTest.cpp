/*
 * Checks that shell::chrtopy() turns text into pinyin initials: ASCII letters come out in upper
 * case, a Chinese character normally gives one letter, and symbols such as full-width brackets are
 * dropped. A table of samples fixes single cases, a sweep over the two-byte GBK codes checks the
 * form of the answers, and a list of readings from a data file checks the letters themselves. The
 * last test covers a side effect: a call also switches the collation to pinyin.
 */
#include "platform/text/Text.h"
#include "shell/Pinyin.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

class PinyinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no chinese") << "5ml" << "5ML";
        QTest::newRow("ascii kept in place") << "a-b c/1.5%" << "A-B C/1.5%";
        // No pinyin syllable begins with I, U or V, so these can only be copies of the text.
        QTest::newRow("i u v only from the text") << "iuv IUV" << "IUV IUV";
        QTest::newRow("纱布") << "纱布" << "SB";
        QTest::newRow("syringe") << "一次性注射器5ml" << "YCXZSQ5ML";
        // Goods names, one initial after another.
        QTest::newRow("A") << "阿莫西林胶囊" << "AMXLJN";
        QTest::newRow("B") << "绷带" << "BD";
        QTest::newRow("C") << "创可贴" << "CKT";
        QTest::newRow("D") << "碘伏棉签" << "DFMQ";
        QTest::newRow("E") << "耳温枪套" << "EWQT";
        QTest::newRow("F") << "敷料" << "FL";
        QTest::newRow("G") << "骨科钢板" << "GKGB";
        QTest::newRow("H") << "护理垫" << "HLD";
        QTest::newRow("J") << "酒精" << "JJ";
        QTest::newRow("K") << "口罩" << "KZ";
        QTest::newRow("L") << "留置针" << "LZZ";
        QTest::newRow("M") << "棉球" << "MQ";
        QTest::newRow("N") << "尿杯" << "NB";
        QTest::newRow("O") << "呕吐袋" << "OTD";
        QTest::newRow("P") << "喷雾器" << "PWQ";
        QTest::newRow("Q") << "气囊导尿管" << "QNDNG";
        QTest::newRow("R") << "乳胶手套" << "RJST";
        QTest::newRow("S") << "手术刀片" << "SSDP";
        QTest::newRow("T") << "体温计" << "TWJ";
        QTest::newRow("W") << "胃管" << "WG";
        QTest::newRow("X") << "吸痰管" << "XTG";
        QTest::newRow("Y") << "压舌板" << "YSB";
        QTest::newRow("Z") << "止血钳" << "ZXQ";
        QTest::newRow("mixed") << "输液器 7号" << "SYQ 7H";
        // Characters that the plain Chinese collation files on the wrong side.
        QTest::newRow("near boundaries") << "挖瓦娃哈哦" << "WWWHO";
        QTest::newRow("zuo readings") << "做作坐座左" << "ZZZZZ";
        QTest::newRow("川芎") << "川芎" << "CX";
        QTest::newRow("readings the index files elsewhere") << "豉炔蹒" << "CQP";
        // 22 characters, one for each letter but A, I, U and V. Each opens its letter's range, so
        // a lookup that is off by one would show here, with 八 falling to A.
        QTest::newRow("boundary characters") << "八嚓咑妸发旮铪讥咔垃呣拿讴趴七呥仨他哇夕丫匝"
                                             << "BCDEFGHJKLMNOPQRSTWXYZ";
        // 咗 gives no letter, and the A shows that the text after it is still handled.
        QTest::newRow("last boundary gives nothing") << "咗a" << "A";
        // Lead bytes 0x81-0xA0 start two-byte characters like any other.
        QTest::newRow("extension area") << "丂a" << "KA";
        QTest::newRow("full-width letters") << "ＡＢｍｌ" << "ABML";
        QTest::newRow("full-width i takes the letter before it") << "ｉ" << "H";
        // Symbols sort before 八, other scripts after the last boundary.
        QTest::newRow("full-width symbols") << "纱布（大）" << "SBADA";
        QTest::newRow("greek after the boundaries") << "α射线" << "SX";
        QTest::newRow("one-byte GBK character copied") << "€5" << "€5";
        QTest::newRow("not in GBK") << "纱😀布" << "SB";
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << "";
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString result = shell::chrtopy(text);
        QCOMPARE(result, expected);
        // A two-byte character becomes one letter, so the initials take no more GBK room than the
        // text: 纱布 needs 4 bytes, SB needs 2.
        QVERIFY(text::gbkWidth(result) <= text::gbkWidth(text));
    }

    // Every Chinese character of GBK gives exactly one letter, never I, U or V.
    void everyGbkHanCharacterHasOneLetter()
    {
        int checked = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                // 0x7F is no GBK trail byte, which leaves 126 * 190 = 23,940 pairs to try.
                if (trail == 0x7F)
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                const QString ch = text::fromGbk(QByteArray(bytes, 2));
                // Pairs that do not decode to one Han character are skipped, and so is 咗, whose
                // result is empty.
                if (ch.size() != 1 || ch[0].script() != QChar::Script_Han || ch == QStringLiteral("咗"))
                    continue;
                const QString letter = shell::chrtopy(ch);
                if (letter.size() != 1 || letter[0] < u'A' || letter[0] > u'Z' || letter == u"I" || letter == u"U"
                    || letter == u"V")
                    QFAIL(qPrintable(QStringLiteral("%1 gave \"%2\"").arg(ch, letter)));
                ++checked;
            }
        }
        // Without this floor, a decoder that returned nothing would have every pair skipped and
        // the test would still pass.
        QVERIFY(checked > 20000);
    }

    // Each GB2312 character's initial is the initial of one of its readings, by
    // an independent table (the character's modern readings in Unihan).
    void gb2312InitialsMatchAReading()
    {
        QFile f(QFINDTESTDATA("gb2312_initials.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList wrong;
        int checked = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // The first field is the character, the second its allowed initials in one string, as
            // a character may have several readings.
            const QString ch = line.section(QLatin1Char(' '), 0, 0);
            const QString readings = line.section(QLatin1Char(' '), 1, 1);
            const QString letter = shell::chrtopy(ch);
            // The size test must stay: an empty string is contained in every string, so a
            // character without a letter would otherwise pass.
            if (letter.size() != 1 || !readings.contains(letter))
                wrong << QStringLiteral("%1 %2 (%3)").arg(ch, letter, readings);
            ++checked;
        }
        // GB2312 has 6,763 Chinese characters; a list of another length fails before the letters
        // are judged.
        QCOMPARE(checked, 6763);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String(", "))));
    }

    // The first call is made for its side effect and its result is dropped. 阿 is U+963F and 八 is
    // U+516B, so code point order would put 八 first; the negative result below shows pinyin order
    // at work.
    void switchesTheCollationToPinyin()
    {
        shell::chrtopy(QStringLiteral("纱布"));
        QCOMPARE(shell::textCollation(), shell::TextCollation::Pinyin);
        // 阿 (a) before 八 (ba) before 纱 (sha), whatever their code points.
        QVERIFY(shell::compareText(QStringLiteral("阿"), QStringLiteral("八")) < 0);
        QVERIFY(shell::compareText(QStringLiteral("纱布"), QStringLiteral("八")) > 0);
        QCOMPARE(shell::compareText(QStringLiteral("纱布"), QStringLiteral("纱布")), 0);
    }
};

CLGL_TEST(PinyinTest)
#include "PinyinTest.moc"
