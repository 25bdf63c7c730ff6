// demo-settings: writes a settings file for a first run of the demo, with
// the console's sounds set to the sample sounds. Window places are left
// off every screen, so both windows open at their usual start places.
//   demo-settings OUT.in4 SOUNDS_FOLDER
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
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: demo-settings OUT.in4 SOUNDS_FOLDER\n");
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
    o.TicketFixedDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    r.console.ConsoleLeft = r.console.ConsoleTop = -15 * 100000;
    r.panel.PanelLeft = r.panel.PanelTop = -15 * 100000;

    try {
        WholeFile::Replace(args[1], r.serialize());
    } catch (const RunTimeError &e) {
        std::fprintf(stderr, "%s: cannot write: %s\n", qPrintable(args[1]), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
