#pragma once
// The program folder (the working folder at start): where the platform finds
// the pictures under pic/ and writes the error log. The start-up sets it.
#include <QString>

namespace ui {
// Stored with a final '/'; empty means none (nothing is read from or written there).
void setProgramFolder(const QString& dir);
QString programFolder();
}
