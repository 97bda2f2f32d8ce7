/*
 * Supplies the style sheet text and marks widgets with the role its selectors match.
 */
#include "platform/ui/Style.h"
#include <QStyle>
#include <QWidget>

QString ui::styleSheet()
{
    return QStringLiteral(
        "QPushButton { min-height: 22px; padding: 2px 12px; }"
        "QLabel[role=\"heading\"] { color: #1f4e79; font-weight: bold; }"
        "QLabel[role=\"title\"] { color: #1f4e79; font-weight: bold; font-size: 16pt; }"
        "QLabel[role=\"tip\"] { color: #7a3b00; }");
}

void ui::setRole(QWidget* widget, const char* role)
{
    widget->setProperty("role", QString::fromLatin1(role));
    // Property selectors are evaluated when a widget is polished, so a role changed later shows
    // only after this pair of calls.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
