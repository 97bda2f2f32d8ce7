#pragma once
// The standing filter per table that grids bound to the table obey. One window
// may set it and another may see or clear it, as the windows share their tables.
// A filter is a Predicate, fixed or made afresh each time from a box's current
// text; it never outlives what it reads: once the box (or owner) is gone, the
// filter is empty.
#include "platform/db/Predicate.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>

class TableFilter {
public:
    TableFilter() = default;
    TableFilter(Predicate fixed); // NOLINT: a fixed predicate is a filter
    // Made from the box's current text ("text" or "currentText") each time.
    static TableFilter fromBox(QObject* box, std::function<Predicate(const QString& text)> make);
    // Made each time while owner lives.
    static TableFilter whileAlive(QObject* owner, std::function<Predicate()> make);

    Predicate current() const;
    bool isEmpty() const { return current().isEmpty(); }
    // Made afresh each time (it may be empty now and not later).
    bool isLive() const { return bool(m_make); }

private:
    Predicate m_fixed;
    std::function<Predicate()> m_make;
    QPointer<QObject> m_owner;
    bool m_guarded = false;
};

class SharedFilters {
public:
    static SharedFilters& instance();
    void set(const QString& table, TableFilter filter);
    void clear(const QString& table);
    void clearAll();
    TableFilter get(const QString& table) const;
    // A filter is set and gives a condition now.
    bool has(const QString& table) const;
    Predicate predicate(const QString& table) const;
    // " WHERE (<predicate>)" (or "") and its values appended to bindsOut, for a SELECT over the table.
    QString whereClause(const QString& table, QVariantList& bindsOut) const;

private:
    QHash<QString, TableFilter> m_filters;
};
