#pragma once
// Files read and written whole: only regular files are read, never more than
// their layout allows, and a file is replaced only once its new content is
// safely on the disk. Failures are RunTimeErrors with the number of their
// cause (RunTimeError::fromErrno).
#include <QByteArray>
#include <QString>

namespace WholeFile {

// The content of a regular file (links are followed to their end). It is
// opened without waiting and its type checked again on the open file, so a
// named pipe put in its place meanwhile is refused too. Throws
// RunTimeError: 53 when there is no such file, 76 when its folder is
// missing, 70 without permission, 75 when it is no regular file (a folder, a
// named pipe, a device, a loop of links; none is opened for reading), 62
// when it is larger than maxBytes (refused unread as a broken file), 57 on
// a read error.
QByteArray Read(const QString &path, qint64 maxBytes);

// Replaces the file at path with bytes. When path is a link, the chain of
// links is followed to its end and only the file there is replaced: the
// links stay links. The bytes are written to a new temporary file beside it
// (TemporaryPath), flushed to the disk and renamed over the old file, which
// keeps its permissions. Nothing is written when the end of the chain is no
// regular file (75: a device, a named pipe, a folder, a loop of links) or a
// file that may not be written (70: also one whose owner's write bit is off,
// whoever runs the program). On any failure the temporary file is removed,
// the old file stays as it was, and RunTimeError carries the cause: 61 a
// full disk, 70 no permission, 75 no regular file, 76 a missing folder.
// Temporary files of our naming left by an earlier save that was cut off
// are removed first, once they are a minute old (so never one that another
// save is writing now).
void Replace(const QString &path, const QByteArray &bytes);

// The file Replace(path, ...) would replace: the end of path's chain of
// links, checked as Replace checks it (RunTimeError 75 or 70). It may be
// missing; Replace then creates it.
QString ReplaceTarget(const QString &path);

// A new name for a temporary file beside path: path, ".", then four random
// letters or digits and two that check them, so that a file the user named
// alike (fernoa4.in4.backup) is taken for one of ours by one name in 3844 at
// most. Where that name would be longer than the system allows for a name
// or a path, the file's name is cut short before the dot.
QString TemporaryPath(const QString &path);

// Keeps the file at path as it is now under the name copyPath (replacing
// what was there): by a second link to it where the disk allows, otherwise
// by a copy of at most maxBytes. Nothing happens when path is no regular
// file. Throws RunTimeError as Read and Replace do.
void KeepCopy(const QString &path, const QString &copyPath, qint64 maxBytes);

}
