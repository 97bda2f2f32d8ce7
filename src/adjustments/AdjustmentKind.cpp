/*
 * Builds the two configured kinds as function-local statics, handed out by reference so that
 * callers may keep the reference, and stores a kind's print number in the exchange variables.
 */
#include "adjustments/AdjustmentKind.h"
#include "state/ExchangeVariables.h"

namespace adjustments {

const AdjustmentKind& loss()
{
    // The values are positional, so they must follow the field order of the struct.
    static const AdjustmentKind k {QStringLiteral("报损"), QStringLiteral("bs"), QStringLiteral("bsyp"),
                                   QStringLiteral("报损窗口"), QStringLiteral("bsln"), QStringLiteral("bsmx"),
                                   QStringLiteral("ypbsd"), QStringLiteral("bsdh"), -1, true, true, false, false};
    return k;
}

const AdjustmentKind& overage()
{
    static const AdjustmentKind k {QStringLiteral("报溢"), QStringLiteral("by"), QStringLiteral("byyp"),
                                   QStringLiteral("报溢窗口"), QStringLiteral("byln"), QStringLiteral("bymx"),
                                   QStringLiteral("ypbyd"), QStringLiteral("bydh"), 1, false, false, true, true};
    return k;
}

void setPrintValue(const AdjustmentKind& kind, const QString& number)
{
    // Declares the variable on first use only; later calls just overwrite its text.
    if (!exchange().declared(kind.printValue))
        exchange().declare(QStringList {kind.printValue});
    exchange().setText(kind.printValue, number);
}

}
