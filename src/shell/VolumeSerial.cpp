/*
 * Turns the low 32 bits of a file system's id into signed decimal text, for example 0xFFFFFFFF
 * into "-1"; an empty path leaves 0.
 */
#include "shell/VolumeSerial.h"
#include <QFile>
#include <sys/statvfs.h>

namespace shell {

QString serialText(quint32 serial)
{
    return QString::number(qint32(serial));
}

QString disknumber(const QString& rootFolder)
{
    quint32 serial = 0;
    struct statvfs info {};
    const QByteArray path = QFile::encodeName(rootFolder);
    if (!path.isEmpty() && ::statvfs(path.constData(), &info) == 0)
        serial = quint32(info.f_fsid & 0xFFFFFFFFu);
    return serialText(serial);
}

}
