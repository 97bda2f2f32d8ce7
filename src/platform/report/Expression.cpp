/*
 * Evaluates the small xBase-like expression language of report layouts and formats the results. An
 * Expression parses its source once: lex() cuts it into tokens and Parser builds a tree of Nodes.
 * evaluate() can then walk that tree repeatedly, with eval() and call() asking the given Scope for
 * names and methods. Results travel as Values, which carry a type and, for numbers, a count of
 * decimals to show; applyPicture() turns a Value into text. Errors in syntax, types or names are
 * thrown as ExprError, while a Null Value stands for a blank and takes on the type of its partner
 * in many operations.
 */
#include "platform/report/Expression.h"
#include "platform/text/Text.h"
#include <QList>
#include <climits>

namespace report {

// ---- values ----

Value Value::boolean(bool b) { Value v; v.m_type = Type::Bool; v.m_bool = b; return v; }
// places is how many decimals to show and does not change the number. A negative count means no
// fixed number of decimals; maxPlaces() carries that through sums.
Value Value::number(const Decimal& d, int places) { Value v; v.m_type = Type::Number; v.m_number = d; v.m_places = places; return v; }
Value Value::text(const QString& s) { Value v; v.m_type = Type::Text; v.m_text = s; return v; }
Value Value::date(const QDate& d) { Value v; v.m_type = Type::Date; v.m_date = d; return v; }

// Invalid and null variants become the Null Value. places matters only for numbers, and types not
// listed here fall back to their text form.
Value Value::fromVariant(const QVariant& v, int places)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return number(Decimal(v.toLongLong()), places);
    case QMetaType::Double: case QMetaType::Float:
        return number(Decimal::fromDouble(v.toDouble()), places);
    case QMetaType::QDate:
        return date(v.toDate());
    default:
        return text(v.toString());
    }
}

// Strict even for Null: a blank used as a condition is an error, not false.
bool Value::toBool() const
{
    if (m_type != Type::Bool)
        throw ExprError(QStringLiteral("需要逻辑值"));
    return m_bool;
}

// Null gives a default Decimal, so blanks can take part in arithmetic. Text is never converted to
// a number.
Decimal Value::toNumber() const
{
    if (m_type == Type::Null)
        return {};
    if (m_type != Type::Number)
        throw ExprError(QStringLiteral("需要数值"));
    return m_number;
}

QString Value::toText() const
{
    switch (m_type) {
    case Type::Null: return {};
    case Type::Bool: return m_bool ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Type::Number: return m_number.toString(m_places);
    case Type::Text: return m_text;
    case Type::Date: return m_date.isValid() ? text::formatDate(m_date) : QString();
    }
    return {};
}

// Stricter than the comparison inside expressions: types must match, so Null equals only Null,
// whereas compareValues() lets a blank take the other side's type. The decimals to show are
// ignored.
bool Value::operator==(const Value& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool: return m_bool == o.m_bool;
    case Type::Number: return m_number == o.m_number;
    case Type::Text: return m_text == o.m_text;
    case Type::Date: return m_date == o.m_date;
    }
    return false;
}

// ---- syntax ----

struct Node {
    // The kind decides which members count: Literal uses literal; Name uses name and an optional
    // qualifier; Unary has one argument and Binary two, with the operator in op; Call keeps the
    // function name in op and, for a method, its object in qualifier.
    enum class Kind { Literal, Name, Unary, Binary, Call } kind = Kind::Literal;
    Value literal;
    QString op;        // operator or function name
    QString qualifier; // for names
    QString name;
    QList<std::shared_ptr<const Node>> args;
};

namespace {

using NodeP = std::shared_ptr<const Node>;

// at is the zero-based position in the source; messages add 1 to it.
struct Token {
    enum class Kind { End, Number, String, Name, Op } kind = Kind::End;
    QString text;
    int at = 0;
};

// Letters of any script count, so Chinese names work without quotes.
bool isNameChar(QChar c, bool first)
{
    return c == QLatin1Char('_') || c.isLetter() || (!first && c.isDigit());
}

// Names and word operators are lower-cased here, so later comparisons need only one spelling;
// quoted text keeps its case. The list always ends with an End token, which lets the parser look
// at the current token without a bounds check.
QList<Token> lex(const QString& s)
{
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    // Returns the word after the dot at the given position, in lower case and without dots, or
    // empty when it is an ordinary dot. ".AND." gives "and".
    const auto dotWord = [&](int at) -> QString {
        // .T. .F. .AND. .OR. .NOT.
        for (const char* w : {"T.", "F.", "AND.", "OR.", "NOT."}) {
            const QString word = QString::fromLatin1(w);
            if (s.mid(at + 1, word.size()).compare(word, Qt::CaseInsensitive) == 0)
                return word.chopped(1).toLower();
        }
        return {};
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.at = i;
        // Tested before the dotted words so that ".5" starts a number. Digits and dots are
        // gathered greedily: "1.2.3" becomes one token, whose validity Decimal::fromString decides
        // in primary().
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            t.kind = Token::Kind::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // There is no escape character: text ends at the next quote of the same kind, so a
            // text containing one kind must be enclosed in the other.
            const int close = int(s.indexOf(c, i + 1));
            if (close < 0)
                throw ExprError(QStringLiteral("第%1个字符起的文字没有结束引号").arg(i + 1));
            t.kind = Token::Kind::String;
            t.text = s.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == QLatin1Char('.') && !dotWord(i).isEmpty()) {
            const QString w = dotWord(i);
            // The extra 2 covers both dots: ".and." is 3+2 = 5 characters.
            i += int(w.size()) + 2;
            // The dots stay in the token text, so the logical constants cannot be confused with
            // fields named t or f.
            if (w == QLatin1String("t") || w == QLatin1String("f")) {
                t.kind = Token::Kind::Name;
                t.text = QStringLiteral(".") + w + QStringLiteral(".");
            } else {
                t.kind = Token::Kind::Op;
                t.text = w;
            }
        } else if (isNameChar(c, true)) {
            int j = i;
            while (j < n && isNameChar(s[j], j == i))
                ++j;
            t.text = s.mid(i, j - i).toLower();
            // The bare words and, or and not are operators too, and so cannot serve as field
            // names.
            t.kind = (t.text == QLatin1String("and") || t.text == QLatin1String("or") || t.text == QLatin1String("not"))
                ? Token::Kind::Op : Token::Kind::Name;
            i = j;
        } else {
            // Pairs are tried before single characters; otherwise "<=" would be read as "<"
            // followed by "=".
            static const QStringList two {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<>"),
                                          QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = s.mid(i, 2);
            t.kind = Token::Kind::Op;
            if (two.contains(pair)) {
                t.text = pair;
                i += 2;
            } else if (QStringLiteral("+-*/=<>#!(),.").contains(c)) {
                t.text = c;
                ++i;
            } else {
                throw ExprError(QStringLiteral("第%1个字符“%2”无法识别").arg(i + 1).arg(c));
            }
        }
        out << t;
    }
    out << Token {Token::Kind::End, QString(), n};
    return out;
}

// A recursive descent parser with one method per level of binding, loosest first: or, and, not,
// comparison, plus and minus, times and divide, sign, then primary(). Each method asks the next
// tighter one for its operands, so a change in the calling order changes precedence.
class Parser {
public:
    explicit Parser(const QString& s) : m_tokens(lex(s))
    {
        // Parsing and evaluation recurse: bounds keep a broken layout from
        // exhausting the stack.
        if (m_tokens.size() > kMaxTokens)
            throw ExprError(QStringLiteral("表达式太长"));
    }

    NodeP parse()
    {
        NodeP e = orExpr();
        // A complete expression may be followed by nothing; without this check "a b" would be
        // accepted as just "a".
        if (peek().kind != Token::Kind::End)
            throw ExprError(QStringLiteral("第%1个字符处多出“%2”").arg(peek().at + 1).arg(peek().text));
        return e;
    }

private:
    // Nesting alone is not enough as a bound: a long chain such as 1+1+1 is parsed in a loop, yet
    // builds a tree one level deeper per operator, which eval() then descends recursively.
    static constexpr qsizetype kMaxTokens = 4000;
    // orExpr(), notExpr() and unary() each count one level, so a pair of brackets costs three: 99
    // nested pairs reach 3*100 = 300 and pass, one more is refused.
    static constexpr int kMaxNesting = 300;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_nesting = 0;

    // Raises the count for the lifetime of a parsing call, so it falls again on any return. If the
    // constructor throws, its destructor does not run, but that exception abandons the whole
    // parse.
    struct Nested {
        explicit Nested(int& n) : m_n(n)
        {
            if (++m_n > kMaxNesting)
                throw ExprError(QStringLiteral("表达式嵌套太深"));
        }
        ~Nested() { --m_n; }
        int& m_n;
    };

    // m_pos moves only past a token already recognised as something other than End, so it stays
    // within the list.
    const Token& peek() const { return m_tokens[m_pos]; }
    bool isOp(const char* op) const { return peek().kind == Token::Kind::Op && peek().text == QLatin1String(op); }
    void expect(const char* op)
    {
        if (!isOp(op))
            throw ExprError(QStringLiteral("第%1个字符处缺少“%2”").arg(peek().at + 1).arg(QLatin1String(op)));
        ++m_pos;
    }
    static NodeP binary(const QString& op, NodeP a, NodeP b)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Binary;
        n->op = op;
        n->args = {a, b};
        return n;
    }

    NodeP orExpr()
    {
        const Nested guard(m_nesting);
        NodeP e = andExpr();
        while (isOp("or")) {
            ++m_pos;
            e = binary(QStringLiteral("or"), e, andExpr());
        }
        return e;
    }
    NodeP andExpr()
    {
        NodeP e = notExpr();
        while (isOp("and")) {
            ++m_pos;
            e = binary(QStringLiteral("and"), e, notExpr());
        }
        return e;
    }
    // Binds looser than a comparison, so "not a = b" negates the result of a = b. It calls itself
    // to allow repeated negation.
    NodeP notExpr()
    {
        const Nested guard(m_nesting);
        if (isOp("not") || isOp("!")) {
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->op = QStringLiteral("not");
            n->args = {notExpr()};
            return n;
        }
        return compare();
    }
    // Takes at most one comparison per level: in "a < b < c" the second sign is left over and
    // reported as unexpected, unless brackets group the terms.
    NodeP compare()
    {
        NodeP e = additive();
        for (const char* op : {"==", "=", "!=", "<>", "#", "<=", ">=", "<", ">"}) {
            if (isOp(op)) {
                ++m_pos;
                QString o = QString::fromLatin1(op);
                // The three spellings of unequal become one here, so eval() knows only "!=".
                if (o == QLatin1String("<>") || o == QLatin1String("#"))
                    o = QStringLiteral("!=");
                return binary(o, e, additive());
            }
        }
        return e;
    }
    // The loop groups from the left: 10-3-2 becomes (10-3)-2 = 5. Recursion on the right operand
    // would give 9.
    NodeP additive()
    {
        NodeP e = multiplicative();
        while (isOp("+") || isOp("-")) {
            const QString op = peek().text;
            ++m_pos;
            e = binary(op, e, multiplicative());
        }
        return e;
    }
    NodeP multiplicative()
    {
        NodeP e = unary();
        while (isOp("*") || isOp("/")) {
            const QString op = peek().text;
            ++m_pos;
            e = binary(op, e, unary());
        }
        return e;
    }
    NodeP unary()
    {
        const Nested guard(m_nesting);
        if (isOp("-") || isOp("+")) {
            const QString op = peek().text;
            ++m_pos;
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Unary;
            n->op = op;
            n->args = {unary()};
            return n;
        }
        return primary();
    }
    NodeP primary()
    {
        const Token t = peek();
        auto n = std::make_shared<Node>();
        switch (t.kind) {
        case Token::Kind::Number: {
            ++m_pos;
            bool ok = false;
            const Decimal d = Decimal::fromString(t.text, &ok);
            if (!ok)
                throw ExprError(QStringLiteral("“%1”不是数字").arg(t.text));
            // A literal keeps the decimals it was written with: "12.50" has 5 characters and its
            // dot at index 2, so 5-2-1 = 2 places.
            const qsizetype dot = t.text.indexOf(QLatin1Char('.'));
            n->literal = Value::number(d, dot < 0 ? 0 : int(t.text.size() - dot - 1));
            return n;
        }
        case Token::Kind::String:
            ++m_pos;
            n->literal = Value::text(t.text);
            return n;
        case Token::Kind::Name: {
            ++m_pos;
            if (t.text == QLatin1String(".t.") || t.text == QLatin1String(".f.")) {
                n->literal = Value::boolean(t.text == QLatin1String(".t."));
                return n;
            }
            // An opening bracket after a name makes it a function call. Whether the function
            // exists and takes that many arguments is checked only on evaluation.
            if (isOp("(")) {
                ++m_pos;
                n->kind = Node::Kind::Call;
                n->op = t.text;
                if (!isOp(")")) {
                    n->args << orExpr();
                    while (isOp(",")) {
                        ++m_pos;
                        n->args << orExpr();
                    }
                }
                expect(")");
                return n;
            }
            n->kind = Node::Kind::Name;
            n->name = t.text;
            // One qualifier is allowed: a.b is a field, a.b(...) a method call handed to the
            // Scope. A further dot is left for the caller to refuse.
            if (isOp(".")) {
                ++m_pos;
                if (peek().kind != Token::Kind::Name)
                    throw ExprError(QStringLiteral("第%1个字符处缺少字段名").arg(peek().at + 1));
                n->qualifier = t.text;
                n->name = peek().text;
                ++m_pos;
                if (isOp("(")) {
                    ++m_pos;
                    n->kind = Node::Kind::Call;
                    n->op = n->name;
                    if (!isOp(")")) {
                        n->args << orExpr();
                        while (isOp(",")) {
                            ++m_pos;
                            n->args << orExpr();
                        }
                    }
                    expect(")");
                }
            }
            return n;
        }
        case Token::Kind::Op:
            if (t.text == QLatin1String("(")) {
                ++m_pos;
                // Brackets leave no node of their own; the shape of the tree already records the
                // grouping.
                NodeP e = orExpr();
                expect(")");
                return e;
            }
            break;
        case Token::Kind::End:
            throw ExprError(QStringLiteral("表达式不完整"));
        }
        throw ExprError(QStringLiteral("第%1个字符处不应有“%2”").arg(t.at + 1).arg(t.text));
    }
};

// ---- evaluation ----

[[noreturn]] void mismatch(const QString& op)
{
    throw ExprError(QStringLiteral("“%1”两边的类型不匹配").arg(op));
}

Value::Type kindOf(const Value& a, const Value& b)
{
    // A blank (end of table) value takes the other side's type.
    return a.isNull() ? b.type() : a.type();
}

// Unlike toText(), refuses numbers, dates and logicals, so nothing is turned into text unless the
// expression asks for it with str or dtoc.
QString textOf(const Value& v)
{
    if (v.isNull())
        return {};
    if (v.type() != Value::Type::Text)
        throw ExprError(QStringLiteral("需要文字"));
    return v.toText();
}

// Returns -1, 0 or 1. Two blanks are equal, and a single blank is compared as the other side's
// type. op serves only the error message.
int compareValues(const Value& a, const Value& b, const QString& op)
{
    switch (kindOf(a, b)) {
    case Value::Type::Null: return 0;
    case Value::Type::Number: {
        if ((!a.isNull() && a.type() != Value::Type::Number) || (!b.isNull() && b.type() != Value::Type::Number))
            mismatch(op);
        const Decimal x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : (x == y ? 0 : 1);
    }
    case Value::Type::Date: {
        if ((!a.isNull() && a.type() != Value::Type::Date) || (!b.isNull() && b.type() != Value::Type::Date))
            mismatch(op);
        const QDate x = a.toDate(), y = b.toDate();
        // The empty date sorts before every date.
        const qint64 jx = x.isValid() ? x.toJulianDay() : LLONG_MIN, jy = y.isValid() ? y.toJulianDay() : LLONG_MIN;
        return jx < jy ? -1 : (jx == jy ? 0 : 1);
    }
    // Logicals have no order, so 1 means merely unequal, and eval() refuses the ordering operators
    // for them. A blank is not accepted beside a logical.
    case Value::Type::Bool:
        if (a.type() != b.type())
            mismatch(op);
        return a.toBool() == b.toBool() ? 0 : 1;
    case Value::Type::Text: {
        if ((!a.isNull() && a.type() != Value::Type::Text) || (!b.isNull() && b.type() != Value::Type::Text))
            mismatch(op);
        const int c = textOf(a).compare(textOf(b));
        return c < 0 ? -1 : (c == 0 ? 0 : 1);
    }
    }
    return 0;
}

// Chooses the decimals of a sum or difference: 1.5 + 2 has places 1 and 0, so 3.5 is shown with
// one. A blank operand leaves the choice to the other; otherwise an unfixed count on either side
// makes the result unfixed.
int maxPlaces(const Value& a, const Value& b)
{
    if (a.places() < 0 || b.places() < 0)
        return a.isNull() ? b.places() : (b.isNull() ? a.places() : -1);
    return std::max(a.places(), b.places());
}

Value eval(const Node& n, const Scope& scope);

// Rounds to a whole number instead of cutting, so 1.6 acts as 2. The caller must have checked that
// argument i exists.
int intArg(const Node& n, int i, const Scope& scope)
{
    return int(eval(*n.args[i], scope).toNumber().rounded(0).toDouble());
}

// Methods get all their arguments evaluated up front and are resolved by the Scope. Built-in
// functions check the argument count first, since they index n.args directly, and then evaluate
// what they need.
Value call(const Node& n, const Scope& scope)
{
    const QString& f = n.op;
    if (!n.qualifier.isEmpty()) {
        QList<Value> args;
        for (const auto& a : n.args)
            args << eval(*a, scope);
        if (auto v = scope.call(n.qualifier, f, args))
            return *v;
        throw ExprError(QStringLiteral("未知的方法 %1.%2").arg(n.qualifier, f));
    }
    const auto argc = n.args.size();
    const auto need = [&](qsizetype lo, qsizetype hi) {
        if (argc < lo || argc > hi)
            throw ExprError(QStringLiteral("函数 %1 的参数个数不对").arg(f));
    };
    if (f == QLatin1String("iif")) {
        need(3, 3);
        // Only the chosen branch is evaluated, so iif(b = 0, 0, a / b) does not fail on a zero b.
        return eval(*n.args[0], scope).toBool() ? eval(*n.args[1], scope) : eval(*n.args[2], scope);
    }
    if (f == QLatin1String("alltrim") || f == QLatin1String("trim") || f == QLatin1String("rtrim") || f == QLatin1String("ltrim")) {
        need(1, 1);
        const QString s = textOf(eval(*n.args[0], scope));
        if (f == QLatin1String("alltrim"))
            return Value::text(text::trim(s));
        return Value::text(f == QLatin1String("ltrim") ? text::trimLeft(s) : text::trimRight(s));
    }
    if (f == QLatin1String("upper") || f == QLatin1String("lower")) {
        need(1, 1);
        const QString s = textOf(eval(*n.args[0], scope));
        return Value::text(f == QLatin1String("upper") ? s.toUpper() : s.toLower());
    }
    if (f == QLatin1String("substr")) {
        need(2, 3);
        const QString s = textOf(eval(*n.args[0], scope));
        // Positions start at 1, and a smaller start is raised to 1. substr("abcdef", 2, 3) becomes
        // mid(1, 3), which is "bcd"; a negative length gives empty text.
        const int from = std::max(1, intArg(n, 1, scope));
        return Value::text(argc == 3 ? s.mid(from - 1, std::max(0, intArg(n, 2, scope))) : s.mid(from - 1));
    }
    if (f == QLatin1String("dtoc")) {
        need(1, 1);
        const Value v = eval(*n.args[0], scope);
        if (!v.isNull() && v.type() != Value::Type::Date)
            throw ExprError(QStringLiteral("函数 dtoc 需要日期"));
        return Value::text(v.toText());
    }
    if (f == QLatin1String("str")) {
        need(1, 3);
        const Decimal d = eval(*n.args[0], scope).toNumber();
        // Without further arguments the result is 10 wide with no decimals.
        const int len = argc > 1 ? intArg(n, 1, scope) : 10;
        const int dec = argc > 2 ? intArg(n, 2, scope) : 0;
        if (len < 1 || len > 255 || dec < 0 || dec > 8)
            throw ExprError(QStringLiteral("函数 str 的长度或小数位数不对"));
        return Value::text(text::xbaseStr(d, len, dec));
    }
    if (f == QLatin1String("round")) {
        need(2, 2);
        const int dec = intArg(n, 1, scope);
        if (dec < 0 || dec > 8)
            throw ExprError(QStringLiteral("函数 round 的小数位数不对"));
        // The rounded number also takes dec as its decimals to show, so round(2.5, 2) appears as
        // 2.50.
        return Value::number(eval(*n.args[0], scope).toNumber().rounded(dec), dec);
    }
    throw ExprError(QStringLiteral("未知的函数 %1").arg(f));
}

Value eval(const Node& n, const Scope& scope)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Name: {
        // An empty answer from the Scope means the name does not exist and is an error; a field
        // that is merely blank has to come back as a Null Value.
        if (auto v = scope.lookup(n.qualifier, n.name))
            return *v;
        throw ExprError(QStringLiteral("未知的名字 %1").arg(n.qualifier.isEmpty() ? n.name : n.qualifier + QLatin1Char('.') + n.name));
    }
    case Node::Kind::Call:
        return call(n, scope);
    case Node::Kind::Unary: {
        const Value v = eval(*n.args[0], scope);
        if (n.op == QLatin1String("not"))
            return Value::boolean(!v.toBool());
        if (n.op == QLatin1String("-"))
            return Value::number(-v.toNumber(), v.places());
        // A leading plus is not a no-op: it demands a number and turns a blank into one.
        return Value::number(v.toNumber(), v.places());
    }
    case Node::Kind::Binary:
        break;
    }
    const QString& op = n.op;
    // The right side is evaluated only when the left does not settle the result, so "x != 0 and 10
    // / x > 1" never divides by zero. For the remaining operators both sides are evaluated first.
    if (op == QLatin1String("and"))
        return Value::boolean(eval(*n.args[0], scope).toBool() && eval(*n.args[1], scope).toBool());
    if (op == QLatin1String("or"))
        return Value::boolean(eval(*n.args[0], scope).toBool() || eval(*n.args[1], scope).toBool());
    const Value a = eval(*n.args[0], scope);
    const Value b = eval(*n.args[1], scope);
    if (op == QLatin1String("+")) {
        // The type of the left side, or of the right when the left is blank, selects the meaning:
        // joining text, moving a date by whole days, or adding. A date is accepted only on the
        // left, so number plus date fails in toNumber().
        switch (kindOf(a, b)) {
        case Value::Type::Text:
            return Value::text(textOf(a) + textOf(b));
        case Value::Type::Date:
            if (b.type() == Value::Type::Number && a.toDate().isValid())
                return Value::date(a.toDate().addDays(qint64(b.toNumber().rounded(0).toDouble())));
            mismatch(op);
        case Value::Type::Number:
        case Value::Type::Null:
            return Value::number(a.toNumber() + b.toNumber(), maxPlaces(a, b));
        case Value::Type::Bool:
            mismatch(op);
        }
    }
    if (op == QLatin1String("-")) {
        // The days count from b to a, so a later left date gives a positive number: 10 March minus
        // 1 March is 9.
        if (a.type() == Value::Type::Date && b.type() == Value::Type::Date)
            return Value::number(Decimal(qint64(b.toDate().daysTo(a.toDate()))), 0);
        if (a.type() == Value::Type::Date && b.type() == Value::Type::Number)
            return Value::date(a.toDate().addDays(-qint64(b.toNumber().rounded(0).toDouble())));
        return Value::number(a.toNumber() - b.toNumber(), maxPlaces(a, b));
    }
    // Products and quotients pass no decimal count, as the operands' counts do not tell how many
    // the result needs.
    if (op == QLatin1String("*"))
        return Value::number(a.toNumber() * b.toNumber());
    if (op == QLatin1String("/")) {
        if (b.toNumber().isZero())
            throw ExprError(QStringLiteral("除数为零"));
        return Value::number(a.toNumber() / b.toNumber());
    }
    // For text, "=" compares by prefix and "==" exactly. "!=" is the opposite of "=", not of "==",
    // so a text that matches by prefix alone is not unequal.
    if (op == QLatin1String("=") && kindOf(a, b) == Value::Type::Text)
        return Value::boolean(text::prefixEq(textOf(a), textOf(b)));
    if (op == QLatin1String("==") && kindOf(a, b) == Value::Type::Text)
        return Value::boolean(text::exactEq(textOf(a), textOf(b)));
    if (op == QLatin1String("!=") && kindOf(a, b) == Value::Type::Text)
        return Value::boolean(!text::prefixEq(textOf(a), textOf(b)));
    // What remains are the ordering operators, and equality for types other than text. Text is
    // ordered by character code, so "B" comes before "a".
    const int c = compareValues(a, b, op);
    if (op == QLatin1String("=") || op == QLatin1String("=="))
        return Value::boolean(c == 0);
    if (op == QLatin1String("!="))
        return Value::boolean(c != 0);
    // Placed after the equality tests so that logicals can be compared for equality but not
    // ordered.
    if (kindOf(a, b) == Value::Type::Bool)
        mismatch(op);
    if (op == QLatin1String("<"))
        return Value::boolean(c < 0);
    if (op == QLatin1String("<="))
        return Value::boolean(c <= 0);
    if (op == QLatin1String(">"))
        return Value::boolean(c > 0);
    return Value::boolean(c >= 0);
}

// Blanks outside the quotes are dropped and those inside are kept. Only one matching outer pair is
// removed.
QString unquoted(const QString& s)
{
    const QString t = s.trimmed();
    if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')) && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

// Expects digits only, without sign or decimals. A comma goes wherever a multiple of three digits
// remains: in "1234567" before indexes 1 and 4, giving 1,234,567.
QString grouped(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

// Syntax errors surface here, not on evaluation. A blank source is allowed and leaves no tree, so
// evaluate() returns Null for it.
Expression::Expression(const QString& source)
    : m_source(source)
{
    if (!source.trimmed().isEmpty())
        m_root = Parser(source).parse();
}

Value Expression::evaluate(const Scope& scope) const
{
    return m_root ? eval(*m_root, scope) : Value();
}

// A picture is an optional "@" group of codes, then a blank and a digit mask. The mask applies
// only to numbers; other values, and numbers without 9 or # in the mask, are shown by toText().
Formatted applyPicture(const Value& value, const QString& picture)
{
    QString pic = unquoted(picture);
    Formatted out;
    bool blankZero = false;
    if (pic.startsWith(QLatin1Char('@'))) {
        const qsizetype space = pic.indexOf(QLatin1Char(' '));
        // For "@Z 999" the blank is at index 2, so the codes are "Z" and the mask "999". Without a
        // blank everything after "@" is codes and the mask is empty.
        const QString codes = pic.mid(1, space < 0 ? -1 : space - 1).toUpper();
        pic = space < 0 ? QString() : pic.mid(space + 1);
        if (codes.contains(QLatin1Char('I')))
            out.align = 1;
        // Tested second, so J prevails when both codes are given.
        if (codes.contains(QLatin1Char('J')))
            out.align = 2;
        blankZero = codes.contains(QLatin1Char('Z'));
    }
    if (value.type() == Value::Type::Number) {
        const Decimal d = value.toNumber();
        // Tests the value before rounding and returns empty text, keeping the alignment already
        // chosen.
        if (blankZero && d.isZero())
            return out;
        if (!pic.isEmpty() && (pic.contains(QLatin1Char('9')) || pic.contains(QLatin1Char('#')))) {
            const qsizetype dot = pic.indexOf(QLatin1Char('.'));
            const QString intPart = dot < 0 ? pic : pic.left(dot);
            const int places = dot < 0 ? 0 : int(pic.mid(dot + 1).count(QLatin1Char('9')) + pic.mid(dot + 1).count(QLatin1Char('#')));
            // Digit places before the point limit the size of the number; commas do not count.
            // "9,999.99" has 4 slots and 2 decimals.
            const int slots = int(intPart.count(QLatin1Char('9')) + intPart.count(QLatin1Char('#')));
            QString s = d.rounded(places).toString(places);
            const bool negative = s.startsWith(QLatin1Char('-'));
            if (negative)
                s.remove(0, 1);
            const qsizetype p = s.indexOf(QLatin1Char('.'));
            QString whole = p < 0 ? s : s.left(p);
            const QString frac = p < 0 ? QString() : s.mid(p);
            // A minus sign needs a slot as well. With "9,999.99", both 12345.6 and -1234.5 need 5
            // of the 4 slots and print as eight stars, so an overflow cannot pass for a smaller
            // number.
            if (whole.size() + (negative ? 1 : 0) > slots) {
                out.text = QString(pic.size(), QLatin1Char('*'));
                return out;
            }
            // One comma in the mask switches on grouping by thousands, wherever it stands; 1234.5
            // under "9,999.99" gives "1,234.50". It follows the slot check, which must count
            // digits without commas.
            if (intPart.contains(QLatin1Char(',')))
                whole = grouped(whole);
            // Unused slots are not filled with blanks, so placing the text is left to the
            // alignment.
            out.text = (negative ? QStringLiteral("-") : QString()) + whole + frac;
            return out;
        }
    }
    out.text = value.toText();
    return out;
}

}
