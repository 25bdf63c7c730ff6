#pragma once
// Where an installed program keeps the routes its user makes, and where it
// looks for a route's files: in the folder the options name, then in the
// demo routes installed with the program, so a route of the user's wins
// over a demo route of the same number. A program run from its build
// folder or a portable copy has no installed folders: it looks only where
// the options say, as always.
#include <QString>
#include <QStringList>

namespace RouteFolders {

struct Installed
{
    // The user's own routes ($XDG_DATA_HOME/fernoa4/routes), writable.
    QString user;
    // The installed demo's fare data and broadcast data, read-only.
    QString demoFares;
    QString demoBroadcast;
};

// Set once, as an installed program starts; an empty one (the default)
// adds nothing to the lookups.
void SetInstalled(const Installed &folders);
const Installed &installed();

// The user's routes folder beside a data home ($XDG_DATA_HOME, by default
// ~/.local/share).
QString UserFolder(const QString &dataHome);

// The folders a route's fare data file is looked up in, in order: folder
// (empty: the current folder), then the installed demo's.
QStringList FareSearch(const QString &folder);
// The same for the broadcast data, stop names, running times and readings.
QStringList BroadcastSearch(const QString &folder);

// Where files are written: for the installed demo routes' folders (a
// settings file of an older version names them) the user's folder; any
// other folder stays as it is.
QString WritableFolder(const QString &folder);
// The same for a file, which keeps its name.
QString WritablePath(const QString &path);

// Makes the user's folder, private to the user (0700), when folder is it
// and it is not there yet; any other folder is left as it is. False when it
// cannot be made.
bool MakeReady(const QString &folder);

} // namespace RouteFolders
