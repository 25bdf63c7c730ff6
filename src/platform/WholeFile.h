#pragma once
// Files read and written whole: only regular files are read, never more than
// their layout allows, and a file is replaced only once its new content is
// safely on the disk. Failures are RunTimeErrors with the number of their
// cause (RunTimeError::fromErrno).
#include <QByteArray>
#include <QString>

namespace WholeFile {

// The content of a regular file (a link to one is followed). Throws
// RunTimeError: 53 when there is no such file, 76 when its folder is
// missing, 70 without permission, 75 when it is no regular file (a folder, a
// named pipe, a device; none is opened for reading), 62 when it is larger
// than maxBytes (refused as a broken file), 57 on a read error.
QByteArray Read(const QString &path, qint64 maxBytes);

// Replaces the file at path (the file a link points to) with bytes: they are
// written to a new temporary file beside it (TemporaryPath), flushed to the
// disk and renamed over the old file, which keeps its permissions. On any
// failure the temporary file is removed, the old file stays as it was, and
// RunTimeError carries the cause: 61 a full disk, 70 no permission, 75 a
// folder in the file's place, 76 a missing folder. Temporary files of our
// naming left by an earlier save that was cut off are removed first, once
// they are a minute old (so never one that another save is writing now).
void Replace(const QString &path, const QByteArray &bytes);

// A new name for a temporary file beside path: path, ".", then four random
// letters or digits and two that check them, so that a file the user named
// alike (fernoa4.in4.backup) is taken for one of ours by one name in 3844 at
// most.
QString TemporaryPath(const QString &path);

// Keeps the file at path as it is now under the name copyPath (replacing
// what was there): by a second link to it where the disk allows, otherwise
// by a copy of at most maxBytes. Nothing happens when path is no regular
// file. Throws RunTimeError as Read and Replace do.
void KeepCopy(const QString &path, const QString &copyPath, qint64 maxBytes);

}
