#pragma once
// How both return windows are put together: the entry rows under their
// headings, the source number box left by the user, the window's layout, and
// the save that posts the screen in one go.
#include "data/DocumentPosting.h"
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

class EntryRow;
class EntryRows;
class WorkWindow;
class PagedTableModel;
class QEvent;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace returns {

// The headings on line 0; under them each row's shown boxes (key, width), then
// its one button (`buttonKey`, a discard icon), the rest of the line stretching.
QGridLayout* rowsGrid(QWidget* window, const EntryRows& rows, const QList<QPair<QString, int>>& shown,
                      const QList<QLabel*>& headings, const QString& buttonKey);

// The handlers of a return window's rows and of its source document's pick.
struct ReturnHandlers {
    QString buttonKey; // the row's one button
    std::function<void(EntryRow&)> lookup, quantityEdited, button;
    std::function<void()> copyChoice, pick;
    std::function<void(int)> gridPick; // the source grid's row double-clicked
};
// Each row's code box left, quantity typed and button clicked (guarded); the pick
// button's focus copying the choice and its click (guarded), the grid's double-click (guarded).
void connectRows(WorkWindow* window, const EntryRows& rows, QPushButton* pickButton, QTableView* sourceGrid,
                 const ReturnHandlers& h);

// A focus-out the user caused, not the window losing activation or a popup opening.
bool leftByUser(const QEvent* e);

// Header, rows, the caption of the source lines grid and the grid, top to bottom.
void assemble(QWidget* window, QGridLayout* header, QGridLayout* rows, QLabel* gridLabel, QTableView* sourceGrid,
              const QSize& size);

// What a return window's save works on.
struct ReturnSave {
    QWidget* window;
    const EntryRows* rows;
    QLineEdit* numberBox;
    QString kind;        // the moved number's word: "退库", "退货"
    QString confirmText; // asked before posting
    QString postedText;
    PagedTableModel* sourceLines; // read again after the posting
    QStringList postedTables;     // their filters lifted after the posting
    QPushButton* save;
    QPushButton* print;
};

// A refusal is a warning; one naming a row puts the focus into its quantity box.
void showRefusal(const data::Refusal& refusal, const EntryRows& rows);
// Yes to the question, No the default.
bool confirmed(const QString& question);
// After the posting: the number it moved to, the window's own clearing, the lines
// read again, the message, the filters lifted and the print in place of the save.
void showPosted(const ReturnSave& s, const QString& number, const std::function<void()>& cleared);

// Checks the screen, asks, posts it in one go and shows the outcome;
// `cleared(posted)` runs between the moved number and the lines read again.
template <typename Posting, typename Header, typename Row, typename Cleared>
void checkAndPost(Posting& posting, const Header& h, const QList<Row>& rows, const ReturnSave& s, Cleared cleared)
{
    if (const auto r = posting.check(h, rows))
        return showRefusal(*r, *s.rows);
    if (!confirmed(s.confirmText))
        return;
    const auto result = posting.post(s.numberBox->text(), h, rows);
    if (const auto* r = std::get_if<data::Refusal>(&result))
        return showRefusal(*r, *s.rows);
    const auto& p = std::get<0>(result);
    showPosted(s, p.number, [&] { cleared(p); });
}

}
