/*
 * Runs a stock document's checks, number assignment and row writes inside one transaction, so a
 * refusal or an exception leaves neither rows nor a changed number. Both posting routes share the
 * order check, number, write, commit, and hand the number back to the caller last. They differ in
 * where the number comes from: a held DocumentNumber that is claimed, or the next one past headers
 * and lines. lineSums() separately totals lines already stored.
 */
#include "data/DocumentPosting.h"
#include "data/DocumentNumbers.h"
#include "platform/db/Database.h"
#include "platform/db/Predicate.h"
#include "platform/db/Schema.h"
#include "platform/text/Text.h"

namespace data {

namespace {
std::function<void(int)>& lineHook()
{
    // Created on first use and shared by the process, so a hook stays in force for later postings
    // until setLineHook() replaces it; an empty function switches it off.
    static std::function<void(int)> hook;
    return hook;
}
}

DocumentPosting::DocumentPosting(Database& db)
    : m_db(db)
{
}

void DocumentPosting::linePosted(int posted)
{
    if (lineHook())
        lineHook()(posted);
}

void DocumentPosting::setLineHook(std::function<void(int)> hook)
{
    lineHook() = std::move(hook);
}

std::optional<Refusal> DocumentPosting::post(DocumentNumber& number, const Check& check, const Write& write)
{
    Transaction tx(m_db);
    if (check) {
        if (auto refused = check())
            return refused;
    }
    // claim() works on a copy. If write() or the commit throws, the caller's object still says
    // unclaimed, so a retry claims again instead of relying on a rolled-back posting.
    DocumentNumber claimed = number;
    if (!claimed.claim(m_db))
        return Refusal {QString::fromUtf8(kNumbersUsedUp), 0};
    write(claimed.number());
    tx.commit();
    number = claimed;
    return std::nullopt;
}

std::optional<Refusal> DocumentPosting::postInOneGo(QString& number, const QString& prefix, const QString& headerTable,
                                                    const QString& lineTable, const Check& check, const Write& write)
{
    Transaction tx(m_db);
    if (check) {
        if (auto refused = check())
            return refused;
    }
    // The number passed in is not consulted: what the screen showed may have been used since, so
    // the choice is made afresh inside the transaction.
    const std::optional<QString> next = DocumentNumber::nextPastLines(m_db, prefix, headerTable, lineTable);
    if (!next)
        return Refusal {QString::fromUtf8(kNumbersUsedUp), 0};
    write(*next);
    tx.commit();
    number = *next;
    return std::nullopt;
}

QList<Decimal> lineSums(Database& db, const QString& lineTable, const QString& number, const QString& quantityField,
                        const QStringList& priceFields, std::optional<int> roundEach)
{
    QList<Decimal> sums(priceFields.size());
    if (priceFields.isEmpty())
        return sums;
    // Quantity is selected first, so price field i sits in result column i + 1.
    QStringList fields {schema::quoted(quantityField)};
    for (const QString& f : priceFields)
        fields << schema::quoted(f);
    // Exactly this number: a line of a longer number that begins with it is another document's.
    const Predicate p = Predicate::trimmed(QStringLiteral("dh"), number);
    db.each(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(QStringLiteral(", ")), schema::quoted(lineTable)) + p.where(),
            p.binds(), [&](const Row& r) {
                const Decimal q = Decimal::fromVariant(r.value(0));
                for (int i = 0; i < priceFields.size(); ++i) {
                    const Decimal product = q * Decimal::fromVariant(r.value(i + 1));
                    // Rounding comes before adding, which can change the total: two products of
                    // 0.124 at two places give 0.12 + 0.12 = 0.24, while rounding their sum 0.248
                    // would give 0.25.
                    sums[i] += roundEach ? product.rounded(*roundEach) : product;
                }
            });
    return sums;
}

}
