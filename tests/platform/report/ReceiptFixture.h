/*
 * Fills a test database with receipts whose contents follow from the line index alone, so a test
 * can work out any expected text by calling receiptLine() again. addReceipt() writes the goods and
 * lines one by one, adding up the amounts, and the header last. The database passed in must
 * already have the three tables.
 */
#pragma once
// A posted receipt in a fresh program folder: its goods in ypb, its header in
// jhzb and its lines in yprk, as the receipt window writes them.
#include "platform/db/Database.h"
#include <QDate>
#include <QString>

namespace testsupport {

struct ReceiptLine {
    QString code;
    QString name;
    double qty;
    double price;
    QString maker;
};

inline ReceiptLine receiptLine(int i)
{
    return {QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("阿莫西林胶囊%1").arg(i),
            double(i % 7 + 1), 1.25 + i * 0.1, QStringLiteral("澄岭制药厂")};
}

// Writes header and lines of number dh; lines 1..count from receiptLine().
inline void addReceipt(Database& db, const QString& dh, int count)
{
    double total = 0;
    for (int i = 1; i <= count; ++i) {
        const ReceiptLine l = receiptLine(i);
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ypb WHERE ypbh = ?"), {l.code}).toInt() == 0)
            db.insert(QStringLiteral("ypb"),
                      {{QStringLiteral("ypbh"), l.code}, {QStringLiteral("ypk"), QStringLiteral("药库")},
                       {QStringLiteral("yplb"), QStringLiteral("西药")}, {QStringLiteral("ypmc"), l.name},
                       {QStringLiteral("ypgg"), QStringLiteral("0.25g*24")}, {QStringLiteral("ypdw"), QStringLiteral("盒")},
                       {QStringLiteral("ypsl"), l.qty}, {QStringLiteral("gjdj"), l.price}, {QStringLiteral("cs"), l.maker}});
        db.insert(QStringLiteral("yprk"),
                  {{QStringLiteral("dh"), dh}, {QStringLiteral("rq"), QStringLiteral("2026-12-01")},
                   {QStringLiteral("yk"), QStringLiteral("药库")}, {QStringLiteral("yplb"), QStringLiteral("西药")},
                   {QStringLiteral("ypbh"), l.code}, {QStringLiteral("ypmc"), l.name},
                   {QStringLiteral("ypgg"), QStringLiteral("0.25g*24")}, {QStringLiteral("ypdw"), QStringLiteral("盒")},
                   {QStringLiteral("ypsl"), l.qty}, {QStringLiteral("gjdj"), l.price}, {QStringLiteral("xsj"), l.price * 1.15},
                   {QStringLiteral("ypph"), QStringLiteral("B%1").arg(i)}, {QStringLiteral("cs"), l.maker},
                   {QStringLiteral("scrq"), QStringLiteral("2026-06-01")}, {QStringLiteral("yxq"), QStringLiteral("2028-05-31")}});
        total += l.qty * l.price;
    }
    // Comes after the loop because the header carries the sum of the lines. A count of 0 gives a
    // header with zero amounts.
    db.insert(QStringLiteral("jhzb"),
              {{QStringLiteral("dh"), dh}, {QStringLiteral("rkrq"), QStringLiteral("2026-12-01")},
               {QStringLiteral("rkck"), QStringLiteral("药库")}, {QStringLiteral("cgy"), QStringLiteral("张三")},
               {QStringLiteral("bgy"), QStringLiteral("李四")}, {QStringLiteral("lry"), QStringLiteral("管理员")},
               {QStringLiteral("jhje"), total}, {QStringLiteral("jhxe"), total * 1.15},
               {QStringLiteral("gys"), QStringLiteral("澄岭医药公司")}});
}

}
