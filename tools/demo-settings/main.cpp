// demo-settings: writes a settings file for a first run of the demo, with
// the console's sounds set to the sample sounds and the broadcast data
// folder set to the sample announcement tapes, whose sound flags pick the
// pre-broadcast chimes. Window places are left off every screen, so both
// windows open at their usual start places.
//   demo-settings OUT.in4 SOUNDS_FOLDER BROADCAST_FOLDER
#include "settings/SettingsRecords.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: demo-settings OUT.in4 SOUNDS_FOLDER BROADCAST_FOLDER\n");
        return 2;
    }
    const QDir sounds(QDir(args[2]).absolutePath());
    SettingsRecords r;
    OptionStore &o = r.options;
    o.RouteSetSound = sounds.filePath(QStringLiteral("routeset.wav"));
    o.ResetSound = sounds.filePath(QStringLiteral("click.wav"));
    o.StepSoundAlways = sounds.filePath(QStringLiteral("step.mp3"));
    o.StepSound1 = sounds.filePath(QStringLiteral("step1.mid"));
    o.StepSound2 = sounds.filePath(QStringLiteral("step2.mid"));
    o.StepSound3 = sounds.filePath(QStringLiteral("step3.mid"));
    o.BroadcastDataFolder = QDir(args[3]).absolutePath();
    o.PreBroadcastSoundSource = OptionStore::SoundByData;
    o.PreBroadcastSound1 = sounds.filePath(QStringLiteral("announce1.wav"));
    o.PreBroadcastSound2 = sounds.filePath(QStringLiteral("announce2.wav"));
    o.PreBroadcastSound3 = sounds.filePath(QStringLiteral("announce3.wav"));
    o.TicketFixedDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    r.console.ConsoleLeft = r.console.ConsoleTop = -15 * 100000;
    r.panel.PanelLeft = r.panel.PanelTop = -15 * 100000;

    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(r.serialize()) < 0 || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write: %s\n", qPrintable(args[1]), qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
