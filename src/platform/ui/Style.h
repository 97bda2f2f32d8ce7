#pragma once
// The program's one style sheet, set on the application. Windows mark what the
// sheet styles with a property rather than styling themselves:
//   label->setProperty("role", "heading")   bold, dark blue
//   label->setProperty("role", "tip")       the brown of hints
//   label->setProperty("role", "title")     a window's big title
#include <QString>

class QWidget;

namespace ui {
QString styleSheet();
// Sets the role property and lets the sheet restyle the widget.
void setRole(QWidget* widget, const char* role);
}
