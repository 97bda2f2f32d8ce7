/*
 * Finds controls and reads or clicks grid cells by row and column, so that a test can drive a
 * window as a user would. Reads go through the grid's model, while clicks are sent to its viewport
 * at the centre of the cell and so need the cell to be laid out and visible.
 */
#pragma once
// Controls by name and grid cells, for the allocation window tests.
#include <QAbstractItemView>
#include <QRect>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace alloctest {

template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    // A wrong name ends the whole test run here, so callers use the result without a null check.
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline QString cell(QAbstractItemView* grid, int row, int column)
{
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

inline void clickCell(QTableView* grid, int row, int column)
{
    // visualRect answers in viewport coordinates, so the event must go to the viewport and not to
    // the grid.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

inline void doubleClickCell(QTableView* grid, int row, int column)
{
    // An item view takes a double-click only on the cell it saw pressed.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

}
