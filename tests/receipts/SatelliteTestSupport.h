/*
 * Adds supplier, ledger and receipt header rows, reads grids through their models, and decodes
 * exported worksheets into a map from row and column to value. The grid helpers build on cell and
 * see what the view would display, not the stored value. The sheet reader walks the file record by
 * record and keeps just the cell records and the row extent.
 */
#pragma once
// Shared by the tests of the windows around the receipt: controls by name,
// fixture rows, grid cells.
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include <QAbstractItemView>
#include <QFile>
#include <QMap>
#include <QPair>
#include "support/DocumentWindowSupport.h"
#include <QtEndian>
#include <cstring>
#include <QDate>
#include <QVariantMap>
#include <QWidget>

namespace rsattest {

using docsupport::child;

inline qint64 addSupplier(Database& db, const QString& code, const QString& name, double balance = 0)
{
    return db.insert(QStringLiteral("gys"), {{QStringLiteral("供商编号"), code}, {QStringLiteral("供应商"), name},
                                             {QStringLiteral("联系人"), QStringLiteral("王")},
                                             {QStringLiteral("应付余额"), balance}});
}

// The unpaid amount is worked out as received minus paid, so 100 and 20 store 80, and a pure
// payment of 30 stores -30. The running balance is stored as given and is not checked against
// earlier rows, so the caller must keep the sequence consistent.
inline qint64 addLedgerRow(Database& db, const QString& supplier, const QString& number, double received, double paid,
                           double balance, const QDate& day = QDate(2026, 3, 1))
{
    return db.insert(QStringLiteral("供商往来"),
                     {{QStringLiteral("进货日期"), day}, {QStringLiteral("进货单号"), number},
                      {QStringLiteral("供应商"), supplier}, {QStringLiteral("进货金额"), received},
                      {QStringLiteral("付款金额"), paid}, {QStringLiteral("未付金额"), received - paid},
                      {QStringLiteral("应付余额"), balance}});
}

inline qint64 addReceiptHeader(Database& db, const QString& number, const QDate& day, const QString& supplier,
                               double purchase, double sale, const QVariantMap& more = {})
{
    QVariantMap row {{QStringLiteral("dh"), number}, {QStringLiteral("rkrq"), day}, {QStringLiteral("gys"), supplier},
                     {QStringLiteral("jhje"), purchase}, {QStringLiteral("jhxe"), sale},
                     {QStringLiteral("rkck"), QStringLiteral("西药库")}, {QStringLiteral("cgy"), QStringLiteral("张采购")},
                     {QStringLiteral("bgy"), QStringLiteral("李保管")}, {QStringLiteral("lry"), QStringLiteral("王录入")},
                     {QStringLiteral("ys"), 0}};
    // Inserting an existing key into the map replaces its value, so the caller can override a
    // default such as rkck as well as add columns.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return db.insert(QStringLiteral("jhzb"), row);
}

inline QString cell(QAbstractItemView* grid, int row, int column)
{
    // data() without a role asks for the display text, so number formatting done by the model is
    // part of what gets compared.
    return grid->model()->index(row, column).data().toString();
}

inline QStringList columnOf(QAbstractItemView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << cell(grid, r, column);
    return out;
}

inline QStringList headersOf(QAbstractItemView* grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The cells of a BIFF2 worksheet: LABEL as GBK text, NUMBER as double.
using SheetCells = QMap<QPair<int, int>, QVariant>;
// Row and column keys count from 0 as in the file. If the file can't be opened the map is empty
// and rowCount is left untouched, while a sheet without a DIMENSIONS record sets it to 0.
inline SheetCells readSheet(const QString& path, int* rowCount = nullptr)
{
    QFile f(path);
    SheetCells cells;
    int rows = 0;
    if (!f.open(QIODevice::ReadOnly))
        return cells;
    const QByteArray b = f.readAll();
    int at = 0;
    // A record starts with a 2-byte type and a 2-byte length; fewer than 4 bytes left means no
    // further record.
    while (at + 4 <= b.size()) {
        const quint16 type = qFromLittleEndian<quint16>(b.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(b.constData() + at + 2);
        const char* body = b.constData() + at + 4;
        if (type == 0x0000 && len >= 8) // DIMENSIONS: first row, last row + 1, ...
            rows = qFromLittleEndian<quint16>(body + 2);
        // Both cell records begin with row, column and 3 attribute bytes, so their own content
        // starts at offset 7.
        if ((type == 0x0004 || type == 0x0003) && len >= 7) {
            const int row = qFromLittleEndian<quint16>(body);
            const int col = qFromLittleEndian<quint16>(body + 2);
            if (type == 0x0004) {
                // Read as unsigned, because a length of 200 would turn into -56 where char is
                // signed.
                const int n = quint8(body[7]);
                cells.insert({row, col}, text::fromGbk(QByteArray(body + 8, n)));
            } else {
                double d;
                // Copied bytewise because offset 7 isn't aligned for a double.
                std::memcpy(&d, body + 7, sizeof d);
                cells.insert({row, col}, d);
            }
        }
        // The length excludes the 4 header bytes. Stepping over the whole record also skips the
        // types not handled above.
        at += 4 + len;
    }
    if (rowCount)
        *rowCount = rows;
    return cells;
}

}
