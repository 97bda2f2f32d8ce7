#pragma once
// For every stock document's tests: goods, batches and suppliers of a small
// fixture, the code tables a document window offers, and a dump of the tables
// a posting touches (compare it before and after to prove nothing was written).
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace docsupport {

struct GoodsSpec {
    QString code, name, category = QStringLiteral("西药"), pinyin;
    double stock = 0, average = 0, latest = 0, sale = 0;
    double factor = 0;    // dxbs: small units per stock unit
    QString smallUnit;    // xdw
};

inline qint64 addGoods(Database& db, const GoodsSpec& g)
{
    return db.insert(QStringLiteral("ypb"),
                     {{QStringLiteral("ypbh"), g.code}, {QStringLiteral("ypmc"), g.name}, {QStringLiteral("yplb"), g.category},
                      {QStringLiteral("yppy"), g.pinyin}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                      {QStringLiteral("yphl"), QStringLiteral("5%")}, {QStringLiteral("ypdw"), QStringLiteral("盒")},
                      {QStringLiteral("xdw"), g.smallUnit}, {QStringLiteral("dxbs"), g.factor},
                      {QStringLiteral("ypsl"), g.stock}, {QStringLiteral("gjdj"), g.average}, {QStringLiteral("zjjj"), g.latest},
                      {QStringLiteral("xsj"), g.sale}, {QStringLiteral("kcje"), g.stock * g.average},
                      {QStringLiteral("ypbm"), QString(g.name + QStringLiteral("别名"))}, {QStringLiteral("cs"), QStringLiteral("澄岭药厂")},
                      {QStringLiteral("pzwh"), QStringLiteral("国药准字H1")}});
}

inline qint64 addBatch(Database& db, const QString& code, const QString& batch, double qty, const QString& pinyin = QString(),
                       const QDate& expiry = QDate())
{
    return db.insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypph"), batch},
                                              {QStringLiteral("ypsl"), qty}, {QStringLiteral("gjdj"), 1.0},
                                              {QStringLiteral("yppy"), pinyin}, {QStringLiteral("ypyxq"), expiry}});
}

inline qint64 addSupplier(Database& db, const QString& code, const QString& name, double balance)
{
    return db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), code}, {QStringLiteral("供应商"), name},
                                             {QStringLiteral("应付余额"), balance}});
}

// Goods code n, thirteen digits.
inline QString code(int n)
{
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

// The tables the receipt touches.
inline const QStringList& receiptTables()
{
    static const QStringList t {QStringLiteral("ypb"), QStringLiteral("yphb"), QStringLiteral("yprk"), QStringLiteral("jxc"),
                                QStringLiteral("jhzb"), QStringLiteral("gys"), QStringLiteral("供商往来")};
    return t;
}

// Every row of the tables, as text.
inline QStringList dump(Database& db, const QStringList& tables = receiptTables())
{
    QStringList out;
    for (const QString& t : tables) {
        for (const auto& r : db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno").arg(t))) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + QLatin1Char('=') + it.value().toString();
            out << t + QLatin1Char(':') + cells.join(QLatin1Char(','));
        }
    }
    return out;
}

inline Decimal dec(const QVariant& v)
{
    return Decimal::fromVariant(v);
}

inline Decimal dec(const char* s)
{
    return Decimal::fromString(QString::fromUtf8(s));
}

// A small catalogue for document windows: store 中心库, categories 西药 and 中成药
// with their markups, staff 张三 and 李四, suppliers 000001 甲供商 (balance 100) and
// 000002 乙供商 (7), goods 1-3 西药 (goods 1 in stock), goods 4 中成药.
inline void smallCatalogue(Database& db)
{
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("中心库")}});
    db.insert(QStringLiteral("jcl"), {{QStringLiteral("jcl"), QStringLiteral("1.15")}, {QStringLiteral("ypzl"), QStringLiteral("西药")}});
    db.insert(QStringLiteral("jcl"), {{QStringLiteral("jcl"), QStringLiteral("1.25")}, {QStringLiteral("ypzl"), QStringLiteral("中成药")}});
    db.insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QStringLiteral("西药")}});
    db.insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QStringLiteral("中成药")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("张三")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("李四")}});
    addSupplier(db, QStringLiteral("000001"), QStringLiteral("甲供商"), 100);
    addSupplier(db, QStringLiteral("000002"), QStringLiteral("乙供商"), 7);
    addGoods(db, {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 10, 5, 5.5, 6});
    addGoods(db, {code(2), QStringLiteral("大黄"), QStringLiteral("西药"), QStringLiteral("DH"), 0, 0, 3, 3.6});
    addGoods(db, {code(3), QStringLiteral("丁香"), QStringLiteral("西药"), QStringLiteral("DX"), 0, 0, 2, 2.4});
    addGoods(db, {code(4), QStringLiteral("当归丸"), QStringLiteral("中成药"), QStringLiteral("DGW"), 0, 0, 8, 10});
}

}
