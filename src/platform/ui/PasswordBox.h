#pragma once
class QLineEdit;

// A password box: shows "*" for every character, the input method switched off.
void makePasswordBox(QLineEdit* box);
