/*
 * Imports statistics files from a folder the operator picks, behind a single button. import() asks
 * for the folder, keeps a Win1 up while Maintenance does the work, then reports success or the
 * failure's text.
 */
#include "shell/sbdr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "shell/Maintenance.h"
#include "shell/MaintenanceActions.h"
#include "shell/win1.h"
#include "state/AppState.h"
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

Sbdr::Sbdr(QWidget* parent)
    : WorkWindow(QStringLiteral("sbdr"), QStringLiteral("上报数据导入窗口"), parent)
{
    setModal(false);
    auto* run = named<QPushButton>(this, "Command1", QStringLiteral("上报导入"));
    run->setMinimumSize(140, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(60, 40, 60, 40);
    layout->addWidget(run, 0, Qt::AlignCenter);
    setMinimumWidth(360);
    on(run, &QPushButton::clicked, [this] { import(); });
}

void Sbdr::import()
{
    const QString dir = maintenance::chooseFolderInto(QStringLiteral("请选择导入的文件所在的目录："),
                                                      QStringLiteral("您没有选择目录。"),
                                                      QStringLiteral("是否要取消导入数据？"));
    if (dir.isEmpty())
        return;
    // Sets dir1 back to the program folder on each way out from here on, an exception included. It
    // stands after the early return, so a cancelled choice does not run it.
    struct Dir1Reset {
        ~Dir1Reset() { appState().dir1 = appState().programDir; }
    } reset;
    // Carries the failure out of the inner block, so that the progress window is gone before the
    // message box opens. Other exception types are not caught here and leave import().
    std::optional<maintenance::Failure> failure;
    {
        Win1 progress(QStringLiteral("数据导入"), QStringLiteral("正在导入数据，请稍候"));
        try {
            maintenance::Maintenance(appState().programDir).importStatistics(dir);
        } catch (const maintenance::Failure& f) {
            failure = f;
        }
    }
    if (failure)
        Messages::show(QStringLiteral("数据导入没有完成，没有导入任何数据。\n") + failure->message(), MsgIcon::Stop,
                       MsgButtons::Ok, QStringLiteral("错误"));
    else
        Messages::show(QStringLiteral("数 据 转 入 完 毕!"), MsgIcon::Information, MsgButtons::Ok,
                       QStringLiteral("完成"));
}
