#pragma once
// The maintenance procedures of the menu and the main window: their questions,
// folder choice, progress window and messages around the Maintenance service.
// The folder is chosen through the shared FolderChooser (RecordingFolderChooser in tests).
#include <QString>

class QWidget;

namespace maintenance {

// Asks for a folder until one is chosen or the user gives up; puts the result,
// ending in '/', into dir1 (empty when given up). The give-up question is
// missingText, a line break and cancelQuestion.
QString chooseFolderInto(const QString& prompt, const QString& missingText, const QString& cancelQuestion);

void backup(QWidget* parent);
void restore(QWidget* parent); // the menu's _2sa1a4pmj
void repair(QWidget* parent);
void cleanup(QWidget* parent);

}
