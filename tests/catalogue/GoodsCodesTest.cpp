/*
 * Checks how codes for new goods and suppliers are proposed, how typed goods codes are looked up,
 * and how category pairs are added, calling the catalogue functions directly on a fixture database
 * without a window. Rows go in first, then the function runs, and its result or the table is
 * compared. Goods and supplier codes follow different rules, so their data tables should not be
 * merged.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "catalogue/CodeTables.h"
#include "catalogue/GoodsCodes.h"
#include <QTest>

using namespace catalogue;

class GoodsCodesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nextGoodsCode_data()
    {
        QTest::addColumn<QStringList>("goods");
        QTest::addColumn<QStringList>("batches");
        // An absent result is turned into an empty string by value_or(), so the empty string
        // stands for no proposal.
        QTest::addColumn<QString>("next"); // empty: none can be proposed
        QTest::newRow("empty") << QStringList {} << QStringList {} << "0000000000001";
        // The highest code counts, not the last one inserted: 9 then 5 gives 10, padded to 13
        // digits.
        QTest::newRow("highest, not last") << QStringList {"0000000000009", "0000000000005"} << QStringList {} << "0000000000010";
        QTest::newRow("batch rows count") << QStringList {"0000000000003"} << QStringList {"0000000000020"} << "0000000000021";
        QTest::newRow("no leading digit") << QStringList {"ABC"} << QStringList {} << "0000000000001";
        // Only the digits in front are read, so 12AB counts as 12 and gives 13, while ABC counts
        // as 0 and gives 1.
        QTest::newRow("leading digits") << QStringList {"12AB"} << QStringList {} << "0000000000013";
        // One more than thirteen nines would need a fourteenth digit, so nothing is proposed.
        QTest::newRow("used up") << QStringList {"9999999999999"} << QStringList {} << "";
        QTest::newRow("used up by a batch") << QStringList {"0000000000001"} << QStringList {"9999999999999"} << "";
    }
    void nextGoodsCode()
    {
        QFETCH(QStringList, goods);
        QFETCH(QStringList, batches);
        QFETCH(QString, next);
        ProgramFolderFixture fx;
        for (const QString& c : goods)
            fx.db().insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), c}});
        for (const QString& c : batches)
            fx.db().insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), c}});
        // The qualifier is needed because the test slot of the same name hides the function inside
        // this class.
        const auto got = catalogue::nextGoodsCode(fx.db());
        QCOMPARE(got.value_or(QString()), next);
    }

    // A removed row no longer counts: code 4 would have led to 5, but the numbering starts at 1
    // again.
    void deletedGoodsGiveTheFirstCode()
    {
        ProgramFolderFixture fx;
        const qint64 r = fx.db().insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("0000000000004")}});
        fx.db().remove(QStringLiteral("ypb"), r);
        QCOMPARE(catalogue::nextGoodsCode(fx.db()).value_or(QString()), QStringLiteral("0000000000001"));
    }

    void nextSupplierCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << QStringList {} << "000001";
        // Here the last row decides and not the highest: after 000010 and 000007 comes 000008, so
        // a proposal can be lower than a code already in use.
        QTest::newRow("last row, not highest") << QStringList {"000010", "000007"} << "000008";
        QTest::newRow("no digits") << QStringList {"X1"} << "000001";
        QTest::newRow("used up") << QStringList {"999999"} << "";
    }
    void nextSupplierCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        ProgramFolderFixture fx;
        for (const QString& c : codes)
            fx.db().insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), c}});
        QCOMPARE(catalogue::nextSupplierCode(fx.db()).value_or(QString()), next);
    }

    // The stored code is 1234. exists asks for the same code after trimming; begun asks whether
    // the stored code starts with the typed one, so 123 passes and 12345 does not.
    void lookUpsByCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("begun");
        QTest::newRow("same") << " 1234 " << true << true;
        QTest::newRow("shorter") << "123" << false << true;
        QTest::newRow("longer") << "12345" << false << false;
        // As LIKE patterns, 1% and 12_4 would both match 1234, so these rows fail if typed text
        // reaches a pattern unescaped.
        QTest::newRow("wildcard is a character") << "1%" << false << false;
        QTest::newRow("underscore is a character") << "12_4" << false << false;
    }
    void lookUpsByCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exists);
        QFETCH(bool, begun);
        ProgramFolderFixture fx;
        fx.db().insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), QStringLiteral("1234")}});
        QCOMPARE(catalogue::goodsCodeExists(fx.db(), typed), exists);
        QCOMPARE(catalogue::goodsCodeBegunBy(fx.db(), typed), begun);
    }

    void categoryPairIsAddedOnce()
    {
        ProgramFolderFixture fx;
        catalogue::ensureCategoryPair(fx.db(), QStringLiteral(" 西药 "), QStringLiteral("片剂"));
        catalogue::ensureCategoryPair(fx.db(), QStringLiteral("西药"), QStringLiteral("片剂 "));
        catalogue::ensureCategoryPair(fx.db(), QStringLiteral("西药"), QString());
        catalogue::ensureCategoryPair(fx.db(), QString(), QString());
        const auto rows = fx.db().rows(QStringLiteral("SELECT yplb, ypxf FROM \"药品分类\" ORDER BY recno"));
        // Four calls leave three rows: the first two are equal once trimmed, while a pair with an
        // empty subcategory and a wholly empty pair are each rows of their own.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value("yplb").toString(), QStringLiteral("西药"));
        QCOMPARE(rows[0].value("ypxf").toString(), QStringLiteral("片剂"));
        QCOMPARE(rows[1].value("ypxf").toString(), QString());
        QCOMPARE(rows[2].value("yplb").toString(), QString());
    }
};

CLGL_TEST(GoodsCodesTest)
#include "GoodsCodesTest.moc"
