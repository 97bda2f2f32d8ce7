/*
 * Maps each table name to one filter and turns it into a Predicate at the moment of asking. Live
 * filters run their function on each request, so asking twice can give different conditions.
 */
#include "platform/db/SharedFilters.h"
#include <QVariant>

TableFilter::TableFilter(Predicate fixed)
    : m_fixed(std::move(fixed))
{
}

TableFilter TableFilter::fromBox(QObject* box, std::function<Predicate(const QString& text)> make)
{
    QPointer<QObject> guard(box);
    // The guard can be read without a null test because current() checks the same object before
    // calling this function.
    return whileAlive(box, [guard, make = std::move(make)] {
        QVariant text = guard->property("text");
        if (!text.isValid())
            text = guard->property("currentText");
        return make(text.toString());
    });
}

TableFilter TableFilter::whileAlive(QObject* owner, std::function<Predicate()> make)
{
    TableFilter f;
    f.m_owner = owner;
    f.m_guarded = true;
    // Without an owner no function is kept, so the filter is not live and stays empty.
    if (owner)
        f.m_make = std::move(make);
    return f;
}

Predicate TableFilter::current() const
{
    if (!m_make)
        return m_fixed;
    if (m_guarded && !m_owner)
        return Predicate();
    return m_make();
}

SharedFilters& SharedFilters::instance()
{
    static SharedFilters filters;
    return filters;
}

void SharedFilters::set(const QString& table, TableFilter filter)
{
    // A live filter is kept even when empty now, since its box may be filled later.
    if (!filter.isLive() && filter.isEmpty())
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
    return !predicate(table).isEmpty();
}

Predicate SharedFilters::predicate(const QString& table) const
{
    const auto it = m_filters.constFind(table);
    return it == m_filters.cend() ? Predicate() : it->current();
}

QString SharedFilters::whereClause(const QString& table, QVariantList& bindsOut) const
{
    const Predicate p = predicate(table);
    // Values go after those already in the list, so the clause must follow the SQL that uses the
    // earlier ones.
    bindsOut << p.binds();
    return p.where();
}
