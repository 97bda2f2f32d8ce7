/*
 * Hands the picked receipt back to a calling window through exchange variables that both windows
 * share.
 */
#include "receipts/ReceiptPicker.h"
#include "state/ExchangeVariables.h"

namespace receipts::receiptPicker {

void declare()
{
    exchange().declare({"jhdh", "cg", "yk1"});
}

ReceiptChoice chosen()
{
    return {exchange().text(QStringLiteral("jhdh")), exchange().text(QStringLiteral("cg")),
            exchange().text(QStringLiteral("yk1"))};
}

}
