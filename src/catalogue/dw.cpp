/*
 * Describes the one-column table ypdw to CodeTableEditor, which does the editing; config() is
 * static because the constructor calls it before the base exists.
 */
#include "catalogue/dw.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Dw::config()
{
    codetable::Config c;
    c.code = QStringLiteral("dw");
    c.caption = QStringLiteral("计量单位设置");
    c.table = QStringLiteral("ypdw");
    c.columns = {{QStringLiteral("ypdw"), QStringLiteral("计量单位"), 200}};
    c.errorText = QString::fromUtf8(ErrorConvention::kDefaultText);
    return c;
}

Dw::Dw(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
