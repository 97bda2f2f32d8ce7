#pragma once
// The fixture of the supplier-return tests: goods, one receipt with the same
// goods on two lines and a line in a unit the catalogue has since changed, and
// a second receipt; plus a dump of every table a return could touch.
#include "receipts/SatelliteTestSupport.h"
#include "support/DocumentWindowSupport.h"
#include "data/DocumentNumbers.h"
#include "data/DocumentPosting.h"
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include "platform/ui/Clock.h"
#include "state/Lifecycle.h"
#include "state/WindowRegistry.h"
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <span>
#include <variant>

namespace rettest {

// Controls by name, goods codes, dumps, grid cells: as the other documents' tests read them.
using docsupport::child;
using docsupport::code;
using docsupport::dec;
using docsupport::dump;
using rsattest::cell;
using rsattest::columnOf;
using rsattest::headersOf;

inline const QString kReceipt = QStringLiteral("rk0000000007");
inline const QString kOtherReceipt = QStringLiteral("rk0000000008");

struct Goods {
    int n;
    const char* name;
    const char* unit;
    const char* smallUnit;
    double factor, stock, average;
};

// 1 阿莫西林 盒 (10 支), 2 大黄 袋装 (factor 0), 3 丁香 瓶 (12 支); 4 is on the receipt only.
inline const Goods kGoods[] = {{1, "阿莫西林", "盒", "支", 10, 100, 5.5},
                               {2, "大黄", "袋装", "", 0, 2, 3},
                               {3, "丁香", "瓶", "支", 12, 5, 2.4}};

struct Line {
    const char* receipt;
    int goods;
    const char* unit;
    double quantity, price, sale;
};

// Recnos 1..7 in this order.
inline const Line kLines[] = {
    {"rk0000000007", 1, "盒", 30, 5.2, 6.24},   // L1
    {"rk0000000007", 2, "袋", 10, 3.1, 3.72},   // L2: "袋" begins the goods' "袋装"
    {"rk0000000007", 1, "盒", 8, 5.8, 6.96},    // L3: the same goods again
    {"rk0000000007", 3, "支", 24, 0.25, 0.3},   // L4: received in 支, the goods now kept in 瓶
    {"rk0000000008", 1, "盒", 50, 5, 6},        // L5: another receipt
    {"rk0000000007", 4, "个", 3, 1, 1.2},       // L6: goods no longer in the catalogue
    {"rk0000000007", 2, "包", 5, 2, 2.4},       // L7: another unit, factor 0
};

// The goods in ypb with their one batch B1 in yphb; `batchRemark` is yphb.bz, empty for none.
inline void insertGoods(Database& db, std::span<const Goods> goods, const QString& batchRemark = QString())
{
    for (const Goods& g : goods) {
        db.insert(QStringLiteral("ypb"),
                  {{QStringLiteral("ypbh"), code(g.n)}, {QStringLiteral("ypmc"), QString::fromUtf8(g.name)},
                   {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                   {QStringLiteral("yphl"), QStringLiteral("5%")}, {QStringLiteral("ypdw"), QString::fromUtf8(g.unit)},
                   {QStringLiteral("xdw"), QString::fromUtf8(g.smallUnit)}, {QStringLiteral("dxbs"), g.factor},
                   {QStringLiteral("ypsl"), g.stock}, {QStringLiteral("gjdj"), g.average},
                   {QStringLiteral("zjjj"), g.average}, {QStringLiteral("xsj"), g.average * 1.2},
                   {QStringLiteral("kcje"), g.stock * g.average}});
        QVariantMap batch {{QStringLiteral("ypbh"), code(g.n)}, {QStringLiteral("ypph"), QStringLiteral("B1")},
                           {QStringLiteral("ypsl"), g.stock}, {QStringLiteral("gjdj"), g.average}};
        if (!batchRemark.isEmpty())
            batch.insert(QStringLiteral("bz"), batchRemark);
        db.insert(QStringLiteral("yphb"), batch);
    }
}

inline QString name(int goods)
{
    for (const Goods& g : kGoods)
        if (g.n == goods)
            return QString::fromUtf8(g.name);
    return QStringLiteral("当归丸");
}

inline void fixture(Database& db)
{
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("西药库")}});
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("中药库")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("张采购")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("李保管")}});
    db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000001")},
                                      {QStringLiteral("供应商"), QStringLiteral("甲供商")}, {QStringLiteral("应付余额"), 500}});
    db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), QStringLiteral("000002")},
                                      {QStringLiteral("供应商"), QStringLiteral("乙供商")}, {QStringLiteral("应付余额"), 0}});
    insertGoods(db, kGoods);
    for (const char* dh : {"rk0000000007", "rk0000000008"})
        db.insert(QStringLiteral("jhzb"), {{QStringLiteral("dh"), QString::fromLatin1(dh)}, {QStringLiteral("rkrq"), QDate(2026, 3, 1)},
                                           {QStringLiteral("rkck"), QStringLiteral("西药库")}, {QStringLiteral("gys"), QStringLiteral("甲供商")},
                                           {QStringLiteral("cgy"), QStringLiteral("张采购")}, {QStringLiteral("bgy"), QStringLiteral("李保管")},
                                           {QStringLiteral("jhje"), 300}, {QStringLiteral("jhxe"), 360}});
    for (const Line& l : kLines)
        db.insert(QStringLiteral("yprk"),
                  {{QStringLiteral("dh"), QString::fromLatin1(l.receipt)}, {QStringLiteral("rq"), QDate(2026, 3, 1)},
                   {QStringLiteral("yk"), QStringLiteral("西药库")}, {QStringLiteral("ypbh"), code(l.goods)},
                   {QStringLiteral("ypmc"), name(l.goods)}, {QStringLiteral("yphl"), QStringLiteral("5%")},
                   {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                   {QStringLiteral("ypdw"), QString::fromUtf8(l.unit)}, {QStringLiteral("ypsl"), l.quantity},
                   {QStringLiteral("gjdj"), l.price}, {QStringLiteral("xsj"), l.sale}, {QStringLiteral("ypph"), QStringLiteral("B1")}});
}

// The tables a return may touch, or must not.
inline const QStringList& returnTables()
{
    static const QStringList t {QStringLiteral("ypb"),    QStringLiteral("yphb"),   QStringLiteral("yprk"),
                                QStringLiteral("jhzb"),   QStringLiteral("jxc"),    QStringLiteral("tkzb"),
                                QStringLiteral("tkmx"),   QStringLiteral("gys"),    QStringLiteral("供商往来"),
                                QStringLiteral("yhthzb"), QStringLiteral("yhthmx")};
    return t;
}

// The rows of a query, columns in their order joined by '|', numbers without trailing zeros.
inline QStringList column(Database& db, const QString& sql)
{
    QStringList out;
    const ResultRows r = db.select(sql);
    for (int i = 0; i < r.size(); ++i) {
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c) {
            const QVariant v = r.at(i, c);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
            cells << (number ? dec(v).toString() : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QStringList dumpAll(Database& db)
{
    return dump(db, returnTables());
}

// The picker a return window opens by code name: a stand-in that the script answers.
inline void registerPicker(const QString& codeName)
{
    WindowRegistry::instance().add(codeName, [codeName](QWidget* parent) -> QDialog* {
        auto* d = new QDialog(parent);
        d->setObjectName(codeName);
        return d;
    });
}

// Around each posting test: a fresh program on a fixed day, and no line hook left behind.
inline void startPostingTest()
{
    Lifecycle::resetForTests();
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
}
inline void endPostingTest()
{
    Clock::setFixed({});
    data::DocumentPosting::setLineHook({});
}

// What a posting answered when it must not have refused.
template <typename Posted>
Posted posted(const std::variant<Posted, data::Refusal>& r)
{
    if (const auto* refused = std::get_if<data::Refusal>(&r))
        qFatal("refused: %s", qPrintable(refused->message));
    return std::get<Posted>(r);
}

// The tables of one kind of return and the header table of the other kind, whose numbers count apart.
struct NumberTables {
    QString header, lines, otherHeader;
};

// The number opened past these headers and lines of its kind is the one a posting
// takes; `post(posting, number)` posts a row under it.
template <typename Posting, typename Post>
void checkNextNumber(Database& db, const NumberTables& t, const QStringList& headers, const QStringList& lines,
                     const QString& next, Post post)
{
    for (const QString& n : headers)
        db.insert(t.header, {{QStringLiteral("dh"), n}});
    for (const QString& n : lines)
        db.insert(t.lines, {{QStringLiteral("dh"), n}});
    db.insert(t.otherHeader, {{QStringLiteral("dh"), QStringLiteral("tk0000000500")}});
    Posting posting(db);
    QCOMPARE(posting.openNumber(), std::optional<QString>(next));
    const auto p = posted(post(posting, next));
    QCOMPARE(p.number, next);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE dh = ?").arg(t.lines), {next}).toInt(), 1);
}

// With the counter at its end no number opens and a posting refuses, touching none of `tables`.
template <typename Posting, typename Post>
void checkExhaustedCounter(Database& db, const QString& headerTable, const QStringList& tables, Post post)
{
    db.insert(headerTable, {{QStringLiteral("dh"), QStringLiteral("tk9999999999")}});
    Posting posting(db);
    QVERIFY(!posting.openNumber());
    const QStringList before = dump(db, tables);
    const auto result = post(posting, QStringLiteral("tk9999999999"));
    QCOMPARE(std::get<data::Refusal>(result).message, QString::fromUtf8(data::kNumbersUsedUp));
    QCOMPARE(dump(db, tables), before);
}

}
