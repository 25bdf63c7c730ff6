#include "remote/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder itself (not a link to one) of this user's that only this user may enter.
bool isPrivate(const QString &folder)
{
    struct stat s{};
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && ::lstat(QFile::encodeName(folder).constData(), &s) == 0
           && S_ISDIR(s.st_mode) && s.st_uid == ::geteuid() && (s.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}

namespace RuntimeFolder {

QString For(const QString &runtime, const QString &cacheHome)
{
    if (isPrivate(runtime))
        return runtime;
    if (cacheHome.isEmpty() || !QDir::isAbsolutePath(cacheHome))
        return {};
    const QString folder = QDir(cacheHome).filePath(QStringLiteral("fernoa4/run"));
    if (!QDir().mkpath(folder))
        return {};
    // Made by this user a moment ago, or earlier: closed to others again.
    struct stat s{};
    const QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == ::geteuid())
        ::chmod(name.constData(), S_IRWXU);
    return isPrivate(folder) ? folder : QString();
}

}
