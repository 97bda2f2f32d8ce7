#pragma once
// The steps every document window takes alike: its frame, the number it opens at
// the load and what it gives back at the close.
//
//   DocumentWindow::setFrame(this, QStringLiteral("pic/bg9.gif"));
//   m_number = m_posting.openNumber();
//   DocumentWindow::showOpenedNumber(m_numberBox, m_save, m_number, QString::fromUtf8(data::kNumbersUsedUp));
//   DocumentWindow::openIn(m_store);
//   ...
//   void done(int r) override { DocumentWindow::close(kFilteredTables, m_number); WorkWindow::done(r); }
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

class QDialog;
class QLineEdit;
class QPushButton;

namespace DocumentWindow {

// A close button, neither maximise nor help button; with a picture (under the
// program folder) also the program's icon and that picture as background.
void setFrame(QDialog* window, const QString& background = QString());

// For a window with no button of its own that closes it: Esc closes nothing, so
// the rows entered stay; only the close box closes the window.
void keepOnEscape(QDialog* window);

// The window opens with the focus in `box`, the first header box the user fills,
// not in row 1: the header comes first, and leaving a row's code box may ask for a
// header value that is not chosen yet.
void openIn(QWidget* box);

// Lifts the shared filters the window set on these tables.
void clearFilters(const QStringList& tables);

// The window closing: its filters lifted and the document number it holds
// (a data::DocumentNumber) free for another window.
template <typename Number>
void close(const QStringList& tables, std::optional<Number>& number)
{
    clearFilters(tables);
    if (number)
        number->release();
}

// The box shows the number opened for the document; with none left the save is
// disabled and the user told. True when there is a number.
bool showOpenedNumber(QLineEdit* numberBox, QPushButton* save, const std::optional<QString>& number,
                      const QString& usedUpText);
// The same for a held number (a data::DocumentNumber).
template <typename Number>
    requires(!std::is_same_v<Number, QString>)
bool showOpenedNumber(QLineEdit* numberBox, QPushButton* save, const std::optional<Number>& number,
                      const QString& usedUpText)
{
    return showOpenedNumber(numberBox, save, number ? std::optional<QString>(number->number()) : std::nullopt, usedUpText);
}

}
