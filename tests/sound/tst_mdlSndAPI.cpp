// The sound player on the dummy audio driver with real files: the commands
// each request carries out, what plays on which channel, and when a waited
// play returns.
#include "SoundFixtures.h"
#include "sound/MidiRenderer.h"
#include "sound/mdlSndAPI.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <SDL_mixer.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/stat.h>

class tst_mdlSndAPI : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aliasIsProgramNamePlusChannel();
    void wavNotWaitedSendsTheFourCommands();
    void kindFromTheLastThreeCharacters_data();
    void kindFromTheLastThreeCharacters();
    void otherEndingStopsTheChannel_data();
    void otherEndingStopsTheChannel();
    void secondRequestCutsTheFirstOff();
    void channelsOverlap();
    void missingFileLeavesTheChannelPlaying_data();
    void missingFileLeavesTheChannelPlaying();
    void damagedFileIsSilent_data();
    void damagedFileIsSilent();
    void waitedPlayReturnsAtItsEndWithInputHeld();
    void waitedMidiEndsWithItsMusic();
    void pauseFollowsAWaitedPlay_data();
    void pauseFollowsAWaitedPlay();
    void closeSoundChannelsClosesEveryChannel();
    void closingEndsAWaitedPlay();
    void noDeviceFallsBackToDummy();
    void deviceRestsOnceNothingPlays_data();
    void deviceRestsOnceNothingPlays();
    void restingDeviceThreadSleeps();
    void waitedPlaysFromARestingDeviceEndAtTheirEnd();
    void unchangedFileIsNotDecodedAgain();
    void changedFileIsDecodedAgain_data();
    void changedFileIsDecodedAgain();
    void keptSoundsAreBounded();
    void longSoundIsCut_data();
    void longSoundIsCut();
    void soundsDecodedAheadPlayAsKept();
    void decodingAheadGoesOnWhileTheDeviceRests();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // The wake-ups so far of a thread of this process; -1 without it.
    static long wakeUps(long thread)
    {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                return line.mid(24).trimmed().toLong();
        return -1;
    }
    QStringList newCommands(const QString &channel, qsizetype before) const
    {
        return m_sound->Commands(channel).mid(before);
    }

    // Declared before m_sound, so it is destroyed after it: the folder and its files outlast any
    // player that may have one open.
    QTemporaryDir m_dir;
    std::unique_ptr<mdlSndAPI> m_sound;
};

// A failure here makes Qt Test skip all the tests, so none of them runs with part of the files
// missing.
void tst_mdlSndAPI::initTestCase()
{
    using namespace SoundFixtures;
    QVERIFY(m_dir.isValid());
    const QByteArray longTone = toneWav(3000);
    QVERIFY(write(file("long.wav"), longTone));
    QVERIFY(write(file("other long.wav"), toneWav(3000, 660)));
    QVERIFY(write(file("short.wav"), toneWav(300)));
    // Full, playable content under each name, so whatever the player makes of these files comes
    // from the spelling of the ending and not from the bytes.
    for (const char *name : {"x.Wav", "x.wAV", "x.wave"})
        QVERIFY(write(file(name), longTone));
    const QByteArray midi = notesMidi({72, 76}, 480);
    for (const char *name : {"x.mid", "x.MiD", "x.midi"})
        QVERIFY(write(file(name), midi));
    QFile mp3(QString::fromLocal8Bit(qgetenv("FERNOA_SOURCE_DIR")) + "/samples/sounds/step.mp3");
    QVERIFY(mp3.open(QIODevice::ReadOnly));
    const QByteArray mp3Bytes = mp3.readAll();
    for (const char *name : {"x.mp3", "x.MP3", "x.mpeg"})
        QVERIFY(write(file(name), mp3Bytes));
    // Damaged and mislabelled files.
    QVERIFY(write(file("cut.wav"), longTone.left(30)));
    QVERIFY(write(file("noise.mp3"), QByteArray(4000, '\x5a')));
    // A MIDI file has a 14-byte header and then an 8-byte track header: 20 bytes end inside the
    // second.
    QVERIFY(write(file("cut.mid"), midi.left(20)));
    QVERIFY(write(file("mp3 inside.wav"), mp3Bytes));
    // A folder whose name ends like a sound's: the path exists, but there is no file to open.
    QVERIFY(QDir(m_dir.path()).mkdir("folder.wav"));
}

void tst_mdlSndAPI::init()
{
    m_sound = std::make_unique<mdlSndAPI>(QStringLiteral("fare"));
    // The tests rely on the dummy driver, so a run that picked a real device fails here, before
    // any sound is asked for.
    QCOMPARE(m_sound->AudioDriver(), QStringLiteral("dummy"));
}

// Runs after a failed test as well, so a sound still playing there ends with its player and cannot
// reach into the next test.
void tst_mdlSndAPI::cleanup()
{
    m_sound.reset();
}

void tst_mdlSndAPI::aliasIsProgramNamePlusChannel()
{
    QCOMPARE(m_sound->Alias("S2"), QStringLiteral("fareS2"));
    m_sound->PlaySoundFile(file("long.wav"), "S3", 0, 0);
    QVERIFY(m_sound->Commands("S3").first() == "close fareS3");
}

// The third argument asks for waiting: 0 returns at once, while -1 and 1 both hold the call until
// the sound ends. The fourth is a pause in milliseconds after a waited play.
void tst_mdlSndAPI::wavNotWaitedSendsTheFourCommands()
{
    QElapsedTimer clock;
    clock.start();
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    QVERIFY(clock.elapsed() < 3000);  // the 3 s sound plays on in the background
    const QStringList expected{
        "close fareS1",
        QString("open \"%1\" type waveaudio alias fareS1 wait").arg(file("long.wav")),
        "stop fareS1",
        "play fareS1 from 0",
    };
    // Compared as a whole list, so order counts too: the alias is closed before it is opened
    // again, and the play comes last.
    QCOMPARE(m_sound->Commands("S1"), expected);
    QVERIFY(m_sound->IsPlaying("S1"));
    QCOMPARE(m_sound->OpenPath("S1"), file("long.wav"));
    for (const char *other : {"S2", "S3", "S4"})
        QVERIFY(m_sound->Commands(other).isEmpty());
}

// The rows cover each kind in mixed case. The comparison ignores case, but the type in the open
// command is written in the one fixed form.
void tst_mdlSndAPI::kindFromTheLastThreeCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("Wav") << "x.Wav" << "waveaudio";
    QTest::newRow("wAV") << "x.wAV" << "waveaudio";
    QTest::newRow("mp3") << "x.mp3" << "mpegvideo";
    QTest::newRow("MP3") << "x.MP3" << "mpegvideo";
    QTest::newRow("mid") << "x.mid" << "sequencer";
    QTest::newRow("MiD") << "x.MiD" << "sequencer";
}

void tst_mdlSndAPI::kindFromTheLastThreeCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    m_sound->PlaySoundFile(file(name), "S2", 0, 0);
    // value(1) is the open command, after the close. Unlike at(1) it gives an empty string when
    // the log is too short, so the test fails with a message instead of stopping the program.
    QCOMPARE(m_sound->Commands("S2").value(1),
             QString("open \"%1\" type %2 alias fareS2 wait").arg(file(name), type));
    QVERIFY(m_sound->IsPlaying("S2"));
}

// The last three characters of these names are "ave", "idi" and "peg", none of which names a kind,
// although the content of each file could be played.
void tst_mdlSndAPI::otherEndingStopsTheChannel_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("wave") << "x.wave";
    QTest::newRow("midi") << "x.midi";
    QTest::newRow("mpeg") << "x.mpeg";
}

void tst_mdlSndAPI::otherEndingStopsTheChannel()
{
    QFETCH(QString, name);
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    QVERIFY(m_sound->IsPlaying("S1"));
    // The first play has filled the log already; only what follows this mark belongs to the
    // request under test.
    const qsizetype before = m_sound->Commands("S1").size();
    m_sound->PlaySoundFile(file(name), "S1", 0, 0);
    // A file that exists but has no known ending still closes the channel, and nothing is opened
    // after that. A missing file, in contrast, leaves the channel alone.
    QCOMPARE(newCommands("S1", before), QStringList{"close fareS1"});
    QVERIFY(!m_sound->IsPlaying("S1"));
    QVERIFY(!m_sound->IsOpen("S1"));
}

void tst_mdlSndAPI::secondRequestCutsTheFirstOff()
{
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("other long.wav"), "S1", 0, 0);
    // Two requests of four commands each. Index 4 is therefore the first command of the second
    // request, the close that ends the first sound.
    QCOMPARE(m_sound->Commands("S1").size(), 8);
    QCOMPARE(m_sound->Commands("S1").at(4), QStringLiteral("close fareS1"));
    QVERIFY(m_sound->IsPlaying("S1"));
    QCOMPARE(m_sound->OpenPath("S1"), file("other long.wav"));
}

void tst_mdlSndAPI::channelsOverlap()
{
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        m_sound->PlaySoundFile(file("long.wav"), channel, 0, 0);
    // Long enough for the driver to take up all four sounds, and far short of their 3 seconds.
    QTest::qWait(100);
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        QVERIFY2(m_sound->IsPlaying(channel), channel);
}

void tst_mdlSndAPI::missingFileLeavesTheChannelPlaying_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << file("nothing here.wav");
    QTest::newRow("folder") << file("folder.wav");
}

void tst_mdlSndAPI::missingFileLeavesTheChannelPlaying()
{
    QFETCH(QString, path);
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    const QStringList before = m_sound->Commands("S1");
    // Asks for a wait although there is nothing to play. The call must return at once: had it
    // waited for the sound already on S1, IsPlaying() below would be false.
    m_sound->PlaySoundFile(path, "S1", -1, 0);
    QCOMPARE(m_sound->Commands("S1"), before);
    QVERIFY(m_sound->IsPlaying("S1"));
    QCOMPARE(m_sound->OpenPath("S1"), file("long.wav"));
}

void tst_mdlSndAPI::damagedFileIsSilent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("cut wav") << "cut.wav" << "waveaudio";
    QTest::newRow("noise mp3") << "noise.mp3" << "mpegvideo";
    QTest::newRow("cut midi") << "cut.mid" << "sequencer";
    QTest::newRow("mp3 as wav") << "mp3 inside.wav" << "waveaudio";
}

// The kind comes from the name and the decoder follows the kind, so MP3 data named .wav is opened
// as waveaudio and fails. The close comes before the open, so the sound that played on the channel
// is gone even though the new one cannot start.
void tst_mdlSndAPI::damagedFileIsSilent()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    m_sound->PlaySoundFile(file("long.wav"), "S4", 0, 0);
    const qsizetype before = m_sound->Commands("S4").size();
    m_sound->PlaySoundFile(file(name), "S4", 0, 0);
    const QStringList expected{
        "close fareS4",
        QString("open \"%1\" type %2 alias fareS4 wait").arg(file(name), type),
    };
    QCOMPARE(newCommands("S4", before), expected);
    QVERIFY(!m_sound->IsOpen("S4"));
    QVERIFY(!m_sound->IsPlaying("S4"));
}

void tst_mdlSndAPI::waitedPlayReturnsAtItsEndWithInputHeld()
{
    QPushButton button("next");
    button.resize(80, 30);
    button.show();
    // The click below needs the native window, and windowHandle() has one to give only once the
    // button has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    bool timerRan = false;
    bool playingMeanwhile = false;
    // Fires 100 ms into a 300 ms sound, which it can do only if the waiting call runs an event
    // loop. The test thus sees both halves of the rule: timers go on, mouse input is held.
    QTimer::singleShot(100, [&] {
        timerRan = true;
        playingMeanwhile = m_sound->IsPlaying("S2");
        QWindow *window = button.windowHandle();
        const QPointF at(40, 15);
        const QPointF global = window->mapToGlobal(at);
        using WSI = QWindowSystemInterface;
        // Asynchronous delivery puts the press and release in the window system's queue. Delivered
        // synchronously they would reach the button at once and get round the hold that is tested.
        WSI::handleMouseEvent<WSI::AsynchronousDelivery>(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                          QEvent::MouseButtonPress);
        WSI::handleMouseEvent<WSI::AsynchronousDelivery>(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                          QEvent::MouseButtonRelease);
    });

    QElapsedTimer clock;
    clock.start();
    m_sound->PlaySoundFile(file("short.wav"), "S2", -1, 0);
    const qint64 elapsed = clock.elapsed();

    // The tone lasts 300 ms; the 10 ms below that allow for the coarseness of the clocks.
    QVERIFY2(elapsed >= 290, qPrintable(QString::number(elapsed)));
    // The end, not the safety guard a second after the sound's length.
    QVERIFY2(elapsed < 1300, qPrintable(QString::number(elapsed)));
    QVERIFY(timerRan);
    QVERIFY(playingMeanwhile);
    QCOMPARE(clicked.count(), 0);  // held while the sound played
    QVERIFY(!m_sound->IsPlaying("S2"));
    QCOMPARE(m_sound->Commands("S2").last(), QStringLiteral("play fareS2 from 0 wait"));
    // The stop belongs to a play that is not waited for; a waited one goes from open straight to
    // play.
    QVERIFY(!m_sound->Commands("S2").contains("stop fareS2"));
    QTRY_COMPARE(clicked.count(), 1);  // and handled afterwards
}

void tst_mdlSndAPI::waitedMidiEndsWithItsMusic()
{
    // Two quarter notes: one second of music; the synthesiser would go on
    // for about three seconds more. The rendered sound holds the music only.
    QFile midi(file("x.mid"));
    QVERIFY(midi.open(QIODevice::ReadOnly));
    const std::vector<int16_t> pcm = MidiRenderer(44100).Render(midi.readAll());
    // The samples are 16-bit values with left and right in turn, so one second is 44100 * 2 =
    // 88200 of them, which gives 1000 ms here.
    const qint64 renderedMs = qint64(pcm.size()) * 1000 / (44100 * 2);
    QVERIFY2(renderedMs >= 1000 && renderedMs < 1500, qPrintable(QString::number(renderedMs)));

    // A waited play returns when the music ends: not before it, and before
    // the safety guard a second after it. Rendered once before, so the time
    // is the play's alone.
    m_sound->PlaySoundFile(file("x.mid"), "S3", 0, 0);
    QElapsedTimer clock;
    clock.start();
    // Takes the channel over from the play just started. Waiting is asked for with 1 here and with
    // -1 elsewhere; any difference between the two would show in the time.
    m_sound->PlaySoundFile(file("x.mid"), "S3", 1, 0);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(m_sound->Decodes(), 1);
    QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < renderedMs + 1000, qPrintable(QString::number(elapsed)));
}

// least is the 300 ms tone plus the pause, less 10 ms for the clocks: 300 + 400 - 10 = 690. A
// negative pause adds nothing and must not shorten the wait.
void tst_mdlSndAPI::pauseFollowsAWaitedPlay_data()
{
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("least");
    QTest::newRow("none") << 0 << 290;
    QTest::newRow("400 ms") << 400 << 690;
    QTest::newRow("negative is none") << -1 << 290;
}

void tst_mdlSndAPI::pauseFollowsAWaitedPlay()
{
    QFETCH(int, pause);
    QFETCH(int, least);
    QElapsedTimer clock;
    clock.start();
    m_sound->PlaySoundFile(file("short.wav"), "S1", -1, int16_t(pause));
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= least, qPrintable(QString::number(elapsed)));
    // Before the safety guard, a second after the sound's length, and the pause.
    QVERIFY2(elapsed < least + 1000, qPrintable(QString::number(elapsed)));
}

void tst_mdlSndAPI::closeSoundChannelsClosesEveryChannel()
{
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("x.mid"), "S2", 0, 0);
    m_sound->CloseSoundChannels();
    for (const char *channel : {"S1", "S2", "S3", "S4"}) {
        QVERIFY(!m_sound->IsOpen(channel));
        QVERIFY(!m_sound->IsPlaying(channel));
        // Every channel gets its close command, S3 and S4 included, though nothing was opened on
        // them.
        QCOMPARE(m_sound->Commands(channel).last(), QStringLiteral("close fare") + channel);
    }
    QCOMPARE(m_sound->Commands("S4"), QStringList{"close fareS4"});
}

void tst_mdlSndAPI::closingEndsAWaitedPlay()
{
    // The timer fires inside the waiting call and closes the channel under it. The call has to
    // notice this and return, about 2850 ms before the tone would end.
    QTimer::singleShot(150, [&] { m_sound->CloseSoundChannels(); });
    QElapsedTimer clock;
    clock.start();
    m_sound->PlaySoundFile(file("long.wav"), "S2", -1, 0);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));  // before the sound's end
    QVERIFY(!m_sound->IsOpen("S2"));
}

void tst_mdlSndAPI::noDeviceFallsBackToDummy()
{
    // The player from init() has to go first, so that the new one sets up audio afresh and reads
    // the changed variable.
    m_sound.reset();
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "no such driver");
    m_sound = std::make_unique<mdlSndAPI>(QStringLiteral("fare"));
    // Put back straight after the constructor, before the checks: a failing check leaves the
    // function and would otherwise pass the bad driver name on to later tests.
    qputenv("SDL_AUDIODRIVER", driver);
    QCOMPARE(m_sound->AudioDriver(), QStringLiteral("dummy"));
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    QVERIFY(m_sound->IsPlaying("S1"));
}

// The device rests from its opening on, wakes for each play and rests again
// once the last channel has ended, however it ended.
void tst_mdlSndAPI::deviceRestsOnceNothingPlays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a sound plays to its end") << "end";
    QTest::newRow("a waited sound") << "waited";
    QTest::newRow("a sound cut off") << "close";
    QTest::newRow("speech plays to its end") << "speech";
    QTest::newRow("speech stopped") << "stop speech";
    QTest::newRow("the last of two channels") << "two";
}

void tst_mdlSndAPI::deviceRestsOnceNothingPlays()
{
    QFETCH(QString, how);
    QVERIFY(m_sound->IsDeviceResting());
    const auto speech = std::make_shared<const std::vector<int16_t>>(size_t(2 * 44100 * 3 / 10), int16_t(3000));
    if (how == u"waited") {
        m_sound->PlaySoundFile(file("short.wav"), "S2", -1, 0);
    } else if (how == u"speech" || how == u"stop speech") {
        m_sound->PlaySpeech(speech);
        QVERIFY(!m_sound->IsDeviceResting());
        if (how == u"stop speech")
            m_sound->StopSpeech();
    } else {
        m_sound->PlaySoundFile(file(how == u"end" ? "short.wav" : "long.wav"), "S1", 0, 0);
        QVERIFY(!m_sound->IsDeviceResting());
        if (how == u"close")
            m_sound->CloseSoundChannels();
        if (how == u"two") {
            m_sound->PlaySoundFile(file("short.wav"), "S3", 0, 0);
            QTRY_VERIFY(!m_sound->IsPlaying("S3"));
            QTest::qWait(50);
            QVERIFY(!m_sound->IsDeviceResting());
            m_sound->PlaySoundFile(file("short.wav"), "S1", 0, 0);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_sound->IsDeviceResting(), 2000);
    QVERIFY(!m_sound->IsPlaying("S1") && !m_sound->IsSpeaking());
    // And wakes again for the next sound.
    m_sound->PlaySoundFile(file("short.wav"), "S4", 0, 0);
    QVERIFY(!m_sound->IsDeviceResting());
    QVERIFY(m_sound->IsPlaying("S4"));
}

// Resting, the device's thread is not woken for buffers of silence: a
// playing device wakes it every 10 ms.
void tst_mdlSndAPI::restingDeviceThreadSleeps()
{
    // The device's thread, as the mixed output's effect finds it.
    static std::atomic<long> device{0};
    const auto note = [](int, void *, int, void *) { device = long(::syscall(SYS_gettid)); };
    QVERIFY(Mix_RegisterEffect(MIX_CHANNEL_POST, note, nullptr, nullptr));
    m_sound->PlaySoundFile(file("short.wav"), "S1", 0, 0);
    QTRY_VERIFY(device != 0);
    QTRY_VERIFY(m_sound->IsDeviceResting());
    Mix_UnregisterEffect(MIX_CHANNEL_POST, note);

    const long restingFrom = wakeUps(device);
    QVERIFY(restingFrom >= 0);
    QTest::qWait(400);
    const long resting = wakeUps(device) - restingFrom;
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    const long playingFrom = wakeUps(device);
    QTest::qWait(400);
    const long playing = wakeUps(device) - playingFrom;
    QVERIFY2(resting <= 2 && playing >= 10, qPrintable(QStringLiteral("%1 %2").arg(resting).arg(playing)));
}

// A waited play from a resting device is heard and ends at its end; the next
// one, after the device rested again, too.
void tst_mdlSndAPI::waitedPlaysFromARestingDeviceEndAtTheirEnd()
{
    for (int play = 0; play < 2; ++play) {
        QTRY_VERIFY(m_sound->IsDeviceResting());
        bool playingMeanwhile = false;
        QTimer::singleShot(100, [&] { playingMeanwhile = m_sound->IsPlaying("S2"); });
        QElapsedTimer clock;
        clock.start();
        m_sound->PlaySoundFile(file("short.wav"), "S2", -1, 0);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 290 && elapsed < 1300, qPrintable(QString::number(elapsed)));
        QVERIFY(playingMeanwhile);
        QVERIFY(!m_sound->IsPlaying("S2"));
    }
}

// A WAV file of 8-bit mono samples at rate, a square wave, seconds long.
static QByteArray byteWav(int seconds, int rate)
{
    const uint32_t frames = uint32_t(seconds) * uint32_t(rate);
    QByteArray out = SoundFixtures::wavHeader(1, 8, rate, frames);
    for (uint32_t i = 0; i < frames; ++i)
        out.append(char((i / 20) % 2 ? 0xA0 : 0x60));
    return out;
}

// A sound that plays longer than the bound is cut there before it is
// decoded, whatever its kind, and said with the file's name; one within
// the bound plays whole.
void tst_mdlSndAPI::longSoundIsCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("seconds");  // the file's playing time
    QTest::newRow("8-bit WAV at 8 kHz, ten minutes") << QStringLiteral("long8.wav") << 600;
    QTest::newRow("WAV within the bound") << QStringLiteral("short8.wav") << 50;
    QTest::newRow("MP3, ten minutes") << QStringLiteral("long.mp3") << 600;
    QTest::newRow("MP3 within the bound") << QStringLiteral("short.mp3") << 50;
    QTest::newRow("MIDI, ten minutes") << QStringLiteral("long.mid") << 600;
}

void tst_mdlSndAPI::longSoundIsCut()
{
    QFETCH(QString, name);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.endsWith(u".wav")) {
        QVERIFY(SoundFixtures::write(path, byteWav(seconds, 8000)));
    } else if (name.endsWith(u".mid")) {
        // One organ note held for the whole time: 0.96 ticks a millisecond.
        QVERIFY(SoundFixtures::write(path, SoundFixtures::notesMidi({60}, seconds * 960, 19)));
    } else {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed (packages-test.txt)");
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
                                          QStringLiteral("1"), QStringLiteral("-C"), QStringLiteral("8"), path, QStringLiteral("synth"),
                                          QString::number(seconds), QStringLiteral("square"), QStringLiteral("440")});
        QVERIFY(sox.waitForFinished(60000));
        QCOMPARE(sox.exitCode(), 0);
    }
    const bool cut = seconds > mdlSndAPI::MaxSoundSeconds;
    if (cut)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1: plays longer than 60 s; only its first 60 s are played").arg(path)));
    else
        QTest::failOnWarning(QRegularExpression(QStringLiteral("plays longer")));
    m_sound->PlaySoundFile(path, QStringLiteral("S2"), 0, 0);
    QVERIFY(m_sound->IsOpen(QStringLiteral("S2")));
    const qint64 length = m_sound->OpenLengthMs(QStringLiteral("S2"));
    const qint64 expected = 1000 * std::min(seconds, mdlSndAPI::MaxSoundSeconds);
    // An MP3 encoder adds a few frames of its own at both ends.
    QVERIFY2(length <= expected + 300 && length >= expected - 1500, qPrintable(QString::number(length)));
}

// Sounds decoded ahead on the worker are kept: their first play decodes
// nothing; a file kept already, or changed since, is decoded when needed.
void tst_mdlSndAPI::soundsDecodedAheadPlayAsKept()
{
    m_sound->PlaySoundFile(file("short.wav"), "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 1);
    m_sound->DecodeAhead({file("long.wav"), file("x.mid"), file("short.wav"), file("x.mp3"), file("missing.wav"), file("x.txt")});
    QTRY_COMPARE(m_sound->Decodes(), 4);
    QTest::qWait(50);
    QCOMPARE(m_sound->Decodes(), 4);
    for (const char *name : {"long.wav", "x.mid", "x.mp3", "short.wav"}) {
        m_sound->PlaySoundFile(file(name), "S2", 0, 0);
        QVERIFY(m_sound->IsPlaying("S2"));
    }
    QCOMPARE(m_sound->Decodes(), 4);
}


// Pressing a key again plays its sound from the one decoded before, on any
// channel, WAV and MIDI alike.
void tst_mdlSndAPI::unchangedFileIsNotDecodedAgain()
{
    for (int i = 0; i < 3; ++i)
        m_sound->PlaySoundFile(file("short.wav"), "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 1);
    m_sound->PlaySoundFile(file("short.wav"), "S2", 0, 0);
    // The 300 ms tone on S1 may have ended on a slow machine, so an open channel is enough here.
    QVERIFY(m_sound->IsPlaying("S1") || m_sound->IsOpen("S1"));
    QVERIFY(m_sound->IsPlaying("S2"));
    QCOMPARE(m_sound->Decodes(), 1);
    m_sound->PlaySoundFile(file("x.mid"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("x.mid"), "S1", 0, 0);
    // One decode for the WAV and one for the MIDI file, however often and on whichever channel
    // they were played.
    QCOMPARE(m_sound->Decodes(), 2);
    QVERIFY(m_sound->IsPlaying("S1"));
    m_sound->CloseSoundChannels();
    m_sound->PlaySoundFile(file("short.wav"), "S3", -1, 0);
    // Closing the channels does not drop the decoded sounds: the WAV plays again and the count
    // stays at 2.
    QCOMPARE(m_sound->Decodes(), 2);
    QCOMPARE(m_sound->Commands("S3").last(), QStringLiteral("play fareS3 from 0 wait"));
}

// A file rewritten (another size), touched (another modification time) or
// replaced with its old size and time kept — copied over with cp -p, or
// another file renamed over it — is decoded anew and plays its new content.
void tst_mdlSndAPI::changedFileIsDecodedAgain_data()
{
    // The rows take away one sign of change after another. In the last two, size and modification
    // time both match, so only what the file system itself records about the file can tell the new
    // content from the old.
    QTest::addColumn<int>("toneMs");     // the new content's length; the old one is 200 ms
    QTest::addColumn<int>("timeShift");  // seconds the new modification time lies before the old
    QTest::addColumn<bool>("renamed");   // written beside it and renamed over it
    QTest::newRow("another size, same time") << 3000 << 0 << false;
    QTest::newRow("same size, another time") << 200 << 10 << false;
    QTest::newRow("same size and time, copied over (cp -p)") << 200 << 0 << false;
    QTest::newRow("same size and time, renamed over it") << 200 << 0 << true;
}

void tst_mdlSndAPI::changedFileIsDecodedAgain()
{
    QFETCH(int, toneMs);
    QFETCH(int, timeShift);
    QFETCH(bool, renamed);
    using namespace SoundFixtures;
    const QString path = file("changing.wav");
    QVERIFY(write(path, toneWav(200)));
    struct stat first {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &first), 0);
    m_sound->PlaySoundFile(path, "S1", 0, 0);
    // The second play of the untouched file is the control: it shows that the first decode was
    // kept, so a count of 2 later can come only from the change.
    m_sound->PlaySoundFile(path, "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 1);

    // The change time moves on at the system clock's coarse ticks.
    QTest::qSleep(20);
    const QString written = renamed ? file("beside.wav") : path;
    QVERIFY(write(written, toneWav(toneMs, 660)));
    // The old modification time to the nanosecond, as cp -p keeps it.
    timespec times[2] = {first.st_atim, first.st_mtim};
    times[1].tv_sec -= timeShift;
    // Setting the times also moves the file's change time to now, and no call can set that one
    // back. It is what gives away a copy that keeps its modification time.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0), 0);
    if (renamed)
        QCOMPARE(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
    struct stat now {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &now), 0);
    // Checks the setup, not the player: the row must really have kept, or changed, the size and
    // the time as it says.
    QCOMPARE(now.st_size == first.st_size, toneMs == 200);
    QCOMPARE(now.st_mtim.tv_sec == first.st_mtim.tv_sec && now.st_mtim.tv_nsec == first.st_mtim.tv_nsec, timeShift == 0);
    m_sound->PlaySoundFile(path, "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 2);
    if (toneMs > 200) {
        // The long tone still plays where the short one would have ended.
        QTest::qWait(600);
        QVERIFY(m_sound->IsPlaying("S1"));
    }
}

// Besides the sound used last, whatever its size, the kept sounds stay
// within their bound: the oldest is decoded again.
void tst_mdlSndAPI::keptSoundsAreBounded()
{
    const qsizetype oneSound = qsizetype(44100) * 4 * 3;  // long.wav as mixed: 3 s, 16-bit stereo
    // One sound takes 529,200 bytes, so the bound is 793,800. The sound used last does not count
    // against it: with "other long.wav" last, "long.wav" alone fits and its second play needs no
    // decode.
    m_sound->SetKeptSoundBytes(oneSound + oneSound / 2);
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("other long.wav"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 2);

    // Below one sound: only the one used last is kept, larger as it is.
    m_sound->SetKeptSoundBytes(oneSound / 2);
    m_sound->PlaySoundFile(file("long.wav"), "S1", 0, 0);
    m_sound->PlaySoundFile(file("long.wav"), "S2", 0, 0);
    QCOMPARE(m_sound->Decodes(), 2);
    m_sound->PlaySoundFile(file("other long.wav"), "S1", 0, 0);
    QCOMPARE(m_sound->Decodes(), 3);
    m_sound->PlaySoundFile(file("long.wav"), "S3", 0, 0);
    QCOMPARE(m_sound->Decodes(), 4);
}

// Decoding ahead goes on while the device rests: the decoder takes the
// device's lock, which the resting device holds, so on another thread it
// would wait until the next sound plays, and a closing simulator with it.
void tst_mdlSndAPI::decodingAheadGoesOnWhileTheDeviceRests()
{
    QVERIFY(SoundFixtures::write(file("empty.wav"), SoundFixtures::wavHeader(1, 16, 22050, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(m_sound->IsDeviceResting(), 2000);
    m_sound->DecodeAhead({file("empty.wav"), file("long.wav")});
    QTRY_COMPARE_WITH_TIMEOUT(m_sound->Decodes(), 2, 3000);
    QVERIFY(m_sound->IsDeviceResting());
    // Let go too while it rests: closing does not wait on a held worker.
    m_sound.reset();
}

// QTEST_MAIN sets up the application object that the QPushButton needs. The tests defined below it
// run like the others, as the list of tests comes from the class declaration.
QTEST_MAIN(tst_mdlSndAPI)
#include "tst_mdlSndAPI.moc"
