// Readings as the voice's readings table is given them, and what the real
// voice makes of them: each long vowel said as one (two of the same
// phoneme in open_jtalk's labels), where the hiragana of the feed had it
// say the vowels apart.
#include "SpeechEngineHere.h"

#include "routes/SpokenReading.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The phonemes open_jtalk says a text with, from its trace's labels
// ("xx^sil-ch+u=u/A:..." gives ch), silences left out.
QString phonemes(const SpeechRenderer::Voice &voice, const QString &text)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    QProcess p;
    p.start(voice.Command, {QStringLiteral("-x"), voice.Dictionary, QStringLiteral("-m"), voice.VoiceFile, QStringLiteral("-ow"),
                            dir.filePath(QStringLiteral("out.wav")), QStringLiteral("-ot"), trace});
    p.write(text.toUtf8() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("(open_jtalk failed)");
    QFile file(trace);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no trace)");
    QStringList out;
    bool labels = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith('['))
            labels = line.startsWith("[Output label]");
        else if (labels && !line.trimmed().isEmpty()) {
            const QString label = QString::fromUtf8(line).section(u' ', 2, 2);
            const QString phoneme = label.section(u'-', 1).section(u'+', 0, 0);
            if (phoneme != u"sil" && phoneme != u"pau")
                out << phoneme;
        }
    }
    return out.join(u' ');
}

}

class tst_SpokenReading : public QObject
{
    Q_OBJECT

private slots:
    void readings_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("spoken");     // what the readings table gets
        QTest::addColumn<QString>("phonemes");   // what the voice says it with
        QTest::addColumn<bool>("kanaBreaks");    // whether the reading as given breaks a long vowel
        QTest::newRow("中央町") << QStringLiteral("ちゅうおうちょう") << QStringLiteral("チューオーチョー")
                             << QStringLiteral("ch u u o o ch o o") << true;
        QTest::newRow("東京駅") << QStringLiteral("とうきょうえき") << QStringLiteral("トーキョーエキ")
                             << QStringLiteral("t o o ky o o e k i") << true;
        QTest::newRow("緑町") << QStringLiteral("みどりちょう") << QStringLiteral("ミドリチョー")
                            << QStringLiteral("m i d o r i ch o o") << true;
        QTest::newRow("郵便局") << QStringLiteral("ゆうびんきょく") << QStringLiteral("ユービンキョク")
                             << QStringLiteral("y u u b i N ky o k u") << false;
        QTest::newRow("新潟, a vowel said twice") << QStringLiteral("にいがた") << QStringLiteral("ニーガタ")
                                              << QStringLiteral("n i i g a t a") << false;
        QTest::newRow("大内, a vowel after a long one") << QStringLiteral("おおうち") << QStringLiteral("オーウチ")
                                                  << QStringLiteral("o o u ch i") << false;
        QTest::newRow("衛生町, ei as written") << QStringLiteral("えいせいちょう") << QStringLiteral("エイセイチョー")
                                          << QStringLiteral("e i s e i ch o o") << false;
        QTest::newRow("katakana and half-width katakana") << QStringLiteral("ﾁｭｳｵｳコウエン") << QStringLiteral("チューオーコーエン")
                                                         << QStringLiteral("ch u u o o k o o e N") << false;
        // No long vowel: as given, the whispered u of ku kept.
        QTest::newRow("市役所, no long vowel") << QStringLiteral("しやくしょ") << QStringLiteral("しやくしょ")
                                          << QStringLiteral("sh i y a k U sh o") << false;
    }

    void readings()
    {
        QFETCH(QString, reading);
        QFETCH(QString, spoken);
        QFETCH(QString, phonemes);
        QFETCH(bool, kanaBreaks);
        QCOMPARE(SpokenReading::Of(reading), spoken);
        REQUIRE_ENGINE(voice);
        QCOMPARE(::phonemes(voice, spoken), phonemes);
        if (kanaBreaks)
            QVERIFY(::phonemes(voice, reading) != phonemes);
    }
};

QTEST_MAIN(tst_SpokenReading)
#include "tst_SpokenReading.moc"
