/*
 * Ties the record window to the first row of a dbf file in the program folder. Each read and each
 * write opens the whole file anew, and no content is kept between calls; later rows are carried
 * along but never shown.
 */
#include "shell/guanyu.h"
#include "platform/dbf/DbfFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kTable = QStringLiteral("经营单位");
}

// Widths count GBK bytes: 32 for 单位名称 takes 16 Chinese characters or 32 ASCII ones. The first text
// of each entry is the key under which the field is read and written, so it must match the column
// name in the file.
Guanyu::Guanyu(QWidget* parent)
    : RecordWindow(QStringLiteral("关于"), QStringLiteral("关于"),
                   {{QStringLiteral("单位名称"), QStringLiteral("经营单位"), 32},
                    {QStringLiteral("公司网址"), QStringLiteral("公司网址"), 30},
                    {QStringLiteral("联系人"), QStringLiteral("联系人"), 10},
                    {QStringLiteral("电话"), QStringLiteral("联系电话"), 13},
                    {QStringLiteral("手机"), QStringLiteral("手机"), 13},
                    {QStringLiteral("邮件"), QStringLiteral("邮件"), 20},
                    {QStringLiteral("银行名称"), QStringLiteral("银行名称"), 20},
                    {QStringLiteral("户名"), QStringLiteral("户名"), 10},
                    {QStringLiteral("帐号"), QStringLiteral("帐号"), 30}},
                   parent)
{
    auto* hint = named<QLabel>(this, "Label1", QStringLiteral("若您是软件经营单位可修改下面联系信息"));
    hint->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    outerLayout()->insertWidget(0, hint);

    // The hint at index 0 has moved the field grid to index 1, so 2 is the place right after the
    // grid.
    auto* notice = named<QLabel>(this, "Label2",
                                 QStringLiteral("警告：本软件受著作权法和国际条约保护。未经授权擅自复制、修改或传播本软件"
                                                "的全部或部分内容，将承担相应的法律责任。"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #555555;"));
    // Below the boxes, above the stretch and the buttons.
    outerLayout()->insertWidget(2, notice);
    loadRecord();
}

QString Guanyu::tableFile()
{
    return QDir(appState().programDir).filePath(kTable + QStringLiteral(".dbf"));
}

bool Guanyu::readRecord(QVariantMap& values)
{
    const dbf::Content content = dbf::read(tableFile());
    if (content.rows.isEmpty())
        return false;
    values = content.rows.front();
    return true;
}

bool Guanyu::writeField(const QString& field, const QString& value)
{
    // The file is read afresh so that a field written meanwhile is kept.
    dbf::Content content = dbf::read(tableFile());
    if (content.rows.isEmpty()) {
        Messages::show(QStringLiteral("经营单位信息已被其他用户删除，您的修改没有保存。"), MsgIcon::Exclamation, MsgButtons::Ok,
                       QStringLiteral("提示"));
        return false;
    }
    content.rows.front()[field] = value;
    // The file is rewritten with all its rows; only this field of the first one differs.
    dbf::write(tableFile(), content.fields, content.rows);
    return true;
}
