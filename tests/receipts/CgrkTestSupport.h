/*
 * Fills a test database, registers fake pick dialogs and drives a real Cgrk window through its
 * named controls. A test seeds the data with catalogue(), sets up a StandIns, then builds a Window
 * whose helpers type and choose as a user would. When a fake dialog opens, its callback can call
 * pickGoods() or declinePick() to leave an answer in the exchange variables. Those variables and
 * the window registry are shared by the whole process, so what one test leaves there can reach the
 * next.
 */
#pragma once
// Driving the receipt window headless: a small catalogue, stand-ins for the
// goods pick-list and the new-goods window, typing and leaving boxes.
#include "ReceiptTestSupport.h"
#include "support/Typing.h"
#include "app/ExchangeVariables.h"
#include "app/WindowRegistry.h"
#include "platform/ui/CodeCombo.h"
#include "platform/ui/EntryRows.h"
#include "receipts/cgrk.h"
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace rcpttest {

// The catalogue the window tests share: goods 1-3 西药, goods 4 中成药.
inline void catalogue(Database& db)
{
    db.insert(QStringLiteral("yplb"), {{QStringLiteral("yplb"), QStringLiteral("中心库")}});
    db.insert(QStringLiteral("jcl"), {{QStringLiteral("jcl"), QStringLiteral("1.15")}, {QStringLiteral("ypzl"), QStringLiteral("西药")}});
    db.insert(QStringLiteral("jcl"), {{QStringLiteral("jcl"), QStringLiteral("1.25")}, {QStringLiteral("ypzl"), QStringLiteral("中成药")}});
    db.insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QStringLiteral("西药")}});
    db.insert(QStringLiteral("ypzl"), {{QStringLiteral("ypzl"), QStringLiteral("中成药")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("张三")}});
    db.insert(QStringLiteral("ygb"), {{QStringLiteral("ygxm"), QStringLiteral("李四")}});
    addSupplier(db, QStringLiteral("000001"), QStringLiteral("甲供商"), 100);
    addSupplier(db, QStringLiteral("000002"), QStringLiteral("乙供商"), 7);
    addGoods(db, {code(1), QStringLiteral("阿莫西林"), QStringLiteral("西药"), QStringLiteral("AMXL"), 10, 5, 5.5, 6});
    addGoods(db, {code(2), QStringLiteral("大黄"), QStringLiteral("西药"), QStringLiteral("DH"), 0, 0, 3, 3.6});
    addGoods(db, {code(3), QStringLiteral("丁香"), QStringLiteral("西药"), QStringLiteral("DX"), 0, 0, 2, 2.4});
    addGoods(db, {code(4), QStringLiteral("当归丸"), QStringLiteral("中成药"), QStringLiteral("DGW"), 0, 0, 8, 10});
}

// A stand-in for a modal window opened by code name: runs `act` once it is up, then closes.
class StandIn : public QDialog {
public:
    explicit StandIn(std::function<void()> act, QWidget* parent)
        : QDialog(parent)
        , m_act(std::move(act))
    {
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The callback waits for the next turn of the event loop, so the dialog is up and its
        // modal loop can be running before accept() ends it. Since the timer is bound to this
        // dialog, nothing runs if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (m_act)
                m_act();
            accept();
        });
    }

private:
    std::function<void()> m_act;
};

struct StandIns {
    std::function<void()> xy, xyp;
    int xyOpened = 0, xypOpened = 0;
    StandIns()
    {
        // Both openers capture this, so the object must not be copied or moved while they are
        // registered. The callback is copied into the dialog at opening: changing xy afterwards
        // affects the next opening only. An unset callback gives a dialog that just closes, still
        // counted.
        WindowRegistry::instance().add(QStringLiteral("xy"), [this](QWidget* p) -> QDialog* {
            ++xyOpened;
            return new StandIn(xy, p);
        });
        WindowRegistry::instance().add(QStringLiteral("xyp"), [this](QWidget* p) -> QDialog* {
            ++xypOpened;
            return new StandIn(xyp, p);
        });
    }
    ~StandIns() { WindowRegistry::instance().clear(); }
};

// What the goods pick-list hands back for a confirmed goods item.
inline void pickGoods(Database& db, const QString& c)
{
    // A code that is not in ypb gives an empty map, so the text variables below end up empty
    // instead of keeping an earlier pick.
    const QVariantMap g = db.rows(QStringLiteral("SELECT * FROM ypb WHERE ypbh = ?"), {c}).value(0);
    ExchangeVariables& x = exchange();
    const QList<QPair<const char*, const char*>> texts {{"bh", "ypbh"}, {"mc", "ypmc"}, {"gg", "ypgg"}, {"dw", "ypdw"},
                                                        {"hl", "yphl"}, {"bm", "ypbm"}, {"ccs", "cs"}, {"pzh", "pzwh"},
                                                        {"lb", "yplb"}};
    for (const auto& [var, field] : texts)
        x.setText(QString::fromLatin1(var), g.value(QString::fromLatin1(field)).toString());
    x.setNumber(QStringLiteral("jj"), Decimal::fromVariant(g.value(QStringLiteral("zjjj"))));
    x.setNumber(QStringLiteral("xj"), Decimal::fromVariant(g.value(QStringLiteral("xsj"))));
}

// A declined pick: everything empty.
inline void declinePick()
{
    // Clears the same eleven variables that pickGoods() sets; one left out here would keep its
    // value from an earlier pick.
    ExchangeVariables& x = exchange();
    for (const char* v : {"bh", "mc", "gg", "dw", "hl", "bm", "ccs", "pzh", "lb"})
        x.setText(QString::fromLatin1(v), QString());
    x.setNumber(QStringLiteral("jj"), Decimal());
    x.setNumber(QStringLiteral("xj"), Decimal());
}

template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
    // The search covers nested children too. A missing control aborts the test run, so callers can
    // use the result without a null check.
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline void choose(QWidget* w, const char* comboName, const QString& value)
{
    auto* c = child<CodeCombo>(w, QString::fromLatin1(comboName));
    for (int i = 0; i < c->entryCount(); ++i) {
        if (c->entry(i) == value) {
            c->setCurrentIndex(i);
            // Qt emits activated for a user's choice but not for setCurrentIndex(), so handlers
            // tied to it would not run without this line.
            Q_EMIT c->activated(i);
            return;
        }
    }
    qFatal("no entry %s", qPrintable(value));
}

inline void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent() delivers at once, so the box has handled the event on return; the real keyboard
    // focus does not move.
    QApplication::sendEvent(box, &out);
}

inline void retype(QLineEdit* box, const QString& s)
{
    // Old text is removed first, otherwise the typed characters would be added to it.
    box->selectAll();
    box->del();
    testsupport::typeText(box, s);
}

struct Window {
    receipts::Cgrk w;
    Window() { w.show(); }
    EntryRow& row(int n) { return w.rows().row(n); }
    EntryBox* box(int n, const char* key) { return row(n).box(QString::fromLatin1(key)); }
    QLineEdit* text(int n) { return child<QLineEdit>(&w, QStringLiteral("Text%1").arg(n)); }
    QPushButton* command(int n) { return child<QPushButton>(&w, QStringLiteral("Command%1").arg(n)); }
    // The defaults pair 西药 with 1.15 as catalogue() does; for 中成药 pass 1.25 as well.
    void header(const QString& category = QStringLiteral("西药"), const QString& markup = QStringLiteral("1.15"))
    {
        choose(&w, "Combo1", QStringLiteral("中心库"));
        choose(&w, "Combo19", markup);
        choose(&w, "Combo20", category);
        choose(&w, "Combo2", QStringLiteral("张三"));
        choose(&w, "Combo3", QStringLiteral("李四"));
        choose(&w, "Combo21", QStringLiteral("000001"));
    }
    void typeCode(int n, const QString& c)
    {
        retype(box(n, "code"), c);
        leave(box(n, "code"));
    }
    void quantity(int n, const QString& q) { retype(box(n, "quantity"), q); }
    void price(int n, const QString& p) { retype(box(n, "price"), p); }
    // The code goes first and its box is left, so the typed quantity and price replace anything
    // that leaving it filled in. The quantity and price boxes are not left; call leave() where
    // that matters.
    void line(int n, const QString& c, const QString& q, const QString& p)
    {
        typeCode(n, c);
        quantity(n, q);
        price(n, p);
    }
};

}
