/*
 * Sets up CodeTableEditor for the single column of table kcwz; caption, column width and error
 * text are all changed in config().
 */
#include "catalogue/kc.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Kc::config()
{
    codetable::Config c;
    c.code = QStringLiteral("kc");
    c.caption = QStringLiteral("库存位置设置");
    c.table = QStringLiteral("kcwz");
    c.columns = {{QStringLiteral("kcwz"), QStringLiteral("库存位置"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kDefaultText);
    return c;
}

Kc::Kc(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
