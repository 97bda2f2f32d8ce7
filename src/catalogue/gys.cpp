/*
 * Describes the supplier table to CodeTableEditor and adds one rule of its own, that a supplier
 * number may not be used twice.
 */
#include "catalogue/gys.h"
#include "catalogue/GoodsCodes.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorConvention.h"

namespace catalogue {

codetable::Config Gys::config()
{
    codetable::Config c;
    c.code = QStringLiteral("gys");
    c.caption = QStringLiteral("供货商设置");
    c.table = QStringLiteral("gys");
    // The account number shows whole.
    c.columns = {{QStringLiteral("供商编号"), QStringLiteral("供商编号"), 72},
                    {QStringLiteral("供应商"), QStringLiteral("供应商"), 145},
                    {QStringLiteral("联系人"), QStringLiteral("联系人"), 80},
                    {QStringLiteral("电话"), QStringLiteral("电话"), 110},
                    {QStringLiteral("手机"), QStringLiteral("手机"), 98},
                    {QStringLiteral("开户行"), QStringLiteral("开户行"), 128},
                    {QStringLiteral("帐号"), QStringLiteral("帐号"), 222},
                    {QStringLiteral("应付余额"), QStringLiteral("应付余额"), 90}};
    c.errorText = QString::fromUtf8(ErrorConvention::kDefaultText);
    // Returns the message to show when a value is refused, and an empty string otherwise. Only
    // 供商编号 is tested; recno goes along so the check can tell the edited row from the others. The
    // function captures nothing, so it can outlive this call.
    c.refusal = [](const QString& field, const QString& value, qint64 recno) {
        if (field == QStringLiteral("供商编号") && supplierCodeExists(Database::shared(), value, recno))
            return QStringLiteral("供商编号已经存在，请重新设置！");
        return QString();
    };
    return c;
}

Gys::Gys(QWidget* parent)
    : CodeTableEditor(config(), parent)
{
}

}
