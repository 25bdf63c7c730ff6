// Real speech through the real engine: open_jtalk with the voice the
// set-up step keeps, on the sound layer's speech channel (dummy driver).
#include "FakeDialogs.h"
#include "NamedPipe.h"
#include "SoundFixtures.h"
#include "SpeechEngineHere.h"
#include "StandInJTalk.h"

#include "app/TapeFrame.h"
#include "sound/JTalkEngine.h"
#include "sound/SpeechReadings.h"
#include "sound/SpeechRenderer.h"
#include "sound/VoiceDialog.h"
#include "sound/VoiceLocator.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include "platform/AdditionsFile.h"
#include "platform/Cp932.h"
#include "platform/RunTimeError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr int kBufferFrames = 441;

constexpr int kRate = 44100;

// The engine as the program makes it, on a silent sound layer, keeping its
// settings in a temporary additions file.
struct EngineFixture
{
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("fernoa4.ini"));
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    FakeDialogs dialogs;
    AdditionsFile additions{ini};
    std::unique_ptr<JTalkEngine> engine = JTalkEngine::Create(sound, dialogs, additions);
};

double seconds(const std::vector<int16_t> &stereo)
{
    return double(stereo.size()) / 2.0 / kRate;
}

int peak(const std::vector<int16_t> &pcm)
{
    int most = 0;
    for (int16_t s : pcm)
        most = std::max(most, std::abs(int(s)));
    return most;
}

// Whether a speak request is heard: the mixer takes speech within seconds.
bool speaks(JTalkEngine &engine, mdlSndAPI &sound, const QString &text)
{
    const qint64 before = sound.SpeechFramesMixed();
    engine.Speak(text);
    if (engine.Status())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (sound.SpeechFramesMixed() == before && clock.elapsed() < 20000)
        QTest::qWait(10);
    engine.Stop();
    return sound.SpeechFramesMixed() > before;
}

// How a voice file can be damaged or be no voice file at all.
enum class Damage { Truncated, Garbage, Empty, OverwrittenInside, Oversize, DeviceNode, NamedPipe, Folder };

QByteArray noise(qsizetype bytes)
{
    QByteArray out(bytes, '\0');
    QRandomGenerator random(19);
    random.fillRange(reinterpret_cast<quint32 *>(out.data()), bytes / 4);
    return out;
}

// Puts a damaged copy of the voice at path (its folder made).
bool damage(const QString &voice, const QString &path, Damage how)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile in(voice);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const QByteArray name = QFile::encodeName(path);
    const QByteArray node = name + ".node";
    switch (how) {
    case Damage::Truncated: bytes.truncate(bytes.size() / 2); break;
    case Damage::Garbage: bytes = noise(bytes.size()); break;
    case Damage::Empty: bytes.clear(); break;
    case Damage::OverwrittenInside: bytes.replace(bytes.size() / 2, 100000, noise(100000)); break;
    case Damage::Oversize: {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.resize(VoiceLocator::MaxVoiceBytes + 1);
    }
    case Damage::DeviceNode:
        // A node of its own that reads zeros without end, reached by a link.
        return ::mknod(node.constData(), S_IFCHR | 0644, makedev(1, 5)) == 0
               && ::symlink(node.constData(), name.constData()) == 0;
    case Damage::NamedPipe:
        return ::mkfifo(node.constData(), 0644) == 0 && ::symlink(node.constData(), name.constData()) == 0;
    case Damage::Folder: return QDir().mkpath(path);
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// A voice cache of its own: Mei's voice, damaged or not, and the other one.
struct VoiceCache
{
    QTemporaryDir dir;
    VoiceLocator places;
    QString mei = dir.filePath(QStringLiteral("voice/mei/mei_normal.htsvoice"));
    QString other = dir.filePath(QStringLiteral("voice/nitech_jp_atr503_m001/nitech_jp_atr503_m001.htsvoice"));

    VoiceCache()
    {
        places.SystemVoices = dir.filePath(QStringLiteral("none"));
        places.CacheFolder = dir.filePath(QStringLiteral("voice"));
    }
    static QString fetched(const char *name) { return VoiceLocator::DefaultCacheFolder() + u'/' + QLatin1String(name); }
    bool put(const QString &path, const char *fetchedName, std::optional<Damage> how)
    {
        QDir().mkpath(QFileInfo(path).path());
        return how ? damage(fetched(fetchedName), path, *how) : QFile::copy(fetched(fetchedName), path);
    }
};

constexpr const char *MeiVoice = "mei/mei_normal.htsvoice";
constexpr const char *OtherVoice = "nitech_jp_atr503_m001/nitech_jp_atr503_m001.htsvoice";

} // namespace

class tst_JTalkEngine : public QObject
{
    Q_OBJECT

private slots:
    void kanjiSentenceIsSpokenAtItsLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("morae");  // of its reading, counted by hand
        QTest::newRow("short") << QStringLiteral("次は市役所前です。") << 12;              // ツギワシヤクショマエデス
        QTest::newRow("longer") << QStringLiteral("整理券をお取りください。") << 13;        // セーリケンヲオトリクダサイ
        QTest::newRow("long") << QStringLiteral("県立総合病院前で降車ボタンを押してください。") << 27;
    }
    void kanjiSentenceIsSpokenAtItsLength()
    {
        QFETCH(QString, text);
        QFETCH(int, morae);
        REQUIRE_ENGINE(voice);
        const std::vector<int16_t> pcm = SpeechRenderer::Synthesise(voice, text, kRate);
        QVERIFY(!pcm.empty());
        QVERIFY2(peak(pcm) > 3000, qPrintable(QString::number(peak(pcm))));
        // Japanese speech runs at about 7 to 9 morae a second; the trailing
        // pause adds a little.
        const double s = seconds(pcm);
        QVERIFY2(s > morae / 12.0 && s < morae / 5.0 + 0.6, qPrintable(QString::number(s)));
    }

    void speedSettingShortensTheSpeech()
    {
        REQUIRE_ENGINE(voice);
        const QString text = QStringLiteral("次は市役所前です。");
        const double normal = seconds(SpeechRenderer::Synthesise(voice, text, kRate));
        voice.Speed = 150;
        const double fast = seconds(SpeechRenderer::Synthesise(voice, text, kRate));
        QVERIFY2(fast < normal * 0.8, qPrintable(QStringLiteral("%1 %2").arg(fast).arg(normal)));
    }

    // What the engine is given goes through the reading table: the text read
    // as the table says sounds exactly like the reading written by hand, and
    // not like the dictionary's own reading.
    void readingTableChangesWhatTheEngineIsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("byHand");
        QTest::newRow("お降りの方") << QStringLiteral("お降りの方はお知らせください。") << QStringLiteral("おおりのカタはお知らせください。");
        QTest::newRow("停まります") << QStringLiteral("次、停まります。") << QStringLiteral("次、とまります。");
        QTest::newRow("full-width digits") << QStringLiteral("１２番のりばです。") << QStringLiteral("12番のりばです。");
    }
    void readingTableChangesWhatTheEngineIsGiven()
    {
        QFETCH(QString, text);
        QFETCH(QString, byHand);
        REQUIRE_ENGINE(voice);
        const SpeechReadings readings;
        QCOMPARE(readings.Apply(text), byHand);
        const auto read = SpeechRenderer::Synthesise(voice, readings.Apply(text), kRate);
        QVERIFY(!read.empty());
        QVERIFY(read == SpeechRenderer::Synthesise(voice, byHand, kRate));
        if (QTest::currentDataTag() != QByteArray("full-width digits"))
            QVERIFY(read != SpeechRenderer::Synthesise(voice, text, kRate));

        // The engine renders the reading: the text and its reading by hand
        // are one and the same rendering.
        EngineFixture f;
        auto &engine = f.engine;
        QVERIFY(engine);
        engine->Prepare({text});
        QTRY_VERIFY_WITH_TIMEOUT(engine->IsRendered(text), 20000);
        QVERIFY(engine->IsRendered(byHand));
    }

    void userReadingsFromTheBroadcastFolder()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Readings.CSV")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Cp932::encode(QStringLiteral("東雲橋,しののめばし\r\n\"お降り\",おりる\r\n,無視\r\n")).value());
        f.close();
        SpeechReadings readings;
        readings.LoadUserTable(dir.path());
        QCOMPARE(readings.Apply(QStringLiteral("次は東雲橋です。お降りの方")), QStringLiteral("次はしののめばしです。おりるの方"));
        readings.LoadUserTable(dir.filePath(QStringLiteral("none")));
        QCOMPARE(readings.Apply(QStringLiteral("東雲橋、お降り")), QStringLiteral("東雲橋、おおり"));
    }

    void sentencesSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("two") << QStringLiteral("次は駅前です。お降りの方は？") << QStringList{QStringLiteral("次は駅前です。"), QStringLiteral("お降りの方は？")};
        QTest::newRow("lines") << QStringLiteral("一\n二") << QStringList{QStringLiteral("一"), QStringLiteral("二")};
        QTest::newRow("nothing to read") << QStringLiteral("。、 ！") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("long cut after a pause") << QString(QString(150, u'あ') + u'、' + QString(100, u'い'))
                                                << QStringList{QString(150, u'あ') + u'、', QString(100, u'い')};
    }
    void sentencesSplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(SpeechRenderer::SplitSentences(text), parts);
    }

    // What open_jtalk writes begins with a pause before the voice; it is cut
    // back to the zero crossing where the voice's first wave begins, so a
    // row rendered ahead is heard at once. A WAV with no voice in it is a
    // failed part.
    void silenceBeforeTheVoiceIsCut_data()
    {
        QTest::addColumn<int>("silenceMs");
        QTest::addColumn<int>("toneAmplitude");
        QTest::addColumn<int>("leadInFrames");  // -1: nothing comes out
        QTest::newRow("pause, then a voice") << 200 << 8000 << 3;
        QTest::newRow("a voice at once") << 0 << 8000 << 0;
        QTest::newRow("nothing but the pause") << 200 << 0 << -1;
    }
    void silenceBeforeTheVoiceIsCut()
    {
        QFETCH(int, silenceMs);
        QFETCH(int, toneAmplitude);
        QFETCH(int, leadInFrames);
        // 48 kHz mono as open_jtalk writes it: low noise, then 200 Hz.
        using SoundFixtures::appendLe;
        constexpr int rate = 48000;
        const int silence = rate * silenceMs / 1000, tone = rate / 2;
        QByteArray wav("RIFF");
        appendLe(wav, uint32_t(36 + 2 * (silence + tone)), 4);
        wav.append("WAVEfmt ");
        appendLe(wav, 16, 4);
        appendLe(wav, 1, 2);  // PCM
        appendLe(wav, 1, 2);  // mono
        appendLe(wav, rate, 4);
        appendLe(wav, rate * 2, 4);
        appendLe(wav, 2, 2);
        appendLe(wav, 16, 2);
        wav.append("data");
        appendLe(wav, uint32_t(2 * (silence + tone)), 4);
        for (int i = 0; i < silence; ++i)
            appendLe(wav, uint16_t(int16_t(i % 7 * 20 - 60)), 2);
        for (int i = 0; i < tone; ++i)
            appendLe(wav, uint16_t(int16_t(std::lround(toneAmplitude * std::sin(2 * M_PI * 200 * i / rate)))), 2);

        const std::vector<int16_t> pcm = SpeechRenderer::DecodeWav(wav, kRate);
        if (leadInFrames < 0) {
            QVERIFY(pcm.empty());
            return;
        }
        QVERIFY(!pcm.empty());
        int first = 0;
        while (first < int(pcm.size() / 2) && std::abs(pcm[size_t(2 * first)]) <= 256)
            ++first;
        // The wave rises past the level within its first few samples, and
        // the voice is kept (the resampler keeps back some 12 ms of its end,
        // where open_jtalk's own pause is).
        QVERIFY2(first <= leadInFrames + 2, qPrintable(QString::number(first)));
        const int frames = int(pcm.size() / 2);
        QVERIFY2(frames > kRate / 2 - kRate * 15 / 1000 && frames <= kRate / 2 + 5, qPrintable(QString::number(frames)));
    }

    void engineSearchOrder()
    {
        QTemporaryDir dir;
        const auto voiceAt = [&dir](const QString &path) {
            QDir().mkpath(QFileInfo(dir.filePath(path)).path());
            QFile f(dir.filePath(path));
            f.open(QIODevice::WriteOnly);
            return dir.filePath(path);
        };
        VoiceLocator places;
        places.SystemVoices = dir.filePath(QStringLiteral("system"));
        places.CacheFolder = dir.filePath(QStringLiteral("cache"));
        places.InstalledFolder = dir.filePath(QStringLiteral("installed"));
        QCOMPARE(places.FindVoice(QString()), QString());
        const QString installedOther = voiceAt(QStringLiteral("installed/nitech/m001.htsvoice"));
        const QString installed = voiceAt(QStringLiteral("installed/mei/mei_normal.htsvoice"));
        QCOMPARE(places.FindVoice(QString()), installed);
        const QString other = voiceAt(QStringLiteral("cache/nitech/m001.htsvoice"));
        const QString mei = voiceAt(QStringLiteral("cache/mei/mei_normal.htsvoice"));
        QCOMPARE(places.FindVoice(QString()), mei);
        const QString system = voiceAt(QStringLiteral("system/a/voice.htsvoice"));
        QCOMPARE(places.FindVoice(QString()), system);
        const QString chosen = voiceAt(QStringLiteral("chosen.htsvoice"));
        QCOMPARE(places.FindVoice(chosen), chosen);
        QCOMPARE(places.FindVoice(dir.filePath(QStringLiteral("gone.htsvoice"))), system);
        QCOMPARE(places.Voices(), QStringList({system, mei, other, installed, installedOther}));

        // No voice anywhere: no engine.
        mdlSndAPI sound(QStringLiteral("fernoa4"));
        FakeDialogs dialogs;
        VoiceLocator none;
        none.SystemVoices = none.CacheFolder = none.InstalledFolder = dir.filePath(QStringLiteral("empty"));
        AdditionsFile additions(dir.filePath(QStringLiteral("fernoa4.ini")));
        QVERIFY(!JTalkEngine::Create(sound, dialogs, additions, none));
        VoiceLocator noDictionary;
        noDictionary.Dictionary = dir.path();
        QVERIFY(!JTalkEngine::Create(sound, dialogs, additions, noDictionary));
    }

    // Rendered ahead, a text starts on the speech channel within the speak
    // request; "■" then silences the channel at once: the mixer takes no
    // more than the buffer it was filling.
    void preparedSpeechStartsAtOnceAndStopSilencesIt()
    {
        REQUIRE_ENGINE(voice);
        EngineFixture f;
        auto &engine = f.engine;
        auto &sound = f.sound;
        QVERIFY(engine);
        const QString text = QStringLiteral("次は、県立総合病院です。お降りの方はお知らせください。");
        engine->Prepare({text});
        QVERIFY(!engine->IsRendered(text));
        QTRY_VERIFY_WITH_TIMEOUT(engine->IsRendered(text), 20000);
        engine->Speak(text);
        QVERIFY(!engine->Status());
        QVERIFY(sound.IsSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(sound.SpeechFramesMixed() > 0, 10000);
        QTest::qWait(300);
        engine->Stop();
        const qint64 atStop = sound.SpeechFramesMixed();
        QVERIFY(!sound.IsSpeaking());
        QTest::qWait(300);
        QVERIFY2(sound.SpeechFramesMixed() - atStop <= kBufferFrames,
                 qPrintable(QString::number(sound.SpeechFramesMixed() - atStop)));
        // Nothing of it comes back later.
        QTest::qWait(200);
        QVERIFY(!sound.IsSpeaking());
    }

    // On a miss the first sentence is spoken as soon as it is rendered,
    // before the rest is; the rest follows on the channel.
    void missSpeaksTheFirstSentenceFirst()
    {
        REQUIRE_ENGINE(voice);
        EngineFixture f;
        auto &engine = f.engine;
        auto &sound = f.sound;
        QVERIFY(engine);
        const QString text = QStringLiteral("次は駅前です。") + QStringLiteral("終点、若葉台車庫まで、ご乗車ありがとうございました。").repeated(3);
        engine->Speak(text);
        QVERIFY(!engine->Status());
        QTRY_VERIFY_WITH_TIMEOUT(sound.IsSpeaking(), 10000);
        QVERIFY(!engine->IsRendered(text));
        QTRY_VERIFY_WITH_TIMEOUT(engine->IsRendered(text), 20000);
        QVERIFY(sound.IsSpeaking());
        engine->Stop();
        QVERIFY(!sound.IsSpeaking());
    }

    // A part that fails (the command exits with an error, is killed, gives
    // no audio or no WAV, or writes without end and is killed at the bound)
    // is never kept: asked again, the text is rendered
    // again and spoken. Failing several times in a row, the voice is passed
    // over for the next one, which speaks.
    void failedPartIsRenderedAgain_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("voiceAfter");  // in the search order
        QTest::newRow("exits with an error") << int(StandInJTalk::Exits) << 1 << 0;
        QTest::newRow("killed") << int(StandInJTalk::Killed) << 1 << 0;
        QTest::newRow("no audio") << int(StandInJTalk::NoOutput) << 1 << 0;
        QTest::newRow("not a WAV") << int(StandInJTalk::NotWav) << 1 << 0;
        QTest::newRow("output without end") << int(StandInJTalk::Floods) << 1 << 0;
        QTest::newRow("twice, voice kept") << int(StandInJTalk::Exits) << 2 << 0;
        QTest::newRow("three in a row, next voice") << int(StandInJTalk::Killed) << 3 << 1;
    }
    void failedPartIsRenderedAgain()
    {
        QFETCH(int, how);
        QFETCH(int, failures);
        QFETCH(int, voiceAfter);
        REQUIRE_ENGINE(voice);
        QTemporaryDir bin;
        StandInJTalk standIn(bin.path(), QStringLiteral("市役所"), failures, StandInJTalk::Failure(how));
        QVERIFY(standIn.made());
        EngineFixture f;
        QVERIFY(f.engine);
        // The probe's success would count as the voice working between
        // two failures: the failures come after it.
        QTRY_VERIFY_WITH_TIMEOUT(!f.engine->IsCheckingVoice(), 20000);
        const QString text = QStringLiteral("次は市役所前です。");
        for (int i = 0; i < failures; ++i) {
            f.engine->Speak(text);
            QVERIFY(!f.engine->Status());
            QTRY_VERIFY_WITH_TIMEOUT(!f.engine->IsRendering(text), 20000);
            QVERIFY(!f.engine->IsRendered(text));
            QVERIFY(!f.sound.IsSpeaking());
        }
        QCOMPARE(standIn.left(), 0);
        QTRY_COMPARE(f.engine->CurrentVoice(), VoiceLocator().Voices().value(voiceAfter));
        QVERIFY(speaks(*f.engine, f.sound, text));
        QVERIFY(f.engine->IsRendered(text));
    }

    // A command writing more than the bound is stopped there and its output
    // dropped, also one that would end by itself; what stays below is kept.
    void commandOutputIsBounded_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("below the bound") << SpeechRenderer::MaxOutputBytes - 4096 << true;
        QTest::newRow("past the bound") << SpeechRenderer::MaxOutputBytes + 4096 << false;
        QTest::newRow("without end") << qint64(-1) << false;
    }
    void commandOutputIsBounded()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, kept);
        const QString script = bytes < 0 ? QStringLiteral("exec yes 'never ending output'")
                                         : QStringLiteral("yes 'some output' | head -c %1").arg(bytes);
        const std::optional<QByteArray> out =
            SpeechRenderer::RunCommand(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, {});
        QCOMPARE(out.has_value(), kept);
        if (kept)
            QCOMPARE(out->size(), bytes);
    }

    // The voice first in the search order is damaged or no voice file: the
    // next one speaks, soon after the engine has started.
    void damagedVoiceGivesWayToTheNext_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("truncated") << int(Damage::Truncated);
        QTest::newRow("garbage") << int(Damage::Garbage);
        QTest::newRow("empty") << int(Damage::Empty);
        QTest::newRow("overwritten inside") << int(Damage::OverwrittenInside);
        QTest::newRow("oversize") << int(Damage::Oversize);
        QTest::newRow("link to a device node") << int(Damage::DeviceNode);
        QTest::newRow("link to a named pipe") << int(Damage::NamedPipe);
        QTest::newRow("folder") << int(Damage::Folder);
    }
    void damagedVoiceGivesWayToTheNext()
    {
        QFETCH(int, how);
        REQUIRE_ENGINE(voice);
        VoiceCache cache;
        QVERIFY(cache.put(cache.mei, MeiVoice, Damage(how)));
        QVERIFY(cache.put(cache.other, OtherVoice, std::nullopt));
        QTemporaryDir dir;
        mdlSndAPI sound(QStringLiteral("fernoa4"));
        FakeDialogs dialogs;
        QElapsedTimer clock;
        clock.start();
        AdditionsFile additions(dir.filePath(QStringLiteral("fernoa4.ini")));
        auto engine = JTalkEngine::Create(sound, dialogs, additions, cache.places);
        QVERIFY(engine);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        bool lost = false;
        engine->SetLostHandler([&lost] { lost = true; });
        QTRY_COMPARE_WITH_TIMEOUT(engine->CurrentVoice(), cache.other, 10000);
        QVERIFY(speaks(*engine, sound, QStringLiteral("次は市役所前です。")));
        QVERIFY(!lost);
    }

    // The reading gate stands before the command: a voice path that leads to
    // no regular file within its bound never reaches open_jtalk.
    void synthesisRefusesWhatIsNoVoiceFile_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("oversize") << int(Damage::Oversize);
        QTest::newRow("link to a device node") << int(Damage::DeviceNode);
        QTest::newRow("folder") << int(Damage::Folder);
    }
    void synthesisRefusesWhatIsNoVoiceFile()
    {
        QFETCH(int, how);
        REQUIRE_ENGINE(voice);
        QTemporaryDir dir;
        voice.VoiceFile = dir.filePath(QStringLiteral("v.htsvoice"));
        QVERIFY(damage(VoiceCache::fetched(MeiVoice), voice.VoiceFile, Damage(how)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(SpeechRenderer::Synthesise(voice, QStringLiteral("駅前"), kRate).empty());
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }
    void synthesisNeverOpensANamedPipe()
    {
        REQUIRE_ENGINE(voice);
        QTemporaryDir dir;
        voice.VoiceFile = dir.filePath(QStringLiteral("v.htsvoice"));
        NamedPipe pipe(voice.VoiceFile);
        QVERIFY(pipe.made());
        QVERIFY(SpeechRenderer::Synthesise(voice, QStringLiteral("駅前"), kRate).empty());
        QTest::qWait(50);
        QVERIFY(!pipe.wasOpened());
    }

    // Every voice damaged: the engine starts (the start is never held up by
    // the check), then the tape's frame goes to "音合使用不可" as at a failed
    // start, and the engine refuses what it is asked.
    void noWorkingVoiceTurnsTheTapeOff()
    {
        REQUIRE_ENGINE(voice);
        VoiceCache cache;
        QVERIFY(cache.put(cache.mei, MeiVoice, Damage::Truncated));
        QVERIFY(cache.put(cache.other, OtherVoice, Damage::Garbage));
        QTemporaryDir dir;
        mdlSndAPI sound(QStringLiteral("fernoa4"));
        FakeDialogs dialogs;
        AdditionsFile additions(dir.filePath(QStringLiteral("fernoa4.ini")));
        TapeFrame frame;
        mdlM_Tape tape([&]() -> std::unique_ptr<SpeechEngine> {
            return JTalkEngine::Create(sound, dialogs, additions, cache.places);
        });
        QObject::connect(&tape, &mdlM_Tape::SpeechAvailabilityChanged, &frame, &TapeFrame::ShowSpeechAvailable);
        tape.InitSpeechEngine();
        QVERIFY(tape.Engine());
        QCOMPARE(frame.title(), QStringLiteral("音合使用可"));
        QTRY_COMPARE_WITH_TIMEOUT(frame.title(), QStringLiteral("音合使用不可"), 10000);
        QVERIFY(!frame.isEnabled());
        QVERIFY(!tape.SpeechAvailable());
        auto *engine = static_cast<JTalkEngine *>(tape.Engine());
        QCOMPARE(engine->CurrentVoice(), QString());
        engine->Speak(QStringLiteral("駅前"));
        QVERIFY(engine->Status());
    }

    void nothingToSpeakIsRefused()
    {
        REQUIRE_ENGINE(voice);
        EngineFixture f;
        auto &engine = f.engine;
        QVERIFY(engine);
        engine->Speak(QStringLiteral("、。"));
        QVERIFY(engine->Status());
        engine->Speak(QStringLiteral("駅前"));
        QVERIFY(!engine->Status());
        engine->Stop();
    }

    // "音声の調節": the values chosen are kept in the additions file, group
    // "Voice", and a new engine starts with them; "試聴" speaks meanwhile.
    void voiceDialogKeepsItsValues()
    {
        REQUIRE_ENGINE(voice);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("fernoa4.ini"));
        {
            QSettings other(ini, QSettings::IniFormat);
            other.setValue(QStringLiteral("Panel/Kept"), 1);
        }
        mdlSndAPI sound(QStringLiteral("fernoa4"));
        FakeDialogs dialogs;
        AdditionsFile additions(ini);
        auto engine = JTalkEngine::Create(sound, dialogs, additions);
        QVERIFY(engine);
        QWidget owner;
        bool spoke = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<VoiceDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("音声の調節"));
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->cmdPreview->text(), QStringLiteral("試聴"));
            dialog->sldSpeed->setValue(130);
            dialog->sldPitch->setValue(-3);
            dialog->sldVolume->setValue(80);
            // "参照..." asks for an HTS voice file; a cancelled choice keeps
            // the voice shown, a chosen one shows it.
            const QString shown = dialog->cboVoice->currentText();
            QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
            QCOMPARE(dialog->cboVoice->currentText(), shown);
            dialogs.fileAnswers << QStringLiteral("/声/other.htsvoice");
            QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
            QCOMPARE(dialogs.fileCalls.size(), 2);
            QCOMPARE(dialogs.fileCalls[1].filter, QStringList({QStringLiteral("HTS音声(*.htsvoice)"), QStringLiteral("*.htsvoice")}));
            QCOMPARE(dialogs.fileCalls[1].title, QStringLiteral("音声ファイル"));
            QCOMPARE(dialog->cboVoice->currentText(), QStringLiteral("/声/other.htsvoice"));
            dialog->cboVoice->setCurrentIndex(dialog->cboVoice->count() - 1);
            QTest::mouseClick(dialog->cmdPreview, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(sound.IsSpeaking(), 10000);
            spoke = true;
            dialog->accept();
        });
        engine->VoiceDialog(&owner, QStringLiteral("音声の調節"));
        QVERIFY(spoke);
        QVERIFY(!sound.IsSpeaking());

        QSettings saved(ini, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("Voice/Speed")).toInt(), 130);
        QCOMPARE(saved.value(QStringLiteral("Voice/Pitch")).toInt(), -3);
        QCOMPARE(saved.value(QStringLiteral("Voice/Volume")).toInt(), 80);
        QCOMPARE(saved.value(QStringLiteral("Voice/VoiceFile")).toString(), VoiceLocator().Voices().last());
        QCOMPARE(saved.value(QStringLiteral("Panel/Kept")).toInt(), 1);
        auto again = JTalkEngine::Create(sound, dialogs, additions);
        QCOMPARE(again->Settings(), engine->Settings());
        QCOMPARE(again->Settings().Speed, 130);

        // Cancelled, nothing changes.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<VoiceDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->sldSpeed->setValue(60);
            dialog->reject();
        });
        again->VoiceDialog(&owner, QStringLiteral("音声の調節"));
        QCOMPARE(VoiceSettings::Load(additions).Speed, 130);
    }

    // Voice settings that cannot be kept (the additions file made
    // read-only) are said with the cause; they still speak for this run.
    void failedSaveIsShown()
    {
        REQUIRE_ENGINE(voice);
        EngineFixture f;
        QVERIFY(f.engine);
        {
            QFile file(f.ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Voice]\nSpeed=100\n");
        }
        QVERIFY(QFile::setPermissions(f.ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        VoiceSettings faster = f.engine->Settings();
        faster.Speed = 150;
        f.engine->SetSettings(faster);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].prompt,
                 QStringLiteral("エラー Code:70\r\n内容:") + RunTimeError::describe(RunTimeError::PermissionDenied)
                     + QStringLiteral("\r\nファイル:") + f.ini);
        QCOMPARE(f.engine->Settings().Speed, 150);
        QCOMPARE(VoiceSettings::Load(f.additions).Speed, 100);
    }

    void settingsBroughtIntoRange()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("x.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Voice/Speed"), 1000);
            s.setValue(QStringLiteral("Voice/Pitch"), -99);
            s.setValue(QStringLiteral("Voice/Volume"), QStringLiteral("loud"));
        }
        const VoiceSettings v = VoiceSettings::Load(AdditionsFile(ini));
        QCOMPARE(v.Speed, VoiceSettings::MaxSpeed);
        QCOMPARE(v.Pitch, VoiceSettings::MinPitch);
        QCOMPARE(v.Volume, 0);
        QCOMPARE(VoiceSettings::Load(AdditionsFile(dir.filePath(QStringLiteral("none.ini")))), VoiceSettings());
    }
};

QTEST_MAIN(tst_JTalkEngine)
#include "tst_JTalkEngine.moc"
