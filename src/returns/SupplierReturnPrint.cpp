/*
 * Prepares the print of a return to a supplier: the layout, the condition that selects its
 * headers, and the number handed over in a program-wide variable.
 */
#include "returns/SupplierReturnPrint.h"
#include "app/ExchangeVariables.h"
#include "platform/db/Predicate.h"

namespace returns {

QString printLayout()
{
    return QStringLiteral("cgthd");
}

QString printVariable()
{
    return QStringLiteral("ykthdh");
}

QString printedMessage()
{
    return QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");
}

void setPrintNumber(const QString& number)
{
    // The variable outlives a print, so later prints find it declared and just replace its text.
    if (!exchange().declared(printVariable()))
        exchange().declare(QStringList {printVariable()});
    exchange().setText(printVariable(), number);
}

ReportRequest printRequest(const QString& number)
{
    ReportRequest r;
    r.layout = printLayout();
    r.table = QStringLiteral("tkzb");
    r.where = Predicate::prefix(QStringLiteral("dh"), number);
    r.globals = {{printVariable(), number}};
    return r;
}

}
