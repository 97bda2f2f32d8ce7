/*
 * Describes the one-column table of manufacturers and hands it to the generic code table editor.
 */
#include "catalogue/cs.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

// Static, because the constructor calls it before the base exists.
codetable::Config Cs::config()
{
    codetable::Config c;
    c.code = QStringLiteral("cs");
    c.caption = QStringLiteral("生产厂商设置");
    c.table = QStringLiteral("cs");
    c.columns = {{QStringLiteral("cs"), QStringLiteral("生产厂商"), 300}};
    c.errorText = QString::fromUtf8(ErrorConvention::kDefaultText);
    return c;
}

Cs::Cs(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
