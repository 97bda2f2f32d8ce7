/*
 * Lays out a return window, connects its controls to the handlers the window supplies, and shows
 * the outcome of a save. What differs between windows stays in those callbacks; the code here
 * decides when they run. In a save, checkAndPost() goes through showRefusal() or confirmed()
 * before it posts, and ends in showPosted(), which switches the window from saving to printing.
 */
#include "returns/ReturnWindow.h"
#include "platform/db/PagedTableModel.h"
#include "platform/ui/DocumentRefusal.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include "platform/ui/BrowseWindow.h"
#include "platform/ui/WorkWindow.h"
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace returns {

QGridLayout* rowsGrid(QWidget* window, const EntryRows& rows, const QList<QPair<QString, int>>& shown,
                      const QList<QLabel*>& headings, const QString& buttonKey)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    for (int i = 0; i < headings.size(); ++i) {
        headings[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(headings[i], 0, i);
    }
    const QIcon icon = window->style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (EntryRow* r : rows.all()) {
        for (int i = 0; i < shown.size(); ++i) {
            EntryBox* b = r->box(shown[i].first);
            b->setFixedWidth(shown[i].second);
            b->setFixedHeight(21);
            grid->addWidget(b, r->number(), i);
        }
        EntryButton* button = r->button(buttonKey);
        button->setIcon(icon);
        button->setFixedSize(26, 21);
        grid->addWidget(button, r->number(), int(shown.size()));
    }
    // With 8 boxes the button sits in column 8, and the empty column 9 takes the spare width.
    grid->setColumnStretch(int(shown.size()) + 1, 1);
    return grid;
}

void connectRows(WorkWindow* window, const EntryRows& rows, QPushButton* pickButton, QTableView* sourceGrid,
                 const ReturnHandlers& h)
{
    for (EntryRow* r : rows.all()) {
        EntryRow& row = *r;
        // Each connection copies its handler, so h may be a temporary; the row is held by
        // reference and must outlive the connection.
        window->on(row.box(QStringLiteral("code")), &EntryBox::left, [f = h.lookup, &row] { f(row); });
        // textEdited fires only for the user's typing, so filling the box from code does not call
        // the handler.
        window->on(row.box(QStringLiteral("quantity")), &QLineEdit::textEdited, [f = h.quantityEdited, &row] { f(row); });
        window->onGuarded(row.button(h.buttonKey), &QPushButton::clicked, [f = h.button, &row] { f(row); });
    }
    copyOnFocus(pickButton, h.copyChoice);
    window->onGuarded(pickButton, &QPushButton::clicked, [f = h.pick] { f(); });
    window->onGuarded(sourceGrid, &QTableView::doubleClicked, [f = h.gridPick](const QModelIndex& index) { f(index.row()); });
}

bool leftByUser(const QEvent* e)
{
    if (e->type() != QEvent::FocusOut)
        return false;
    // The cast is valid only after the type test above.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void assemble(QWidget* window, QGridLayout* header, QGridLayout* rows, QLabel* gridLabel, QTableView* sourceGrid,
              const QSize& size)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addLayout(rows);
    layout->addWidget(gridLabel);
    layout->addWidget(sourceGrid);
    layout->addStretch();
    window->resize(size);
}

void showRefusal(const data::Refusal& refusal, const EntryRows& rows)
{
    // Row 0 marks a refusal of the header or the whole screen, which has no quantity box to go to.
    if (refusal.row > 0)
        DocumentRefusal::show(refusal, rows, QStringLiteral("quantity"));
    else
        Messages::show(refusal.message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("警告"));
}

bool confirmed(const QString& question)
{
    return Messages::show(question, MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("提示"), 2) == MsgAnswer::Yes;
}

void showPosted(const ReturnSave& s, const QString& number, const std::function<void()>& cleared)
{
    // Passes the box's present text as the old number, so it has to run before the window's own
    // clearing.
    DocumentRefusal::showMovedNumber(s.numberBox, s.kind, s.numberBox->text(), number);
    if (cleared)
        cleared();
    s.sourceLines->refresh();
    s.window->update();
    Messages::hint(s.postedText);
    DocumentWindow::clearFilters(s.postedTables);
    // Switched off so that the same screen is not posted a second time.
    s.save->setEnabled(false);
    s.print->setEnabled(true);
}

}
