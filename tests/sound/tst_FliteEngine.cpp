// English rows of the tape: which voice a row goes to, English speech
// through the real flite command on the speech channel (dummy driver), and
// what the tape does when flite is broken or missing.
#include "FakeSpeech.h"

#include "platform/Cp932.h"
#include "sound/BilingualSpeech.h"
#include "sound/FliteEngine.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRate = 44100;

// Up to the last sample that is not near silence.
double voicedSeconds(const std::vector<int16_t> &stereo)
{
    size_t last = 0;
    for (size_t i = 0; i < stereo.size(); ++i)
        if (std::abs(int(stereo[i])) > 300)
            last = i;
    return double(last) / 2.0 / kRate;
}

double rms(const std::vector<int16_t> &pcm)
{
    double sum = 0;
    for (int16_t s : pcm)
        sum += double(s) * s;
    return pcm.empty() ? 0.0 : std::sqrt(sum / double(pcm.size()));
}

std::vector<int16_t> spoken(const QString &text, int speed = 100)
{
    SpeechRenderer::Voice voice;
    voice.Command = FliteEngine::Command();
    voice.Speed = speed;
    return FliteEngine::Synthesise(voice, text, kRate);
}

// A flite command of its own, first on PATH while it lives: it counts its
// calls and fails the way asked.
class BrokenFlite
{
public:
    enum Failure { Exits, Killed, NotWav };

    BrokenFlite(const QString &folder, Failure how) : m_calls(folder + QStringLiteral("/calls")), m_path(qgetenv("PATH"))
    {
        static const char *const fail[] = {"exit 1", "kill -KILL $$", "echo 'not a wave'; exit 0"};
        QFile command(folder + QStringLiteral("/flite"));
        m_made = command.open(QIODevice::WriteOnly)
                 && command.write(QStringLiteral("#!/bin/sh\necho called >> '%1'\n%2\n").arg(m_calls, QLatin1String(fail[how])).toUtf8()) > 0
                 && command.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder));
    }
    ~BrokenFlite() { qputenv("PATH", m_path); }
    BrokenFlite(const BrokenFlite &) = delete;
    BrokenFlite &operator=(const BrokenFlite &) = delete;

    bool made() const { return m_made; }
    int calls() const
    {
        QFile f(m_calls);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }

private:
    QString m_calls;
    QByteArray m_path;
    bool m_made = false;
};

} // namespace

class tst_FliteEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FliteEngine::Command().isEmpty(), "the flite command is not installed (packages.txt)");
    }

    // A row goes to the English voice when it has Latin letters and no
    // Japanese character; its speech and the rendering ahead go there alike,
    // and the other voice is stopped so nothing of it follows.
    void rowGoesToTheVoiceOfItsLanguage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::newRow("Latin") << QStringLiteral("The next stop is City Hall.") << true;
        QTest::newRow("Latin and digits") << QStringLiteral("Route 12: Stop No. 3, Midori-dai 2-chome!") << true;
        QTest::newRow("Latin with accents") << QStringLiteral("Café de Paris") << true;
        QTest::newRow("digits only") << QStringLiteral("12 - 3") << false;
        QTest::newRow("full-width Latin") << QStringLiteral("ＣＩＴＹ ＨＡＬＬ") << false;
        QTest::newRow("full-width digit") << QStringLiteral("Gate ３") << false;
        QTest::newRow("Japanese full stop") << QStringLiteral("City Hall。") << false;
        QTest::newRow("hiragana") << QStringLiteral("つぎは、えきまえです。") << false;
        QTest::newRow("half-width katakana") << QStringLiteral("ﾂｷﾞﾊ ｴｷﾏｴ") << false;
        QTest::newRow("kanji") << QStringLiteral("駅前") << false;
        QTest::newRow("kanji beyond the basic plane") << QStringLiteral("Stop \U00020B9F") << false;
        QTest::newRow("mixed") << QStringLiteral("次は City Hall です。") << false;
        QTest::newRow("Greek") << QStringLiteral("Athena Αθήνα") << false;
    }
    void rowGoesToTheVoiceOfItsLanguage()
    {
        QFETCH(QString, text);
        QFETCH(bool, english);
        FakeSpeechLog ja, en;
        BilingualSpeech speech(std::make_unique<FakeSpeech>(ja), std::make_unique<FakeSpeech>(en));
        FakeSpeechLog &to = english ? en : ja, &other = english ? ja : en;

        speech.Prepare({text});
        QCOMPARE(to.calls, QStringList{QStringLiteral("prepare ") + text});
        QCOMPARE(other.calls, QStringList{QStringLiteral("prepare ")});
        to.calls.clear();
        other.calls.clear();

        speech.Speak(text);
        QVERIFY(!speech.Status());
        QCOMPARE(to.spoken(), QStringList{text});
        QCOMPARE(other.calls, QStringList{QStringLiteral("stop")});
        to.refuse = true;
        QVERIFY(speech.Status());
    }

    // Spoken English is a voice, not silence, and lasts about as long as its
    // text: three times the words, two to four times as long; twice the
    // speed, about half as long.
    void englishSpeechLastsAsLongAsItsText_data()
    {
        QTest::addColumn<QString>("fourWords");
        QTest::addColumn<QString>("twelveWords");
        QTest::newRow("one sentence") << QStringLiteral("Thank you for riding.")
                                      << QStringLiteral("Thank you for riding this bus; the next stop is City Hall.");
        QTest::newRow("with pauses") << QStringLiteral("Next stop, City Hall.")
                                     << QStringLiteral("This bus is bound for Kita Station. The next stop, City Hall.");
    }
    void englishSpeechLastsAsLongAsItsText()
    {
        QFETCH(QString, fourWords);
        QFETCH(QString, twelveWords);
        const std::vector<int16_t> shortOne = spoken(fourWords), longOne = spoken(twelveWords);
        const double s = voicedSeconds(shortOne), l = voicedSeconds(longOne);
        QVERIFY2(s > 0.3 && l > 0.3, qPrintable(QStringLiteral("%1 s, %2 s").arg(s).arg(l)));
        QVERIFY2(l > 2 * s && l < 4 * s, qPrintable(QStringLiteral("%1 s, %2 s").arg(s).arg(l)));
        QVERIFY2(rms(shortOne) > 1000 && rms(longOne) > 1000,
                 qPrintable(QStringLiteral("%1 %2").arg(rms(shortOne)).arg(rms(longOne))));
        const double fast = voicedSeconds(spoken(twelveWords, 200));
        QVERIFY2(fast > 0.4 * l && fast < 0.65 * l, qPrintable(QStringLiteral("%1 s, %2 s").arg(fast).arg(l)));
    }

    // On the tape, the English row after a Japanese one is rendered while
    // the Japanese one is spoken, and starts on the speech channel within
    // its "送り".
    void englishRowIsRenderedAheadOnTheTape()
    {
        QTemporaryDir folder;
        mdlSndAPI sound{QStringLiteral("fernoa4")};
        FakeSpeechLog ja;
        FliteEngine *english = nullptr;
        mdlM_Tape tape([&]() -> std::unique_ptr<SpeechEngine> {
            auto flite = FliteEngine::Create(sound, [] { return VoiceSettings(); });
            english = flite.get();
            return std::make_unique<BilingualSpeech>(std::make_unique<FakeSpeech>(ja), std::move(flite));
        });
        tape.InitSpeechEngine();
        QVERIFY(english);
        const QString row2 = QStringLiteral("The next stop is City Hall.");
        QFile file(folder.filePath(QStringLiteral("3tp.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Cp932::encode(QStringLiteral("次は、市役所です。,1,2\r\n") + row2 + QStringLiteral(",0,0\r\n")).value());
        file.close();
        tape.LoadBroadcastData(folder.path(), QStringLiteral("3"));
        QCOMPARE(tape.GetTapeRowCount(), 2);

        tape.TapeForward();
        QCOMPARE(ja.spoken(), QStringList{QStringLiteral("次は、市役所です。")});
        QVERIFY(english->IsRendering(row2) || english->IsRendered(row2));
        QTRY_VERIFY_WITH_TIMEOUT(english->IsRendered(row2), 10000);
        tape.TapeForward();
        QVERIFY(sound.IsSpeaking());
        QCOMPARE(ja.spoken().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(sound.SpeechFramesMixed() > 0, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!sound.IsSpeaking(), 10000);
        QVERIFY(sound.SpeechFramesMixed() > kRate / 2);
    }

    // A flite that fails leaves the English row silent, says so once on
    // stderr, and is asked again for a row asked for again; the Japanese
    // rows are spoken as ever.
    void brokenFliteLeavesEnglishSilent_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("exits with an error") << int(BrokenFlite::Exits);
        QTest::newRow("killed") << int(BrokenFlite::Killed);
        QTest::newRow("not a WAV") << int(BrokenFlite::NotWav);
    }
    void brokenFliteLeavesEnglishSilent()
    {
        QFETCH(int, how);
        QTemporaryDir bin;
        BrokenFlite flite(bin.path(), BrokenFlite::Failure(how));
        QVERIFY(flite.made());
        mdlSndAPI sound{QStringLiteral("fernoa4")};
        FakeSpeechLog ja;
        auto engine = FliteEngine::Create(sound, [] { return VoiceSettings(); });
        QVERIFY(engine);
        FliteEngine &english = *engine;
        BilingualSpeech speech(std::make_unique<FakeSpeech>(ja), std::move(engine));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not speak")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("FliteEngine")));

        const QStringList texts{QStringLiteral("The next stop is City Hall."), QStringLiteral("The next stop is Park Gate."),
                                QStringLiteral("The next stop is City Hall.")};
        for (int i = 0; i < texts.size(); ++i) {
            speech.Speak(texts[i]);
            QVERIFY(!speech.Status());
            QTRY_VERIFY_WITH_TIMEOUT(!english.IsRendering(texts[i]), 10000);
            QVERIFY(!english.IsRendered(texts[i]));
            QCOMPARE(flite.calls(), i + 1);
            QCOMPARE(sound.SpeechFramesMixed(), 0);
        }
        speech.Speak(QStringLiteral("次は、市役所です。"));
        QVERIFY(!speech.Status());
        QCOMPARE(ja.spoken(), QStringList{QStringLiteral("次は、市役所です。")});
    }

    // Without flite there is no English voice, said once on stderr: the
    // English rows are refused, the Japanese ones spoken.
    void missingFliteRefusesEnglishRows()
    {
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not installed")));
        mdlSndAPI sound{QStringLiteral("fernoa4")};
        std::unique_ptr<FliteEngine> english = FliteEngine::Create(sound, [] { return VoiceSettings(); });
        qputenv("PATH", path);
        QVERIFY(!english);
        FakeSpeechLog ja;
        BilingualSpeech speech(std::make_unique<FakeSpeech>(ja), std::move(english));
        speech.Speak(QStringLiteral("The next stop is City Hall."));
        QVERIFY(speech.Status());
        QVERIFY(ja.spoken().isEmpty());
        speech.Speak(QStringLiteral("次は、市役所です。"));
        QVERIFY(!speech.Status());
        QCOMPARE(ja.spoken(), QStringList{QStringLiteral("次は、市役所です。")});
    }
};

QTEST_MAIN(tst_FliteEngine)
#include "tst_FliteEngine.moc"
