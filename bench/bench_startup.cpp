// Start to panel painted, resident memory after start, and one display
// update of a stop with an eight-cell name, painted.
#include "BenchMain.h"

#include "app/DataIo.h"
#include "app/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}

static void BM_StartToPanelPainted(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Dialogs dialogs;
        Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
        sim.start();
        sim.panel().repaint();
        QCoreApplication::processEvents();
    }
    state.counters["rss_KiB"] = double(residentKiB());
}
BENCHMARK(BM_StartToPanelPainted)->Unit(benchmark::kMillisecond);

static void BM_DispDataPainted(benchmark::State &state)
{
    QTemporaryDir dir;
    Dialogs dialogs;
    Simulator sim(dir.path(), QStringLiteral("fernoa4"), dialogs);
    sim.start();
    DataIo &data = sim.data();
    for (int row = 1; row <= 2; ++row) {
        data.SetFareCell(row, 1, row == 1 ? QStringLiteral("中央駅前中央公園") : QStringLiteral("市役所北口東公園"));
        for (int c = 3; c <= 152; ++c)
            data.SetFareCell(row, c, 150 + 10 * c + row);
    }
    data.SetFareRowCount(2);
    data.SetSectionNo(1);
    int16_t row = 1;
    for (auto _ : state) {
        sim.console().DispData(row);
        sim.panel().repaint();
        row = int16_t(3 - row);
    }
}
BENCHMARK(BM_DispDataPainted)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
