/*
 * Sets up the shared code table editor for departments; the table and its one edited column are
 * both called ypkh, so the two settings look alike.
 */
#include "catalogue/yh.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Yh::config()
{
    codetable::Config c;
    c.code = QStringLiteral("yh");
    c.caption = QStringLiteral("调出部门设置");
    c.table = QStringLiteral("ypkh");
    c.columns = {{QStringLiteral("ypkh"), QStringLiteral("部门"), 240}};
    c.errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    return c;
}

Yh::Yh(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
