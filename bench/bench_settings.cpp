// Settings file save and load: records to bytes to file, and back.
#include "BenchMain.h"

#include "platform/Dialogs.h"
#include "settings/mdlIniIoEx.h"

#include <QTemporaryDir>

namespace {

class FixedTarget : public SettingsTarget
{
public:
    SettingsRecords records;
    void gather(SettingsRecords &r) override { r = records; }
    void apply(const SettingsRecords &r) override { records = r; }
};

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
    io.SaveSettingsFile(t);
    for (auto _ : state)
        io.LoadSettingsFile(t);
}
BENCHMARK(BM_LoadSettingsFile);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
