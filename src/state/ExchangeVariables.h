#pragma once
// The exchange variables through which pick-lists and new-goods windows hand a
// goods item (or a document) back to the window that opened them. A caller
// declares its set when it loads, which gives each of those names its initial
// value; a value written to a name no window ever declared is dropped, and a
// name declared earlier by another window keeps its value unread.
#include "platform/text/Decimal.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

class ExchangeVariables {
public:
    enum class Kind { Text, Number, Date };

    // Declares the names and sets each to its initial value (empty text, 0, the empty date).
    void declare(const QStringList& names);
    void declare(std::initializer_list<const char*> names);
    bool declared(const QString& name) const { return m_values.contains(name); }

    // Ignored for a name nobody declared.
    void set(const QString& name, const QVariant& value);
    void setText(const QString& name, const QString& value) { set(name, value); }
    void setNumber(const QString& name, const Decimal& value) { set(name, QVariant::fromValue(value.toString())); }
    void setDate(const QString& name, const QDate& value) { set(name, value); }

    QString text(const QString& name) const;
    Decimal number(const QString& name) const;
    QDate date(const QString& name) const;

    // The kind a name holds: numbers jj xj jg bl sl, the dates sj sj1 sj2, texts otherwise.
    static Kind kindOf(const QString& name);
    void clearAll() { m_values.clear(); } // start of the program and tests

private:
    QHash<QString, QVariant> m_values;
};

ExchangeVariables& exchange();
