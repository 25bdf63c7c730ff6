// Start to panel painted, resident memory after start, and one display
// update of a stop with an eight-cell name, painted.
//
// BM_ProgramStartToPanelPainted starts this program again as a fresh
// process (bench_startup --child) that does what the program's main does
// (the application, the toolkit's Japanese captions, the claim on the
// settings file and its command channel, the simulator in an empty program
// folder, start-up) and reports when the panel has first been
// painted and flushed: the wall-clock time from the start of the process,
// the parts of it, the CPU time the process used up to then and the shared
// libraries it had loaded; then when the console, shown after the panel,
// has been painted. Beside each start, in turn before or after it, a bare
// window of the toolkit with one label (bench_startup --bare) is started
// the same way, and the ratio of the medians is reported: the program's
// start against the least any window of the toolkit takes. Run it with
// QT_QPA_PLATFORM=xcb on an X server to include the window system.
#include "BenchMain.h"
#include "ResidentSize.h"

#include "operation/DataIo.h"
#include "app/RemoteCommands.h"
#include "panel/FirstPaint.h"
#include "panel/Form1.h"
#include "app/Simulator.h"
#include "app/frmCtl.h"
#include "platform/Dialogs.h"
#include "platform/FontSetupAhead.h"
#include "platform/QtJapanese.h"
#include "remote/OneInstance.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

int64_t nanoseconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The shared libraries the process has loaded.
int librariesLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so"))
            files.insert(line.mid(path));
    }
    return int(files.size());
}

// Reports when the console's first paint has been flushed, and ends the
// child. The report is queued at the paint ahead of what the simulator does
// then (opening the sound device): shown, the console takes this filter
// again, in front of the one the simulator installed before showing it.
class ConsolePainted : public QObject
{
public:
    explicit ConsolePainted(QWidget &console) { console.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            watched->installEventFilter(this);
        } else if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::printf("console %lld\n", static_cast<long long>(nanoseconds(CLOCK_MONOTONIC)));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

// Whether the audio driver was chosen by who runs the benchmark; if not, the
// child opens the default one, as the program does.
bool audioDriverGiven = false;

// The child: main's start-up, timed.
int child(int argc, char **argv)
{
    const int64_t entered = nanoseconds(CLOCK_MONOTONIC);
    FontSetupAhead fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    installQtJapanese(app);
    const int64_t application = nanoseconds(CLOCK_MONOTONIC);
    QTemporaryDir dir;
    // The claim on the settings file, served from then on.
    OneInstance instance(dir.filePath(QStringLiteral("channel")));
    if (instance.Claim() != OneInstance::Start::First)
        return 1;
    Dialogs dialogs;
    Simulator simulator(dir.path(), QStringLiteral("fernoa4"), dialogs);
    RemoteCommands commands(simulator);
    commands.Install(instance.Channel());
    const int64_t built = nanoseconds(CLOCK_MONOTONIC);
    simulator.SetExitHandler([] {});
    simulator.start();
    std::printf("started %lld\n", static_cast<long long>(nanoseconds(CLOCK_MONOTONIC)));
    // Watching from here on, it reports before the simulator's own work
    // after the first paint: the panel's, then the console's, which is shown
    // once the panel is on screen.
    FirstPaint report(simulator.panel(), [=] {
        const int64_t painted = nanoseconds(CLOCK_MONOTONIC), cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("main %lld application %lld built %lld painted %lld cpu %lld libraries %d\n",
                    static_cast<long long>(entered), static_cast<long long>(application), static_cast<long long>(built),
                    static_cast<long long>(painted), static_cast<long long>(cpu), librariesLoaded());
        std::fflush(stdout);
    });
    ConsolePainted console(simulator.console());
    return app.exec();
}

// A bare window: the application and one label, reported when its first
// paint has reached the screen, as the program's panel is.
int bareChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("運賃表示器"));
    label.show();
    FirstPaint report(label, [] {
        std::printf("painted %lld\n", static_cast<long long>(nanoseconds(CLOCK_MONOTONIC)));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}

// Starts this program as a child in the given mode; the times and figures
// it reported by name, each from the moment it was started. Empty when it
// did not finish.
QMap<QByteArray, int64_t> runChild(const QString &mode, int64_t &spawned)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!audioDriverGiven)
        env.remove(QStringLiteral("SDL_AUDIODRIVER"));
    process.setProcessEnvironment(env);
    spawned = nanoseconds(CLOCK_MONOTONIC);
    process.start(QCoreApplication::applicationFilePath(), {mode});
    QMap<QByteArray, int64_t> at;
    if (!process.waitForFinished(20000))
        return at;
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        at.insert(words[i], words[i + 1].toLongLong());
    return at;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}

static void BM_ProgramStartToPanelPainted(benchmark::State &state)
{
    double toMain = 0, toApplication = 0, toBuilt = 0, toStarted = 0, toConsole = 0, cpu = 0, libraries = 0;
    std::vector<double> program, bare;
    for (auto _ : state) {
        // The bare window before the program every other time.
        int64_t bareSpawned = 0, spawned = 0;
        const bool bareFirst = program.size() % 2 == 0;
        QMap<QByteArray, int64_t> bareAt;
        if (bareFirst)
            bareAt = runChild(QStringLiteral("--bare"), bareSpawned);
        // "started T", "main T application T built T painted T cpu T" and
        // "console T".
        const QMap<QByteArray, int64_t> at = runChild(QStringLiteral("--child"), spawned);
        if (!bareFirst)
            bareAt = runChild(QStringLiteral("--bare"), bareSpawned);
        if (!at.contains("painted") || !at.contains("console") || !bareAt.contains("painted")) {
            state.SkipWithError("a child did not paint its windows");
            break;
        }
        const auto ms = [&](const char *name) { return double(at.value(name) - spawned) * 1e-6; };
        program.push_back(ms("painted"));
        bare.push_back(double(bareAt.value("painted") - bareSpawned) * 1e-6);
        toMain += ms("main");
        toApplication += ms("application");
        toBuilt += ms("built");
        toStarted += ms("started");
        toConsole += ms("console");
        cpu += double(at.value("cpu")) * 1e-6;
        libraries += double(at.value("libraries"));
        state.SetIterationTime(ms("painted") * 1e-3);
    }
    const double n = double(state.iterations());
    state.counters["main_ms"] = toMain / n;
    state.counters["application_ms"] = toApplication / n;
    state.counters["built_ms"] = toBuilt / n;
    state.counters["started_ms"] = toStarted / n;
    state.counters["console_painted_ms"] = toConsole / n;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["libraries_at_paint"] = libraries / n;
    state.counters["painted_median_ms"] = median(program);
    state.counters["bare_window_median_ms"] = median(bare);
    state.counters["ratio_to_bare_window"] = median(bare) > 0 ? median(program) / median(bare) : 0;
}
BENCHMARK(BM_ProgramStartToPanelPainted)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return child(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bareChild(argc, argv);
    audioDriverGiven = qEnvironmentVariableIsSet("SDL_AUDIODRIVER");
    return runWidgetBenchmarks(argc, argv);
}
