#include "platform/ui/FolderChooser.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>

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
    const QString dir = QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt, startFolder,
                                                          QFileDialog::ShowDirsOnly);
    if (dir.isEmpty())
        return {};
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
