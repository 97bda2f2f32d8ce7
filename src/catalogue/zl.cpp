/*
 * Describes the one-column table ypzl, the major categories, to the shared code table editor,
 * which is built from that description alone.
 */
#include "catalogue/zl.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Zl::config()
{
    codetable::Config c;
    c.code = QStringLiteral("zl");
    c.caption = QStringLiteral("大类设置");
    c.table = QStringLiteral("ypzl");
    c.columns = {{QStringLiteral("ypzl"), QStringLiteral("大类"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    return c;
}

Zl::Zl(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
