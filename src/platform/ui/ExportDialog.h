#pragma once
// The dialogue before every spreadsheet export: the question, the folder
// choice with its give-up loop, and the file name from today's date and the
// caller's parts. Each export configures it; nothing is written here but the
// sheet the caller hands to save().
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

struct ExportSpec {
    QString question = QStringLiteral("是否已新建保存文件夹，如建好了请点是进入选择要保存的文件夹");
    QString questionTitle = QStringLiteral("提示");
    QString firstPrompt = QStringLiteral("请选择要生成EXCEL报表的文件夹路径：");
    QString againPrompt = QStringLiteral("提示：要先新建保存文件夹然后再选择该文件夹。\n建好了请选择要生成EXCEL报表文件夹路径：");
    QString cancelQuestion = QStringLiteral("您没有选择要保存的文件。\n是否要取消？");
    QString cancelTitle = QStringLiteral("取消");
    // Joined after today's date (yyyymmdd), each behind a plus sign, then the extension.
    QStringList nameParts;
    QString extension = QStringLiteral(".xls");
    // Where the folder dialog starts: the program's working folder unless set.
    QString startFolder;
    // The caller's global that keeps the chosen folder (dir1), or nullptr for an
    // export that keeps its folder to itself. A choice given up leaves it empty.
    QString* keepFolderIn = nullptr;
};

struct ExportTarget {
    QString folder;   // ending in '/'
    QString fileName;
    QString path() const { return folder + fileName; }
};

namespace ExportDialog {
// Shown when the folder chosen is the data folder; the folder dialog comes again.
extern const char* const kDataFolderRefused;

// Runs the question and the folder choice; false when the user gave up. The
// data folder is refused: nothing may be written over the live tables.
bool choose(const ExportSpec& spec, ExportTarget& target);

// The file name: yyyymmdd, "+part" for each part (trimmed), the extension;
// characters that could leave the folder or are not allowed in a file name
// become '_'.
QString fileName(const ExportSpec& spec);

// Writes the sheet; a refusal or a write error is shown (title "错误") and answers false.
bool save(const QString& path, const QStringList& header, const QList<QVariantList>& rows);
// The same for every row of a table, its field names in the first row.
bool saveTable(Database& db, const QString& table, const QString& path);
}
