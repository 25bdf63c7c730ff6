#pragma once
// The program's additions file, "<program name>.ini" beside the settings
// file: groups of values of our own in the INI form of QSettings, so the
// settings file's layout stays as it is. Both ways go through the file gate:
// Qt reads the file only once it has passed WholeFile::Read (a regular file
// at the end of its links, at most MaxBytes), and a group is written by
// replacing the whole file with WholeFile::Replace, everything else in it
// kept line for line.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <utility>

namespace AdditionsFile {

// 64 KiB: what we keep there takes a few hundred bytes.
constexpr qint64 MaxBytes = qint64(64) << 10;

// The values of group; none when there is no file or the gate refuses it
// (a named pipe, a device, a folder, a file larger than MaxBytes).
QVariantHash Values(const QString &path, const QString &group);

// Sets the values in group, keeping the rest of the file. Throws
// RunTimeError and writes nothing when the file cannot be replaced (the
// causes of WholeFile::Replace) or is larger than MaxBytes (62).
void Write(const QString &path, const QString &group, const QList<std::pair<QString, QVariant>> &values);

}
