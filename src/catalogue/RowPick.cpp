/*
 * Runs a row's pick through the exchange variables: the code variable is emptied, the pick-list
 * opened, and a code found afterwards counts as a confirmed choice. The mapped variables are then
 * gathered by values(), offered to accept and copied into the row.
 */
#include "catalogue/RowPick.h"
#include "app/ExchangeVariables.h"
#include "app/WindowRegistry.h"
#include "platform/text/Text.h"
#include "platform/ui/EntryRows.h"
#include "platform/ui/Messages.h"

namespace catalogue {

bool RowPick::run(QWidget* window, EntryRows& rows, EntryRow& row, const Accept& accept, const Fill& fillRow) const
{
    const auto toQuantity = [&] {
        if (EntryBox* b = row.box(quantityKey))
            b->setFocus();
    };
    // Row 1 has no row above to test; row 5 is refused while row 4 is free.
    if (!rowAboveText.isEmpty() && row.number() > 1 && rows.row(row.number() - 1).isFree()) {
        Messages::hint(rowAboveText);
        if (!refusalKeepsFocus)
            toQuantity();
        return false;
    }
    // Only a choice confirmed in the pick-list leaves a code here.
    exchange().setText(codeVariable, QString());
    WindowRegistry::instance().open(list, window);
    bool copied = false;
    if (!text::trim(exchange().text(codeVariable)).isEmpty()) {
        const QVariantMap v = values(fill);
        if (!accept || accept(row, v)) {
            if (fillRow)
                fillRow(row, v);
            else
                rows.fillGoods(row, v, fill);
            copied = true;
        }
    }
    // Reached after a cancelled or unaccepted choice too, so the focus moves to the quantity
    // either way.
    toQuantity();
    return copied;
}

QVariantMap RowPick::values(const RowFill& fill)
{
    const ExchangeVariables& x = exchange();
    QVariantMap v;
    // The result is keyed by the variable's name, not by the row column.
    for (const auto& [key, name] : fill) {
        switch (ExchangeVariables::kindOf(name)) {
        case ExchangeVariables::Kind::Text: v.insert(name, x.text(name)); break;
        case ExchangeVariables::Kind::Number: v.insert(name, x.number(name).toString()); break;
        case ExchangeVariables::Kind::Date: v.insert(name, x.date(name)); break;
        }
    }
    return v;
}

void RowPick::reset(const QStringList& texts, const QStringList& numbers)
{
    ExchangeVariables& x = exchange();
    for (const QString& n : texts)
        x.setText(n, QString());
    for (const QString& n : numbers)
        x.setNumber(n, Decimal());
}

}
