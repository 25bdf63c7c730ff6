// Settings file save and load: records to bytes to file, and back; the
// save through a chain of two links; a group of the additions file written
// and read, as at every change of the panel's size.
#include "BenchMain.h"

#include "platform/AdditionsFile.h"
#include "platform/Dialogs.h"
#include "settings/mdlIniIoEx.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Stands in for the program's live settings with a plain copy of the records: gather hands them
// out for a save, and apply overwrites them, so after a load the next save would write what was
// loaded.
class FixedTarget : public SettingsTarget
{
public:
    SettingsRecords records;
    void gather(SettingsRecords &r) override { r = records; }
    void apply(const SettingsRecords &r) override { records = r; }
};

// Paths with Japanese characters make the records carry text beyond ASCII; fields not set here
// keep their defaults.
FixedTarget typicalTarget()
{
    FixedTarget t;
    t.records.options.FareDataFolder = QStringLiteral("/home/運転士/バス/運賃データ");
    t.records.options.BroadcastDataFolder = QStringLiteral("/home/運転士/バス/放送データ");
    t.records.options.RouteSetSound = QStringLiteral("/usr/share/fernoa/sounds/chime.wav");
    t.records.options.TicketFixedDate = QStringLiteral("2026/12/20");
    return t;
}

}

static void BM_SaveSettingsFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Dialogs dialogs;
    mdlIniIoEx io(dir.path(), QStringLiteral("fernoa4"), dialogs);
    FixedTarget t = typicalTarget();
    // The folder starts empty, so the first pass has no earlier settings file, while later passes
    // save over the one before.
    for (auto _ : state)
        io.SaveSettingsFile(t);
}
BENCHMARK(BM_SaveSettingsFile);

static void BM_LoadSettingsFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Dialogs dialogs;
    mdlIniIoEx io(dir.path(), QStringLiteral("fernoa4"), dialogs);
    FixedTarget t = typicalTarget();
    // Saved once outside the timed loop, so that each load has a file to read.
    io.SaveSettingsFile(t);
    for (auto _ : state)
        io.LoadSettingsFile(t);
}
BENCHMARK(BM_LoadSettingsFile);

static void BM_SaveSettingsFileThroughTwoLinks(benchmark::State &state)
{
    QTemporaryDir dir;
    Dialogs dialogs;
    mdlIniIoEx io(dir.path(), QStringLiteral("fernoa4"), dialogs);
    // Both link targets are relative and resolve from the folder holding the link: the settings
    // path leads to middle, and middle to real.in4, which does not exist before the first save.
    QFile::link(QStringLiteral("middle"), io.SettingsPath());
    QFile::link(QStringLiteral("real.in4"), dir.filePath(QStringLiteral("middle")));
    FixedTarget t = typicalTarget();
    for (auto _ : state)
        io.SaveSettingsFile(t);
}
BENCHMARK(BM_SaveSettingsFileThroughTwoLinks);

static void BM_AdditionsFileWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    AdditionsFile ini(dir.filePath(QStringLiteral("fernoa4.ini")));
    // A second group is put in the file first, so the timed writes of Panel meet a file that
    // already has other content.
    ini.Write(QStringLiteral("Voice"),
              {{QStringLiteral("VoiceFile"), QStringLiteral("/home/運転士/.cache/fernoa4/voice/mei/mei_normal.htsvoice")},
               {QStringLiteral("Speed"), 100}});
    int zoom = 1;
    // Zoom runs 2, 3, 4, 1, 2 and so on, so every write differs from the one before it.
    for (auto _ : state)
        ini.Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), zoom++ % 4 + 1}, {QStringLiteral("FullScreen"), false}});
}
BENCHMARK(BM_AdditionsFileWrite);

static void BM_AdditionsFileValues(benchmark::State &state)
{
    QTemporaryDir dir;
    AdditionsFile ini(dir.filePath(QStringLiteral("fernoa4.ini")));
    ini.Write(QStringLiteral("Panel"), {{QStringLiteral("Zoom"), 2}, {QStringLiteral("FullScreen"), false}});
    // The result is otherwise unused; DoNotOptimize keeps the compiler from dropping it.
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.Values(QStringLiteral("Panel")));
}
BENCHMARK(BM_AdditionsFileValues);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
