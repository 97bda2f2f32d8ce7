/*
 * Supplies the alias heading of a printed column, preferring an explicit caption over one built
 * from the alias.
 */
#include "classlib/ReportColumn.h"

#include <QStringList>

QString ReportColumn::shownAliasCaption() const
{
    if (!aliasCaption.isEmpty())
        return aliasCaption;
    // "ORDER_item" becomes "Order Item"; doubled underscores leave empty words, which keep their
    // blanks in the join.
    QStringList words = QString(alias).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString& w : words) {
        if (!w.isEmpty())
            w = w.left(1).toUpper() + w.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}
