/*
 * Asks for a folder through a replaceable backend: the free choose() forwards to the installed one
 * or, with none installed, to the real dialog. The real dialog wraps a QFileDialog in a window
 * with a prompt and supplies Chinese wording through a translator installed only for that call.
 * The recorder installs itself, notes what it was asked and replies from a queue. The backend
 * pointer is not owned, so an installed object must stay alive until it is replaced.
 */
#include "platform/ui/FolderChooser.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

namespace {
DialogFolderChooser g_real;
FolderChooserBackend* g_backend = nullptr;

// The program carries no Qt translations: the few words of the file dialog
// (tool tips, its menu, a new folder's name) are given here while it is open.
class FileDialogWords : public QTranslator {
public:
    // With no translation file loaded, the base class would report this translator as empty, and
    // Qt sends no language change for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Keys join context and source text with '|', and the table is built once, on first use.
        // The source half must match Qt's English text exactly, including '&' and "%1".
        static const QHash<QByteArray, QString> words {
            {"QFileDialog|Back", QStringLiteral("后退")},
            {"QFileDialog|Forward", QStringLiteral("前进")},
            {"QFileDialog|Parent Directory", QStringLiteral("上一级")},
            {"QFileDialog|Create New Folder", QStringLiteral("新建文件夹")},
            {"QFileDialog|List View", QStringLiteral("列表")},
            {"QFileDialog|Detail View", QStringLiteral("详细信息")},
            {"QFileDialog|New Folder", QStringLiteral("新建文件夹")},
            {"QFileDialog|&New Folder", QStringLiteral("新建文件夹(&N)")},
            {"QFileDialog|&Rename", QStringLiteral("重命名(&R)")},
            {"QFileDialog|&Delete", QStringLiteral("删除(&D)")},
            {"QFileDialog|Show &hidden files", QStringLiteral("显示隐藏的文件(&H)")},
            {"QFileDialog|Delete", QStringLiteral("删除")},
            {"QFileDialog|Are you sure you want to delete '%1'?", QStringLiteral("确实要删除“%1”吗？")},
            {"QFileDialog|Could not delete directory.", QStringLiteral("无法删除文件夹。")},
            {"QFileDialog|Recent Places", QStringLiteral("最近的位置")},
            {"QFileDialog|Sidebar", QStringLiteral("侧栏")},
            {"QFileDialog|Directories", QStringLiteral("文件夹")},
            {"QFileDialog|Directory:", QStringLiteral("文件夹：")},
            {"QFileSystemModel|Name", QStringLiteral("名称")},
            {"QFileSystemModel|Size", QStringLiteral("大小")},
            {"QFileSystemModel|Type", QStringLiteral("类型")},
            {"QFileSystemModel|Date Modified", QStringLiteral("修改日期")},
            {"QFileSystemModel|Computer", QStringLiteral("计算机")},
            {"QFileSystemModel|My Computer", QStringLiteral("我的电脑")},
            {"QPlatformTheme|&Yes", QStringLiteral("是")},
            {"QPlatformTheme|&No", QStringLiteral("否")},
        };
        // A word not in the table gives a null string, which makes Qt go on to the next translator
        // and finally to the source text.
        return words.value(QByteArray(context) + '|' + source);
    }
};
}

namespace FolderChooser {

QString choose(const QString& prompt, const QString& startFolder)
{
    return backend()->choose(prompt, startFolder);
}

void setBackend(FolderChooserBackend* backend)
{
    g_backend = backend;
}

FolderChooserBackend* backend()
{
    return g_backend ? g_backend : &g_real;
}

}

QString DialogFolderChooser::choose(const QString& prompt, const QString& startFolder)
{
    // The prompt may run over two lines: shown above the folder list, not in the title bar.
    FileDialogWords words;
    QCoreApplication::installTranslator(&words);
    // Declaration order matters: locals are destroyed in reverse, so the dialog goes first, then
    // the translator is removed, and only then is the translator object itself destroyed. This
    // also holds when an exception leaves the function.
    struct Uninstall {
        QTranslator* t;
        ~Uninstall() { QCoreApplication::removeTranslator(t); }
    } uninstall {&words};
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("folderChooser"));
    dlg.setWindowTitle(QStringLiteral("选择文件夹"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(prompt, &dlg);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* files = new QFileDialog(&dlg, QString(), startFolder);
    // A QFileDialog is a window of its own by default; the plain widget flag lets it sit in the
    // layout under the prompt.
    files->setWindowFlags(Qt::Widget);
    // Only Qt's own dialog can be embedded like this and take its words from the translator; a
    // native one would appear separately.
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setOption(QFileDialog::ShowDirsOnly);
    files->setFileMode(QFileDialog::Directory);
    // Qt's own words would be English: the program carries no Qt translations.
    // The list view has no column headers, which would be too.
    files->setViewMode(QFileDialog::List);
    files->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    files->setLabelText(QFileDialog::FileName, QStringLiteral("文件夹："));
    files->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    files->setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
    files->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    files->setNameFilter(QStringLiteral("文件夹 (*)"));
    files->setSidebarUrls({QUrl::fromLocalFile(startFolder), QUrl::fromLocalFile(QDir::homePath()),
                           QUrl::fromLocalFile(QDir::rootPath())});
    layout->addWidget(files);
    // The embedded dialog brings its own two buttons, so its outcome has to be passed to the outer
    // dialog for exec() to return.
    QObject::connect(files, &QFileDialog::accepted, &dlg, &QDialog::accept);
    QObject::connect(files, &QFileDialog::rejected, &dlg, &QDialog::reject);
    dlg.resize(720, 480);
    if (dlg.exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
        return {};
    // cleanPath() drops a trailing slash except on a root: "/home/a" gets one added, while "/"
    // stays as it is instead of becoming "//".
    const QString dir = QDir::cleanPath(files->selectedFiles().first());
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// backend() answers with the real dialog when none is installed; that case is stored as nullptr,
// so restoring it brings back the default.
RecordingFolderChooser::RecordingFolderChooser()
    : m_previous(FolderChooser::backend() == &g_real ? nullptr : FolderChooser::backend())
{
    FolderChooser::setBackend(this);
}

RecordingFolderChooser::~RecordingFolderChooser()
{
    // The earlier backend is put back unconditionally, so nested recorders must be destroyed in
    // reverse order of creation.
    FolderChooser::setBackend(m_previous);
}

QString RecordingFolderChooser::choose(const QString& prompt, const QString& startFolder)
{
    prompts << prompt;
    startFolders << startFolder;
    // Replies are used up in the order queued and returned as given, with no slash added.
    return m_replies.isEmpty() ? QString() : m_replies.takeFirst();
}
