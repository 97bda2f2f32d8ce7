/*
 * Prepares the printing of a return, either directly from its own window or by filling in a browse
 * window's specification. Both ways take layout, table and variable from one ReturnPrint object,
 * and both leave the number in a program-wide exchange variable.
 */
#include "returns/ReturnPrint.h"
#include "platform/db/Predicate.h"
#include "platform/ui/Messages.h"
#include "state/ExchangeVariables.h"

namespace returns {

void ReturnPrint::setNumber(const QString& number) const
{
    if (!exchange().declared(variable))
        exchange().declare(QStringList {variable});
    exchange().setText(variable, number);
}

ReportRequest ReturnPrint::request(const QString& number) const
{
    ReportRequest r;
    r.layout = layout;
    r.table = table;
    r.where = Predicate::prefix(QStringLiteral("dh"), number);
    r.globals = {{variable, number}};
    return r;
}

void ReturnPrint::preview(const QString& number) const
{
    setNumber(number);
    ReportRequest r = request(number);
    // A failed preview leaves by exception, so the hint below, which says the document has been
    // printed, is not shown.
    r.throwsOnFailure = true;
    ReportService::preview(r);
    Messages::hint(printedMessage());
}

void ReturnPrint::configure(BrowseSpec& s, const QString& button) const
{
    s.table = table;
    s.prints = {{button, QStringLiteral("打印预览"), layout, printedMessage(), false}};
    s.printMatch = BrowseSpec::Match::Prefix;
    s.printsGuarded = true;
    s.printVariable = variable;
    // Keeps a pointer to this object, which therefore has to outlive the specification; the static
    // instances below do so until the program ends.
    s.setPrintNumber = [this](const QString& number) { setNumber(number); };
}

const ReturnPrint& supplierReturnPrint()
{
    static const ReturnPrint p {QStringLiteral("cgthd"), QStringLiteral("tkzb"), QStringLiteral("ykthdh")};
    return p;
}

const ReturnPrint& deptReturnPrint()
{
    static const ReturnPrint p {QStringLiteral("tbtkd"), QStringLiteral("yhthzb"), QStringLiteral("yhthdh")};
    return p;
}

QString printedMessage()
{
    return QStringLiteral("单据打印好了，如要录入新单请退出后再登录窗口，如要继续打印请再点击打印按钮直至所要份数。");
}

}
