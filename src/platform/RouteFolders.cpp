#include "platform/RouteFolders.h"

#include <QDir>
#include <QFileInfo>

namespace RouteFolders {

namespace {

Installed &folders()
{
    static Installed installed;
    return installed;
}

// The same folder however it is written (a trailing slash, "..", links);
// an empty one is the current folder.
bool same(const QString &a, const QString &b)
{
    const QString fa = a.isEmpty() ? QDir::currentPath() : a, fb = b.isEmpty() ? QDir::currentPath() : b;
    const QString ca = QFileInfo(fa).canonicalFilePath(), cb = QFileInfo(fb).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QDir(fa).absolutePath()) == QDir::cleanPath(QDir(fb).absolutePath());
}

// folder, then the demo's; a folder that is the demo's (named by an older
// settings file) has the user's before it all the same.
QStringList search(const QString &folder, const QString &demo)
{
    if (demo.isEmpty())
        return {folder};
    QStringList list{WritableFolder(folder)};
    if (list.front() != folder)
        list.append(folder);
    if (!same(list.back(), demo))
        list.append(demo);
    return list;
}

} // namespace

void SetInstalled(const Installed &installed)
{
    folders() = installed;
}

const Installed &installed()
{
    return folders();
}

QString UserFolder(const QString &dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("fernoa4/routes"));
}

QStringList FareSearch(const QString &folder)
{
    return search(folder, folders().demoFares);
}

QStringList BroadcastSearch(const QString &folder)
{
    return search(folder, folders().demoBroadcast);
}

QString WritableFolder(const QString &folder)
{
    const Installed &f = folders();
    if (f.user.isEmpty())
        return folder;
    return same(folder, f.demoFares) || same(folder, f.demoBroadcast) ? f.user : folder;
}

QString WritablePath(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = WritableFolder(file.absolutePath());
    return folder == file.absolutePath() ? path : QDir(folder).filePath(file.fileName());
}

bool MakeReady(const QString &folder)
{
    const QString user = folders().user;
    if (user.isEmpty() || QDir::cleanPath(QDir(folder).absolutePath()) != QDir::cleanPath(QDir(user).absolutePath()))
        return true;
    if (!QFileInfo(user).isDir()) {
        // The folders above it as any program's; the routes folder the user's alone.
        QDir().mkpath(QFileInfo(user).absolutePath());
        QDir().mkdir(user, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QFileInfo(user).isDir();
}

} // namespace RouteFolders
