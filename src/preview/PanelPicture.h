#pragma once
// User panel pictures: whether a picture file is there, and reading one.
#include <QImage>
#include <QString>

namespace PanelPicture {

// True when the path names an existing file (not a folder).
bool FileExists(const QString &path);

// The picture in a BMP, GIF or JPEG file. Throws RunTimeError: 53 when the
// file is missing, 75 when it cannot be read, 57 on a read error, 481 when
// it is no picture or a picture cut short (a BMP with fewer pixel bytes than
// its headers announce).
QImage Load(const QString &path);

}
