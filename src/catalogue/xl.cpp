/*
 * Hands CodeTableEditor the single column ypxf of table xl; everything particular to this editor
 * is in config(), and the constructor adds nothing.
 */
#include "catalogue/xl.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Xl::config()
{
    codetable::Config c;
    c.code = QStringLiteral("xl");
    c.caption = QStringLiteral("类别设置");
    c.table = QStringLiteral("xl");
    c.columns = {{QStringLiteral("ypxf"), QStringLiteral("小类"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kDefaultText);
    return c;
}

Xl::Xl(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
