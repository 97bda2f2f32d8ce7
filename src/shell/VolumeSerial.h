#pragma once
// The serial number of a disk volume, as text. Widget-free.
#include <QString>

namespace shell {

// The serial of the volume that holds `rootFolder`, as a signed 32-bit decimal
// number ("0" when the volume cannot be queried). On Linux the serial is the
// file system id that statvfs() reports, which stays the same for the life of
// the file system and differs between volumes.
QString disknumber(const QString& rootFolder);

// A 32-bit serial written as a signed number: the highest bit set gives a minus sign.
QString serialText(quint32 serial);

}
