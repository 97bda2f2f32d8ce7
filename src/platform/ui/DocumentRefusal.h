#pragma once
// How a document window shows what its posting answered: a refusal naming a row
// is a warning that puts the focus into that row's box, one naming no row a hint;
// a number that moved at the posting is shown in the number box with its message.
// For documents posted screen by screen and in one go alike.
//
//   if (auto refused = posting.postLines(*m_number, screen, lines))
//       return DocumentRefusal::show(*refused, *m_rows), false;
//   DocumentRefusal::showMovedNumber(m_numberBox, QStringLiteral("入库"), before, m_number->number());
#include <QString>

class EntryRows;
class QLineEdit;

namespace DocumentRefusal {

// message and the screen row it names (0 for none); the row's `focusKey` box gets the focus.
void show(const QString& message, int row, const EntryRows& rows, const QString& focusKey = QStringLiteral("code"));
// Any refusal with `message` and `row` (data::Refusal).
template <typename R>
void show(const R& refusal, const EntryRows& rows, const QString& focusKey = QStringLiteral("code"))
{
    show(refusal.message, refusal.row, rows, focusKey);
}

// "入库单号X已被其他用户使用，本单改用Y" for kind "入库".
QString movedNumberText(const QString& kind, const QString& before, const QString& after);
// When the number moved: the box shows the new one and the message says so. True when it moved.
bool showMovedNumber(QLineEdit* numberBox, const QString& kind, const QString& before, const QString& after);

}
