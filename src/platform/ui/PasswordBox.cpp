/*
 * Sets the echo mode, the mask character (42 is the code of "*") and the input method settings on
 * the caller's line edit.
 */
#include "platform/ui/PasswordBox.h"
#include <QLineEdit>

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
}
