/*
 * Sets up the shared code table editor for storehouses; its table yplb shares its name with the
 * ypb column that holds the major class.
 */
#include "catalogue/yk.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Yk::config()
{
    codetable::Config c;
    c.code = QStringLiteral("yk");
    c.caption = QStringLiteral("库别设置");
    c.table = QStringLiteral("yplb");
    c.columns = {{QStringLiteral("yplb"), QStringLiteral("库别"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    return c;
}

Yk::Yk(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
