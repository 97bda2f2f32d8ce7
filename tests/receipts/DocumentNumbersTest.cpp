/*
 * Checks how receipt numbers, the letters rk and ten digits, are proposed and then claimed. The
 * tests write headers to jhzb and lines to yprk directly and ask for a number through
 * ReceiptPosting or DocumentNumber. Opening proposes a number from the stored headers; claiming
 * settles it later and moves on if another copy of the program has used it in between.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "receipts/ReceiptPosting.h"
#include <QTest>

using namespace docsupport;

namespace {
void header(Database& db, const QString& dh)
{
    db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), dh}});
}
// Writes a line without its header, as a receipt that was begun but not completed leaves it.
void lineUnder(Database& db, const QString& dh)
{
    db.insert(QStringLiteral("yprk"), {{QStringLiteral("dh"), dh}, {QStringLiteral("ypbh"), code(1)}});
}
}

class DocumentNumbersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }

    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << QStringList {} << "rk0000000001";
        QTest::newRow("nine to ten") << QStringList {QStringLiteral("rk0000000009")} << "rk0000000010";
        // The highest counter decides, not the header stored last: 7 and then 3 give 8.
        QTest::newRow("highest, not last") << QStringList {QStringLiteral("rk0000000007"), QStringLiteral("rk0000000003")}
                                           << "rk0000000008";
        QTest::newRow("no digits counts 0") << QStringList {QStringLiteral("rkabcdefghij")} << "rk0000000001";
        // Reading stops at the first character that is no digit: 00000012ab counts as 12, so 13
        // follows.
        QTest::newRow("leading digits") << QStringList {QStringLiteral("rk00000012ab")} << "rk0000000013";
    }
    void nextNumber()
    {
        QFETCH(QStringList, headers);
        QFETCH(QString, next);
        ProgramFolderFixture fx;
        for (const QString& h : headers)
            header(fx.db(), h);
        auto n = receipts::ReceiptPosting(fx.db()).openNumber();
        QVERIFY(n);
        QCOMPARE(n->number(), next);
    }

    // The number is worked out from the headers still present: with 5 deleted the highest is 4,
    // and 5 is given out again.
    void deletedHeadersDoNotCount()
    {
        ProgramFolderFixture fx;
        header(fx.db(), QStringLiteral("rk0000000004"));
        header(fx.db(), QStringLiteral("rk0000000005"));
        fx.db().exec(QStringLiteral("DELETE FROM jhzb WHERE dh = ?"), {QStringLiteral("rk0000000005")});
        QCOMPARE(receipts::ReceiptPosting(fx.db()).openNumber()->number(), QStringLiteral("rk0000000005"));
    }

    // One more than 9999999999 would need eleven digits, so no number is returned instead of a
    // longer or restarted one.
    void counterRunsOut()
    {
        ProgramFolderFixture fx;
        header(fx.db(), QStringLiteral("rk9999999999"));
        QVERIFY(!receipts::ReceiptPosting(fx.db()).openNumber());
        QVERIFY(!data::formatNumber(QStringLiteral("rk"), 10000000000LL));
    }

    void claim_data()
    {
        QTest::addColumn<bool>("orphanLines");
        QTest::addColumn<int>("otherHeader"); // 0 none, else the counter another copy completes
        QTest::addColumn<bool>("otherLines");
        QTest::addColumn<QString>("claimed");
        QTest::addColumn<bool>("moved");
        QTest::newRow("nobody else") << false << 0 << false << "rk0000000003" << false;
        QTest::newRow("own orphan lines resumed") << true << 0 << false << "rk0000000003" << false;
        QTest::newRow("header meanwhile") << false << 3 << false << "rk0000000004" << true;
        // Lines were already there at the opening, and another was added before the claim. The
        // claim has to tell this from the untouched orphan lines above, which it resumes.
        QTest::newRow("lines meanwhile") << true << 0 << true << "rk0000000004" << true;
    }
    void claim()
    {
        QFETCH(bool, orphanLines);
        QFETCH(int, otherHeader);
        QFETCH(bool, otherLines);
        QFETCH(QString, claimed);
        QFETCH(bool, moved);
        ProgramFolderFixture fx;
        header(fx.db(), QStringLiteral("rk0000000002"));
        if (orphanLines)
            lineUnder(fx.db(), QStringLiteral("rk0000000003"));
        // Opened after the orphan line is written but before the other copy's changes, because the
        // claim judges what happened since this moment. The proposal is 3 either way: a line
        // without a header does not raise it.
        auto n = data::DocumentNumber::open(fx.db(), QStringLiteral("rk"), QStringLiteral("jhzb"), QStringLiteral("yprk"));
        QCOMPARE(n->number(), QStringLiteral("rk0000000003"));
        // Pads to ten digits in base 10, so 3 becomes rk0000000003, the very number just proposed.
        if (otherHeader)
            header(fx.db(), QStringLiteral("rk%1").arg(otherHeader, 10, 10, QLatin1Char('0')));
        if (otherLines)
            lineUnder(fx.db(), QStringLiteral("rk0000000003"));
        QVERIFY(n->claim(fx.db()));
        QCOMPARE(n->number(), claimed);
        QCOMPARE(n->moved(), moved);
        // Claimed once, the number stays.
        lineUnder(fx.db(), n->number());
        // The line just written under the number is the document's own; a repeated claim must not
        // take it for another copy's and move on.
        QVERIFY(n->claim(fx.db()));
        QCOMPARE(n->number(), claimed);
    }

    void oneGoDocumentsPassTheLines()
    {
        ProgramFolderFixture fx;
        header(fx.db(), QStringLiteral("rk0000000002"));
        lineUnder(fx.db(), QStringLiteral("rk0000000006"));
        QCOMPARE(*data::DocumentNumber::nextPastLines(fx.db(), QStringLiteral("rk"), QStringLiteral("jhzb"),
                                                       QStringLiteral("yprk")),
                 QStringLiteral("rk0000000007"));
    }
};

CLGL_TEST(DocumentNumbersTest)
#include "DocumentNumbersTest.moc"
