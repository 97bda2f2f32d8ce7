#include "statistics/PeriodReport.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/dbf/DbfFile.h"
#include "platform/text/Text.h"
#include <QDir>

namespace statistics {

namespace {
// The ledger's four quantity and amount pairs, in the list's order.
const QStringList kMovements {QStringLiteral("进货数量"), QStringLiteral("进货金额"), QStringLiteral("进退数量"),
                              QStringLiteral("进退金额"), QStringLiteral("调拨数量"), QStringLiteral("调拨金额"),
                              QStringLiteral("退货数量"), QStringLiteral("退货金额")};

// Sums of values stored with four places, without the binary noise of adding
// doubles (the rounding at the fifth place changes no exact sum).
QString sumOf(const QString& column)
{
    return QStringLiteral("round(total(%1), 4)").arg(column);
}

// The ledger rows of the period summed per goods code (m.m0 … m.m7): one pass
// over the ledger, then one look-up per code, however many rows a code has.
Statement movementsByCode(const QDate& from, const QDate& to)
{
    QStringList sums;
    for (int i = 0; i < kMovements.size(); ++i)
        sums << QStringLiteral("total(%1) AS m%2").arg(schema::quoted(kMovements[i])).arg(i);
    return {QStringLiteral("WITH m AS (SELECT ypbh, %1 FROM jxc WHERE \"录单时间\" >= ? AND \"录单时间\" <= ? GROUP BY ypbh) ")
                .arg(sums.join(QStringLiteral(", "))),
            {boundDate(from), boundDate(to)}};
}

// Each goods row paired with its code's sums adds them once, as pairing it with
// every ledger row of the code would.
QString movementSums()
{
    QStringList parts;
    for (int i = 0; i < kMovements.size(); ++i)
        parts << sumOf(QStringLiteral("m.m%1").arg(i));
    return parts.join(QStringLiteral(", "));
}

QList<QVariantList> rowsOf(Database& db, const QString& sql, const QVariantList& binds, int columns)
{
    const ResultRows result = db.select(sql, binds);
    QList<QVariantList> out;
    out.reserve(result.size());
    for (int r = 0; r < result.size(); ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << result.at(r, c);
        out << row;
    }
    return out;
}
}

QString boundDate(const QDate& d)
{
    const QString s = text::dateToStored(d);
    return s.isNull() ? QStringLiteral("") : s;
}

QStringList periodColumns(bool withSubcategory)
{
    QStringList c {QStringLiteral("药库"), QStringLiteral("大类")};
    if (withSubcategory)
        c << QStringLiteral("小类");
    c << QStringLiteral("品名") << QStringLiteral("规格") << QStringLiteral("单位") << QStringLiteral("平均进价")
      << QStringLiteral("期初数量") << QStringLiteral("期初金额") << QStringLiteral("期末数量")
      << QStringLiteral("期末金额") << QStringLiteral("进货总量") << QStringLiteral("进货总额")
      << QStringLiteral("进货退货总量") << QStringLiteral("进货退货总额") << QStringLiteral("调拨总量")
      << QStringLiteral("调拨总额") << QStringLiteral("退货总量") << QStringLiteral("退货总额");
    return c;
}

Statement periodListStatement(const PeriodQuery& query)
{
    const Statement movements = movementsByCode(query.from, query.to);
    // ypk and yplb name goods columns only, so the tests need no table name.
    const Predicate goods = Predicate::prefix(QStringLiteral("ypk"), text::trim(query.store))
        && Predicate::prefix(QStringLiteral("yplb"), text::trim(query.category));
    // With min(recno) the other goods columns come from the group's first row.
    const QString sql = movements.sql
        + QStringLiteral("SELECT g.ypk, g.yplb, %1g.ypmc, g.ypgg, g.ypdw, g.gjdj, g.qcsl, g.qcje, g.ypsl, g.kcje, %2, "
                         "min(g.recno) AS first FROM ypb g JOIN m ON m.ypbh = g.ypbh%3 "
                         "GROUP BY g.ypmc ORDER BY 1 DESC, first")
              .arg(query.withSubcategory ? QStringLiteral("g.ypxf, ") : QString(), movementSums(), goods.where());
    return {sql, movements.binds + goods.binds()};
}

QList<QVariantList> periodList(Database& db, const PeriodQuery& query)
{
    const Statement s = periodListStatement(query);
    return rowsOf(db, s.sql, s.binds, int(periodColumns(query.withSubcategory).size()));
}

QList<QVariantList> categorySummary(Database& db, const QDate& from, const QDate& to)
{
    // The goods with ledger rows in the period, each counting its opening and
    // closing figures once.
    const Statement movements = movementsByCode(from, to);
    const QString sql = movements.sql
        + QStringLiteral("SELECT g.ypk, g.yplb, %1, %2, %3, %4, %5, min(g.recno) AS first "
                         "FROM ypb g JOIN m ON m.ypbh = g.ypbh GROUP BY g.yplb ORDER BY 1 DESC, first")
              .arg(sumOf(QStringLiteral("g.qcsl")), sumOf(QStringLiteral("g.qcje")), sumOf(QStringLiteral("g.ypsl")),
                   sumOf(QStringLiteral("g.kcje")), movementSums());
    return rowsOf(db, sql, movements.binds, 14);
}

QList<QVariantMap> writeReportTable(const QString& folder, const QString& table, const QList<QVariantList>& rows)
{
    const TableDef& def = schema::get(table);
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (const QVariantList& row : rows) {
        QVariantMap m;
        for (int i = 0; i < def.fields.size(); ++i)
            m.insert(def.fields[i].name, schema::normalise(def.fields[i], row.value(i)));
        maps << m;
    }
    dbf::write(QDir(folder).filePath(table + QStringLiteral(".dbf")), def.fields, maps);
    return maps;
}

void closePeriod(Database& db, const QDate& end)
{
    // The opening fields are as wide as the stock fields they copy.
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE ypb SET qcsl = ypsl"));
    db.exec(QStringLiteral("UPDATE ypb SET qcje = kcje"));
    db.exec(QStringLiteral("UPDATE ypb SET jzsj = ?"), {boundDate(end)});
    tx.commit();
}

QDate lastClosing(Database& db)
{
    return text::dateFromStored(db.scalar(QStringLiteral("SELECT jzsj FROM ypb ORDER BY recno LIMIT 1")).toString());
}

}
