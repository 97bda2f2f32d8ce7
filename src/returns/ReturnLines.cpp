/*
 * Builds refusal texts for return rows and adds up, line by line, what the rows of one return take
 * together.
 */
#include "returns/ReturnLines.h"
#include "platform/text/Text.h"

namespace returns {

QString rowText(int row)
{
    return QStringLiteral("第%1行").arg(row);
}

std::optional<Decimal> TakenFromLines::take(qint64 line, const Decimal& quantity, const Decimal& left)
{
    const Decimal before = m_taken.value(line);
    // With 10 left, rows of 6 and 5 fail at the second: 11 passes 10, so 4 comes back and the sum
    // stays 6.
    if (before + quantity > left)
        return left - before;
    m_taken.insert(line, before + quantity);
    return std::nullopt;
}

data::Refusal overLeft(int row, const QString& name, const QString& source, const Decimal& stillLeft)
{
    return {rowText(row) + text::trim(name) + QStringLiteral("的退货量超过原") + source + QStringLiteral("可退数量")
                + stillLeft.toString() + QStringLiteral("，不能退货！"),
            row};
}

data::Refusal notPositive(int row, const QString& name)
{
    return {rowText(row) + text::trim(name) + QStringLiteral("的退货量必须大于0，不能退货！"), row};
}

}
