#pragma once
// Driving a document window headless: stand-ins for the windows it opens by code
// name, what a goods pick-list hands back, choosing from code-table drop-downs,
// typing into and leaving boxes.
#include "DocumentTestSupport.h"
#include "support/Typing.h"
#include "state/ExchangeVariables.h"
#include "state/WindowRegistry.h"
#include "catalogue/GoodsPick.h"
#include "platform/ui/CodeCombo.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace docsupport {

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
        QTimer::singleShot(0, this, [this] {
            if (m_act)
                m_act();
            accept();
        });
    }

private:
    std::function<void()> m_act;
};

// Stand-ins registered under the code names given; act(name) is what each does
// while open, opened(name) how often it was opened.
class StandIns {
public:
    explicit StandIns(const QStringList& names = {QStringLiteral("xy"), QStringLiteral("xyp")})
    {
        for (const QString& name : names) {
            WindowRegistry::instance().add(name, [this, name](QWidget* p) -> QDialog* {
                ++m_opened[name];
                return new StandIn(m_acts.value(name), p);
            });
        }
    }
    ~StandIns() { WindowRegistry::instance().clear(); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    std::function<void()>& act(const QString& name) { return m_acts[name]; }
    int opened(const QString& name) const { return m_opened.value(name); }

private:
    QMap<QString, std::function<void()>> m_acts;
    QMap<QString, int> m_opened;
};

// What a goods pick-list hands back for a confirmed goods item.
inline void pickGoods(Database& db, const QString& c, catalogue::PickKind kind = catalogue::PickKind::Receipt)
{
    catalogue::handBack(kind, db.rows(QStringLiteral("SELECT * FROM ypb WHERE ypbh = ?"), {c}).value(0));
}

// A declined pick in the receipt's pick-list: everything empty.
inline void declinePick()
{
    catalogue::handBackNothing(catalogue::PickKind::Receipt);
}

template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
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
            Q_EMIT c->activated(i);
            return;
        }
    }
    qFatal("no entry %s", qPrintable(value));
}

// A user's choice in a drop-down: a press on its arrow opens the list (and takes the
// focus from the box that had it), a click takes the entry. The pointer moves over the
// entry first, as a hand's does, so that the list marks it.
inline void chooseByMouse(QComboBox* list, const QString& entry)
{
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = list->isEditable();
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, list);
    QTest::mouseClick(list, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    const int row = list->findText(entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    const QPoint target = view->visualRect(list->model()->index(row, 0)).center();
    // Two points, so that at least one is a move from where the pointer last was.
    QTest::mouseMove(view->viewport(), target - QPoint(4, 0));
    QTest::mouseMove(view->viewport(), target);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, target);
    QVERIFY(!view->isVisible());
}

inline void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

inline void retype(QLineEdit* box, const QString& s)
{
    box->selectAll();
    box->del();
    testsupport::typeText(box, s);
}

}
