/*
 * Puts the questions, folder choice and outcome messages around the backup, restore, repair and
 * tidy calls of Maintenance. In backup, restore and repair a Failure is caught inside the block
 * that holds the progress window and kept in a variable outside it, so the outcome message opens
 * only once the window object is destroyed. Backup and restore pick their folder through
 * chooseFolderInto, which also leaves it in appState().dir1 until Dir1Reset puts the program
 * folder back.
 */
#include "shell/MaintenanceActions.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "shell/Maintenance.h"
#include "shell/win1.h"
#include "state/AppState.h"
#include <optional>

namespace maintenance {

namespace {
void done(const QString& text)
{
    Messages::show(text, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("完成"));
}

void failedMessage(const QString& what, const Failure& f)
{
    Messages::show(what + QLatin1Char('\n') + f.message(), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("错误"));
}

// What a repair could not read, at most a screenful of it.
QString lostText(const QStringList& lost)
{
    // With 15 losses the first 12 are listed and the closing line gives the total, 15, not the 3
    // left out; with exactly 12 there is no closing line.
    constexpr int kShown = 12;
    QString text = QStringLiteral("数据库已修复，但数据库文件已损坏，下列记录无法读取，没有保留：\n") + lost.mid(0, kShown).join(QLatin1Char('\n'));
    if (lost.size() > kShown)
        text += QStringLiteral("\n……共%1处").arg(lost.size());
    return text;
}

// dir1 back to the program folder once the action has run, whatever happened.
struct Dir1Reset {
    ~Dir1Reset() { appState().dir1 = appState().programDir; }
};
}

QString chooseFolderInto(const QString& prompt, const QString& missingText, const QString& cancelQuestion)
{
    // Two ways out: a chosen folder, or Yes to the give-up question. No opens the chooser again.
    for (;;) {
        QString dir = FolderChooser::choose(prompt, appState().programDir);
        // An empty choice must stay empty: with a slash added it would pass the test below as the
        // root folder.
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        appState().dir1 = dir;
        if (!appState().dir1.isEmpty())
            return appState().dir1;
        if (Messages::askYesNo(missingText + QLatin1Char('\n') + cancelQuestion, QStringLiteral("取消")))
            return {};
    }
}

void backup(QWidget*)
{
    if (!Messages::askYesNo(QStringLiteral("是否已新建要备份文件夹，如建好了请点是进入选择要备份文件夹路径"),
                            QStringLiteral("提示")))
        return;
    const QString dir = chooseFolderInto(QStringLiteral("请选择要备份文件夹路径："),
                                         QStringLiteral("您没有选择要备份的目录。"), QStringLiteral("是否要取消备份？"));
    if (dir.isEmpty())
        return;
    Dir1Reset reset;
    std::optional<Failure> failure;
    {
        Win1 progress(QStringLiteral("数据备份"), QStringLiteral("正在备份数据，请稍候"));
        try {
            Maintenance(appState().programDir).backup(dir);
        } catch (const Failure& f) {
            failure = f;
        }
    }
    if (failure)
        failedMessage(QStringLiteral("数据备份没有完成，已有的备份文件没有改动。"), *failure);
    else
        done(QStringLiteral("数据已成功备份。"));
}

void restore(QWidget*)
{
    const QString dir = chooseFolderInto(QStringLiteral("请选择恢复的文件所在的目录："),
                                         QStringLiteral("您没有选择目录。"), QStringLiteral("是否要取消恢复数据？"));
    if (dir.isEmpty())
        return;
    Dir1Reset reset;
    Maintenance maintenance(appState().programDir);
    // Checked before the confirmation, so nobody is asked to agree to a restore from a folder that
    // cannot serve as a source.
    if (const QString why = maintenance.refusedRestoreSource(dir); !why.isEmpty()) {
        Messages::show(why, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("数据恢复"));
        return;
    }
    if (!Messages::askYesNo(QStringLiteral("恢复数据将用所选文件夹中的文件替换现有的数据，是否继续？"),
                            QStringLiteral("数据恢复")))
        return;
    std::optional<Failure> failure;
    {
        Win1 progress(QStringLiteral("数据恢复"), QStringLiteral("正在恢复数据，请稍候"));
        try {
            maintenance.restore(dir);
        } catch (const Failure& f) {
            failure = f;
        }
    }
    if (failure)
        failedMessage(QStringLiteral("数据恢复没有完成，现有的数据没有改动。"), *failure);
    else
        done(QStringLiteral("数据已恢复。"));
}

void repair(QWidget*)
{
    if (!Messages::askYesNo(
            QStringLiteral("数据库修复将按XF文件夹中的表结构重建数据库和索引，现有的数据全部保留。修复前请先备份。是否继续修复？"),
            QStringLiteral("数据库修复")))
        return;
    // Three outcomes are told apart below: a failure, a full repair with lost empty, and a repair
    // that finished but had to leave out unreadable records, which gets a warning instead of the
    // success text.
    std::optional<Failure> failure;
    QStringList lost;
    {
        Win1 progress(QStringLiteral("数据库修复"), QStringLiteral("正在修复数据，请稍候"));
        try {
            lost = Maintenance(appState().programDir).repair();
        } catch (const Failure& f) {
            failure = f;
        }
    }
    if (failure)
        failedMessage(QStringLiteral("数据库修复没有完成。"), *failure);
    else if (lost.isEmpty())
        done(QStringLiteral("数据已成功修复。"));
    else
        Messages::show(lostText(lost), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("数据库修复"));
}

void cleanup(QWidget*)
{
    if (Messages::show(QStringLiteral("确实要整理数据并重建索引吗？"), MsgIcon::Exclamation, MsgButtons::OkCancel,
                       QStringLiteral("数据整理"), 2)
        != MsgAnswer::Ok)
        return;
    // There is no progress window to close first here, so the failure is shown straight from the
    // handler.
    try {
        Maintenance(appState().programDir).tidy();
    } catch (const Failure& f) {
        failedMessage(QStringLiteral("数据整理没有完成。"), f);
        return;
    }
    Messages::show(QStringLiteral("数据整理完毕！"), MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("成功"));
}

}
