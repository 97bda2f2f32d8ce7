/*
 * Builds the rows written to the code tables and checks markup factors before they are stored. The
 * functions for single rows only return maps for the caller to insert; ensureCategoryPair reads
 * and writes the database itself.
 */
#include "catalogue/CodeTables.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include <QRegularExpression>

namespace catalogue {

bool isNumberText(const QString& s)
{
    // Accepts "1.15", ".5", "-2." and surrounding spaces; refuses an empty text, "." alone, "1,5"
    // and "1e3".
    static const QRegularExpression number(QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *$"));
    return number.match(s).hasMatch();
}

QString markupRefusal(const QString& typed)
{
    return isNumberText(typed) ? QString() : QString::fromUtf8(kMarkupNotNumber);
}

QVariantMap codeRow(const CodeTable& t, const QString& typed)
{
    return {{QString::fromLatin1(t.field), typed}};
}

QVariantMap markupRow(const QString& category, const QString& factor)
{
    return {{QStringLiteral("ypzl"), category}, {QStringLiteral("jcl"), factor}};
}

void ensureCategoryPair(Database& db, const QString& major, const QString& minor)
{
    // The trimmed values serve both the search and the insert, so a second call with the same pair
    // finds the row and adds nothing.
    const QString a = text::trim(major), b = text::trim(minor);
    const QVariant found = db.scalar(QStringLiteral("SELECT 1 FROM \"药品分类\" WHERE trim(yplb, ' ') = ? AND trim(ypxf, ' ') = ? LIMIT 1"),
                                     {a, b});
    if (found.isNull())
        db.insert(QStringLiteral("药品分类"), {{QStringLiteral("yplb"), a}, {QStringLiteral("ypxf"), b}});
}

}
