// The stop-name line: SetChimei of a 40-cell name with the line repainted,
// cold (nothing sampled yet) and warm; SetChimei of n and of 2n cells, whose
// times must stand as 2 to 1; the largest names a fare data file holds
// (65,535 bytes, valid or damaged); and what scrolling a long name costs on
// the panel at 1x, 4x and full screen, per frame and as a share of one core,
// beside a loop that repaints a widget of the line's size every millisecond.
//
// Runs offscreen on one 3840 x 2160 screen unless QT_QPA_PLATFORM is set
// (QT_QPA_PLATFORM=xcb on a 3840 x 2160 X server includes the window system,
// and the scroll's figures then include the X server's share, where it runs
// on this machine).
//
// bench_chimei --show NAME [SPEED [WAIT [TSUGIWAMODE]]] shows the panel with
// the name and keeps running (for screenshots), instead of benchmarking.
#include "BenchMain.h"

#include "panel/Form1.h"
#include "panel/PanelZoom.h"
#include "app/Simulator.h"
#include "controls/ChimeiCtl_MX.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "sound/mdlSndAPI.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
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

// The X server of DISPLAY, when it is a process of this machine started
// with the display's name among its arguments (Xvfb :N): its CPU time so
// far in seconds, from the scheduler's nanoseconds; -1 without one.
double xServerCpuSeconds()
{
    static const QString server = [] {
        const QByteArray display = qgetenv("DISPLAY");
        if (display.isEmpty() || qgetenv("QT_QPA_PLATFORM") != "xcb")
            return QString();
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> args = cmdline.readAll().split('\0');
            if (args.size() > 1 && QFileInfo(QString::fromLocal8Bit(args[0])).fileName().startsWith(u'X') && args.contains(display))
                return pid;
        }
        return QString();
    }();
    if (server.isEmpty())
        return -1;
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(server));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').value(0).toDouble() * 1e-9;
    }
    return seconds;
}

// The times the process's threads have gone to sleep and been woken again.
long processWakeUps()
{
    long wakeUps = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    wakeUps += line.mid(24).trimmed().toLong();
    }
    return wakeUps;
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
    // The start-up's one-off work done before a measurement: the sound
    // device opened (after the first paint) and the voice checked.
    void settle()
    {
        simulator.sound().OpenDevice();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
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

// A name of the given number of full-width cells.
QString nameOf(int cells)
{
    QString name;
    while (name.size() < cells)
        name += LongName;
    name.truncate(cells);
    return name;
}

// SetChimei of n cells and of 2n cells, warm, each repainted, in turn: the
// time of the longer name over that of the shorter must stay at 2 or below
// (the repaint costs the same for both).
void BM_SetChimeiDoubled(benchmark::State &state)
{
    const QString single = nameOf(int(state.range(0))), doubled = nameOf(2 * int(state.range(0)));
    Panel panel;
    ChimeiCtl_MX &line = panel.line();
    line.SetChimei(single);
    line.SetChimei(doubled);
    QElapsedTimer clock;
    double singleNs = 0, doubledNs = 0;
    for (auto _ : state) {
        clock.start();
        line.SetChimei(single);
        line.repaint();
        singleNs += double(clock.nsecsElapsed());
        clock.start();
        line.SetChimei(doubled);
        line.repaint();
        doubledNs += double(clock.nsecsElapsed());
    }
    line.SetChimei(QString());
    const double n = double(state.iterations());
    state.counters["n_us"] = singleNs / n * 1e-3;
    state.counters["2n_us"] = doubledNs / n * 1e-3;
    state.counters["t2n_over_tn"] = doubledNs / singleNs;
}
BENCHMARK(BM_SetChimeiDoubled)->ArgName("n")->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond)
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

// Counts the frames a window draws: one update request each.
class FrameCounter : public QObject
{
public:
    explicit FrameCounter(QWidget &window) { window.installEventFilter(this); }
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        frames += event->type() == QEvent::UpdateRequest;
        return false;
    }
};

constexpr int RunMs = 5000;

// The process's CPU time over RunMs of the event loop, and the wall-clock
// time it took.
std::pair<double, double> runLoop(int ms = RunMs)
{
    const double cpu0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return {processCpuSeconds() - cpu0, double(wall.nsecsElapsed()) * 1e-9};
}

void reportCpu(benchmark::State &state, double cpu, double wall, int frames)
{
    state.SetIterationTime(wall);
    state.counters["cpu_fraction_of_core"] = cpu / wall;
    state.counters["frames_per_s"] = frames / wall;
    state.counters["per_frame_us"] = frames > 0 ? cpu / frames * 1e6 : 0;
}

// Scrolls the long name for a few seconds of wall-clock time with the frame
// timer and the event loop as the program runs them, on the panel at 1x, 4x
// or full screen (zoom 0). Reports the process's CPU time per wall-clock
// second and per frame drawn, the share above the same panel standing just
// before, and the largest distance of the strip from Speed / 200 px per
// elapsed millisecond, checked at every frame.
void BM_ScrollCpu(benchmark::State &state)
{
    const auto speed = int16_t(state.range(0));
    const int zoom = int(state.range(1));
    Panel panel;
    panel.settle();
    PanelZoom &panelZoom = panel.simulator.panelZoom();
    if (zoom == 0)
        panelZoom.SetFullScreen(true);
    else
        panelZoom.SetZoom(zoom);
    QCoreApplication::processEvents();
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

    // The same panel standing first, a short name on the line: the floor
    // under this case's share (the sound device's thread, the event loop).
    line.SetChimei(QStringLiteral("市役所前"));
    const auto [standingCpu, standingWall] = runLoop(2000);
    double above = 0;
    for (auto _ : state) {
        clock.start();
        start = 0;
        lastFrame = -1;
        line.SetChimei(LongName);
        // A frame shown: written straight into the window, or repainted.
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&line, &ChimeiCtl_MX::ShownChanged, [&frames] { ++frames; });
        const double server0 = xServerCpuSeconds();
        const auto [cpu, wall] = runLoop();
        const double server = xServerCpuSeconds() - server0;
        QObject::disconnect(counting);
        reportCpu(state, cpu, wall, frames);
        above = cpu / wall - standingCpu / standingWall;
        // On X, the server's share of the frames beside the program's.
        if (server0 >= 0) {
            state.counters["x_server_fraction_of_core"] = server / wall;
            state.counters["with_x_server_fraction_of_core"] = (cpu + server) / wall;
        }
    }
    state.counters["above_standing_fraction"] = above;
    line.SetChimei(QString());
    state.counters["scale"] = panelZoom.Scale();
    state.counters["max_position_error_px"] = maxError;
}
BENCHMARK(BM_ScrollCpu)->ArgNames({"speed", "zoom"})->ArgsProduct({{5, 200, 2000}, {1, 4, 0}})->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// The panel standing, a short name on the line: what the program costs
// while nothing moves (the event loop; the sound device rests), the floor
// under the figures above, and how often its threads wake.
void BM_StandingCpu(benchmark::State &state)
{
    Panel panel;
    panel.settle();
    panel.line().SetChimei(QStringLiteral("市役所前"));
    runLoop(300);  // the name painted
    for (auto _ : state) {
        FrameCounter frames(panel.simulator.panel());
        const long wakeUps = processWakeUps();
        const auto [cpu, wall] = runLoop();
        reportCpu(state, cpu, wall, frames.frames);
        state.counters["wakeups_per_s"] = double(processWakeUps() - wakeUps) / wall;
    }
    state.counters["device_resting"] = panel.simulator.sound().IsDeviceResting();
}
BENCHMARK(BM_StandingCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Beside it, the same panel in a program that only wakes at 60 Hz and does
// nothing then: what standing would cost if anything woke for each frame.
void BM_StandingWakingAt60Hz(benchmark::State &state)
{
    Panel panel;
    panel.settle();
    panel.line().SetChimei(QStringLiteral("市役所前"));
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [] {});
    wake.start(16);
    runLoop(300);
    for (auto _ : state) {
        const long wakeUps = processWakeUps();
        const auto [cpu, wall] = runLoop();
        reportCpu(state, cpu, wall, 0);
        state.counters["wakeups_per_s"] = double(processWakeUps() - wakeUps) / wall;
    }
}
BENCHMARK(BM_StandingWakingAt60Hz)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scroll as a loop of one step a millisecond would run it: a window of
// the line's size (times the scale) showing the strip, moved one pixel and
// repainted every millisecond, beside the panel standing.
class RepaintedEveryMs : public QWidget
{
public:
    RepaintedEveryMs(QImage strip, int scale) : m_strip(std::move(strip)), m_scale(scale)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(QSize(ChimeiCtl_MX::LineWidth, ChimeiCtl_MX::LineHeight) * scale);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_left = m_left <= -m_strip.width() ? 0 : m_left - 1;
            repaint();
        });
        m_timer.start(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::darkGray);
        p.scale(m_scale, m_scale);
        p.drawImage(m_left, -1, m_strip);
    }

private:
    QImage m_strip;
    int m_scale;
    int m_left = 0;
    QTimer m_timer;
};

void BM_RepaintEveryMs(benchmark::State &state)
{
    Panel panel;
    panel.settle();
    ChimeiCtl_MX &line = panel.line();
    line.SetScrollStartWait(1000000);
    line.SetChimei(LongName);
    RepaintedEveryMs window(line.strip(), int(state.range(0)));
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        FrameCounter frames(window);
        const auto [cpu, wall] = runLoop();
        reportCpu(state, cpu, wall, frames.frames);
    }
    line.SetChimei(QString());
}
BENCHMARK(BM_RepaintEveryMs)->ArgName("scale")->Arg(1)->Arg(4)->Arg(7)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
    if (argc > 2 && QByteArray(argv[1]) == "--show") {
        QApplication app(argc, argv);
        return show(argc, argv, app);
    }
    return runWidgetBenchmarks(argc, argv, QSize(3840, 2160));
}
