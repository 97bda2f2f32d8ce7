/*
 * Describes table jcl to the shared code table editor: one column for the major category, one for
 * its factor, with a check on typed factors.
 */
#include "catalogue/zljc.h"
#include "catalogue/CodeTables.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Zljc::config()
{
    codetable::Config c;
    c.code = QStringLiteral("zljc");
    c.caption = QStringLiteral("加成率的设置");
    c.table = QStringLiteral("jcl");
    c.columns = {{QStringLiteral("ypzl"), QStringLiteral("大类"), 160},
                    {QStringLiteral("jcl"), QStringLiteral("加成率"), 120}};
    c.errorText = QString::fromUtf8(ErrorConvention::kFoundText);
    // A factor that is no number would price goods at 0.
    c.refusal = [](const QString& field, const QString& value, qint64) {
        // An empty factor passes, and the 大类 column is not checked; an empty result means no
        // objection.
        return field == QLatin1String("jcl") && !value.trimmed().isEmpty() ? markupRefusal(value) : QString();
    };
    return c;
}

Zljc::Zljc(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
