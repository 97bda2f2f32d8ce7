#pragma once
// What both kinds of return share, free of widgets: a return row names the
// source line (by recno) it was filled from, and the rows taking from one line
// may together give back no more than is left on it.
#include "data/DocumentPosting.h"
#include "platform/text/Decimal.h"
#include <QHash>
#include <QString>
#include <optional>

namespace returns {

// "第3行": how a refusal names its screen row.
QString rowText(int row);

// What the rows so far take from each source line.
class TakenFromLines {
public:
    // Adds the row's quantity to its line; when that would pass `left`, nothing is
    // added and what the line still had for this row comes back.
    std::optional<Decimal> take(qint64 line, const Decimal& quantity, const Decimal& left);

private:
    QHash<qint64, Decimal> m_taken;
};

// "第3行阿莫西林的退货量超过原<source>可退数量2，不能退货！"
data::Refusal overLeft(int row, const QString& name, const QString& source, const Decimal& stillLeft);
// "第3行阿莫西林的退货量必须大于0，不能退货！"
data::Refusal notPositive(int row, const QString& name);

}
