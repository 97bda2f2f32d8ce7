#pragma once
// Driving the return-to-supplier window headless: the receipt picker stand-in,
// typing and leaving boxes.
#include "ReturnWindowSupport.h"
#include "returns/jhth.h"
#include "state/ExchangeVariables.h"
#include <QApplication>
#include <QFocusEvent>

namespace rettest {

// What the receipt picker hands back for a confirmed receipt.
inline void chooseReceipt(const QString& number, const QString& buyer, const QString& store)
{
    exchange().setText(QStringLiteral("jhdh"), number);
    exchange().setText(QStringLiteral("cg"), buyer);
    exchange().setText(QStringLiteral("yk1"), store);
}

struct Window : WindowDriver<returns::Jhth> {
    QTableView* grid() { return child<QTableView>(&w, QStringLiteral("grdYprk")); }
    void receipt(const QString& number)
    {
        retype(text(3), number);
        leave(text(3));
    }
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
