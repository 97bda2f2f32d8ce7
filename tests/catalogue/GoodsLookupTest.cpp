/*
 * Checks the goods look-ups against seven rows whose pinyin, letter case, blanks and stock are
 * chosen to tell the filter rules apart. Each filter case turns a rule, a length n and a typed
 * text into a predicate, runs it through real SQL and compares the numbers of the goods that pass.
 * Other tests fetch one goods item by code or by first pinyin match, or compare category texts
 * without a database. Filters live in the one shared SharedFilters instance, so they are cleared
 * after each test.
 */
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "catalogue/GoodsLookup.h"
#include "platform/db/Database.h"
#include "platform/db/SharedFilters.h"
#include <QTest>

using namespace docsupport;
using catalogue::TypedFilter;

// Lets a rule travel through QTest's data table, whose column types must be known to QMetaType.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(catalogue::TypedFilter)

namespace {
// Goods n = code(n): pinyin, name, stock.
void fixture(Database& db)
{
    const auto goods = [&](int n, const char* pinyin, const char* name, double stock) {
        addGoods(db, {code(n), QString::fromUtf8(name), QStringLiteral("西药"), QString::fromUtf8(pinyin), stock, 1, 1, 1});
    };
    // Each oddity separates one rule from another: lower case in row 3, a leading blank in row 4,
    // stock of zero or less in rows 2 and 5, no pinyin in row 6, a literal % in row 7. Changing a
    // row shifts the expected lists below.
    goods(1, "DH", "大黄", 5);
    goods(2, "DHW", "大黄丸", 0);
    goods(3, "dhx", "大活血", 2);
    goods(4, " DHJ", "大黄精", 3);
    goods(5, "AMXL", "阿莫西林", -1);
    goods(6, "", "阿胶", 1);
    goods(7, "D%", "大%", 1);
}

// Reading the code as a number drops leading zeros, so the result can be compared with nums. The
// recno order makes the comparison of lists stable.
QStringList passing(Database& db, const Predicate& p)
{
    QStringList out;
    for (const QVariantMap& r : db.rows(QStringLiteral("SELECT ypbh FROM ypb") + p.where() + QStringLiteral(" ORDER BY recno"), p.binds()))
        out << QString::number(r.value(QStringLiteral("ypbh")).toString().toLongLong());
    return out;
}

// Skipping empty parts makes nums("") an empty list; a plain split would give one empty string and
// the cases that expect no goods would fail.
QStringList nums(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
}

// One typed-text filter for every goods box, each window's rule an option; code
// look-ups past any filter; first goods by pinyin; the category rule.
class GoodsLookupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Lifecycle::resetForTests(); }
    void cleanup() { SharedFilters::instance().clearAll(); }

    void typedFilter_data()
    {
        QTest::addColumn<TypedFilter>("rule");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const TypedFilter receipt = TypedFilter::receiptPinyin();
        const TypedFilter stockOut = TypedFilter::stockOutPinyin();
        const TypedFilter names = TypedFilter::pickList(QStringLiteral("ypmc"));
        const TypedFilter pinyin = TypedFilter::pickList(QStringLiteral("yppy"));
        // The receipt: stored code as stored, case-blind; an emptied box passes all.
        QTest::newRow("receipt D") << receipt << 1 << "D" << nums("1 2 3 7");
        // Row 4 stays out because the first two stored characters of " DHJ" are a blank and D.
        QTest::newRow("receipt dh") << receipt << 2 << "dh" << nums("1 2 3");
        QTest::newRow("receipt emptied") << receipt << 2 << "" << nums("1 2 3 4 5 6 7");
        // Two stored characters can never equal three typed ones, so a text longer than n passes
        // nothing.
        QTest::newRow("receipt longer than set") << receipt << 2 << "DHW" << nums("");
        QTest::newRow("receipt % is a character") << receipt << 2 << "D%" << nums("7");
        // Stock-out windows: in stock only, as stored, the text in either case.
        QTest::newRow("stock-out D") << stockOut << 1 << "D" << nums("1 7");
        QTest::newRow("stock-out DH") << stockOut << 2 << "DH" << nums("1");
        // Typed dh finds DH in row 1 but not dhx in row 3, which is in stock too: the typed text
        // counts as capitals while the stored code keeps its case.
        QTest::newRow("stock-out dh") << stockOut << 2 << "dh" << nums("1");
        // A lone blank passes all goods in stock, as an emptied box does, and not just row 4 with
        // its leading blank.
        QTest::newRow("stock-out blank in front") << stockOut << 1 << " " << nums("1 3 4 6 7");
        QTest::newRow("stock-out emptied") << stockOut << 2 << "" << nums("1 3 4 6 7");
        QTest::newRow("stock-out longer") << stockOut << 1 << "DH" << nums("");
        // Pick-lists: trimmed value cut to n GBK bytes equals the text.
        QTest::newRow("names 大黄") << names << 4 << "大黄" << nums("1 2 4");
        QTest::newRow("names 大 at 2 bytes") << names << 2 << "大" << nums("1 2 3 4 7");
        // 大黄 takes four bytes, so a cut at three leaves 大 once the torn half is dropped. In row 7
        // the % is a whole one-byte character, the cut gives 大%, and the row no longer matches.
        QTest::newRow("names 大 at 3 bytes: half a character is cut off") << names << 3 << "大" << nums("1 2 3 4");
        // An empty text is compared like any other here, and no name is empty.
        QTest::newRow("names emptied") << names << 2 << "" << nums("");
        QTest::newRow("names longer") << names << 2 << "大黄" << nums("");
        QTest::newRow("pinyin trimmed DHJ") << pinyin << 3 << "DHJ" << nums("4");
        QTest::newRow("pinyin DH") << pinyin << 2 << "DH" << nums("1 2 4");
        QTest::newRow("pinyin case as stored") << pinyin << 2 << "dh" << nums("3");
        QTest::newRow("pinyin emptied passes empty values") << pinyin << 1 << "" << nums("6");
    }
    void typedFilter()
    {
        QFETCH(TypedFilter, rule);
        QFETCH(int, n);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        ProgramFolderFixture fx;
        fixture(fx.db());
        QCOMPARE(passing(fx.db(), catalogue::typedFilter(rule, n, typed)), codes);
    }

    void codeLookupIgnoresTheFilter()
    {
        ProgramFolderFixture fx;
        fixture(fx.db());
        // This filter by itself would pass goods 5 alone, so finding goods 2 below proves that the
        // look-up by code does not apply it.
        SharedFilters::instance().set(QStringLiteral("ypb"), TableFilter(catalogue::typedFilter(TypedFilter::receiptPinyin(), 2, QStringLiteral("AM"))));
        const auto g = catalogue::goodsByCode(fx.db(), QStringLiteral(" ") + code(2) + QStringLiteral(" "));
        QVERIFY(g);
        QCOMPARE(g->value(QStringLiteral("ypmc")).toString(), QStringLiteral("大黄丸"));
        for (const auto& [key, field] : catalogue::goodsFill() + catalogue::stockOutFill())
            QVERIFY2(g->contains(field), qPrintable(field));
        QVERIFY(!catalogue::goodsByCode(fx.db(), code(9)));
        QVERIFY(!catalogue::goodsByCode(fx.db(), QString()));
    }

    void firstByPinyin_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inStockFilter");
        QTest::addColumn<QString>("found");
        QTest::newRow("first in stored order") << "DH" << false << "1";
        QTest::newRow("trimmed stored code, case-blind") << "dhj" << false << "4";
        // The standing filter passes goods in stock that begin with D, which are 1 and 7. Goods 2
        // matches DHW but has stock 0.
        QTest::newRow("under the standing filter") << "DHW" << true << "";
        QTest::newRow("no match") << "X" << false << "";
        QTest::newRow("shorter code does not match") << "DHWX" << false << "";
    }
    void firstByPinyin()
    {
        QFETCH(QString, typed);
        QFETCH(bool, inStockFilter);
        QFETCH(QString, found);
        ProgramFolderFixture fx;
        fixture(fx.db());
        const Predicate standing = inStockFilter ? catalogue::typedFilter(TypedFilter::stockOutPinyin(), 1, QStringLiteral("D")) : Predicate();
        const auto g = catalogue::firstByPinyin(fx.db(), typed, standing);
        // No match gives a null QString, which Qt compares as equal to the empty text in the data.
        QCOMPARE(g ? QString::number(g->value(QStringLiteral("ypbh")).toString().toLongLong()) : QString(), found);
    }

    void category_data()
    {
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "西药" << "西药" << true;
        QTest::newRow("trimmed") << " 西药 " << "西药  " << true;
        QTest::newRow("prefix is another category") << "西药类" << "西药" << false;
        // A blank document category accepts any goods, but not the other way round: goods without
        // a category are refused once the document has one.
        QTest::newRow("no category yet") << "中成药" << "  " << true;
        QTest::newRow("goods without one") << "" << "西药" << false;
    }
    void category()
    {
        QFETCH(QString, goods);
        QFETCH(QString, document);
        QFETCH(bool, accepted);
        QCOMPARE(catalogue::ofCategory(goods, document), accepted);
    }
};

CLGL_TEST(GoodsLookupTest)
#include "GoodsLookupTest.moc"
