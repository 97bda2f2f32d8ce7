/*
 * Gives every label the same object name and leaves it its parent's cursor.
 */
#include "classlib/PlainLabel.h"

PlainLabel::PlainLabel(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("mylabel"));
    unsetCursor();
}
