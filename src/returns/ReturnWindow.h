#pragma once
// How both return windows are put together: the entry rows under their
// headings, the source number box left by the user, and the window's layout.
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

class EntryRows;
class QEvent;
class QGridLayout;
class QLabel;
class QTableView;
class QWidget;

namespace returns {

// The headings on line 0; under them each row's shown boxes (key, width), then
// its one button (`buttonKey`, a discard icon), the rest of the line stretching.
QGridLayout* rowsGrid(QWidget* window, const EntryRows& rows, const QList<QPair<QString, int>>& shown,
                      const QList<QLabel*>& headings, const QString& buttonKey);

// A focus-out the user caused, not the window losing activation or a popup opening.
bool leftByUser(const QEvent* e);

// Header, rows, the caption of the source lines grid and the grid, top to bottom.
void assemble(QWidget* window, QGridLayout* header, QGridLayout* rows, QLabel* gridLabel, QTableView* sourceGrid,
              const QSize& size);

}
