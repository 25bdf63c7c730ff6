// demo-settings: writes the settings file of a first run of the demo
// (settings/DemoSettings.h), with the routes looked up in the current
// folder.
//   demo-settings OUT.in4 SOUNDS_FOLDER PLUGINS_FOLDER BROADCAST_FOLDER
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "settings/DemoSettings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: demo-settings OUT.in4 SOUNDS_FOLDER PLUGINS_FOLDER BROADCAST_FOLDER\n");
        return 2;
    }
    try {
        WholeFile::Replace(args[1], DemoSettings({args[2], args[3], args[4], {}}).serialize());
    } catch (const RunTimeError &e) {
        std::fprintf(stderr, "%s: cannot write: %s\n", qPrintable(args[1]), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
