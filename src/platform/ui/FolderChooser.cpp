#include "platform/ui/FolderChooser.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {
DialogFolderChooser g_real;
FolderChooserBackend* g_backend = nullptr;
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
    QDialog dlg(QApplication::activeWindow());
    dlg.setObjectName(QStringLiteral("folderChooser"));
    dlg.setWindowTitle(QStringLiteral("选择文件夹"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(prompt, &dlg);
    label->setObjectName(QStringLiteral("prompt"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* files = new QFileDialog(&dlg, QString(), startFolder);
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setOption(QFileDialog::ShowDirsOnly);
    files->setFileMode(QFileDialog::Directory);
    layout->addWidget(files);
    QObject::connect(files, &QFileDialog::accepted, &dlg, &QDialog::accept);
    QObject::connect(files, &QFileDialog::rejected, &dlg, &QDialog::reject);
    dlg.resize(720, 480);
    if (dlg.exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
        return {};
    const QString dir = QDir::cleanPath(files->selectedFiles().first());
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

RecordingFolderChooser::RecordingFolderChooser()
    : m_previous(FolderChooser::backend() == &g_real ? nullptr : FolderChooser::backend())
{
    FolderChooser::setBackend(this);
}

RecordingFolderChooser::~RecordingFolderChooser()
{
    FolderChooser::setBackend(m_previous);
}

QString RecordingFolderChooser::choose(const QString& prompt, const QString& startFolder)
{
    prompts << prompt;
    startFolders << startFolder;
    return m_replies.isEmpty() ? QString() : m_replies.takeFirst();
}
