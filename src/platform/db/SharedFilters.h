#pragma once
// The standing filter per table that grids bound to the table obey. One window
// may set it and another may see or clear it, as the windows share their tables.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>

struct TableFilter {
    QString where;                         // SQL predicate with '?' placeholders
    std::function<QVariantList()> binds;   // read afresh each time rows are tested
    bool isEmpty() const { return where.isEmpty(); }
};

class SharedFilters {
public:
    static SharedFilters& instance();
    void set(const QString& table, TableFilter filter);
    void clear(const QString& table);
    void clearAll();
    TableFilter get(const QString& table) const;
    bool has(const QString& table) const;
    // " WHERE <predicate>" (or "") and its values, for a SELECT over the table.
    QString whereClause(const QString& table, QVariantList& bindsOut) const;

private:
    QHash<QString, TableFilter> m_filters;
};
