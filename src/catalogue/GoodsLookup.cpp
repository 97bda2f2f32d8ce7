/*
 * Finds goods rows in ypb for a typed code or pinyin text, and builds the predicates that narrow
 * the goods table as a box is typed in. The finders run SELECTs ordered by recno and capped at one
 * row, and hand back a map of the requested fields or nothing. The filters never query:
 * typedFilter() turns a TypedFilter rule into a Predicate, and cutCompare() chooses between a
 * plain prefix and a cut-and-compare expression. Typed text is trimmed on both paths, and nothing
 * is kept between calls but constant field lists.
 */
#include "catalogue/GoodsLookup.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"

namespace catalogue {

namespace {
std::optional<QVariantMap> first(const QList<QVariantMap>& rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString selectList(const QStringList& fields)
{
    // Column names cannot be bound as parameters, so they are spliced into the statement; pass
    // field names from code here, not typed text.
    QStringList quoted;
    for (const QString& f : fields)
        quoted << (f == QLatin1String("recno") ? f : schema::quoted(f));
    return quoted.join(QStringLiteral(", "));
}

// The trimmed value begins with the text. A range on the stored value serves every
// row without leading blanks, and costs a fraction of trimming each row; the rare
// row with them is trimmed.
Predicate trimmedBeginsWith(const QString& field, const QString& t)
{
    // The prefix's binds come first because its SQL stands first in the OR; the two copies of t
    // then serve length(?) and the comparison. With t = "12", a stored "123" passes the prefix,
    // while " 123" passes the second branch, whose range holds just the values that start with a
    // blank.
    const Predicate plain = Predicate::prefix(field, t);
    QVariantList binds = plain.binds();
    binds << t << t;
    return Predicate::raw(
        QStringLiteral("(%1) OR (\"%2\" >= ' ' AND \"%2\" < '!' AND substr(trim(\"%2\", ' '), 1, length(?)) = ?)").arg(plain.sql(), field),
        binds);
}

// The trimmed value cut to n GBK bytes equals the text.
Predicate bytesEqual(const QString& field, int n, const QString& t)
{
    // The text's width decides the case. With n = 10, an 11-byte text cannot equal a 10-byte cut,
    // and a 10-byte text needs the value only to begin with it. An 8-byte text leaves room for
    // another whole character, so it must equal the entire value.
    const int w = text::gbkWidth(t);
    const QString f = QStringLiteral("trim(\"%1\", ' ')").arg(field);
    if (w > n)
        return Predicate::raw(QStringLiteral("0"));
    if (w == n)
        return trimmedBeginsWith(field, t);
    // A shorter text matches a whole value, or one whose next character is a
    // two-byte one that the cut at n bytes leaves out. An emptied box matches
    // only empty values: half a character is not nothing.
    if (w == n - 1 && w > 0)
        return Predicate::raw(
            QStringLiteral("(%1 = ? OR (substr(%1, 1, length(?)) = ? AND unicode(substr(%1, length(?) + 1, 1)) >= 128))").arg(f),
            {t, t, t, t});
    return Predicate::raw(QStringLiteral("%1 = ?").arg(f), {t});
}

Predicate cutCompare(const TypedFilter& r, int n, const QString& typed)
{
    // A case-blind rule wraps the stored column in upper(). upperTyped raises the typed text
    // alone, so the column stays bare and the prefix at the end remains usable.
    const bool upper = r.caseBlind && r.cut == TypedFilter::Cut::Characters;
    const QString t = upper || r.upperTyped ? text::trim(typed).toUpper() : text::trim(typed);
    if (r.cut == TypedFilter::Cut::GbkBytes) {
        if (r.compare == TypedFilter::Compare::Equals)
            return bytesEqual(r.field, n, t);
        if (t.isEmpty())
            return {};
        if (text::gbkWidth(t) > n)
            return Predicate::raw(QStringLiteral("0"));
        return Predicate::raw(QStringLiteral("substr(trim(\"%1\", ' '), 1, length(?)) = ?").arg(r.field), {t, t});
    }
    QString f = schema::quoted(r.field);
    if (r.trimStored)
        f = QStringLiteral("trim(%1, ' ')").arg(f);
    if (upper)
        f = QStringLiteral("upper(%1)").arg(f);
    // Here the cut must match in full: with n = 3 and a stored "abcde", "abc" passes and "ab" does
    // not.
    if (r.compare == TypedFilter::Compare::Equals)
        return Predicate::raw(QStringLiteral("substr(%1, 1, ?) = ?").arg(f), {n, t});
    if (t.isEmpty())
        return {};
    // With n = 4, five typed characters can begin no cut. Once this is ruled out, a text begins
    // the cut exactly when it begins the whole value, so the comparisons below need not cut to n.
    if (t.size() > n)
        return Predicate::raw(QStringLiteral("0"));
    if (!r.trimStored && !upper)
        return Predicate::prefix(r.field, t);
    return Predicate::raw(QStringLiteral("substr(%1, 1, ?) = ?").arg(f), {int(t.size()), t});
}
}

const RowFill& goodsFill()
{
    static const RowFill m {
        {QStringLiteral("code"), QStringLiteral("ypbh")},    {QStringLiteral("name"), QStringLiteral("ypmc")},
        {QStringLiteral("content"), QStringLiteral("yphl")}, {QStringLiteral("spec"), QStringLiteral("ypgg")},
        {QStringLiteral("unit"), QStringLiteral("ypdw")},    {QStringLiteral("price"), QStringLiteral("zjjj")},
        {QStringLiteral("sale"), QStringLiteral("xsj")},     {QStringLiteral("alias"), QStringLiteral("ypbm")},
        {QStringLiteral("approval"), QStringLiteral("pzwh")}, {QStringLiteral("maker"), QStringLiteral("cs")}};
    return m;
}

const RowFill& stockOutFill()
{
    static const RowFill m {
        {QStringLiteral("code"), QStringLiteral("ypbh")},     {QStringLiteral("name"), QStringLiteral("ypmc")},
        {QStringLiteral("spec"), QStringLiteral("ypgg")},     {QStringLiteral("unit"), QStringLiteral("ypdw")},
        {QStringLiteral("sale"), QStringLiteral("xsj")},      {QStringLiteral("price"), QStringLiteral("gjdj")},
        {QStringLiteral("factor"), QStringLiteral("dxbs")},   {QStringLiteral("content"), QStringLiteral("yphl")},
        {QStringLiteral("pinyin"), QStringLiteral("yppy")},   {QStringLiteral("category"), QStringLiteral("yplb")},
        {QStringLiteral("approval"), QStringLiteral("pzwh")}, {QStringLiteral("maker"), QStringLiteral("cs")}};
    return m;
}

const QStringList& lookupFields()
{
    // A field added to goodsFill() or stockOutFill() must be added here too, or a look-up with the
    // default fields will not read it.
    static const QStringList f {QStringLiteral("recno"), QStringLiteral("ypbh"), QStringLiteral("ypmc"), QStringLiteral("yphl"),
                                QStringLiteral("ypgg"),  QStringLiteral("ypdw"), QStringLiteral("xdw"),  QStringLiteral("dxbs"),
                                QStringLiteral("zjjj"),  QStringLiteral("gjdj"), QStringLiteral("xsj"),  QStringLiteral("ypsl"),
                                QStringLiteral("ypbm"),  QStringLiteral("pzwh"), QStringLiteral("cs"),   QStringLiteral("yplb"),
                                QStringLiteral("yppy")};
    return f;
}

std::optional<QVariantMap> goodsByCode(Database& db, const QString& code, const QStringList& fields)
{
    // The code is bound twice, once for each placeholder of trimmedCodeMatch(). If several rows
    // carry the same code, the lowest recno wins.
    const QString c = text::trim(code);
    return first(db.rows(QStringLiteral("SELECT ") + selectList(fields) + QStringLiteral(" FROM ypb WHERE ")
                             + trimmedCodeMatch(QStringLiteral("ypbh")) + QStringLiteral(" ORDER BY recno LIMIT 1"),
                         {c, c}));
}

std::optional<QVariantMap> goodsByCodeBeginning(Database& db, const QString& code, const QStringList& fields)
{
    // The exact match has to come first: with codes 123 and 12 stored in that order, typing 12
    // must give 12, though 123 also begins with it.
    if (auto exact = goodsByCode(db, code, fields))
        return exact;
    const QString c = text::trim(code);
    // Every code begins with an empty text, so without this an empty box would pick the first
    // goods row.
    if (c.isEmpty())
        return std::nullopt;
    const Predicate p = trimmedBeginsWith(QStringLiteral("ypbh"), c);
    return first(db.rows(QStringLiteral("SELECT ") + selectList(fields) + QStringLiteral(" FROM ypb") + p.where()
                             + QStringLiteral(" ORDER BY recno LIMIT 1"),
                         p.binds()));
}

std::optional<QVariantMap> firstByPinyin(Database& db, const QString& typed, const Predicate& standing,
                                         const QStringList& fields)
{
    // The standing filter's clause follows the pinyin test in the SQL, so its binds follow the
    // length and the text. An empty text cuts to zero characters and so takes the first row under
    // the filter whose yppy is not NULL.
    const QString t = text::trim(typed).toUpper();
    return first(db.rows(QStringLiteral("SELECT ") + selectList(fields)
                             + QStringLiteral(" FROM ypb WHERE substr(upper(trim(yppy, ' ')), 1, ?) = ?") + standing.andClause()
                             + QStringLiteral(" ORDER BY recno LIMIT 1"),
                         QVariantList {int(t.size()), t} + standing.binds()));
}

TypedFilter TypedFilter::receiptPinyin()
{
    TypedFilter r;
    r.caseBlind = true;
    return r;
}

TypedFilter TypedFilter::stockOutPinyin()
{
    TypedFilter r;
    r.inStockOnly = true;
    // As in the receipt, and as the leave's look-up finds its goods, a text typed
    // in lower case means the same letters; the goods windows store the initials
    // upper case, so the text alone is upper-cased and the narrowing keeps the index.
    r.upperTyped = true;
    return r;
}

TypedFilter TypedFilter::pickList(const QString& field)
{
    TypedFilter r;
    r.field = field;
    r.cut = Cut::GbkBytes;
    r.compare = Compare::Equals;
    r.trimStored = true;
    return r;
}

Predicate typedFilter(const TypedFilter& rule, int n, const QString& typed)
{
    const Predicate p = cutCompare(rule, n, typed);
    if (!rule.inStockOnly)
        return p;
    return Predicate::raw(QStringLiteral("ypsl > 0")) && p;
}

bool ofCategory(const QString& goodsCategory, const QString& documentCategory)
{
    // Goods without a category fit only a document that has none either.
    const QString r = text::trim(documentCategory);
    return r.isEmpty() || text::trim(goodsCategory) == r;
}

}
