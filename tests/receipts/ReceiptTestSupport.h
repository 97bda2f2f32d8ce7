/*
 * Writes fixture rows straight into the tables and reads tables back as text, so a test can
 * compare the state before a posting with the state after it. The helpers keep no state of their
 * own: a batch belongs to its goods because the same code is passed in GoodsSpec and to addBatch.
 */
#pragma once
// Shared by the receipt tests: goods, batches and suppliers of a small fixture,
// and a dump of the tables a posting touches.
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace rcpttest {

// Amounts left out stay 0 and the category falls back to 西药, so a test names just the fields it is
// about.
struct GoodsSpec {
    QString code, name, category = QStringLiteral("西药"), pinyin;
    double stock = 0, average = 0, latest = 0, sale = 0;
};

// The stock value kcje is derived, not given: stock 10 at average 2.5 stores 25.
inline qint64 addGoods(Database& db, const GoodsSpec& g)
{
    return db.insert(QStringLiteral("ypb"),
                     {{QStringLiteral("ypbh"), g.code}, {QStringLiteral("ypmc"), g.name}, {QStringLiteral("yplb"), g.category},
                      {QStringLiteral("yppy"), g.pinyin}, {QStringLiteral("ypgg"), QStringLiteral("10g")},
                      {QStringLiteral("yphl"), QStringLiteral("5%")}, {QStringLiteral("ypdw"), QStringLiteral("盒")},
                      {QStringLiteral("ypsl"), g.stock}, {QStringLiteral("gjdj"), g.average}, {QStringLiteral("zjjj"), g.latest},
                      {QStringLiteral("xsj"), g.sale}, {QStringLiteral("kcje"), g.stock * g.average},
                      {QStringLiteral("ypbm"), QString(g.name + QStringLiteral("别名"))}, {QStringLiteral("cs"), QStringLiteral("澄岭药厂")},
                      {QStringLiteral("pzwh"), QStringLiteral("国药准字H1")}});
}

// The batch cost is fixed at 1.0 whatever average the goods carry, and the quantity is not added
// to the stock in ypb; a test that needs the two to agree must pass matching figures.
inline qint64 addBatch(Database& db, const QString& code, const QString& batch, double qty, const QString& pinyin = QString())
{
    return db.insert(QStringLiteral("yphb"), {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypph"), batch},
                                              {QStringLiteral("ypsl"), qty}, {QStringLiteral("gjdj"), 1.0},
                                              {QStringLiteral("yppy"), pinyin}});
}

inline qint64 addSupplier(Database& db, const QString& code, const QString& name, double balance)
{
    return db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), code}, {QStringLiteral("供应商"), name},
                                             {QStringLiteral("应付余额"), balance}});
}

inline QString code(int n)
{
    // Pads to 13 digits, so code(7) gives 0000000000007.
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

// Every row of the tables a receipt touches, as text.
inline QStringList dump(Database& db)
{
    QStringList out;
    for (const char* t : {"ypb", "yphb", "yprk", "jxc", "jhzb", "gys", "供商往来"}) {
        // Sorting by recno keeps two dumps of unchanged tables identical line for line.
        for (const auto& r : db.rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY recno").arg(QString::fromUtf8(t)))) {
            QStringList cells;
            for (auto it = r.begin(); it != r.end(); ++it)
                cells << it.key() + QLatin1Char('=') + it.value().toString();
            // The table name leads the line, so a difference shows where it arose. Values are
            // plain text here, which makes NULL and an empty string look the same.
            out << QString::fromUtf8(t) + QLatin1Char(':') + cells.join(QLatin1Char(','));
        }
    }
    return out;
}

inline Decimal dec(const QVariant& v)
{
    return Decimal::fromVariant(v);
}

}
