/*
 * Fills the stock tables, reads window contents back as plain texts, and turns exported files into
 * Qt values for comparison. For an export, readXls() and readDbf() hand a Python script and the
 * file's path to runReader(), which parses the JSON the script prints. A reader that fails gives
 * an empty result and a warning, so a test notices it by checking sizes before it indexes into
 * rows.
 */
#pragma once
// Shared by the tests of the stock inquiry windows: controls by name, fixture
// goods and ledger rows, and the exports read back by independent readers
// (python3-xlrd, python3-dbfread).
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

namespace stocktest {

// Aborts when no descendant has both this name and type T, so the result is not null. With the
// default T, a widget of whatever class matches by name alone.
template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline qint64 addGoods(Database& db, const QString& code, const QString& store, const QString& category,
                       const QString& name, const QVariantMap& more = {})
{
    QVariantMap row {{QStringLiteral("ypbh"), code}, {QStringLiteral("ypk"), store}, {QStringLiteral("yplb"), category},
                     {QStringLiteral("ypmc"), name}, {QStringLiteral("ypdw"), QStringLiteral("盒")}};
    // Inserted after the defaults, so an entry in more replaces a default of the same key, such as
    // the unit 盒.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return db.insert(QStringLiteral("ypb"), row);
}

// One ledger row filling one quantity/amount pair ("进货", "进退", "调拨", "退货").
inline void addMove(Database& db, const QDate& day, const QString& code, const QString& kind, double quantity,
                    double amount)
{
    // The kind is the front half of two column names: 进货 fills 进货数量 and 进货金额. The row's other
    // pairs are left out of the insert.
    db.insert(QStringLiteral("jxc"), {{QStringLiteral("录单时间"), day}, {QStringLiteral("ypbh"), code},
                                      {kind + QStringLiteral("数量"), quantity}, {kind + QStringLiteral("金额"), amount}});
}

inline void addCode(Database& db, const QString& table, const QStringList& values)
{
    // These code tables have one text column named like the table itself, hence the same name
    // twice.
    for (const QString& v : values)
        db.insert(table, {{table, v}});
}

inline QList<QStringList> tableTexts(QTableWidget* t)
{
    QList<QStringList> out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList row;
        // A cell without an item becomes an empty string, which keeps every row as long as the
        // column count.
        for (int c = 0; c < t->columnCount(); ++c)
            row << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << row;
    }
    return out;
}

inline QStringList headers(QAbstractItemModel* m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

inline QString python()
{
    // The distribution's reader packages belong to the system interpreter; another python3 found
    // first on the path may lack them.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

inline QJsonObject runReader(const QString& script, const QString& path)
{
    QProcess p;
    p.start(python(), {script, path});
    // waitForFinished() also returns false when the process could not start or ran past 60
    // seconds. The exit code means something only once it has finished, so it is tested second.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << "reader failed:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The sheet's cells as xlrd reads them: text as text, numbers as doubles, blanks empty.
inline QList<QVariantList> readXls(const QString& script, const QString& path)
{
    QList<QVariantList> out;
    for (const QJsonValue& row : runReader(script, path).value(QStringLiteral("rows")).toArray()) {
        QVariantList cells;
        for (const QJsonValue& c : row.toArray()) {
            const QJsonArray cell = c.toArray();
            // Each cell arrives as a pair of type name and value. What is not a number is taken as
            // a string, and toString() gives an empty one if the JSON value is not a string.
            cells << (cell[0].toString() == QStringLiteral("number") ? QVariant(cell[1].toDouble())
                                                                       : QVariant(cell[1].toString()));
        }
        out << cells;
    }
    return out;
}

// The table file as dbfread reads it: field names and live rows.
struct DbfRead {
    // Kept apart from the rows because QVariantMap sorts by key and would lose the file's field
    // order.
    QStringList fields;
    QList<QVariantMap> rows;
};
inline DbfRead readDbf(const QString& script, const QString& path)
{
    DbfRead out;
    const QJsonObject o = runReader(script, path);
    for (const QJsonValue& f : o.value(QStringLiteral("fields")).toArray())
        out.fields << f.toString();
    for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray())
        out.rows << r.toObject().toVariantMap();
    return out;
}

}

// As macros these expand in the test that uses them, so the relative path is looked up from that
// test's own source file.
#define XLS_READER QFINDTESTDATA("../platform/xls/read_xls.py")
#define DBF_READER QFINDTESTDATA("../platform/dbf/dbfread_dump.py")
