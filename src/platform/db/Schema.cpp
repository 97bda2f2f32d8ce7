/*
 * Keeps the list of table definitions and derives from it both the SQL that creates the tables and
 * the form in which values are stored. Registered definitions live in one process-wide list that
 * find() and get() search. A value enters through normalise(), which replaces null by the default
 * and then hands over to the rule for the field's type; unusable input ends in a DbError. The
 * CREATE TABLE text passes its defaults through the same rules, so column defaults and written
 * values agree in form.
 */
#include "platform/db/Schema.h"
#include "platform/db/DbError.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <stdexcept>

// The pointer leads into this definition's own list and is good only while that list is unchanged;
// null means no such field. Names are compared case-sensitively.
const FieldDef* TableDef::field(const QString& fieldName) const
{
    for (const FieldDef& f : fields)
        if (f.name == fieldName)
            return &f;
    return nullptr;
}

QStringList TableDef::fieldNames() const
{
    QStringList names;
    names.reserve(fields.size());
    for (const FieldDef& f : fields)
        names << f.name;
    return names;
}

namespace schema {

namespace {
QList<TableDef>& catalogue()
{
    static QList<TableDef> tables;
    return tables;
}

// Text columns are NOT NULL: a null QString would bind as NULL.
QString nonNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// An upper bound of the GBK width: no UTF-16 unit takes more than two bytes.
// Most values fit well within their field, and then no encoding is needed.
int gbkBound(const QString& s)
{
    // A surrogate pair counts as four here, which is still an upper bound. For example, "中a" gives
    // 3.
    int n = 0;
    for (QChar c : s)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

// What is stored is what the exchange files can write: text GBK cannot hold is refused.
void refuseOutsideGbk(const FieldDef& f, const QString& s)
{
    if (text::gbkCanHold(s))
        return;
    // Finds the first character to blame for the message, taking a surrogate pair as one character
    // so that it is not shown as two broken halves.
    QString bad;
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype len = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QString ch = s.mid(i, len);
        if (!text::gbkCanHold(ch)) {
            bad = ch;
            break;
        }
        i += len;
    }
    throw DbError::unsavableText(QStringLiteral("字段 %1 含有无法保存的字符“%2”").arg(f.name, bad));
}

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

DbError notANumber(const FieldDef& f, const QVariant& value)
{
    return DbError(QStringLiteral("字段 %1 不是数值：%2").arg(f.name, value.toString()), {}, DbError::Kind::Value);
}

// The number a value stands for; text must be a number as a whole.
double numberOf(const FieldDef& f, const QVariant& value)
{
    // Types not handled below, such as dates and booleans, leave ok false and are refused.
    bool ok = false;
    double d = 0;
    if (isIntegral(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        d = value.toDouble(&ok);
    } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString s = value.toString().trimmed();
        d = QLocale::c().toDouble(s, &ok);
    }
    // Text such as "inf" or "nan" can parse as a double, hence the test for a finite value.
    if (!ok || !std::isfinite(d))
        throw notANumber(f, value);
    return d;
}

// Exact where the value is: a Decimal or a text as typed keep every place, so that
// the rounding sees 100000000.00004999 and not the double nearest to it, which is
// the double of 100000000.00005. Rounded at the field's places.
Decimal exactRounded(const FieldDef& f, const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().rounded(f.decimals);
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const Decimal d = Decimal::fromString(value.toString(), f.decimals, &ok);
        // Text that Decimal cannot read falls through to numberOf(), which either reads it as a
        // double or throws.
        if (ok)
            return d;
    }
    // Whole numbers exactly; doubles (and text with an exponent) by their shortest text.
    if (isIntegral(value))
        return Decimal::fromVariant(value);
    return Decimal::fromDouble(numberOf(f, value), f.decimals);
}

// Width as shown with its decimals (sign, integer digits, point, decimals), counted
// without formatting the value.
int shownWidth(const Decimal& d, int places)
{
    // Works on the scaled integer behind the Decimal, so the limits are ten, a hundred and so on
    // in that same scale. The digit count starts at 1 because 0.5 is shown with its leading zero.
    // For example, -123.45 with 2 places gives 1 + 3 + 3 = 7. The cap of 25 digits ends the loop
    // for huge values.
    const __int128 units = d.abs().raw();
    int digits = 1;
    for (__int128 limit = Decimal(10).raw(); units >= limit && digits < 25; limit *= 10)
        ++digits;
    return (d.isNegative() ? 1 : 0) + digits + (places > 0 ? 1 + places : 0);
}

QVariant normaliseNumber(const FieldDef& f, const QVariant& value)
{
    const auto tooWide = [&](const QString& shown) {
        return DbError(QStringLiteral("数值 %1 超出字段 %2 的宽度 N(%3,%4)")
                           .arg(shown, f.name).arg(f.width).arg(f.decimals),
                       {}, DbError::Kind::Value);
    };
    // Checked before any rounding, as the places are passed on to Decimal.
    if (f.decimals < 0 || f.decimals > Decimal::kPlaces)
        throw DbError(QStringLiteral("字段 %1 的小数位数不受支持").arg(f.name));
    Decimal rounded;
    try {
        rounded = exactRounded(f, value);
    } catch (const std::overflow_error&) {
        throw tooWide(value.toString());
    }
    // The width is measured after rounding, which can add a digit: 9.996 in N(4,2) becomes 10.00,
    // five characters, and is refused.
    if (shownWidth(rounded, f.decimals) > f.width)
        throw tooWide(rounded.toString(f.decimals));
    if (f.decimals == 0) {
        // Signed and smaller unsigned integers already fit the 64-bit result. Other sources are
        // held below a limit just under the qint64 maximum, so the conversion below cannot
        // overflow.
        const bool whole = isIntegral(value) && value.typeId() != QMetaType::ULongLong;
        if (!whole && rounded.abs() >= Decimal(qint64(9'200'000'000'000'000'000)))
            throw tooWide(rounded.toString(0));
        // Dividing by the scale of one gives the whole number; nothing is lost, since the value
        // was already rounded to zero places.
        return qlonglong(rounded.raw() / Decimal(1).raw());
    }
    return rounded.isZero() ? 0.0 : rounded.toDouble(); // no negative zero
}

// yyyy-MM-dd without the locale machinery of QDate::toString, which dominates bulk writes.
QString isoDate(const FieldDef& f, const QDate& d)
{
    // Keeps the year to four digits, so the text is exactly ten characters and sorts in date
    // order.
    if (d.year() < 1 || d.year() > 9999)
        throw DbError(QStringLiteral("字段 %1 的日期超出范围：%2").arg(f.name, d.toString()), {}, DbError::Kind::Value);
    char buf[10];
    // Fills the digits from right to left with leading zeros: 7 in two digits writes '7', then '0'
    // before it.
    const auto put = [&](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            buf[at + i] = char('0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = '-';
    put(5, d.month(), 2);
    buf[7] = '-';
    put(8, d.day(), 2);
    return QString::fromLatin1(buf, 10);
}

QVariant normaliseDate(const FieldDef& f, const QVariant& value)
{
    QDate d;
    if (value.typeId() == QMetaType::QDate) {
        d = value.toDate();
        // An invalid date object is stored as the empty text, the same as blank input; only text
        // that cannot be read as a date is an error.
        if (!d.isValid())
            return QStringLiteral("");
    } else if (value.typeId() == QMetaType::QDateTime) {
        d = value.toDateTime().date();
        if (!d.isValid())
            return QStringLiteral("");
    } else {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QStringLiteral("");
        // ISO is tried first, so text already in stored form is read without the looser parser.
        d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = text::parseDate(s);
        if (!d.isValid())
            throw DbError(QStringLiteral("字段 %1 不是日期：%2").arg(f.name, s), {}, DbError::Kind::Value);
    }
    return isoDate(f, d);
}

QVariant normaliseLogical(const FieldDef& f, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Any nonzero number counts as true, so the number 2 gives 1, while the text "2" matches no
    // accepted word and is refused below.
    if (isIntegral(value) || value.typeId() == QMetaType::Double)
        return value.toDouble() != 0 ? 1 : 0;
    const QString s = value.toString().trimmed().toUpper();
    if (s == QLatin1String("1") || s == QLatin1String("T") || s == QLatin1String(".T.")
        || s == QLatin1String("Y") || s == QLatin1String("TRUE"))
        return 1;
    if (s == QLatin1String("0") || s == QLatin1String("F") || s == QLatin1String(".F.")
        || s == QLatin1String("N") || s == QLatin1String("FALSE") || s.isEmpty())
        return 0;
    throw DbError(QStringLiteral("字段 %1 不是逻辑值：%2").arg(f.name, value.toString()), {}, DbError::Kind::Value);
}

QVariant normaliseInteger(const FieldDef& f, const QVariant& value)
{
    // ULongLong is left out because its upper half does not fit a signed 64-bit integer; it goes
    // through the range test below.
    if (isIntegral(value) && value.typeId() != QMetaType::ULongLong)
        return value.toLongLong();
    const double d = numberOf(f, value);
    // Fractions are refused rather than rounded: "3.0" gives 3 and "3.5" throws. The bound keeps
    // the cast to qlonglong within range.
    if (d != std::trunc(d) || std::fabs(d) >= 9.2e18)
        throw DbError(QStringLiteral("字段 %1 不是整数：%2").arg(f.name, value.toString()), {}, DbError::Kind::Value);
    return qlonglong(d);
}

QString sqlType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::N:
        // Matches normaliseNumber(), which returns an integer for a field without decimals and a
        // double otherwise.
        return f.decimals == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
    case FieldType::L:
    case FieldType::I:
        return QStringLiteral("INTEGER");
    default:
        return QStringLiteral("TEXT");
    }
}

// Expects a value already in stored form. Quotes inside text are doubled, so O'Neil becomes
// 'O''Neil'.
QString sqlLiteral(const FieldDef& f, const QVariant& stored)
{
    switch (f.type) {
    case FieldType::N:
        return f.decimals == 0 ? QString::number(stored.toLongLong())
                               : QString::number(stored.toDouble(), 'f', f.decimals);
    case FieldType::L:
    case FieldType::I:
        return QString::number(stored.toLongLong());
    default:
        return QLatin1Char('\'') + stored.toString().replace(QLatin1Char('\''), QLatin1String("''"))
            + QLatin1Char('\'');
    }
}
}

// A table registered again under the same name replaces the earlier definition and keeps its place
// in the list. Pointers and references from find(), get() and all() lead into this list, and an
// append can move its elements, so do not hold them across a registration.
void registerTables(const QList<TableDef>& tables)
{
    QList<TableDef>& cat = catalogue();
    for (const TableDef& t : tables) {
        bool replaced = false;
        for (TableDef& known : cat) {
            if (known.name == t.name) {
                known = t;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            cat.append(t);
    }
}

const TableDef* find(const QString& table)
{
    for (const TableDef& t : catalogue())
        if (t.name == table)
            return &t;
    return nullptr;
}

const TableDef& get(const QString& table)
{
    if (const TableDef* t = find(table))
        return *t;
    throw DbError(QStringLiteral("未定义的表：%1").arg(table));
}

const QList<TableDef>& all()
{
    return catalogue();
}

// The types match what normalise() returns for the same field, so a default and a written value
// compare alike.
QVariant emptyValue(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::N:
        if (f.decimals == 0)
            return qlonglong(0);
        return 0.0;
    case FieldType::L:
        return 0;
    case FieldType::I:
        return qlonglong(0);
    default:
        return QStringLiteral("");
    }
}

QVariant normalise(const FieldDef& f, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        if (f.defaultValue.isNull() || !f.defaultValue.isValid())
            return emptyValue(f);
        // Recurses once at most, since the default is known not to be null here. The default must
        // obey the field's rules like any other value.
        return normalise(f, f.defaultValue);
    }
    switch (f.type) {
    case FieldType::C: {
        const QString s = text::trimRight(value.toString());
        // Tested before the cut, so a character GBK cannot hold is refused even where the cut
        // would have dropped it.
        refuseOutsideGbk(f, s);
        if (gbkBound(s) <= f.width)
            return nonNull(s);
        // Cut, then drop the blanks the cut may have exposed.
        return nonNull(text::trimRight(text::gbkLeft(s, f.width)));
    }
    case FieldType::N:
        return normaliseNumber(f, value);
    case FieldType::D:
        return normaliseDate(f, value);
    case FieldType::L:
        return normaliseLogical(f, value);
    case FieldType::I:
        return normaliseInteger(f, value);
    case FieldType::T:
        // Text for this type is stored as given, without a check that it is a date and time.
        if (value.typeId() == QMetaType::QDateTime)
            return nonNull(value.toDateTime().toString(Qt::ISODate));
        return nonNull(value.toString());
    case FieldType::M: {
        // No trimming and no width limit here: trailing blanks are kept.
        const QString s = value.toString();
        refuseOutsideGbk(f, s);
        return nonNull(s);
    }
    }
    return value;
}

QString createStatement(const TableDef& t)
{
    QStringList columns;
    columns << QStringLiteral("\"recno\" INTEGER PRIMARY KEY");
    // A default that does not fit its field throws here, before any statement exists. The
    // three-argument arg() substitutes in one pass, so a '%1' inside a default stays plain text.
    for (const FieldDef& f : t.fields)
        columns << QStringLiteral("%1 %2 NOT NULL DEFAULT %3")
                       .arg(quoted(f.name), sqlType(f), sqlLiteral(f, normalise(f, QVariant())));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), columns.join(QStringLiteral(", ")));
}

QStringList indexStatements(const TableDef& t)
{
    QStringList out;
    for (const IndexDef& ix : t.indexes) {
        QStringList cols;
        // Column order is kept, as it decides which searches the index can serve.
        for (const QString& c : ix.fields)
            cols << quoted(c);
        // Index names share one name space per database, so they carry the table's name.
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quoted(t.name + QLatin1Char('_') + ix.tag), quoted(t.name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

QString quoted(const QString& identifier)
{
    // Embedded quotes are doubled so that the name cannot end the identifier early.
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}
