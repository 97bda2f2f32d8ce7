/*
 * Posts small made-up documents through DocumentPosting and compares the resulting rows, number
 * and refusal with what a caller may rely on. A Doc supplies the check and write callbacks; post
 * takes a DocumentNumber opened beforehand, while postInOneGo takes a string holding the shown
 * number and may change it. Both give back an empty optional on success, so a negated call in
 * QVERIFY means the document went in. The last tests turn to reading: line sums and printed lines
 * must pick the rows of exactly one number. Every test builds its own ProgramFolderFixture, so
 * rows don't carry over from one to the next.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "platform/db/Database.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportData.h"
#include "platform/report/Renderer.h"
#include <QTest>
#include <stdexcept>

using namespace docsupport;
using data::DocumentNumber;
using data::DocumentPosting;
using data::Refusal;

namespace {
// A stand-in document: lines into ckmx, one header into ckzb when `header`.
struct Doc {
    // Held by reference, so the fixture that owns the database has to be declared before the Doc
    // and outlive it.
    Database& db;
    // Each value serves as both the goods code and the quantity of its line; the default list
    // therefore writes four lines per posting.
    QList<int> lines {1, 2, 3, 4};
    // Empty means the check passes. Set it to make the next posting stop with this message and
    // row.
    std::optional<Refusal> refusal;
    // The number the write callback was last given. It stays empty as long as that callback has
    // not run, which is how the refusal test knows that nothing was attempted.
    QString written;

    // The callback captures this and reads refusal when it is called, not when it is made, so the
    // Doc must stay alive and in place until the posting returns.
    DocumentPosting::Check check()
    {
        return [this] { return refusal; };
    }
    // Builds the callback that does the inserts under whatever number the posting hands over. The
    // header flag is copied into it, while the lines and the database are reached through this.
    // Screen postings leave the header out; the one-go cases ask for it.
    DocumentPosting::Write write(bool header = false)
    {
        return [this, header](const QString& dh) {
            written = dh;
            // Going through eachLine instead of a plain loop is what lets a hook set with
            // setLineHook count the lines and break off in the middle.
            DocumentPosting::eachLine(lines, [&](int n) {
                db.insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), dh}, {QStringLiteral("ypbh"), code(n)},
                                                   {QStringLiteral("ypsl"), n}});
            });
            if (header)
                db.insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), dh}});
        };
    }
};

// The two tables a Doc can write to. Dumps of both, taken before and after, show whether a failed
// posting left anything behind.
QStringList tables()
{
    return {QStringLiteral("ckzb"), QStringLiteral("ckmx")};
}

// Counts by plain equality on dh, so a line stored with blanks around its number would not be
// found here.
int linesUnder(Database& db, const QString& dh)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ckmx WHERE dh = ?"), {dh}).toInt();
}
}

// The posting step every document shares: checks first, one transaction, the
// number claimed (screen by screen) or taken past headers and lines (in one go).
class DocumentPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt calls init before every test function and again before every data row, so each row starts
    // from the same Lifecycle state.
    void init() { Lifecycle::resetForTests(); }
    // A hook left in place would fire in the next test too, and the one set below refers to a
    // local variable that is gone by then. cleanup runs even when a test has failed, so the hook
    // is removed in that case as well.
    void cleanup() { DocumentPosting::setLineHook({}); }

    // With empty tables the first number is ck0000000001. Two postings of four lines each with the
    // same DocumentNumber must both land there, giving 8 lines; a second claim would have split
    // them 4 and 4.
    void screenPostsUnderTheClaimedNumber()
    {
        ProgramFolderFixture fx;
        auto number = DocumentNumber::open(fx.db(), QStringLiteral("ck"), QStringLiteral("ckzb"), QStringLiteral("ckmx"));
        QVERIFY(number);
        Doc doc {fx.db()};
        QVERIFY(!DocumentPosting(fx.db()).post(*number, doc.check(), doc.write()));
        QCOMPARE(doc.written, QStringLiteral("ck0000000001"));
        QVERIFY(number->claimed());
        QVERIFY(!number->moved());
        // The next screen of the same document stays under it.
        QVERIFY(!DocumentPosting(fx.db()).post(*number, doc.check(), doc.write()));
        QCOMPARE(linesUnder(fx.db(), QStringLiteral("ck0000000001")), 8);
    }

    // The number is chosen when it is opened but only claimed at the first posting. A line that
    // appears under it in between makes the posting move on to ck0000000002 and report that
    // through moved().
    void screenNumberUsedMeanwhileMoves()
    {
        ProgramFolderFixture fx;
        auto number = DocumentNumber::open(fx.db(), QStringLiteral("ck"), QStringLiteral("ckzb"), QStringLiteral("ckmx"));
        // Another copy posted lines under the same number since the window opened.
        fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}});
        Doc doc {fx.db()};
        QVERIFY(!DocumentPosting(fx.db()).post(*number, doc.check(), doc.write()));
        QVERIFY(number->moved());
        QCOMPARE(number->number(), QStringLiteral("ck0000000002"));
        QCOMPARE(linesUnder(fx.db(), QStringLiteral("ck0000000002")), 4);
        // The foreign line keeps its number and gains no company: 1 line under the old number, 4
        // under the new one.
        QCOMPARE(linesUnder(fx.db(), QStringLiteral("ck0000000001")), 1);
    }

    void refusalWritesNothing_data()
    {
        QTest::addColumn<bool>("inOneGo");
        QTest::newRow("screen") << false;
        QTest::newRow("one go") << true;
    }
    // A refusal from the check must come back to the caller unchanged, with its row, before the
    // write callback runs and before a number is claimed. Both ways of posting are held to the
    // same result.
    void refusalWritesNothing()
    {
        QFETCH(bool, inOneGo);
        ProgramFolderFixture fx;
        Doc doc {fx.db()};
        doc.refusal = Refusal {QStringLiteral("第3行不能调拨"), 3};
        // Taken before the number is opened, so the comparison at the end also covers opening it.
        const QStringList before = dump(fx.db(), tables());
        std::optional<Refusal> r;
        QString shown = QStringLiteral("ck0000000001");
        auto number = DocumentNumber::open(fx.db(), QStringLiteral("ck"), QStringLiteral("ckzb"), QStringLiteral("ckmx"));
        if (inOneGo)
            r = DocumentPosting(fx.db()).postInOneGo(shown, QStringLiteral("ck"), QStringLiteral("ckzb"), QStringLiteral("ckmx"),
                                                     doc.check(), doc.write(true));
        else
            r = DocumentPosting(fx.db()).post(*number, doc.check(), doc.write());
        QVERIFY(r);
        QCOMPARE(r->row, 3);
        QCOMPARE(r->message, QStringLiteral("第3行不能调拨"));
        QVERIFY(doc.written.isEmpty());
        QCOMPARE(dump(fx.db(), tables()), before);
        QVERIFY(!number->claimed());
        QCOMPARE(shown, QStringLiteral("ck0000000001"));
    }

    void failureHalfWayLeavesNothing_data()
    {
        QTest::addColumn<bool>("inOneGo");
        QTest::newRow("screen") << false;
        QTest::newRow("one go") << true;
    }
    // An exception thrown in the middle of the lines has to reach the caller and take the lines
    // already inserted back with it. The header under ck0000000001 makes the opened number
    // ck0000000002, and after the failure it must still be that number and still unclaimed, so
    // that the user can post again.
    void failureHalfWayLeavesNothing()
    {
        QFETCH(bool, inOneGo);
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}});
        Doc doc {fx.db()};
        const QStringList before = dump(fx.db(), tables());
        int seen = 0;
        // The hook gets the running count of lines. Throwing at 2 of 4 leaves some work done and
        // some undone, the state in which a missing rollback would show.
        DocumentPosting::setLineHook([&](int posted) {
            seen = posted;
            if (posted == 2)
                throw std::runtime_error("crash");
        });
        auto number = DocumentNumber::open(fx.db(), QStringLiteral("ck"), QStringLiteral("ckzb"), QStringLiteral("ckmx"));
        QString shown = number->number();
        // Wraps both ways of posting in one call, because the exception macro below takes a single
        // expression.
        const auto run = [&] {
            if (inOneGo)
                DocumentPosting(fx.db()).postInOneGo(shown, QStringLiteral("ck"), QStringLiteral("ckzb"),
                                                     QStringLiteral("ckmx"), doc.check(), doc.write(true));
            else
                DocumentPosting(fx.db()).post(*number, doc.check(), doc.write());
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run());
        // Proves that the exception came from the second line, not from something that failed
        // earlier.
        QCOMPARE(seen, 2);
        QCOMPARE(dump(fx.db(), tables()), before);
        QCOMPARE(number->number(), QStringLiteral("ck0000000002"));
        QVERIFY(!number->claimed());
        QCOMPARE(shown, QStringLiteral("ck0000000002"));
    }

    // Documents posted in one go take the next number past headers and lines.
    void inOneGoTakesTheNumberPastLines_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << QStringList {} << QStringList {} << "tk0000000001" << "tk0000000001";
        // The highest header is 1, but a line without a header sits under 2. Looking at headers
        // alone would give 2 and mix the new document with the old line; taking both tables into
        // account gives 3.
        QTest::newRow("old lines without a header") << QStringList {"tk0000000001"} << QStringList {"tk0000000002"}
                                                    << "tk0000000002" << "tk0000000003";
        // The shown number 2 has become a header in the meantime, so the posting has to go to 3
        // although no lines exist.
        QTest::newRow("header of another copy") << QStringList {"tk0000000001", "tk0000000002"} << QStringList {}
                                                << "tk0000000002" << "tk0000000003";
    }
    // The empty braces passed as the check mean that nothing is checked. The string goes in as the
    // number shown to the user and comes out as the one really used, which is the value compared
    // at the end.
    void inOneGoTakesTheNumberPastLines()
    {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, lines);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        ProgramFolderFixture fx;
        for (const QString& h : headers)
            fx.db().insert(QStringLiteral("yhthzb"), {{QStringLiteral("dh"), h}});
        for (const QString& l : lines)
            fx.db().insert(QStringLiteral("yhthmx"), {{QStringLiteral("dh"), l}});
        QString number = shown;
        bool wrote = false;
        QVERIFY(!DocumentPosting(fx.db()).postInOneGo(number, QStringLiteral("tk"), QStringLiteral("yhthzb"),
                                                     QStringLiteral("yhthmx"), {}, [&](const QString& dh) {
                                                         wrote = true;
                                                         fx.db().insert(QStringLiteral("yhthzb"), {{QStringLiteral("dh"), dh}});
                                                     }));
        QVERIFY(wrote);
        QCOMPARE(number, written);
    }

    // The highest ten-digit counter is already taken, by a line without a header, so there is no
    // next number. The posting has to answer with a refusal instead of wrapping round to the free
    // bs0000000001 it was shown.
    void counterUsedUpRefuses()
    {
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("bsmx"), {{QStringLiteral("dh"), QStringLiteral("bs9999999999")}});
        QString number = QStringLiteral("bs0000000001");
        const auto r = DocumentPosting(fx.db()).postInOneGo(number, QStringLiteral("bs"), QStringLiteral("bszb"),
                                                            QStringLiteral("bsmx"), {}, [](const QString&) {
                                                                // QFAIL only returns from this lambda, but it marks
                                                                // the test as failed all the same.
                                                                QFAIL("nothing may be written");
                                                            });
        QVERIFY(r);
        QCOMPARE(r->message, QString::fromUtf8(data::kNumbersUsedUp));
    }

    void lineSums_data()
    {
        QTest::addColumn<QVariant>("roundEach");
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("sale");
        QTest::newRow("as computed") << QVariant() << "6.3225" << "7.5";
        QTest::newRow("each rounded to 2") << QVariant(2) << "6.32" << "7.5";
    }
    // Sums quantity times price for one document, one result per price column and in the order the
    // columns are given. Rounding applies to each line: 3.3225 becomes 3.32, and with 3 from the
    // second line the purchase sum is 6.32 instead of 6.3225. The sale sum, 4.5 + 3, is 7.5 either
    // way.
    void lineSums()
    {
        QFETCH(QVariant, roundEach);
        QFETCH(QString, purchase);
        QFETCH(QString, sale);
        ProgramFolderFixture fx;
        const auto line = [&](const char* dh, double q, double p, double s) {
            fx.db().insert(QStringLiteral("ckmx"), {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("ypsl"), q},
                                                   {QStringLiteral("gjdj"), p}, {QStringLiteral("xsj"), s}});
        };
        line("ck0000000001", 1.5, 2.215, 3);   // 3.3225 / 4.5
        line("ck0000000001", 2, 1.5, 1.5);     // 3 / 3
        line("ck0000000002", 100, 100, 100);   // another document
        // An invalid QVariant in the data row stands for no rounding at all, which differs from
        // rounding to 0 places.
        const std::optional<int> r = roundEach.isValid() ? std::optional<int>(roundEach.toInt()) : std::nullopt;
        const QList<Decimal> sums = data::lineSums(fx.db(), QStringLiteral("ckmx"), QStringLiteral("ck0000000001"),
                                                   QStringLiteral("ypsl"), {QStringLiteral("gjdj"), QStringLiteral("xsj")}, r);
        QCOMPARE(sums.size(), 2);
        // The expected values travel as text and become Decimal directly, so no binary
        // floating-point error gets into the comparison.
        QCOMPARE(sums.at(0), dec(purchase.toUtf8().constData()));
        QCOMPARE(sums.at(1), dec(sale.toUtf8().constData()));
    }

    // Lines as an import or an older copy may leave them, written past the normalising.
    void totalsAndPrintsTakeExactlyTheNumber_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("counted");
        QTest::newRow("a longer number beginning with it") << "ck00000000011" << "ck0000000001" << false;
        QTest::newRow("a shorter number it begins with") << "ck000000000" << "ck0000000001" << false;
        QTest::newRow("blank in front") << " ck0000000001" << "ck0000000001" << true;
        QTest::newRow("blanks on both sides") << "  ck0000000001 " << "ck0000000001" << true;
        QTest::newRow("asked with blanks") << "ck0000000001" << " ck0000000001 " << true;
        QTest::newRow("another number") << "ck0000000002" << "ck0000000001" << false;
    }
    // One line always belongs to the number and adds 2 × 3 = 6. The other is worth 10 × 10 = 100,
    // so the sum is 106 when it counts and 6 when it doesn't. Blanks around a number are ignored,
    // in the stored value as well as in the one asked for, but a number that merely begins with
    // the other is a different document.
    void totalsAndPrintsTakeExactlyTheNumber()
    {
        QFETCH(QString, other);
        QFETCH(QString, asked);
        QFETCH(bool, counted);
        ProgramFolderFixture fx;
        const auto line = [&](const QString& dh, int q, int p) {
            // Plain SQL stores dh exactly as given; db.insert would tidy the blanks these rows are
            // about.
            fx.db().exec(QStringLiteral("INSERT INTO ckmx (dh, ypsl, gjdj, xsj) VALUES (?, ?, ?, ?)"), {dh, q, p, p});
        };
        line(QStringLiteral("ck0000000001"), 2, 3);
        line(other, 10, 10);
        const QList<Decimal> sums = data::lineSums(fx.db(), QStringLiteral("ckmx"), asked, QStringLiteral("ypsl"),
                                                   {QStringLiteral("gjdj")});
        QCOMPARE(sums.at(0), Decimal(counted ? 106 : 6));

        // The printed document lists the same lines its totals count.
        fx.db().insert(QStringLiteral("ckzb"), {{QStringLiteral("dh"), QStringLiteral("ck0000000001")}});
        const auto layout = report::compile(report::load(fx.dir() + QStringLiteral("reports/ck.json")));
        // The print is asked for the clean number in every row, also where the totals were asked
        // with blanks.
        const report::Source s = report::loadSource(fx.db(), *layout, QStringLiteral("ckzb"),
                                                    Predicate::exact(QStringLiteral("dh"), QStringLiteral("ck0000000001")));
        QCOMPARE(s.lines.size(), 1);
        QCOMPARE(s.lines.at(0).size(), counted ? 2 : 1);
    }
};

// The moc include has to stay below the class, since Q_OBJECT is used in a .cpp and the generated
// code needs the full declaration.
CLGL_TEST(DocumentPostingTest)
#include "DocumentPostingTest.moc"
