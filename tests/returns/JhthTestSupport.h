#pragma once
// Driving the return-to-supplier window headless: the receipt picker stand-in,
// typing and leaving boxes.
#include "ReturnsTestSupport.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/EntryRows.h"
#include "returns/jhth.h"
#include "state/ExchangeVariables.h"
#include <QApplication>
#include <QFocusEvent>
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

// What the receipt picker hands back for a confirmed receipt.
inline void chooseReceipt(const QString& number, const QString& buyer, const QString& store)
{
    exchange().setText(QStringLiteral("jhdh"), number);
    exchange().setText(QStringLiteral("cg"), buyer);
    exchange().setText(QStringLiteral("yk1"), store);
}

struct Window {
    returns::Jhth w;
    Window() { w.show(); }
    EntryRow& row(int n) { return w.rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QLineEdit* text(int n) { return child<QLineEdit>(&w, QStringLiteral("Text%1").arg(n)); }
    CodeCombo* combo(int n) { return child<CodeCombo>(&w, QStringLiteral("Combo%1").arg(n)); }
    QPushButton* command(int n) { return child<QPushButton>(&w, QStringLiteral("Command%1").arg(n)); }
    QTableView* grid() { return child<QTableView>(&w, QStringLiteral("grdYprk")); }
    void receipt(const QString& number)
    {
        retype(text(3), number);
        leave(text(3));
    }
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
    // Keeper and supplier chosen, as a sound screen has them.
    void header()
    {
        combo(3)->setEditText(QStringLiteral("李保管"));
        CodeCombo* s = combo(4);
        s->setCurrentIndex(s->findText(QStringLiteral("甲供商")));
    }
    QStringList shown(int n)
    {
        QStringList out;
        for (const char* k : {"code", "name", "content", "spec", "unit", "quantity", "price", "amount"})
            out << box(n, k)->text();
        return out;
    }
};

}
