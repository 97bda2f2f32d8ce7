/*
 * Fills in a receipt window of type W through its controls, so that one set of steps serves both
 * window types. The window is shown on construction, and its controls are then looked up by name.
 * A test makes the header() choices and enters goods with line(), which passes code, quantity and
 * price through retype().
 */
#pragma once
// The receipt windows (cgrk, djrk) driven headless through their controls.
#include "DocumentWindowSupport.h"
#include "platform/ui/EntryRows.h"
#include "receipts/cgrk.h"
#include "receipts/djrk.h"
#include <QPushButton>

namespace docsupport {

template <class W>
struct ReceiptWindowDriver {
    W w;
    ReceiptWindowDriver() { w.show(); }
    EntryRow& row(int n) { return w.rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QLineEdit* text(int n) { return child<QLineEdit>(&w, QStringLiteral("Text%1").arg(n)); }
    QPushButton* command(int n) { return child<QPushButton>(&w, QStringLiteral("Command%1").arg(n)); }
    // The default values are entries of smallCatalogue(); choose() aborts through qFatal on a
    // value its combo lacks.
    void header(const QString& category = QStringLiteral("西药"), const QString& markup = QStringLiteral("1.15"))
    {
        choose(&w, "Combo1", QStringLiteral("中心库"));
        if (child<QWidget>(&w, QStringLiteral("Combo19"))->isEnabled()) // djrk's markup is fixed
            choose(&w, "Combo19", markup);
        choose(&w, "Combo20", category);
        choose(&w, "Combo2", QStringLiteral("张三"));
        choose(&w, "Combo3", QStringLiteral("李四"));
        choose(&w, "Combo21", QStringLiteral("000001"));
    }
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        // Typing sends no focus-out, so the box gets one here; quantity() and price() send none.
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
    void price(int n, const QString& p) { retype(box(n, "price"), p); }
    void line(int n, const QString& c, const QString& q, const QString& p)
    {
        typeCode(n, c);
        quantity(n, q);
        price(n, p);
    }
};

using CgrkWindow = ReceiptWindowDriver<receipts::Cgrk>;
using DjrkWindow = ReceiptWindowDriver<receipts::Djrk>;

}
