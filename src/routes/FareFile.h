#pragma once
// A route's fare data file (.hy3) as it is read from the disk: whole,
// through the reading gate, within the size the fare table can hold.
#include "routes/Hy3Format.h"

#include <QByteArray>
#include <QString>

namespace FareFile {

// The rows the console's fare table holds: a longer route is refused.
constexpr int RowCapacity = 301;

// The largest file the layout allows: 301 rows with the longest names.
constexpr qint64 MaxBytes = 2 + qint64(RowCapacity) * (Hy3Format::FixedRowBytes + 0xFFFF);

// The whole of a route's file: error 53 when there is no such file (also
// when its folder is missing), 75 when it is no regular file (a folder, a
// pipe, a device) or cannot be read, 70 without permission, 62 (as a file
// cut short) when it is larger than MaxBytes.
QByteArray Read(const QString &path);

}
