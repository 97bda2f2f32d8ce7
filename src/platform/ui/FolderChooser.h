#pragma once
// The folder-selection dialog, replaceable in tests by a recorder that answers
// scripted folders.
#include <QList>
#include <QString>
#include <QStringList>

class FolderChooserBackend {
public:
    virtual ~FolderChooserBackend() = default;
    // The chosen folder ending in '/', or the empty text when the dialog was cancelled.
    virtual QString choose(const QString& prompt, const QString& startFolder) = 0;
};

namespace FolderChooser {
QString choose(const QString& prompt, const QString& startFolder);
// nullptr restores the real dialog.
void setBackend(FolderChooserBackend* backend);
FolderChooserBackend* backend();
}

class DialogFolderChooser : public FolderChooserBackend {
public:
    QString choose(const QString& prompt, const QString& startFolder) override;
};

// Records each prompt and answers from a script; with the script used up it
// answers as a cancelled dialog.
class RecordingFolderChooser : public FolderChooserBackend {
public:
    RecordingFolderChooser();  // installs itself
    ~RecordingFolderChooser() override;
    QString choose(const QString& prompt, const QString& startFolder) override;

    void reply(const QString& folder) { m_replies << folder; }
    QStringList prompts;
    QStringList startFolders;

private:
    QStringList m_replies;
    FolderChooserBackend* m_previous = nullptr;
};
