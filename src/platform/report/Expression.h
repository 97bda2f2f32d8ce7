#pragma once
// The small expression language of report layouts: fields of the current row
// (`dh`, `yprk.ypmc`), named globals (`rkdh`) and the properties and methods of
// objects the program names (`loreport.title`), report variables, `_pageno`,
// literals, + - * /, comparisons, and/or/not, and a few functions: iif,
// alltrim/trim/ltrim/rtrim, dtoc, str, round, upper, lower, substr.
// Nothing in it can run a command or reach a file.
#include "platform/text/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace report {

class Value {
public:
    enum class Type { Null, Bool, Number, Text, Date };
    Value() = default;
    static Value boolean(bool b);
    static Value number(const Decimal& d, int places = -1);
    static Value text(const QString& s);
    static Value date(const QDate& d);
    // From a stored value; places is the field's decimals for numbers (-1 unknown).
    static Value fromVariant(const QVariant& v, int places = -1);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool toBool() const;
    Decimal toNumber() const;
    QString toText() const;  // shown form: numbers with their places, dates yy.mm.dd
    QDate toDate() const { return m_date; }
    int places() const { return m_places; }
    bool operator==(const Value& o) const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    Decimal m_number;
    int m_places = -1;
    QString m_text;
    QDate m_date;
};

class ExprError : public std::runtime_error {
public:
    explicit ExprError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Answers names: `qualifier` is empty for a bare name (`dh`), else the part
// before the dot (`yprk` in `yprk.ypmc`). nullopt: no such name.
class Scope {
public:
    virtual ~Scope() = default;
    virtual std::optional<Value> lookup(const QString& qualifier, const QString& name) const = 0;
    // A method of a named object the program has made reachable (`loreport.onentrydetail()`);
    // nullopt: no such method.
    virtual std::optional<Value> call(const QString& qualifier, const QString& name, const QList<Value>& args) const
    {
        Q_UNUSED(qualifier);
        Q_UNUSED(name);
        Q_UNUSED(args);
        return std::nullopt;
    }
};

struct Node;

class Expression {
public:
    Expression();
    // Throws ExprError on a syntax error; the empty text is a valid expression giving Null.
    explicit Expression(const QString& source);
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    // Throws ExprError for an unknown name, a wrong type or a division by zero.
    Value evaluate(const Scope& scope) const;
    QString source() const { return m_source; }
    bool isEmpty() const { return !m_root; }

private:
    QString m_source;
    std::shared_ptr<const Node> m_root;
};

// A format picture applied to a value: "@I" centred, "@J" right-justified,
// "@Z" blank when zero, and a numeric template like "999,999.99".
struct Formatted {
    QString text;
    std::optional<int> align; // 1 centre, 2 right (from @I / @J)
};
Formatted applyPicture(const Value& value, const QString& picture);

}
