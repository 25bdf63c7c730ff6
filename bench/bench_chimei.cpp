// The stop-name line: SetChimei of a 40-cell name with the line repainted,
// cold (nothing sampled yet) and warm; SetChimei by name length (10 to 320
// cells), which must grow in proportion; the largest names a fare data file
// holds (65,535 bytes, valid or damaged); and the CPU time a second of
// scrolling a long name on the panel costs, as a fraction of one core.
//
// bench_chimei --show NAME [SPEED [WAIT [TSUGIWAMODE]]] shows the panel with
// the name and keeps running (for screenshots), instead of benchmarking.
#include "app/Form1.h"
#include "app/Simulator.h"
#include "controls/ChimeiCtl_MX.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>

namespace {

// 40 distinct characters: every cell is a sample of its own.
const QString LongName = QStringLiteral("北海道旭川市中央区東一条通り七丁目交差点前総合運動公園入口南側臨時停留所行きバス");

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Panel
{
    QTemporaryDir dir;
    Dialogs dialogs;
    Simulator simulator{dir.path(), QStringLiteral("fernoa4"), dialogs};
    Panel()
    {
        simulator.start();
        QCoreApplication::processEvents();
    }
    ChimeiCtl_MX &line() { return *simulator.panel().ChimeiCtl; }
};

// The first name the program shows: nothing sampled yet in the process.
void BM_SetChimeiFirst(benchmark::State &state)
{
    Panel panel;
    for (auto _ : state) {
        panel.line().SetChimei(LongName);
        panel.line().repaint();
    }
}
BENCHMARK(BM_SetChimeiFirst)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_SetChimeiCold(benchmark::State &state)
{
    Panel panel;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh line: its glyph sample cache is empty.
        auto *line = new ChimeiCtl_MX({{QStringLiteral("ForeColor"), 8438015}}, &panel.simulator.panel());
        line->setGeometry(120, 38, 312, 39);
        line->show();
        state.ResumeTiming();
        line->SetChimei(LongName);
        line->repaint();
        state.PauseTiming();
        delete line;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetChimeiCold)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The name set on the panel's line and repainted at every iteration, after
// a first time that samples its glyphs: each time replaces the name shown.
void setWarm(benchmark::State &state, const QString &name)
{
    Panel panel;
    ChimeiCtl_MX &line = panel.line();
    line.SetChimei(name);
    for (auto _ : state) {
        line.SetChimei(name);
        line.repaint();
    }
    line.SetChimei(QString());
}

void BM_SetChimeiWarm(benchmark::State &state)
{
    setWarm(state, LongName);
}
BENCHMARK(BM_SetChimeiWarm)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A name of state.range(0) full-width cells, warm: the time per cell must
// stay the same as the name grows.
void BM_SetChimeiCells(benchmark::State &state)
{
    const int cells = int(state.range(0));
    QString name;
    while (name.size() < cells)
        name += LongName;
    name.truncate(cells);
    setWarm(state, name);
    state.counters["per_cell"] = benchmark::Counter(
        double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetChimeiCells)->Arg(10)->Arg(40)->Arg(160)->Arg(320)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The largest stop name the fare data file holds, 65,535 bytes, as the fare
// data reader hands it over: 32,767 kanji, every kanji of the code page in
// turn, and a letter; or damaged bytes throughout (lone lead bytes and bytes
// no character begins with).
QString largestName(bool damaged)
{
    QByteArray bytes;
    if (damaged) {
        const char bad[] = {char(0x81), char(0xFD), char(0xA0), char(0xEF), ' '};
        for (int i = 0; bytes.size() < 65534; ++i)
            bytes += bad[i % 5];
    } else {
        QByteArray kanji;
        for (int lead = 0x88; lead <= 0xEA; lead = lead == 0x9F ? 0xE0 : lead + 1)
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char one[] = {char(lead), char(trail), 0};
                if (Cp932::decode(one))
                    kanji += one;
            }
        while (bytes.size() < 65534)
            bytes += kanji;
    }
    bytes.truncate(65534);
    bytes += 'A';
    return Cp932::decodeLossy(bytes);
}

// Set and repainted, replacing the name shown before: each must stay
// within a frame.
void BM_SetChimeiLargest(benchmark::State &state)
{
    setWarm(state, largestName(state.range(0) != 0));
}
BENCHMARK(BM_SetChimeiLargest)->ArgName("damaged")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// Frames of the largest name scrolling, each one far enough on that the
// stretch on screen is turned into pixels anew, its glyphs sampled for the
// first time: the dearest frame the line has.
void BM_ScrollLargestFrame(benchmark::State &state)
{
    const QString name = largestName(false);
    Panel panel;
    ChimeiCtl_MX &line = panel.line();
    int64_t t = 0;
    line.SetClock([&t] { return t; });
    line.SetSpeed(31200);  // 156 px a millisecond
    line.SetScrollStartWait(0);
    line.SetChimei(name);
    line.repaint();
    for (auto _ : state) {
        t += 8;  // 1248 px on, the width of the stretch in pixels
        line.advanceScroll();
        line.repaint();
    }
    line.SetChimei(QString());
}
BENCHMARK(BM_ScrollLargestFrame)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Scrolls the long name for a few seconds of wall-clock time with the frame
// timer and the event loop as the program runs them. Reports the process's
// CPU time per wall-clock second, and the largest distance of the strip from
// Speed / 200 px per elapsed millisecond, checked at every frame.
void BM_ScrollCpu(benchmark::State &state)
{
    const auto speed = int16_t(state.range(0));
    constexpr int RunMs = 5000;
    Panel panel;
    ChimeiCtl_MX &line = panel.line();
    line.SetSpeed(speed);
    line.SetScrollStartWait(0);

    QElapsedTimer clock;
    int64_t start = 0, lastFrame = -1;
    double maxError = 0;
    // One pass: the steps until the strip's right end is 390 px past the left edge.
    const int64_t pass = int64_t(std::ceil((LongName.size() * 39 + 390) / (speed / 200.0)));
    line.SetClock([&]() -> int64_t {
        const int64_t now = clock.elapsed();
        if (lastFrame < 0) {
            start = now;  // the scroll starts
        } else {
            // stripLeft() holds what the previous frame computed for lastFrame.
            const double expected = -double((lastFrame - start) % pass) * speed / 200.0;
            maxError = std::max(maxError, std::abs(line.stripLeft() - expected));
        }
        lastFrame = now;
        return now;
    });

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        clock.start();
        start = 0;
        lastFrame = -1;
        line.SetChimei(LongName);
        const double cpu0 = processCpuSeconds();
        QElapsedTimer w;
        w.start();
        QEventLoop loop;
        QTimer::singleShot(RunMs, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processCpuSeconds() - cpu0;
        wall += double(w.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(double(w.nsecsElapsed()) * 1e-9);
    }
    line.SetChimei(QString());
    state.counters["cpu_fraction_of_core"] = cpu / wall;
    state.counters["max_position_error_px"] = maxError;
}
BENCHMARK(BM_ScrollCpu)->Arg(5)->Arg(200)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int show(int argc, char **argv, QApplication &app)
{
    Panel panel;
    ChimeiCtl_MX &line = panel.line();
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (argc > 3)
        line.SetSpeed(int16_t(QString::fromLocal8Bit(argv[3]).toInt()));
    if (argc > 4)
        line.SetScrollStartWait(QString::fromLocal8Bit(argv[4]).toInt());
    if (argc > 5)
        line.SetTsugiwaMode(int16_t(QString::fromLocal8Bit(argv[5]).toInt()));
    line.SetChimei(name);
    return app.exec();
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--show")
        return show(argc, argv, app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
