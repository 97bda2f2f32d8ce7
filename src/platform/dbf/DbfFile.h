#pragma once
// xBase table files (.dbf): dBase III header, field descriptors (names up to 10
// bytes), a deleted-flag byte per row, end mark 0x1A, code page mark for GBK.
#include "platform/db/Schema.h"
#include <QList>
#include <QString>
#include <QVariantMap>

namespace dbf {
struct Content {
    QList<FieldDef> fields;    // as found in the file (C, N, D, L; M is read as empty text)
    QList<QVariantMap> rows;   // rows not marked deleted, values keyed by field name
};

// Writes (replaces) the file with the given fields in order. Values are
// normalised for their fields first. Written to a temporary file and renamed,
// so a failed write never leaves half a table. Throws DbError.
void write(const QString& path, const QList<FieldDef>& fields, const QList<QVariantMap>& rows);
// Reads the whole file; a damaged or truncated file throws DbError with a clear
// message and nothing is returned.
Content read(const QString& path);
}
