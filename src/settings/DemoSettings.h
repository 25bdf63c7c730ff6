#pragma once
// The settings of a first run of the demo: the console's sounds set to the
// sample sounds, the broadcast data folder to the sample announcement tapes
// (whose sound flags pick the pre-broadcast chimes) and the ticket preview
// on, open, with the plain sample plug-in. The panel's place is left off
// every screen, so it opens at its start place, the top-left corner; the
// console, widened by its open preview, is put below the panel at the left,
// where it fits on a small screen too.
#include "settings/SettingsRecords.h"

#include <QString>

struct DemoFolders
{
    QString sounds;
    QString plugins;
    // The announcement tapes; an installed program's first run gives the
    // user's routes folder here and below, as the installed ones cannot be
    // written (RouteFolders finds them after it).
    QString broadcast;
    // The demo routes' fare data; empty looks them up in the current folder.
    QString routes;
};

SettingsRecords DemoSettings(const DemoFolders &folders);
