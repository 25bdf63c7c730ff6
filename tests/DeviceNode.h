#pragma once
// A character device node made in the test's own folder, with the numbers
// of the system's null device: a reader that opens it anyway reads nothing
// and goes on, where one of the system's endless devices would take all the
// memory (FileWatch sees the open). Making one needs the right to (root, as
// the tests run in CI).
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

inline bool MakeDeviceNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0644, makedev(1, 3)) == 0;
}

// A node with the numbers of the system's full device: every write to it
// fails with "No space left on device".
inline bool MakeFullDeviceNode(const QString &path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0644, makedev(1, 7)) == 0;
}
