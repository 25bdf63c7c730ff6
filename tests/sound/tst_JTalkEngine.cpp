// Real speech through the real engine: open_jtalk with the voice the
// set-up step keeps, on the sound layer's speech channel (dummy driver).
#include "FakeDialogs.h"
#include "SpeechEngineHere.h"

#include "sound/JTalkEngine.h"
#include "sound/SpeechReadings.h"
#include "sound/SpeechRenderer.h"
#include "sound/VoiceDialog.h"
#include "sound/VoiceLocator.h"
#include "sound/mdlSndAPI.h"

#include "platform/Cp932.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kBufferFrames = 1024;

constexpr int kRate = 44100;

// The engine as the program makes it, on a silent sound layer, keeping its
// settings in a temporary additions file.
struct EngineFixture
{
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("fernoa4.ini"));
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    FakeDialogs dialogs;
    std::unique_ptr<JTalkEngine> engine = JTalkEngine::Create(sound, dialogs, ini);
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
        QTest::newRow("お降りの方") << QStringLiteral("お降りの方はお知らせください。") << QStringLiteral("おおりの方はお知らせください。");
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
        QCOMPARE(places.FindVoice(QString()), QString());
        const QString other = voiceAt(QStringLiteral("cache/nitech/m001.htsvoice"));
        const QString mei = voiceAt(QStringLiteral("cache/mei/mei_normal.htsvoice"));
        QCOMPARE(places.FindVoice(QString()), mei);
        const QString system = voiceAt(QStringLiteral("system/a/voice.htsvoice"));
        QCOMPARE(places.FindVoice(QString()), system);
        const QString chosen = voiceAt(QStringLiteral("chosen.htsvoice"));
        QCOMPARE(places.FindVoice(chosen), chosen);
        QCOMPARE(places.FindVoice(dir.filePath(QStringLiteral("gone.htsvoice"))), system);
        QCOMPARE(places.Voices(), QStringList({system, mei, other}));

        // No voice anywhere: no engine.
        mdlSndAPI sound(QStringLiteral("fernoa4"));
        FakeDialogs dialogs;
        VoiceLocator none;
        none.SystemVoices = none.CacheFolder = dir.filePath(QStringLiteral("empty"));
        QVERIFY(!JTalkEngine::Create(sound, dialogs, dir.filePath(QStringLiteral("fernoa4.ini")), none));
        VoiceLocator noDictionary;
        noDictionary.Dictionary = dir.path();
        QVERIFY(!JTalkEngine::Create(sound, dialogs, dir.filePath(QStringLiteral("fernoa4.ini")), noDictionary));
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
        auto engine = JTalkEngine::Create(sound, dialogs, ini);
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
        auto again = JTalkEngine::Create(sound, dialogs, ini);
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
        QCOMPARE(VoiceSettings::Load(ini).Speed, 130);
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
        const VoiceSettings v = VoiceSettings::Load(ini);
        QCOMPARE(v.Speed, VoiceSettings::MaxSpeed);
        QCOMPARE(v.Pitch, VoiceSettings::MinPitch);
        QCOMPARE(v.Volume, 0);
        QCOMPARE(VoiceSettings::Load(dir.filePath(QStringLiteral("none.ini"))), VoiceSettings());
    }
};

QTEST_MAIN(tst_JTalkEngine)
#include "tst_JTalkEngine.moc"
