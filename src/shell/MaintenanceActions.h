#pragma once
// The maintenance procedures of the menu and the main window: their questions,
// folder choice, progress window and messages around the Maintenance service.
#include <QString>
#include <functional>

class QWidget;

namespace maintenance {

// The folder choice: the chosen folder with a final '/', or empty when given up.
// Replaceable for tests; the default is the platform's folder chooser.
using FolderChoice = std::function<QString(QWidget* parent, const QString& prompt)>;
void setFolderChoice(FolderChoice choice); // empty = the platform's chooser again
QString chooseFolder(QWidget* parent, const QString& prompt);

// Asks for a folder until one is chosen or the user cancels; puts the result
// into dir1 (empty when cancelled). cancelText follows "您没有选择…目录。".
QString chooseFolderInto(QWidget* parent, const QString& prompt, const QString& missingText,
                         const QString& cancelQuestion);

void backup(QWidget* parent);
void restore(QWidget* parent); // the menu's _2sa1a4pmj
void repair(QWidget* parent);
void cleanup(QWidget* parent);

}
