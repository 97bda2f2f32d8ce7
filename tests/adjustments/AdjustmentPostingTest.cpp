/*
 * Tests the posting of stock losses and overages against a database: it takes a document number,
 * changes stock and stock value, and writes a header with its lines, or refuses and writes
 * nothing. The tests seed goods(), build rows with line(), call AdjustmentPosting::post() and look
 * at the Posted or Refusal in the result. AdjustmentKind supplies tables, fields and direction, so
 * one body serves both kinds. Where nothing may change, dump() is compared before and after. The
 * fixed clock and the line hook are global, so cleanup() takes them back.
 */
#include "AdjustmentTestSupport.h"
#include "support/DocumentTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "adjustments/AdjustmentPosting.h"
#include "state/Lifecycle.h"
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include <stdexcept>

using namespace adjtest;
using adjustments::AdjustmentHeader;
using adjustments::AdjustmentLine;
using adjustments::AdjustmentPosting;
using adjustments::Posted;
using adjustments::Refusal;

// Before any use: declared after one, the type's automatic declaration is already taken.
Q_DECLARE_METATYPE(QList<AdjustmentLine>)

namespace {
// Built from text and not from a double, so expected values such as 12.4999 are exact.
Decimal D(const QString& s)
{
    return Decimal::fromString(s);
}

// Pads the number with zeros to 11 digits after "69", which gives 13 characters: code(1) is
// 6900000000001.
QString code(int n)
{
    return QStringLiteral("69%1").arg(n, 11, 10, QLatin1Char('0'));
}

// Goods 1 盒 (factor 10), 2 瓶 (factor 10), 3 with a blank stock unit (factor 4),
// 4 with a blank stock unit and factor 0, 5 瓶 (factor 3); one batch row that no posting may touch.
void goods(Database& db)
{
    // The stock value is seeded as stock × price, so goods that a posting leaves alone keep a
    // consistent value: goods 1 starts at 5 × 2.5 = 12.5, goods 3 at 4 × 6 = 24.
    const auto add = [&db](int n, const char* name, const char* unit, double stock, double price, double sale, double factor) {
        db.insert(QStringLiteral("ypb"), {{QStringLiteral("ypbh"), code(n)}, {QStringLiteral("ypmc"), QString::fromUtf8(name)},
                                          {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypdw"), QString::fromUtf8(unit)},
                                          {QStringLiteral("ypsl"), stock}, {QStringLiteral("gjdj"), price},
                                          {QStringLiteral("xsj"), sale}, {QStringLiteral("dxbs"), factor},
                                          {QStringLiteral("kcje"), stock * price}});
    };
    add(1, "阿莫西林", "盒", 5, 2.5, 3, 10);
    add(2, "丁香", "瓶", 10, 25, 30, 10);
    add(3, "散装棉", "", 4, 6, 8, 4);
    add(4, "纱布", "", 4, 6, 8, 0);
    add(5, "碘伏", "瓶", 6, 10, 20, 3);
    db.insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), code(1)}, {QStringLiteral("ypph"), QStringLiteral("B1")},
                                       {QStringLiteral("ypsl"), 5}});
}

// Dated 1 March while init() fixes today at 5 March, so the stored date can only come from the
// header and not from the clock.
AdjustmentHeader header()
{
    return {QDate(2026, 3, 1), QStringLiteral("中心库"), QStringLiteral("李四"), QStringLiteral("过期"), QStringLiteral("王录入")};
}

// A row as the window hands it over: in the goods' stock unit unless a small unit is chosen.
AdjustmentLine line(int row, int goods, const QString& qty, const QString& chosenUnit = QString())
{
    // Repeats the units, prices and factors that goods() stores, with goods 1 at index 0. Both
    // tables must be changed together, and the argument must lie between 1 and 5.
    struct G { const char* name; const char* unit; const char* price; const char* sale; const char* factor; };
    static const G all[] = {{"阿莫西林", "盒", "2.5", "3", "10"}, {"丁香", "瓶", "25", "30", "10"},
                            {"散装棉", "", "6", "8", "4"},        {"纱布", "", "6", "8", "0"},
                            {"碘伏", "瓶", "10", "20", "3"}};
    const G& g = all[goods - 1];
    AdjustmentLine l;
    l.row = row;
    // The blanks around the code are deliberate: posting has to find the goods and store the line
    // with the trimmed code.
    l.code = QStringLiteral(" ") + code(goods) + QStringLiteral(" ");
    l.name = QString::fromUtf8(g.name);
    l.spec = QStringLiteral("10g");
    l.content = QStringLiteral("5%");
    l.category = QStringLiteral("西药");
    l.unit = QString::fromUtf8(g.unit);
    l.quantity = D(qty);
    l.price = D(QString::fromLatin1(g.price));
    l.sale = D(QString::fromLatin1(g.sale));
    l.factor = D(QString::fromLatin1(g.factor));
    if (!chosenUnit.isEmpty()) {
        // The unit choice: unit box emptied, prices divided by the factor once.
        l.unit.clear();
        l.chosenUnit = chosenUnit;
        // For goods 2 this gives 25 ÷ 10 = 2.5 and 30 ÷ 10 = 3. Goods 4 has factor 0, so it must
        // not be passed with a chosen unit.
        l.price = l.price / l.factor;
        l.sale = l.sale / l.factor;
    }
    return l;
}

// The value goes through Decimal to text, so a stock of ten reads "10" however the database
// returned it. The field name is put into the SQL text because a column can't be bound as a value.
QString goodsField(Database& db, int goods, const char* field)
{
    return Decimal::fromVariant(db.scalar(QStringLiteral("SELECT %1 FROM ypb WHERE ypbh = ?").arg(QString::fromLatin1(field)),
                                          {code(goods)}))
        .toString();
}

// Takes in the batch and movement tables as well as those a posting writes, so a stray change
// there would show up too.
QStringList dump(Database& db, const AdjustmentKind& k)
{
    return docsupport::dump(db, {QStringLiteral("ypb"), QStringLiteral("yphb"), QStringLiteral("jxc"), k.headerTable(), k.lineTable()});
}

// For tests whose expectations follow from the prefix alone.
void bothKinds()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("loss") << "bs";
    QTest::newRow("overage") << "by";
}

// A braced list can't stand to the right of <<, so this gives the data rows a real QList of the
// registered type.
QList<AdjustmentLine> lines(std::initializer_list<AdjustmentLine> l)
{
    return QList<AdjustmentLine>(l);
}
}

class AdjustmentPostingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fixed time keeps the run independent of the day on which it takes place.
    void init()
    {
        Lifecycle::resetForTests();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    // Runs after a failed test as well. A hook left in place would make the postings of later
    // tests throw.
    void cleanup()
    {
        Clock::setFixed({});
        data::DocumentPosting::setLineHook({});
    }

    // Stock ± quantity (÷ factor for a row in a small unit), stock value = new stock × average price.
    void stockAndLines_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<AdjustmentLine>>("rows");
        QTest::addColumn<QStringList>("stock");   // goods 1, 2, 3, 5 after the posting
        QTest::addColumn<QStringList>("value");
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QStringList>("units");   // of the lines, in row order
        QTest::addColumn<QStringList>("prices");  // purchase price of the lines

        // Adds one row for each direction. Only stock and value depend on it; totals, units and
        // prices are shared. For 7 of goods 1 a loss gives 5 − 7 = −2 with value −2 × 2.5 = −5, an
        // overage gives 12 with value 30. The totals are 7 × 2.5 = 17.5 and 7 × 3 = 21 in both
        // cases.
        const auto both = [](const char* name, const QList<AdjustmentLine>& rows, const QStringList& lossStock,
                             const QStringList& lossValue, const QStringList& overStock, const QStringList& overValue,
                             const char* purchase, const char* sale, const QStringList& units, const QStringList& prices) {
            QTest::newRow(QByteArray(QByteArray("loss, ") + name).constData())
                << "bs" << rows << lossStock << lossValue << purchase << sale << units << prices;
            QTest::newRow(QByteArray(QByteArray("overage, ") + name).constData())
                << "by" << rows << overStock << overValue << purchase << sale << units << prices;
        };
        // A loss may take stock below 0.
        both("below zero", lines({line(1, 1, "7")}), {"-2", "10", "4", "6"}, {"-5", "250", "24", "60"}, {"12", "10", "4", "6"},
             {"30", "250", "24", "60"}, "17.5", "21", {"盒"}, {"2.5"});
        // 4 支 at 2.5 and 3 each: the stock changes by 0.4 bottles.
        both("small unit", lines({line(1, 2, "4", QStringLiteral("支"))}), {"5", "9.6", "4", "6"}, {"12.5", "240", "24", "60"},
             {"5", "10.4", "4", "6"}, {"12.5", "260", "24", "60"}, "10", "12", {"支"}, {"2.5"});
        // A blank stock unit counts as a small unit before any choice; the line's unit is the list's (none).
        both("blank stock unit", lines({line(1, 3, "2")}), {"5", "10", "3.5", "6"}, {"12.5", "250", "21", "60"}, {"5", "10", "4.5", "6"},
             {"12.5", "250", "27", "60"}, "12", "16", {""}, {"6"});
        // One goods item in two rows changes twice; rows may be left empty between.
        both("same goods twice", lines({line(1, 1, "2"), line(3, 2, "1"), line(9, 1, "1")}), {"2", "9", "4", "6"},
             {"5", "225", "24", "60"}, {"8", "11", "4", "6"}, {"20", "275", "24", "60"}, "32.5", "39", {"盒", "瓶", "盒"},
             {"2.5", "25", "2.5"});
        // A third of a price is held to the line's four places, and the header sums what the lines hold.
        both("divided price", lines({line(1, 5, "3", QStringLiteral("支")), line(2, 1, "1")}), {"4", "10", "4", "5"},
             {"10", "250", "24", "50"}, {"6", "10", "4", "7"}, {"15", "250", "24", "70"}, "12.4999", "23.0001",
             {"支", "盒"}, {"3.3333", "2.5"});
    }
    void stockAndLines()
    {
        QFETCH(QString, prefix);
        QFETCH(QList<AdjustmentLine>, rows);
        QFETCH(QStringList, stock);
        QFETCH(QStringList, value);
        QFETCH(QString, purchase);
        QFETCH(QString, sale);
        QFETCH(QStringList, units);
        QFETCH(QStringList, prices);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        Database& db = fx.db();
        goods(db);
        AdjustmentPosting posting(db, k);
        // The number shown before posting must be the one the posting then uses, as long as nobody
        // else posts in between.
        QCOMPARE(posting.openNumber().value_or(QString()), prefix + QStringLiteral("0000000001"));
        const auto result = posting.post(header(), rows);
        // Checked before std::get, which would throw on a Refusal and hide the real failure.
        QVERIFY(std::holds_alternative<Posted>(result));
        const Posted& p = std::get<Posted>(result);
        QCOMPARE(p.number, prefix + QStringLiteral("0000000001"));
        // Goods 4 is left out, as its factor of 0 makes posting refuse it. For the small-unit row,
        // goods 2 loses 4 ÷ 10 = 0.4: stock 10 − 0.4 = 9.6 and value 9.6 × 25 = 240.
        const int shown[] = {1, 2, 3, 5};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(goodsField(db, shown[i], "ypsl"), stock[i]);
            QCOMPARE(goodsField(db, shown[i], "kcje"), value[i]);
        }
        // value(0) yields an empty map if no header was written, so the count below is what shows
        // that there is exactly one.
        const QVariantMap h = db.rows(QStringLiteral("SELECT * FROM %1").arg(k.headerTable())).value(0);
        QCOMPARE(count(db, k.headerTable()), 1);
        QCOMPARE(h.value(QStringLiteral("dh")).toString(), p.number);
        QCOMPARE(h.value(k.dateField()).toString(), QStringLiteral("2026-03-01"));
        QCOMPARE(h.value(k.storeField()).toString(), QStringLiteral("中心库"));
        QCOMPARE(h.value(k.noteField()).toString(), QStringLiteral("过期"));
        QCOMPARE(h.value(QStringLiteral("bgy")).toString(), QStringLiteral("李四"));
        QCOMPARE(h.value(QStringLiteral("lry")).toString(), QStringLiteral("王录入"));
        // Worked for the divided price of goods 5: 10 ÷ 3 is held as 3.3333 and 20 ÷ 3 as 6.6667.
        // Three of them make 9.9999 and 20.0001; with one of goods 1 at 2.5 and 3 the totals are
        // 12.4999 and 23.0001. Summing unrounded prices would give 12.5 and 23 instead.
        QCOMPARE(Decimal::fromVariant(h.value(k.purchaseField())).toString(), purchase);
        QCOMPARE(Decimal::fromVariant(h.value(k.saleField())).toString(), sale);
        QCOMPARE(p.purchase.toString(), purchase);
        QCOMPARE(p.sale.toString(), sale);
        // The header's totals are the sums over the lines as stored.
        QCOMPARE(Decimal::fromVariant(db.scalar(QStringLiteral("SELECT sum(ypsl * gjdj) FROM %1").arg(k.lineTable()))).rounded(4).toString(),
                 purchase);
        // Record order is row order. Rows 1, 3 and 9 of the window become three consecutive lines,
        // and goods entered twice keep two lines instead of being merged.
        const QList<QVariantMap> ls = db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY recno").arg(k.lineTable()));
        QCOMPARE(ls.size(), rows.size());
        for (int i = 0; i < ls.size(); ++i) {
            QCOMPARE(ls[i].value(QStringLiteral("dh")).toString(), p.number);
            QCOMPARE(ls[i].value(QStringLiteral("rq")).toString(), QStringLiteral("2026-03-01"));
            QCOMPARE(ls[i].value(QStringLiteral("yk")).toString(), QStringLiteral("中心库"));
            QCOMPARE(ls[i].value(QStringLiteral("zl")).toString(), QStringLiteral("西药"));
            QCOMPARE(ls[i].value(QStringLiteral("ypbh")).toString(), text::trim(rows[i].code));
            QCOMPARE(ls[i].value(QStringLiteral("ypmc")).toString(), rows[i].name);
            QCOMPARE(ls[i].value(QStringLiteral("ypdw")).toString(), units[i]);
            // The line keeps the quantity as entered in its own unit: 4 支 is stored as 4, although
            // the stock moved by 0.4.
            QCOMPARE(Decimal::fromVariant(ls[i].value(QStringLiteral("ypsl"))), rows[i].quantity);
            QCOMPARE(Decimal::fromVariant(ls[i].value(QStringLiteral("gjdj"))).toString(), prices[i]);
        }
        // No batch change and no movement row.
        QCOMPARE(goodsField(db, 1, "dxbs"), QStringLiteral("10"));
        QCOMPARE(Decimal::fromVariant(db.scalar(QStringLiteral("SELECT ypsl FROM yphb"))).toString(), QStringLiteral("5"));
        QCOMPARE(count(db, QStringLiteral("jxc")), 0);
    }

    // Priced 0 throughout: the header is written all the same, so the number is used.
    void zeroTotalWritesTheHeader_data() { bothKinds(); }
    void zeroTotalWritesTheHeader()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        // Only the prices are cleared. The quantity stays at 3, so the row passes the quantity
        // check and the stock still moves.
        AdjustmentLine l = line(1, 1, "3");
        l.price = Decimal();
        l.sale = Decimal();
        AdjustmentPosting posting(fx.db(), k);
        QVERIFY(std::holds_alternative<Posted>(posting.post(header(), {l})));
        QCOMPARE(count(fx.db(), k.headerTable()), 1);
        QCOMPARE(Decimal::fromVariant(fx.db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(k.purchaseField(), k.headerTable()))).toString(),
                 QStringLiteral("0"));
        // Starting from 5, a loss of 3 leaves 2 and an overage of 3 gives 8.
        QCOMPARE(goodsField(fx.db(), 1, "ypsl"), k.direction < 0 ? QStringLiteral("2") : QStringLiteral("8"));
        // Number 2 comes next only if the header or line written under number 1 was counted.
        QCOMPARE(posting.openNumber().value_or(QString()), prefix + QStringLiteral("0000000002"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("blankHeader"); // 0 none, 1 store, 2 keeper, 3 note
        QTest::addColumn<QList<AdjustmentLine>>("rows");
        QTest::addColumn<QString>("message");
        // The row the user is sent to, in the window's numbering; 0 means that the complaint is
        // about the header.
        QTest::addColumn<int>("row");
        const QList<AdjustmentLine> fine = lines({line(1, 1, "1")});
        // Starts as a valid row of goods 1 and changes nothing but the code, so the unknown code
        // is the sole reason left for a refusal.
        AdjustmentLine missing = line(2, 1, "1");
        missing.code = QStringLiteral("6900000000099");
        QTest::newRow("loss, store") << "bs" << 1 << fine << "报损库不能为空" << 0;
        QTest::newRow("loss, keeper") << "bs" << 2 << fine << "经办人不能为空" << 0;
        QTest::newRow("loss, note") << "bs" << 3 << fine << "报损说明不能为空" << 0;
        // The first window row must be filled: a list that begins at row 2 is refused at row 1,
        // with the same message as an empty list.
        QTest::newRow("loss, row 1 empty") << "bs" << 0 << lines({line(2, 1, "1")}) << "你还没录入报损材料，不能进行报损操作！" << 1;
        QTest::newRow("loss, row 1 without quantity") << "bs" << 0 << lines({line(1, 1, "0"), line(2, 2, "1")})
                                                      << "你还没录入报损材料，不能进行报损操作！" << 1;
        QTest::newRow("loss, nothing") << "bs" << 0 << QList<AdjustmentLine>() << "你还没录入报损材料，不能进行报损操作！" << 1;
        // The keeper is called 保管员 here and 经办人 for a loss, so the messages can't be shared
        // between the kinds.
        QTest::newRow("overage, keeper") << "by" << 2 << fine << "保管员不能为空" << 0;
        // The overage window checks neither storehouse nor explanation.
        QTest::newRow("overage, nothing") << "by" << 1 << QList<AdjustmentLine>() << "你还没录入报溢材料，不能进行报溢操作！" << 1;
        // These row checks are the same for both kinds apart from the word in the message.
        for (const char* p : {"bs", "by"}) {
            const QString word = QString::fromLatin1(p) == QLatin1String("bs") ? QStringLiteral("报损") : QStringLiteral("报溢");
            const QByteArray tag = QByteArray(p) + ", ";
            // The first row without a quantity, before any other row check.
            QTest::newRow(QByteArray(tag + "row without quantity").constData())
                << p << 0 << lines({line(1, 1, "1"), line(3, 2, "0"), line(4, 1, "-1"), line(5, 3, "0")}) << "你还没录入丁香数量！" << 3;
            QTest::newRow(QByteArray(tag + "negative quantity").constData()) << p << 0 << lines({line(1, 1, "1"), line(2, 2, "-0.5")})
                                                     << QString(QStringLiteral("第2行丁香的数量必须大于0，不能") + word + QStringLiteral("！")) << 2;
            // Goods 4 has a blank stock unit and so counts as a small unit without any choice, and
            // its factor 0 can't divide the quantity 2. The first row is valid, so the refusal
            // must name row 6.
            QTest::newRow(QByteArray(tag + "small unit without factor").constData()) << p << 0 << lines({line(1, 1, "1"), line(6, 4, "2")})
                << QString(QStringLiteral("第6行纱布的大小包装单位倍数为零，不能换算，不能") + word + QStringLiteral("！")) << 6;
            // The valid row of goods 2 comes first, so this also shows that its stock is not
            // changed before the unknown code in row 2 is noticed.
            QTest::newRow(QByteArray(tag + "goods gone").constData()) << p << 0 << lines({line(1, 2, "1"), missing})
                << QString(QStringLiteral("第2行的材料编号6900000000099在商品库中没有，不能") + word + QStringLiteral("！")) << 2;
        }
    }
    void refusals()
    {
        QFETCH(QString, prefix);
        QFETCH(int, blankHeader);
        QFETCH(QList<AdjustmentLine>, rows);
        QFETCH(QString, message);
        QFETCH(int, row);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        AdjustmentHeader h = header();
        // Store and note are filled with blanks and not emptied, because a field of spaces has to
        // count as missing too; the keeper is really emptied.
        if (blankHeader == 1)
            h.store = QStringLiteral("  ");
        if (blankHeader == 2)
            h.keeper.clear();
        if (blankHeader == 3)
            h.note = QStringLiteral(" ");
        // Taken after seeding and before posting, so the comparison at the end shows only what
        // post() itself did.
        const QStringList before = dump(fx.db(), k);
        AdjustmentPosting posting(fx.db(), k);
        const auto result = posting.post(h, rows);
        QVERIFY(std::holds_alternative<Refusal>(result));
        const Refusal& r = std::get<Refusal>(result);
        QCOMPARE(r.message, message);
        QCOMPARE(r.row, row);
        QCOMPARE(dump(fx.db(), k), before);
    }

    void failureHalfWayLeavesTheDatabaseAsBefore_data() { bothKinds(); }
    void failureHalfWayLeavesTheDatabaseAsBefore()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        const QStringList before = dump(fx.db(), k);
        // The hook throws when it is called with 2, so the posting breaks off after it has begun
        // to work through the rows.
        data::DocumentPosting::setLineHook([](int changed) {
            if (changed == 2)
                throw std::runtime_error("disk full");
        });
        AdjustmentPosting posting(fx.db(), k);
        // Four rows over two goods leave work on both sides of the failure. The exception must
        // reach the caller, and the unchanged dump shows that the changes made before it were
        // undone.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 posting.post(header(), {line(1, 1, "1"), line(2, 2, "1"), line(3, 1, "1"), line(4, 2, "1")}));
        QCOMPARE(dump(fx.db(), k), before);
    }

    // Numbers run past every header and every line: old lines without a header
    // are never merged into a new document.
    void numberPassesHeadersAndLines_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("next");
        QTest::newRow("loss, headerless line") << "bs" << "bs0000000003" << "bs0000000007" << "bs0000000008";
        QTest::newRow("overage, header last") << "by" << "by0000000099" << "by0000000007" << "by0000000100";
        QTest::newRow("loss, carry") << "bs" << "bs0000999999" << "" << "bs0001000000";
        QTest::newRow("overage, carry") << "by" << "by0099999999" << "" << "by0100000000";
    }
    void numberPassesHeadersAndLines()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, header);
        QFETCH(QString, line);
        QFETCH(QString, next);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        fx.db().insert(k.headerTable(), {{QStringLiteral("dh"), header}});
        // An empty text in the data means that the line table stays empty and the header alone
        // decides.
        if (!line.isEmpty())
            fx.db().insert(k.lineTable(), {{QStringLiteral("dh"), line}});
        AdjustmentPosting posting(fx.db(), k);
        QCOMPARE(posting.openNumber().value_or(QString()), next);
        // The fetched values header and line hide the helper functions of the same names, hence
        // the leading colons.
        const auto result = posting.post(::header(), {::line(1, 1, "1")});
        QCOMPARE(std::get<Posted>(result).number, next);
        // One line was posted, so one is expected under the new number; more would mean that old
        // lines had been taken into the document.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE dh = ?").arg(k.lineTable()), {next}).toInt(), 1);
    }

    // Another copy posted under the number shown meanwhile: this one moves on.
    void numberTakenMeanwhileMoves_data() { bothKinds(); }
    void numberTakenMeanwhileMoves()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        AdjustmentPosting posting(fx.db(), k);
        // Asked for before the other posting, so this object has already given out number 1 when
        // that number is used.
        const QString shown = posting.openNumber().value_or(QString());
        // A second, temporary posting object plays the other copy and takes number 1. The first
        // object must then look again at the tables while posting and end up with 2 instead of the
        // number it showed.
        QVERIFY(std::holds_alternative<Posted>(AdjustmentPosting(fx.db(), k).post(header(), {line(1, 1, "1")})));
        const auto result = posting.post(header(), {line(1, 2, "1")});
        QCOMPARE(shown, prefix + QStringLiteral("0000000001"));
        QCOMPARE(std::get<Posted>(result).number, prefix + QStringLiteral("0000000002"));
    }

    void exhaustedCounterRefuses_data() { bothKinds(); }
    void exhaustedCounterRefuses()
    {
        QFETCH(QString, prefix);
        const AdjustmentKind& k = kindNamed(prefix);
        ProgramFolderFixture fx;
        goods(fx.db());
        // Ten nines are the highest number the ten digits can hold. It stands in a line without a
        // header, so the line table alone must be enough to use the counter up.
        fx.db().insert(k.lineTable(), {{QStringLiteral("dh"), QString(prefix + QStringLiteral("9999999999"))}});
        const QStringList before = dump(fx.db(), k);
        AdjustmentPosting posting(fx.db(), k);
        // With no number left the result is empty, and post() must refuse with the matching
        // message instead of starting over at a low number; the dump confirms that the stock did
        // not move either.
        QVERIFY(!posting.openNumber());
        const auto result = posting.post(header(), {line(1, 1, "1")});
        QCOMPARE(std::get<Refusal>(result).message, QString::fromUtf8(data::kNumbersUsedUp));
        QCOMPARE(dump(fx.db(), k), before);
    }
};

// The generated moc file follows because the Q_OBJECT class is defined in this source file and not
// in a header.
CLGL_TEST(AdjustmentPostingTest)
#include "AdjustmentPostingTest.moc"
