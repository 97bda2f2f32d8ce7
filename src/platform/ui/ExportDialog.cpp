/*
 * Leads the user from a question to a folder and file name, then runs a sheet writer and turns its
 * XlsError into a message. choose() fills the target, whose path() suits the path argument of
 * save() and saveTable(). Folders are checked inside the selection loop, so a refused one leads
 * back to the chooser.
 */
#include "platform/ui/ExportDialog.h"
#include "platform/db/Database.h"
#include "platform/text/Text.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/xls/XlsWriter.h"
#include <QDir>
#include <QFileInfo>
#include <functional>

namespace ExportDialog {

namespace {
QString safePart(const QString& part)
{
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    QString out = text::trim(part);
    for (QChar& c : out)
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return out;
}

// The folder of the live tables: an export there would replace their files.
bool isDataFolder(const QString& folder)
{
    // Resolving links and ".." lets another spelling of the same folder still match. The result is
    // empty for a path that does not exist, which then counts as no data folder.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    QStringList dataFolders;
    if (Database::shared().isOpen())
        dataFolders << QFileInfo(Database::shared().filePath()).absolutePath();
    // The folder name is appended directly, so programFolder() has to end with a separator. This
    // candidate also applies while no database is open.
    if (!ui::programFolder().isEmpty())
        dataFolders << ui::programFolder() + QStringLiteral("ykdata");
    for (const QString& data : dataFolders)
        if (QFileInfo(data).canonicalFilePath() == canonical)
            return true;
    return false;
}
}

const char* const kDataFolderRefused = "不能导出到数据文件夹ykdata，请选择其他文件夹。";

QString fileName(const ExportSpec& spec)
{
    // On 5 March 2024 the parts "A" and "B/C" with the default extension give
    // "20240305+A+B_C.xls".
    QString name = Clock::today().toString(QStringLiteral("yyyyMMdd"));
    for (const QString& part : spec.nameParts)
        name += QLatin1Char('+') + safePart(part);
    return name + safePart(spec.extension);
}

bool choose(const ExportSpec& spec, ExportTarget& target)
{
    // Named for the day of the click, even when the dialogue runs past midnight.
    const QString name = fileName(spec);
    // The final 2 makes No the default button. A No here returns before the kept folder is
    // touched.
    if (Messages::show(spec.question, MsgIcon::Question, MsgButtons::YesNo, spec.questionTitle, 2) != MsgAnswer::Yes)
        return false;
    const QString start = spec.startFolder.isEmpty() ? QDir::currentPath() : spec.startFolder;
    QString folder = FolderChooser::choose(spec.firstPrompt, start);
    // Only a non-empty folder outside the data folders breaks out. A refused folder, or a No to
    // the cancel question, falls through to the second prompt.
    for (;;) {
        if (folder.isEmpty()) {
            if (Messages::show(spec.cancelQuestion, MsgIcon::Question, MsgButtons::YesNo, spec.cancelTitle, 2)
                == MsgAnswer::Yes) {
                if (spec.keepFolderIn)
                    spec.keepFolderIn->clear();
                return false;
            }
        } else if (isDataFolder(folder)) {
            Messages::hint(QString::fromUtf8(kDataFolderRefused));
        } else {
            break;
        }
        folder = FolderChooser::choose(spec.againPrompt, start);
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (spec.keepFolderIn)
        *spec.keepFolderIn = folder;
    target.folder = folder;
    target.fileName = name;
    return true;
}

namespace {
// Only XlsError becomes a message and false; another exception type passes on to the caller.
bool writing(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const xls::XlsError& e) {
        Messages::show(e.message(), MsgIcon::Stop, MsgButtons::Ok, QStringLiteral("错误"));
        return false;
    }
}
}

bool save(const QString& path, const QStringList& header, const QList<QVariantList>& rows)
{
    return writing([&] { xls::write(path, header, rows); });
}

bool saveTable(Database& db, const QString& table, const QString& path)
{
    return writing([&] { xls::writeTable(db, table, path); });
}

}
