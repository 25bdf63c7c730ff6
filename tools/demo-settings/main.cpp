// demo-settings: writes a settings file for a first run of the demo, with
// the console's sounds set to the sample sounds, the broadcast data folder
// set to the sample announcement tapes (whose sound flags pick the
// pre-broadcast chimes) and the ticket preview on, open, with the plain
// sample plug-in. The panel's place is left off every screen, so it opens
// at its start place, the top-left corner; the console, widened by its open
// preview, is put below the panel at the left, where it fits on a small
// screen too.
//   demo-settings OUT.in4 SOUNDS_FOLDER PLUGINS_FOLDER BROADCAST_FOLDER
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "settings/SettingsRecords.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: demo-settings OUT.in4 SOUNDS_FOLDER PLUGINS_FOLDER BROADCAST_FOLDER\n");
        return 2;
    }
    const QDir sounds(QDir(args[2]).absolutePath());
    const QDir plugins(QDir(args[3]).absolutePath());
    SettingsRecords r;
    OptionStore &o = r.options;
    o.RouteSetSound = sounds.filePath(QStringLiteral("routeset.wav"));
    o.ResetSound = sounds.filePath(QStringLiteral("click.wav"));
    o.StepSoundAlways = sounds.filePath(QStringLiteral("step.mp3"));
    o.StepSound1 = sounds.filePath(QStringLiteral("step1.mid"));
    o.StepSound2 = sounds.filePath(QStringLiteral("step2.mid"));
    o.StepSound3 = sounds.filePath(QStringLiteral("step3.mid"));
    o.BroadcastDataFolder = QDir(args[4]).absolutePath();
    o.PreBroadcastSoundSource = OptionStore::SoundByData;
    o.PreBroadcastSound1 = sounds.filePath(QStringLiteral("announce1.wav"));
    o.PreBroadcastSound2 = sounds.filePath(QStringLiteral("announce2.wav"));
    o.PreBroadcastSound3 = sounds.filePath(QStringLiteral("announce3.wav"));
    o.TicketFixedDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    o.TicketPreviewOn = 1;
    o.TicketPluginFile = plugins.filePath(QStringLiteral("plain.4SP"));
    r.console.PreviewPaneOpen = 1;
    r.console.ConsoleLeft = 0;
    r.console.ConsoleTop = 15 * 260;
    r.panel.PanelLeft = r.panel.PanelTop = -15 * 100000;

    try {
        WholeFile::Replace(args[1], r.serialize());
    } catch (const RunTimeError &e) {
        std::fprintf(stderr, "%s: cannot write: %s\n", qPrintable(args[1]), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
