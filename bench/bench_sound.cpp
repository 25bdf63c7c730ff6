// The sound player: time from PlaySoundFile to the sound's first samples in
// the mixed output, for WAV, MP3 and MIDI; and the CPU the open device takes
// while nothing plays. Run with the driver of the machine (SDL_AUDIODRIVER).
#include "FirstSound.h"

#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString sample(const char *name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../samples/sounds/") + name);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One play from the request to its first samples mixed; returns the time
// spent in PlaySoundFile through callMs.
double playToSound(mdlSndAPI &sound, FirstSound &first, const QString &path, double &callMs)
{
    first.arm();
    const Clock::time_point start = Clock::now();
    sound.PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
    callMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    while (!first.heard())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const Clock::time_point heard = first.when();
    sound.CloseSoundChannels();
    // Let the mixer hand over a block of silence before the next play.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return std::chrono::duration<double>(heard - start).count();
}

void BM_PlayToSound(benchmark::State &state, const char *file)
{
    mdlSndAPI sound(QStringLiteral("bench"));
    FirstSound first;
    const QString path = sample(file);
    std::vector<double> heard, call;
    for (auto _ : state) {
        double callMs = 0;
        const double seconds = playToSound(sound, first, path, callMs);
        state.SetIterationTime(seconds);
        heard.push_back(seconds * 1000.0);
        call.push_back(callMs);
    }
    state.counters["median_ms"] = median(heard);
    state.counters["call_median_ms"] = median(call);
    state.SetLabel(sound.AudioDriver().toStdString());
}

// The first MIDI of a run also loads the soundfont.
void BM_FirstMidiToSound(benchmark::State &state)
{
    std::vector<double> heard, call;
    for (auto _ : state) {
        state.PauseTiming();
        mdlSndAPI sound(QStringLiteral("bench"));
        FirstSound first;
        state.ResumeTiming();
        double callMs = 0;
        const double seconds = playToSound(sound, first, sample("step3.mid"), callMs);
        state.SetIterationTime(seconds);
        heard.push_back(seconds * 1000.0);
        call.push_back(callMs);
    }
    state.counters["median_ms"] = median(heard);
    state.counters["call_median_ms"] = median(call);
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU of the whole process over two idle seconds with the device open, as
// a share of one core.
void BM_IdleWithDeviceOpen(benchmark::State &state)
{
    mdlSndAPI sound(QStringLiteral("bench"));
    double share = 0;
    for (auto _ : state) {
        const double cpu = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        share = (processCpuSeconds() - cpu) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent_of_core"] = share * 100.0;
    state.SetLabel(sound.AudioDriver().toStdString());
}

// A WAV of the given length, 44.1 kHz 16-bit stereo, of a quiet ramp.
QString longWav(const QTemporaryDir &dir, int seconds)
{
    const quint32 dataBytes = quint32(seconds) * 44100 * 4;
    QByteArray bytes(44 + qsizetype(dataBytes), '\0');
    char *h = bytes.data();
    const auto put32 = [h](int at, quint32 v) { qToLittleEndian(v, h + at); };
    const auto put16 = [h](int at, quint16 v) { qToLittleEndian(v, h + at); };
    memcpy(h, "RIFF", 4);
    put32(4, 36 + dataBytes);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    memcpy(h + 36, "data", 4);
    put32(40, dataBytes);
    for (quint32 i = 0; i < dataBytes / 2; ++i)
        qToLittleEndian(qint16(i % 512), h + 44 + 2 * i);
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// A key pressed again with a long sound (state.range(0) seconds, 10.6 MB a
// minute): the call of the first press decodes the file, every later one
// plays the sound decoded then.
void BM_LongWavPressed(benchmark::State &state, bool again)
{
    QTemporaryDir dir;
    const QString path = longWav(dir, int(state.range(0)));
    mdlSndAPI sound(QStringLiteral("bench"));
    std::vector<double> call;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            sound.SetKeptSoundBytes(0);
            sound.PlaySoundFile(sample("routeset.wav"), QStringLiteral("S2"), 0, 0);
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        sound.PlaySoundFile(path, QStringLiteral("S1"), 0, 0);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        call.push_back(seconds * 1000.0);
    }
    state.counters["call_median_ms"] = median(call);
    state.counters["decodes"] = sound.Decodes();
}

} // namespace

BENCHMARK_CAPTURE(BM_LongWavPressed, first, false)->Arg(60)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LongWavPressed, again, true)->Arg(60)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_PlayToSound, wav, "routeset.wav")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_PlayToSound, mp3, "step.mp3")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_PlayToSound, midi, "step3.mid")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_FirstMidiToSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleWithDeviceOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
