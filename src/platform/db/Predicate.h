#pragma once
// A row condition for SQL with every value bound. The three text tests match the
// functions of platform/text on the stored value (C values are stored without
// trailing blanks):
//   prefix(f, v)  text::prefixEq(f, v)  `=`   f begins with v; an empty v matches every row
//   exact(f, v)   text::exactEq(f, v)   `==`  equal in full, trailing blanks included
//   query(f, v)   text::queryEq(f, v)   query `=`: equal as far as the shorter of the two
//   trimmed(f, v) f without its blanks equals v without its blanks (codes, document numbers)
// "Begins with" is a range on the field (index-friendly), never LIKE, so a typed
// '%' or '_' is just a character.
#include <QString>
#include <QVariant>
#include <QVariantList>

class Predicate {
public:
    Predicate() = default; // no condition: every row

    static Predicate prefix(const QString& field, const QString& value);
    static Predicate exact(const QString& field, const QString& value);
    static Predicate query(const QString& field, const QString& value);
    static Predicate trimmed(const QString& field, const QString& value);
    // The SQL of trimmed() for a quoted column, with two '?' both bound to the trimmed value.
    // Values with blanks in front sort between ' ' and '!', so the match stays on an index.
    static QString trimmedSql(const QString& column);
    // field = value, for numbers, dates and flags in their stored form.
    static Predicate equals(const QString& field, const QVariant& value);
    // A condition written by the program with '?' for every value; never typed text.
    static Predicate raw(const QString& sql, const QVariantList& binds = {});

    // Both conditions; an empty side adds nothing.
    Predicate operator&&(const Predicate& other) const;

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString& sql() const { return m_sql; }
    const QVariantList& binds() const { return m_binds; }
    // " WHERE (<condition>)", or "" for no condition.
    QString where() const;
    // " AND (<condition>)", or "" for no condition.
    QString andClause() const;

private:
    QString m_sql;
    QVariantList m_binds;
};
