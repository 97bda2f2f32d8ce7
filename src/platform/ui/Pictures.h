#pragma once
// The pictures of the windows: a copy in the program folder ("pic/a19.gif",
// "graphics/MIS.ICO") wins, else the copy built into the program. A picture
// missing in both is a null pixmap, which no window minds.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace ui {
QPixmap loadPicture(const QString& relativePath);
// The program's icon (graphics/MIS.ICO).
QIcon programIcon();
// The hand shown over picture buttons.
QCursor handCursor();
// Fills the widget's background with the picture, tiled.
void setBackgroundPicture(QWidget* widget, const QString& relativePath);
}
