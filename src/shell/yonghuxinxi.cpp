/*
 * Shows and edits a single record, the zcb row with the lowest recno. The constructor gives
 * RecordWindow the six fields; readRecord() remembers which row it read, and writeField() saves
 * one field to that same row.
 */
#include "shell/yonghuxinxi.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/ui/Messages.h"

Yonghuxinxi::Yonghuxinxi(QWidget* parent)
    : RecordWindow(QStringLiteral("用户信息"), QStringLiteral("用户信息"),
                   {{QStringLiteral("单位名称"), QStringLiteral("用户单位"), 30},
                    {QStringLiteral("单位地址"), QStringLiteral("用户地址"), 30},
                    {QStringLiteral("地区"), QStringLiteral("所在地区"), 10},
                    {QStringLiteral("电话"), QStringLiteral("电话"), 13},
                    {QStringLiteral("传真"), QStringLiteral("传真"), 13},
                    {QStringLiteral("联系人"), QStringLiteral("联系人"), 8}},
                   parent)
{
    // Called here and not left to the base constructor, where virtual calls would not yet reach
    // the overrides of this class.
    loadRecord();
}

bool Yonghuxinxi::readRecord(QVariantMap& values)
{
    const QList<QVariantMap> rows = Database::shared().rows(QStringLiteral("SELECT * FROM zcb ORDER BY recno LIMIT 1"));
    // With an empty table, values stays untouched and m_recno keeps what it held, -1 at first.
    if (rows.isEmpty())
        return false;
    values = rows.front();
    m_recno = values.value(QStringLiteral("recno")).toLongLong();
    return true;
}

bool Yonghuxinxi::writeField(const QString& field, const QString& value)
{
    // The count must be exactly 1. A count of 0 means the row has gone since it was read, so
    // nothing was saved.
    if (Database::shared().update(QStringLiteral("zcb"), m_recno, {{field, value}}) == 1)
        return true;
    Messages::show(QStringLiteral("用户信息已被其他用户删除，您的修改没有保存。"), MsgIcon::Exclamation, MsgButtons::Ok,
                   QStringLiteral("提示"));
    return false;
}
