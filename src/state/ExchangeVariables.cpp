/*
 * Keeps named values in one shared table, where the name alone decides whether a value is a
 * number, a date or text. declare() creates or resets names, set() converts a value to the kind of
 * its name before storing it, and the readers convert what is stored to the type asked for. A name
 * has to be declared before a value can be written to it.
 */
#include "state/ExchangeVariables.h"

ExchangeVariables& exchange()
{
    static ExchangeVariables vars;
    return vars;
}

// Names match exactly, with case: 'sj1' is a date, while 'sj3' and 'SJ' are text.
ExchangeVariables::Kind ExchangeVariables::kindOf(const QString& name)
{
    static const QStringList numbers {QStringLiteral("jj"), QStringLiteral("xj"), QStringLiteral("jg"),
                                      QStringLiteral("bl"), QStringLiteral("sl")};
    if (numbers.contains(name))
        return Kind::Number;
    if (name == QLatin1String("sj") || name == QLatin1String("sj1") || name == QLatin1String("sj2"))
        return Kind::Date;
    return Kind::Text;
}

namespace {
QVariant initialValue(ExchangeVariables::Kind kind)
{
    switch (kind) {
    // Text rather than an integer, the same form set() stores, so number() reads both alike.
    case ExchangeVariables::Kind::Number: return QStringLiteral("0");
    case ExchangeVariables::Kind::Date: return QDate();
    case ExchangeVariables::Kind::Text: break;
    }
    return QString();
}
}

// Declaring a name again overwrites its value. A caller must therefore declare before it opens the
// window that writes, or the returned item is lost.
void ExchangeVariables::declare(const QStringList& names)
{
    for (const QString& n : names)
        m_values.insert(n, initialValue(kindOf(n)));
}

void ExchangeVariables::declare(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromUtf8(n);
    declare(list);
}

void ExchangeVariables::set(const QString& name, const QVariant& value)
{
    // find() leaves the table as it is; the [] operator would create the missing name.
    auto it = m_values.find(name);
    if (it == m_values.end())
        return;
    switch (kindOf(name)) {
    case Kind::Number:
        // Numbers are kept as exact decimal text.
        *it = Decimal::fromVariant(value).toString();
        break;
    case Kind::Date: *it = value.toDate(); break;
    case Kind::Text: *it = value.toString(); break;
    }
}

// An undeclared name gives empty text, and the lookup does not add it.
QString ExchangeVariables::text(const QString& name) const
{
    return m_values.value(name).toString();
}

Decimal ExchangeVariables::number(const QString& name) const
{
    return Decimal::fromString(m_values.value(name).toString());
}

QDate ExchangeVariables::date(const QString& name) const
{
    return m_values.value(name).toDate();
}
