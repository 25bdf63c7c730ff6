// What the device really receives: the sound player on SDL's disk driver,
// which writes the mixed output to a file in real time. The chimes must be
// there at the time they were requested, at their pitch, and mixed where
// two channels overlap; sounds together never reach full scale; and the
// device gets its buffers in time also on a busy machine.
#include "DiskRecording.h"
#include "SoundFixtures.h"
#include "sound/MixLimiter.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <SDL_mixer.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRate = Recording::kRate;


int ms(int milliseconds) { return kRate * milliseconds / 1000; }

// Speech PCM as the engine hands it over: a tone of stereo frames starting
// at its crest.
mdlSndAPI::SpeechPcm speechTone(int milliseconds, double frequency, double amplitude)
{
    auto pcm = std::make_shared<std::vector<int16_t>>();
    for (int i = 0; i < ms(milliseconds); ++i) {
        const auto s = int16_t(std::lround(amplitude * std::cos(2.0 * M_PI * frequency * i / kRate)));
        pcm->push_back(s);
        pcm->push_back(s);
    }
    return pcm;
}

// Uses SDL's disk driver, writing to file, while it lives.
struct DiskDriver
{
    QByteArray before = qgetenv("SDL_AUDIODRIVER");
    explicit DiskDriver(const QString &file)
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", file.toLocal8Bit());
    }
    ~DiskDriver()
    {
        qputenv("SDL_AUDIODRIVER", before);
        qunsetenv("SDL_DISKAUDIOFILE");
    }
};

// Times between ticks, and how many of them came more than a buffer late:
// a device holding two buffers would have run dry before such a tick.
struct Ticks
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> at = std::vector<Clock::time_point>(4096);
    std::atomic<size_t> count{0};

    void tick()
    {
        const size_t n = count.load();
        if (n < at.size()) {
            at[n] = Clock::now();
            count.store(n + 1);
        }
    }
    int late(double bufferMs) const
    {
        int gaps = 0;
        for (size_t i = 1; i < count.load(); ++i)
            gaps += std::chrono::duration<double, std::milli>(at[i] - at[i - 1]).count() > 2 * bufferMs ? 1 : 0;
        return gaps;
    }
    double longestMs() const
    {
        double most = 0;
        for (size_t i = 1; i < count.load(); ++i)
            most = std::max(most, std::chrono::duration<double, std::milli>(at[i] - at[i - 1]).count());
        return most;
    }
    // Noted by an effect on the mixed output, inside the device's callback.
    static void effect(int, void *, int, void *udata) { static_cast<Ticks *>(udata)->tick(); }
};

} // namespace

class tst_SoundOutput : public QObject
{
    Q_OBJECT

private slots:
    void chimesAreInTheMixedOutputOnTime();
    void loudCueOverLoudSpeechNeverReachesFullScale();
    void speechOnABusyMachineIsHandedOutInTime();
};

void tst_SoundOutput::chimesAreInTheMixedOutputOnTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString low = dir.filePath("low.wav"), high = dir.filePath("high.wav");
    QVERIFY(SoundFixtures::write(low, SoundFixtures::toneWav(400, 1000.0)));
    QVERIFY(SoundFixtures::write(high, SoundFixtures::toneWav(400, 1500.0)));
    const QString output = dir.filePath("output.raw");

    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
    {
        QElapsedTimer clock;
        mdlSndAPI sound(QStringLiteral("fare"));
        clock.start();
        qputenv("SDL_AUDIODRIVER", driver);
        QCOMPARE(sound.AudioDriver(), QStringLiteral("disk"));
        QTest::qWait(300);
        sound.PlaySoundFile(low, "S1", 0, 0);
        QTest::qWait(200);
        sound.PlaySoundFile(high, "S2", -1, 0);
        QVERIFY(clock.elapsed() >= 880);
        QTest::qWait(200);
    }
    qunsetenv("SDL_DISKAUDIOFILE");

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Recording out{file.readAll()};
    QVERIFY(out.frames() > ms(550));

    // The device rests until the first chime, requested 300 ms after it
    // opened: the chime comes first in what it wrote.
    const int lowStart = out.firstLoud(0, 2000);
    QVERIFY2(lowStart >= 0 && lowStart <= ms(30), qPrintable(QString::number(lowStart * 1000 / kRate)));
    QCOMPARE(out.left(lowStart + ms(50)), out.right(lowStart + ms(50)));
    QVERIFY(std::abs(out.frequency(lowStart + ms(20), lowStart + ms(150)) - 1000.0) < 20.0);
    QVERIFY(std::abs(out.peak(lowStart + ms(20), lowStart + ms(150)) - 12000) < 600);

    // The second chime joins about 200 ms later; both sound together until
    // the first ends, then the second alone.
    const int bothFrom = lowStart + ms(260), bothTo = lowStart + ms(380);
    QVERIFY2(out.peak(bothFrom, bothTo) > 18000, qPrintable(QString::number(out.peak(bothFrom, bothTo))));
    const int aloneFrom = lowStart + ms(450), aloneTo = lowStart + ms(550);
    QVERIFY(std::abs(out.frequency(aloneFrom, aloneTo) - 1500.0) < 30.0);
    QVERIFY(std::abs(out.peak(aloneFrom, aloneTo) - 12000) < 600);

    // Nothing after the waited chime's end, and the device rests from then on.
    const int silentFrom = lowStart + ms(620);
    QCOMPARE(out.peak(silentFrom, out.frames()), 0);
    QVERIFY2(out.frames() < lowStart + ms(720), qPrintable(QString::number((out.frames() - lowStart) * 1000 / kRate)));
}

// A cue and speech, each at 0.7 of full scale, together would be 1.4: the
// mix holds them below full scale, close to the limiter's ceiling, while the
// speech alone, before and after, comes out as it went in.
void tst_SoundOutput::loudCueOverLoudSpeechNeverReachesFullScale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cue = dir.filePath("cue.wav");
    QVERIFY(SoundFixtures::write(cue, SoundFixtures::toneWav(400, 1000.0, 22050, 23000.0)));
    const mdlSndAPI::SpeechPcm speech = speechTone(2000, 300.0, 23000.0);
    const QString output = dir.filePath("output.raw");
    {
        DiskDriver disk(output);
        mdlSndAPI sound(QStringLiteral("fare"));
        QCOMPARE(sound.AudioDriver(), QStringLiteral("disk"));
        QTest::qWait(200);
        sound.PlaySpeech(speech);
        QTest::qWait(400);
        sound.PlaySoundFile(cue, "S3", 0, 0);
        QTest::qWait(1900);
    }
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Recording out{file.readAll()};

    int fullScale = 0;
    for (int i = 0; i < out.frames(); ++i)
        for (int s : {out.left(i), out.right(i)})
            fullScale += s >= 32767 || s <= -32767 ? 1 : 0;
    QCOMPARE(fullScale, 0);

    const int start = out.firstLoud(0, 0);
    QVERIFY(start >= 0);
    QVERIFY(out.frames() >= start + ms(2000));
    // Alone, as it went in: the headroom costs the lowest two bits.
    const auto unchanged = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (std::abs(out.left(start + i) - (*speech)[size_t(2 * i)]) > 3
                || std::abs(out.right(start + i) - (*speech)[size_t(2 * i + 1)]) > 3)
                return false;
        return true;
    };
    QVERIFY(unchanged(0, ms(300)));
    // Together: loud, up to the ceiling and no further.
    const int together = out.peak(start + ms(500), start + ms(750));
    QVERIFY2(together > 26000 && together <= MixLimiter::Ceiling, qPrintable(QString::number(together)));
    // Alone again, at its own level, soon after the cue.
    QVERIFY(unchanged(ms(1400), ms(1950)));
}

// Speech in several parts while every core is busy: the device's callback
// comes in time, buffer after buffer, as often as a thread of the audio
// thread's priority that only sleeps a buffer's time wakes in time. (The
// machine itself may hold up any thread now and then, most of all a virtual
// one; what the sound layer adds must not.)
void tst_SoundOutput::speechOnABusyMachineIsHandedOutInTime()
{
    const double bufferMs = 10.0;
    mdlSndAPI sound(QStringLiteral("fare"));
    Ticks callbacks, sleeper;
    QVERIFY(Mix_RegisterEffect(MIX_CHANNEL_POST, &Ticks::effect, nullptr, &callbacks));
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&busy] {
            volatile unsigned spin = 0;
            while (busy.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    // The audio library runs its thread at the highest priority it may.
    std::thread control([&] {
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), -20);
        while (busy.load()) {
            std::this_thread::sleep_for(std::chrono::microseconds(int(bufferMs * 1000)));
            sleeper.tick();
        }
    });
    sound.PlaySpeech(speechTone(300, 300.0, 8000.0));
    for (int part = 1; part < 10; ++part)
        sound.QueueSpeech(speechTone(300, 300.0 + 20 * part, 8000.0));
    // Meanwhile the program's own thread hands the parts over, one by one:
    // 3 s of speech, waited for with room for a loaded machine.
    QElapsedTimer waited;
    waited.start();
    while (sound.IsSpeaking() && waited.elapsed() < 15000)
        QTest::qWait(50);
    const bool spoken = !sound.IsSpeaking();
    busy = false;
    control.join();
    for (std::thread &t : load)
        t.join();
    Mix_UnregisterEffect(MIX_CHANNEL_POST, &Ticks::effect);
    QVERIFY(spoken);

    qInfo("%zu callbacks, %d late, the longest time between two %.1f ms; the sleeping thread %d late, %.1f ms",
          callbacks.count.load(), callbacks.late(bufferMs), callbacks.longestMs(), sleeper.late(bufferMs),
          sleeper.longestMs());
    QVERIFY2(callbacks.count.load() > 250, qPrintable(QString::number(callbacks.count.load())));
    QVERIFY(callbacks.late(bufferMs) <= sleeper.late(bufferMs) + 2);
}

QTEST_MAIN(tst_SoundOutput)
#include "tst_SoundOutput.moc"
