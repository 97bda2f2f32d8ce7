/*
 * Chooses how a refusal appears by whether its row lies among the window's rows, and writes a
 * changed document number into its box before announcing it.
 */
#include "platform/ui/DocumentRefusal.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"
#include <QLineEdit>

namespace DocumentRefusal {

void show(const QString& message, int row, const EntryRows& rows, const QString& focusKey)
{
    // Rows count from 1; 0 or a number past the last must not reach rows.row(), whose at() would
    // throw.
    if (row < 1 || row > rows.count()) {
        Messages::hint(message);
        return;
    }
    Messages::show(message, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("警告"));
    if (EntryBox* b = rows.row(row).box(focusKey))
        b->setFocus();
}

QString movedNumberText(const QString& kind, const QString& before, const QString& after)
{
    return QStringLiteral("%1单号%2已被其他用户使用，本单改用%3").arg(kind, before, after);
}

bool showMovedNumber(QLineEdit* numberBox, const QString& kind, const QString& before, const QString& after)
{
    if (before == after)
        return false;
    if (numberBox)
        numberBox->setText(after);
    Messages::hint(movedNumberText(kind, before, after));
    return true;
}

}
