/*
 * Loads pictures by relative path and makes the icon, the cursor and window backgrounds from them.
 * Each user of loadPicture handles a null pixmap itself: an empty icon, the system's pointing
 * hand, or a palette left as it was.
 */
#include "platform/ui/Pictures.h"
#include "platform/ui/ProgramFolder.h"
#include <QFile>
#include <QPalette>
#include <QWidget>

// A static library needs its resources pulled in by name.
static void initPictureResources()
{
    // The initialiser runs once, at the first picture. Q_INIT_RESOURCE must not be used inside a
    // namespace, hence a global function.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

QPixmap ui::loadPicture(const QString& relativePath)
{
    initPictureResources();
    QPixmap pixmap;
    const QString dir = programFolder();
    // A file that exists but does not load as a picture also falls through to the built-in copy.
    if (!dir.isEmpty() && QFile::exists(dir + relativePath) && pixmap.load(dir + relativePath))
        return pixmap;
    pixmap.load(QStringLiteral(":/") + relativePath);
    return pixmap;
}

QIcon ui::programIcon()
{
    const QPixmap pixmap = loadPicture(QStringLiteral("graphics/MIS.ICO"));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QCursor ui::handCursor()
{
    const QPixmap hand = loadPicture(QStringLiteral("pic/h_point.cur"));
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The fingertip of our own cursor picture.
    return QCursor(hand, 11, 1);
}

void ui::setBackgroundPicture(QWidget* widget, const QString& relativePath)
{
    const QPixmap pixmap = loadPicture(relativePath);
    if (pixmap.isNull())
        return;
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    widget->setPalette(palette);
    // A child widget paints its Window brush only with this set.
    widget->setAutoFillBackground(true);
}
