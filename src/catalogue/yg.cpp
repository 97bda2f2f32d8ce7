/*
 * Sets up the shared code table editor for staff names; config() is static, so the constructor can
 * call it before the base exists.
 */
#include "catalogue/yg.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Yg::config()
{
    codetable::Config c;
    c.code = QStringLiteral("yg");
    c.caption = QStringLiteral("员工信息维护");
    c.table = QStringLiteral("ygb");
    c.columns = {{QStringLiteral("ygxm"), QStringLiteral("员工姓名"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    return c;
}

Yg::Yg(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
