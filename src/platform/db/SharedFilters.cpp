#include "platform/db/SharedFilters.h"

SharedFilters& SharedFilters::instance()
{
    static SharedFilters filters;
    return filters;
}

void SharedFilters::set(const QString& table, TableFilter filter)
{
    if (filter.isEmpty())
        m_filters.remove(table);
    else
        m_filters.insert(table, std::move(filter));
}

void SharedFilters::clear(const QString& table)
{
    m_filters.remove(table);
}

void SharedFilters::clearAll()
{
    m_filters.clear();
}

TableFilter SharedFilters::get(const QString& table) const
{
    return m_filters.value(table);
}

bool SharedFilters::has(const QString& table) const
{
    return m_filters.contains(table);
}

QString SharedFilters::whereClause(const QString& table, QVariantList& bindsOut) const
{
    const auto it = m_filters.constFind(table);
    if (it == m_filters.cend() || it->isEmpty())
        return QString();
    if (it->binds)
        bindsOut << it->binds();
    return QStringLiteral(" WHERE (") + it->where + QLatin1Char(')');
}
