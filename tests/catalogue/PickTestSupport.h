/*
 * Stores goods and batch rows straight into ypb and yphb without a window, and reads or clicks
 * item views through their model and viewport.
 */
#pragma once
// Goods rows for the pick-list and goods-window tests.
#include "platform/db/Database.h"
#include <QAbstractItemView>
#include <QTest>
#include <QVariantMap>

namespace picktest {

// The named arguments are inserted last, so they win over the same keys in more.
inline qint64 goods(Database& db, const QString& code, const QString& name, const QString& pinyin, QVariantMap more = {})
{
    more.insert(QStringLiteral("ypbh"), code);
    more.insert(QStringLiteral("ypmc"), name);
    more.insert(QStringLiteral("yppy"), pinyin);
    return db.insert(QStringLiteral("ypb"), more);
}

// The quantity is a QVariant, so a row can also be stored with a null one.
inline qint64 batch(Database& db, const QString& code, const QString& number, const QVariant& quantity, const QDate& expiry,
                    QVariantMap more = {})
{
    more.insert(QStringLiteral("ypbh"), code);
    more.insert(QStringLiteral("ypph"), number);
    more.insert(QStringLiteral("ypsl"), quantity);
    more.insert(QStringLiteral("ypyxq"), expiry);
    return db.insert(QStringLiteral("yphb"), more);
}

// The first column of every row the grid shows.
inline QStringList shownCodes(QAbstractItemView* grid)
{
    QStringList out;
    QAbstractItemModel* m = grid->model();
    // A model may load its rows in parts, and rowCount counts just those loaded. Without this loop
    // a long list would come back cut short.
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

inline void doubleClickRow(QAbstractItemView* grid, int row, int column = 0)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    // The view takes a double-click only after the press of its first click.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

inline void clickRow(QAbstractItemView* grid, int row, int column = 0)
{
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // grid itself.
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

}
