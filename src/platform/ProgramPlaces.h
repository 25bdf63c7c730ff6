#pragma once
// Where a run keeps its settings and finds the data it came with, from
// where its executable lies. An installed program is one with its data in
// "../share/fernoa4" beside the folder of the executable (under any root):
// it keeps the settings file, its additions and kept copies in "fernoa4"
// under the user's configuration folder. Run from a build folder or a
// portable copy, it keeps them beside the executable.
#include <QString>

struct ProgramPlaces
{
    // The executable's name without its extension: the settings file is
    // named after it.
    QString programName;
    // The installed data; empty when the program is not installed.
    QString dataFolder;
    // The folder of the settings file and its companions.
    QString settingsFolder;

    // For the executable at that path; configHome is the user's
    // configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
    static ProgramPlaces ForExecutable(const QString &executable, const QString &configHome);
    // The installed data beside a program folder; empty when there is none.
    static QString DataFolderBeside(const QString &programFolder);

    bool Installed() const { return !dataFolder.isEmpty(); }
};
