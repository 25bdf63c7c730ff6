// The resident size over many route sets, as a user makes them on the demo:
// the demo routes, their announcement tapes with speech, the sample sounds
// and the ticket preview with the plain sample plug-in. Each route set is
// typed on the keypad (route 1, 2, 3 in turn, section 1), followed by two
// data steps and a tape step. Reports the growth of the resident size over
// the first ten route sets (what the program keeps once it has been used:
// decoded sounds, the MIDI synthesiser, glyphs, speech), and the growth of
// the resident size and of the heap in use over the next 200.
#include "BenchMain.h"
#include "ResidentSize.h"

#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "platform/Dialogs.h"
#include "platform/WholeFile.h"
#include "settings/DemoSettings.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <malloc.h>

namespace {

double heapInUseKiB()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// A program folder as the demo has it: the demo routes in a fare data
// folder and a settings file naming the samples.
void makeDemoFolder(const QDir &folder)
{
    folder.mkdir(QStringLiteral("fare"));
    for (const char *route : {"1", "2", "3"}) {
        const QString file = QString::fromLatin1(route) + QStringLiteral(".hy3");
        QFile::copy(QStringLiteral(FERNOA_BINARY_DIR "/") + file, folder.filePath(QStringLiteral("fare/") + file));
    }
    const QDir samples(QStringLiteral(FERNOA_SOURCE_DIR "/samples"));
    const SettingsRecords r = DemoSettings({samples.filePath(QStringLiteral("sounds")), samples.filePath(QStringLiteral("plugins")),
                                            samples.filePath(QStringLiteral("broadcast")), folder.filePath(QStringLiteral("fare"))});
    WholeFile::Replace(folder.filePath(QStringLiteral("fernoa4.in4")), r.serialize());
}

void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

void routeSet(frmCtl &console, int route)
{
    console.CommandButton1[10]->click();  // 系統
    console.CommandButton1[size_t(route)]->click();
    console.CommandButton1[11]->click();  // 区間
    console.CommandButton1[1]->click();
    console.Command1[1]->click();         // リセット
    waitMs(20);
    for (int i = 0; i < 2; ++i) {
        console.Command2[1]->click();     // データ送り
        waitMs(20);
    }
    console.cmdTapeNext->click();         // 送り
    waitMs(40);
}

}

static void BM_ResidentOverRouteSets(benchmark::State &state)
{
    const int warmUp = 10, measured = int(state.range(0));
    QTemporaryDir dir;
    makeDemoFolder(QDir(dir.path()));
    Dialogs dialogs;
    Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
    sim.SetExitHandler([] {});
    sim.console().SetLampTestPause(1);
    sim.start();
    waitMs(100);
    double firstKiB = 0, grownKiB = 0, heapKiB = 0;
    for (auto _ : state) {
        const long started = residentKiB();
        for (int i = 0; i < warmUp; ++i)
            routeSet(sim.console(), 1 + i % 3);
        const long before = residentKiB();
        firstKiB = double(before - started);
        const double heapBefore = heapInUseKiB();
        for (int i = 0; i < measured; ++i)
            routeSet(sim.console(), 1 + i % 3);
        grownKiB = double(residentKiB() - before);
        heapKiB = heapInUseKiB() - heapBefore;
    }
    state.counters["first_ten_rss_growth_KiB"] = firstKiB;
    state.counters["rss_growth_KiB"] = grownKiB;
    state.counters["heap_growth_KiB"] = heapKiB;
    state.counters["rss_KiB"] = double(residentKiB());
}
BENCHMARK(BM_ResidentOverRouteSets)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
