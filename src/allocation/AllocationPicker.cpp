/*
 * Carries a chosen allocation from the picker to its caller through four exchange variables. One
 * table drives both handedFields() and handBack(), so the fields read and the fields handed back
 * stay in step.
 */
#include "allocation/AllocationPicker.h"
#include "state/ExchangeVariables.h"
#include <QList>
#include <QPair>

namespace allocation::allocationPicker {

namespace {
// Exchange variable ← header field.
const QList<QPair<QString, QString>> kHandBack {{QStringLiteral("ckdh"), QStringLiteral("dh")},
                                                {QStringLiteral("yqlr"), QStringLiteral("qlr")},
                                                {QStringLiteral("yk"), QStringLiteral("dcyk")},
                                                {QStringLiteral("yh"), QStringLiteral("dryh")}};
}

void declare()
{
    exchange().declare({"ckdh", "yqlr", "yk", "yh"});
}

AllocationChoice chosen()
{
    // The names here and in declare() are spelled out apart from kHandBack; a renamed variable has
    // to change in all three.
    const ExchangeVariables& x = exchange();
    return {x.text(QStringLiteral("ckdh")), x.text(QStringLiteral("yqlr")), x.text(QStringLiteral("yk")),
            x.text(QStringLiteral("yh"))};
}

QStringList handedFields()
{
    QStringList fields;
    for (const auto& [variable, field] : kHandBack)
        fields << field;
    return fields;
}

void handBack(const QVariantMap& header)
{
    // A field absent from the header sets its variable to empty text.
    for (const auto& [variable, field] : kHandBack)
        exchange().setText(variable, header.value(field).toString());
}

}
