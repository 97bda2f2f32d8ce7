#pragma once
// The goods and ledger rows the period report, count and inquiry tests share.
//
//  #  code  storehouse  category  name      gjdj   xsj  qcsl qcje  ypsl kcje  ledger rows (录单时间)
//  1  …01   药库        西药      阿莫西林  10     12   5    50    8    80    02.28 进货 50/500, 03.01 进货 10/100,
//                                                                            03.10 调拨 4/48, 03.31 进退 1/10, 04.01 进货 100/1000
//  2  …02   药库        西药      头孢      20.15  25   2    40    3    60    03.05 退货 2/44
//  3  …03   药库二      西药类    布洛芬    3      4    1    3     10   30    03.06 进货 3/9
//  4  …04   中药库      西药      甘草      2      3    0    0     7    14    03.07 进货 1/2
//  5  …05   药库        中药      当归      2      2.5  0    0     4    8     03.08 进货 1/2
//  6  …06   药库        西药      阿莫西林  10     11   0    0     1    10    03.09 进货 0.1/1.1 and 0.2/2.2
//  7  …07   药库        西药      维C       1      2    0    0     -2   -2    02.01 进货 9/90
// Row 1 was closed on 2026-03-01. Storehouses 药库, 中药库, 药库二; categories 西药, 中药, 西药类.
#include "StockTestSupport.h"

namespace stocktest {

inline QString code(int n)
{
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

inline void stockFixture(Database& db)
{
    struct Goods {
        const char *store, *category, *name;
        double gjdj, xsj, qcsl, qcje, ypsl, kcje;
    };
    const Goods goods[] = {{"药库", "西药", "阿莫西林", 10, 12, 5, 50, 8, 80},  {"药库", "西药", "头孢", 20.15, 25, 2, 40, 3, 60},
                           {"药库二", "西药类", "布洛芬", 3, 4, 1, 3, 10, 30},  {"中药库", "西药", "甘草", 2, 3, 0, 0, 7, 14},
                           {"药库", "中药", "当归", 2, 2.5, 0, 0, 4, 8},       {"药库", "西药", "阿莫西林", 10, 11, 0, 0, 1, 10},
                           {"药库", "西药", "维C", 1, 2, 0, 0, -2, -2}};
    int n = 0;
    for (const Goods& g : goods) {
        ++n;
        QVariantMap more {{QStringLiteral("gjdj"), g.gjdj}, {QStringLiteral("xsj"), g.xsj}, {QStringLiteral("qcsl"), g.qcsl},
                          {QStringLiteral("qcje"), g.qcje}, {QStringLiteral("ypsl"), g.ypsl}, {QStringLiteral("kcje"), g.kcje},
                          {QStringLiteral("kcwz"), QStringLiteral("A%1").arg(n)}};
        if (n == 1) {
            more.insert(QStringLiteral("ypxf"), QStringLiteral("片剂"));
            more.insert(QStringLiteral("ypgg"), QStringLiteral("0.25g"));
            more.insert(QStringLiteral("jzsj"), QDate(2026, 3, 1));
        }
        addGoods(db, code(n), QString::fromUtf8(g.store), QString::fromUtf8(g.category), QString::fromUtf8(g.name), more);
    }
    const QString in = QStringLiteral("进货"), back = QStringLiteral("进退"), out = QStringLiteral("调拨"),
                  returned = QStringLiteral("退货");
    addMove(db, QDate(2026, 2, 28), code(1), in, 50, 500);
    addMove(db, QDate(2026, 3, 1), code(1), in, 10, 100);
    addMove(db, QDate(2026, 3, 10), code(1), out, 4, 48);
    addMove(db, QDate(2026, 3, 31), code(1), back, 1, 10);
    addMove(db, QDate(2026, 4, 1), code(1), in, 100, 1000);
    addMove(db, QDate(2026, 3, 5), code(2), returned, 2, 44);
    addMove(db, QDate(2026, 3, 6), code(3), in, 3, 9);
    addMove(db, QDate(2026, 3, 7), code(4), in, 1, 2);
    addMove(db, QDate(2026, 3, 8), code(5), in, 1, 2);
    addMove(db, QDate(2026, 3, 9), code(6), in, 0.1, 1.1);
    addMove(db, QDate(2026, 3, 9), code(6), in, 0.2, 2.2);
    addMove(db, QDate(2026, 2, 1), code(7), in, 9, 90);
    addCode(db, QStringLiteral("yplb"), {QStringLiteral("药库"), QStringLiteral("中药库"), QStringLiteral("药库二")});
    addCode(db, QStringLiteral("ypzl"), {QStringLiteral("西药"), QStringLiteral("中药"), QStringLiteral("西药类")});
}

}
