/*
 * The data folder is looked for first, and whether it was found decides where the settings go.
 */
#include "platform/ProgramPlaces.h"

#include <QDir>
#include <QFileInfo>

ProgramPlaces ProgramPlaces::ForExecutable(const QString &executable, const QString &configHome)
{
    const QFileInfo exe(executable);
    ProgramPlaces places;
    places.programName = exe.completeBaseName();
    places.dataFolder = DataFolderBeside(exe.absolutePath());
    // Installed() reads dataFolder, so that must be set before.
    places.settingsFolder = places.Installed() ? QDir(configHome).filePath(QStringLiteral("fernoa4")) : exe.absolutePath();
    return places;
}

QString ProgramPlaces::DataFolderBeside(const QString &programFolder)
{
    // "/usr/bin" gives "/usr/share/fernoa4".
    const QString data = QDir::cleanPath(programFolder + QStringLiteral("/../share/fernoa4"));
    return QFileInfo(data).isDir() ? data : QString();
}
