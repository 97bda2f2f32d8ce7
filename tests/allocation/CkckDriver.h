#pragma once
// The allocation window driven headless through its controls, over a small
// catalogue of its own.
#include "support/DocumentWindowSupport.h"
#include "allocation/ckck.h"
#include "platform/ui/Clock.h"
#include "platform/ui/EntryRows.h"
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace alloctest {

using namespace docsupport;

// Stores 西药库 and 中心库, departments 内科 and 外科, staff 张三 and 李四, units 盒, 片 and 支;
// goods 1 阿莫西林 (stock 10 盒 at 2.00, sale 2.50, factor 1; batches A 5 expiring in 100 days
// and B 3 in 300), 2 纱布 (stock 100 at 9.00, sale 12.00, factor 10 片; batch S 2),
// 3 棉签 (stock 5 at 1.00, sale 1.50, factor 0; batch M 5), 4 胶布 (no stock, no batch).
inline void allocationCatalogue(Database& db)
{
    for (const char* s : {"西药库", "中心库"})
        db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QString::fromUtf8(s)}});
    for (const char* d : {"内科", "外科"})
        db.insert(QStringLiteral("ypkh"), {{QStringLiteral("ypkh"), QString::fromUtf8(d)}});
    for (const char* p : {"张三", "李四"})
        db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QString::fromUtf8(p)}});
    db.exec(QStringLiteral("DELETE FROM ypdw"));
    for (const char* u : {"盒", "片", "支"})
        db.insert(QStringLiteral("ypdw"), {{QStringLiteral("ypdw"), QString::fromUtf8(u)}});
    const QDate today = Clock::today();
    addGoods(db, {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 10, 2, 2, 2.5, 1});
    addGoods(db, {code(2), QStringLiteral("纱布"), QStringLiteral("卫材"), QStringLiteral("SB"), 100, 9, 9, 12, 10, QStringLiteral("片")});
    addGoods(db, {code(3), QStringLiteral("棉签"), QStringLiteral("卫材"), QStringLiteral("MQ"), 5, 1, 1, 1.5, 0});
    addGoods(db, {code(4), QStringLiteral("胶布"), QStringLiteral("卫材"), QStringLiteral("JB"), 0, 3, 3, 4, 3, QStringLiteral("卷")});
    addBatch(db, code(1), QStringLiteral("A"), 5, QStringLiteral("AMXL"), today.addDays(100));
    addBatch(db, code(1), QStringLiteral("B"), 3, QStringLiteral("AMXL"), today.addDays(300));
    addBatch(db, code(2), QStringLiteral("S"), 2, QStringLiteral("SB"), today.addDays(50));
    addBatch(db, code(3), QStringLiteral("M"), 5, QStringLiteral("MQ"), today.addDays(50));
}

// The window active, for the focus moves a test follows.
inline void activate(QWidget* w)
{
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

struct CkckWindow {
    allocation::Ckck w;
    CkckWindow() { w.show(); }
    EntryRow& row(int n) { return w.rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QLineEdit* text(int n) { return child<QLineEdit>(&w, QStringLiteral("Text%1").arg(n)); }
    QPushButton* command(int n) { return child<QPushButton>(&w, QStringLiteral("Command%1").arg(n)); }
    QComboBox* unitCombo(int n) { return child<QComboBox>(&w, QStringLiteral("Combo%1").arg(5 + n)); }
    void header()
    {
        choose(&w, "Combo4", QStringLiteral("西药库"));
        choose(&w, "Combo3", QStringLiteral("内科"));
        choose(&w, "Combo1", QStringLiteral("张三"));
        choose(&w, "Combo2", QStringLiteral("李四"));
    }
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
    void line(int n, const QString& c, const QString& q)
    {
        typeCode(n, c);
        quantity(n, q);
    }
    void switchUnit(int n, const QString& unit)
    {
        QComboBox* c = unitCombo(n);
        const int i = c->findText(unit);
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
};

}
