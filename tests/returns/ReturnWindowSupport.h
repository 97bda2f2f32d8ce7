#pragma once
// Driving a return window headless: its rows and controls by name, typing a
// code or a quantity, a double-click on a grid cell.
#include "ReturnsTestSupport.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/EntryRows.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace rettest {

using docsupport::leave;
using docsupport::retype;

inline void doubleClickCell(QTableView* grid, int row, int column)
{
    // An item view takes a double-click only on the cell it saw pressed.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// The window W shown, with its rows and its TextN, ComboN and CommandN controls.
template <typename W>
struct WindowDriver {
    W w;
    WindowDriver() { w.show(); }
    EntryRow& row(int n) { return w.rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QLineEdit* text(int n) { return child<QLineEdit>(&w, QStringLiteral("Text%1").arg(n)); }
    CodeCombo* combo(int n) { return child<CodeCombo>(&w, QStringLiteral("Combo%1").arg(n)); }
    QPushButton* command(int n) { return child<QPushButton>(&w, QStringLiteral("Command%1").arg(n)); }
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
};

}
