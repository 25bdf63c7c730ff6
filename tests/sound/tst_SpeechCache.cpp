// The rendered texts an engine keeps: how many, which go first, and what
// the engine is told of each part (a synthesiser of the test's own, so no
// speech command is run).
#include "sound/SpeechCache.h"
#include "sound/SpeechRenderer.h"
#include "sound/mdlSndAPI.h"

#include <QtTest>
#include <memory>

namespace {

using Fate = SpeechCache::PartFate;

// A part naming a failure fails; any other is a short tone.
std::vector<int16_t> synthesise(const SpeechRenderer::Voice &, const QString &text, int outputRate,
                                const std::function<bool()> &)
{
    if (text.contains(QStringLiteral("しっぱい")))
        return {};
    return std::vector<int16_t>(size_t(outputRate / 50) * 2, 1000);
}

QString keyFor(const QString &text, const SpeechRenderer::Voice &voice)
{
    return voice.VoiceFile + u'\x1f' + text;
}

struct Delivery
{
    quint64 job;
    int part;
    mdlSndAPI::SpeechPcm pcm;
    bool last;
};

// A cache over a renderer, noting what it made of every part; a part that is
// not its text's last is handed over twice at once.
struct Rig
{
    mdlSndAPI sound{QStringLiteral("fernoa4")};
    SpeechRenderer::Voice voice{QString(), QString(), QStringLiteral("a.htsvoice")};
    std::unique_ptr<SpeechRenderer> renderer;
    std::unique_ptr<SpeechCache> cache;
    QList<Fate> fates;
    QList<Fate> fatesAgain;
    QStringList voices;
    std::vector<Delivery> deliveries;

    Rig()
        : renderer(std::make_unique<SpeechRenderer>(
              sound.SpeechRate(),
              [this](quint64 job, int part, mdlSndAPI::SpeechPcm pcm, bool last) {
                  deliveries.push_back({job, part, pcm, last});
                  QString voiceFile;
                  fates.append(cache->PartReady(job, part, pcm, last, &voiceFile));
                  voices.append(voiceFile);
                  if (!last)
                      fatesAgain.append(cache->PartReady(job, part, pcm, last));
              },
              &synthesise)),
          cache(std::make_unique<SpeechCache>(sound, *renderer, &keyFor))
    {
    }
    ~Rig() { renderer.reset(); }

    bool render(const QString &text)
    {
        cache->Prepare({text}, voice);
        return QTest::qWaitFor([&] { return cache->IsRendered(text, voice); }, 5000);
    }
};

QString row(int i)
{
    return QStringLiteral("ていりゅうじょ%1。").arg(i);
}

} // namespace

class tst_SpeechCache : public QObject
{
    Q_OBJECT

private slots:
    // Six rendered texts are kept besides the prepared ones, those used last;
    // speaking a kept text makes it the last used.
    void keepsTheTextsUsedLast()
    {
        Rig rig;
        for (int i = 0; i < 9; ++i)
            QVERIFY(rig.render(row(i)));
        rig.cache->Prepare({}, rig.voice);
        for (int i = 0; i < 9; ++i)
            QVERIFY2(rig.cache->IsRendered(row(i), rig.voice) == (i >= 3), qPrintable(row(i)));

        rig.cache->Speak(row(3), rig.voice);
        QVERIFY(rig.sound.IsSpeaking());
        rig.cache->Stop();
        QVERIFY(!rig.sound.IsSpeaking());
        QVERIFY(rig.render(row(9)));
        rig.cache->Prepare({}, rig.voice);
        for (int i = 3; i < 10; ++i)
            QVERIFY2(rig.cache->IsRendered(row(i), rig.voice) == (i != 4), qPrintable(row(i)));
    }

    // Every part is told kept or failed with the voice of its text; a failed
    // text is not kept, and a part handed over again, while its text is
    // rendered or after, is stale.
    void partsAreToldWhatBecameOfThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Fate>>("fates");
        QTest::newRow("every part rendered") << QStringLiteral("つぎは。えきまえ。") << QList<Fate>{Fate::Kept, Fate::Kept};
        QTest::newRow("second part fails") << QStringLiteral("つぎは。しっぱい。") << QList<Fate>{Fate::Kept, Fate::Failed};
        QTest::newRow("first part fails") << QStringLiteral("しっぱい。えきまえ。") << QList<Fate>{Fate::Failed};
    }
    void partsAreToldWhatBecameOfThem()
    {
        QFETCH(QString, text);
        QFETCH(QList<Fate>, fates);
        Rig rig;
        rig.cache->Speak(text, rig.voice);
        QTRY_COMPARE_WITH_TIMEOUT(rig.fates, fates, 5000);
        QCOMPARE(rig.voices, QStringList(fates.size(), rig.voice.VoiceFile));
        QCOMPARE(rig.fatesAgain, QList<Fate>(fates.size() - 1, Fate::Stale));
        const bool failed = fates.last() == Fate::Failed;
        QCOMPARE(rig.cache->IsRendered(text, rig.voice), !failed);
        QVERIFY(!rig.cache->IsRendering(text, rig.voice));

        for (const Delivery &d : rig.deliveries)
            QCOMPARE(rig.cache->PartReady(d.job, d.part, d.pcm, d.last), Fate::Stale);
        QCOMPARE(rig.cache->IsRendered(text, rig.voice), !failed);
    }
};

QTEST_MAIN(tst_SpeechCache)
#include "tst_SpeechCache.moc"
