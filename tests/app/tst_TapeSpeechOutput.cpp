// What the device really receives after "送り": the console with the real
// speech engine on SDL's disk driver, the recording measured with sox. The
// pre-broadcast cue must be there first, at its pitch and length, then the
// announcement, which is speech (not a tone) of about the row's length.
#include "ConsoleFixture.h"
#include "DiskRecording.h"
#include "SpeechEngineHere.h"

#include "platform/AdditionsFile.h"
#include "sound/JTalkEngine.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Hy3Bytes;

namespace {

constexpr int kRate = Recording::kRate;


// sox's rough frequency and RMS amplitude of a stretch of the recording.
struct Stat
{
    double frequency = 0, rms = 0;
};
// input: sox's description of the input; from and to in seconds.
Stat soxStat(const QStringList &input, double from, double to)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), input + QStringList{QStringLiteral("-n"), QStringLiteral("remix"), QStringLiteral("1"),
                                                         QStringLiteral("trim"), QString::number(from), QString::number(to - from),
                                                         QStringLiteral("stat")});
    sox.waitForFinished();
    const QString out = QString::fromUtf8(sox.readAllStandardError());
    const auto number = [&out](const char *label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*([-0-9.e]+)"));
        return re.match(out).captured(1).toDouble();
    };
    return {number("Rough\\s+frequency"), number("RMS\\s+amplitude")};
}

double ms(int frames) { return frames * 1000.0 / kRate; }

// A stretch of the recording, in frames.
Stat recorded(const QString &raw, int from, int to)
{
    return soxStat({QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-e"),
                    QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), raw},
                   double(from) / kRate, double(to) / kRate);
}

} // namespace

class tst_TapeSpeechOutput : public QObject
{
    Q_OBJECT

private slots:
    void cueThenAnnouncement()
    {
        REQUIRE_ENGINE(voice);
        QTemporaryDir dir;
        const QString raw = dir.filePath(QStringLiteral("output.raw"));
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit());
        const QString ini = dir.filePath(QStringLiteral("fernoa4.ini"));
        const QString text = QStringLiteral("次は、市役所前です。");
        const QString cueFile = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/sounds/announce2.wav");
        {
            // The engine is made on the fixture's sound layer, which exists
            // only once the fixture is built: the console's load finds none,
            // the tape's start here does.
            mdlSndAPI *sound = nullptr;
            FakeDialogs dialogs;
            AdditionsFile additions(ini);
            ConsoleFixture f([&sound, &dialogs, &additions]() -> std::unique_ptr<SpeechEngine> {
                return sound ? JTalkEngine::Create(*sound, dialogs, additions) : nullptr;
            });
            sound = &f.sound;
            f.tape.InitSpeechEngine();
            qputenv("SDL_AUDIODRIVER", driver);
            QCOMPARE(f.sound.AudioDriver(), QStringLiteral("disk"));
            QVERIFY(f.tape.SpeechAvailable());
            f.options.BroadcastDataFolder = f.folder.path();
            f.options.PreBroadcastSoundSource = OptionStore::SoundByData;
            f.options.PreBroadcastPlayMode = OptionStore::PlayWaited;
            f.options.PreBroadcastSound2 = cueFile;
            f.writeRoute(QStringLiteral("7"), numbered(3));
            QFile tape(f.folder.filePath(QStringLiteral("7tp.csv")));
            QVERIFY(tape.open(QIODevice::WriteOnly));
            tape.write(Cp932::encode(text + QStringLiteral(",0,2\r\n")).value());
            tape.close();
            f.setRoute(QStringLiteral("7"), QStringLiteral("1"));
            auto *engine = static_cast<JTalkEngine *>(f.tape.Engine());
            QTRY_VERIFY_WITH_TIMEOUT(engine->IsRendered(text), 20000);
            QTest::qWait(200);
            f.click(f.console.cmdTapeNext);
            QTRY_VERIFY_WITH_TIMEOUT(f.sound.IsSpeaking(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!f.sound.IsSpeaking(), 20000);
        }
        qunsetenv("SDL_DISKAUDIOFILE");

        QFile file(raw);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Recording out{file.readAll()};

        // The cue: the 659 Hz chime of sound flag 2, a 0.6 s file whose
        // sound dies away after about a quarter of a second.
        const int cueStart = out.firstLoud(0, 1000);
        QVERIFY(cueStart >= 0);
        const int cueEnd = out.firstQuiet(cueStart, 300);
        QVERIFY2(ms(cueEnd - cueStart) > 150 && ms(cueEnd - cueStart) < 650, qPrintable(QString::number(ms(cueEnd - cueStart))));
        const Stat cue = recorded(raw, cueStart + kRate / 50, cueStart + kRate / 5);
        const Stat source = soxStat({cueFile}, 0.02, 0.2);
        QVERIFY2(source.frequency > 600 && std::abs(cue.frequency - source.frequency) < source.frequency * 0.05,
                 qPrintable(QStringLiteral("%1 %2").arg(cue.frequency).arg(source.frequency)));

        // Then, after the waited cue's whole file has played, the
        // announcement.
        const int speechStart = out.firstLoud(cueEnd, 1000);
        QVERIFY(speechStart > cueEnd);
        QVERIFY2(ms(speechStart - cueStart) > 550 && ms(speechStart - cueStart) < 1000,
                 qPrintable(QString::number(ms(speechStart - cueStart))));
        int speechEnd = speechStart;
        for (int i = speechStart; i < out.frames(); ++i)
            if (std::abs(out.left(i)) > 1000)
                speechEnd = i;
        const double length = ms(speechEnd - speechStart);
        QVERIFY2(length > 900 && length < 2500, qPrintable(QString::number(length)));
        const Stat speech = recorded(raw, speechStart, speechEnd);
        QVERIFY2(speech.rms > 0.01, qPrintable(QString::number(speech.rms)));
        // A voice moves its pitch: its halves are not one tone.
        const Stat first = recorded(raw, speechStart, (speechStart + speechEnd) / 2);
        const Stat second = recorded(raw, (speechStart + speechEnd) / 2, speechEnd);
        QVERIFY2(std::abs(first.frequency - second.frequency) > 20,
                 qPrintable(QStringLiteral("%1 %2").arg(first.frequency).arg(second.frequency)));
    }
};

QTEST_MAIN(tst_TapeSpeechOutput)
#include "tst_TapeSpeechOutput.moc"
