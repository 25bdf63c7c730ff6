#pragma once
// User panel pictures: whether a picture file is there, and reading one.
#include <QImage>
#include <QString>

namespace PanelPicture {

// The largest picture file read, 32 MiB: a 24-bit BMP of 4096 x 2730
// pixels, far beyond any panel; a larger file is refused unread.
constexpr qint64 MaxFileBytes = qint64(32) << 20;

// True when the path names an existing file (not a folder).
bool FileExists(const QString &path);

// The picture in a BMP, GIF or JPEG file, read through the file gate.
// Throws RunTimeError: 53 when the file is missing, 76 when its folder is,
// 75 when it cannot be read or is no regular file (a device, a named pipe),
// 57 on a read error, 481 when it is no picture, a picture cut short (a BMP
// with fewer pixel bytes than its headers announce) or a file larger than
// MaxFileBytes.
QImage Load(const QString &path);

}
