// The real program with the demo's first-run settings and SDL's disk
// driver: setting demo route 1 on the keypad and pressing the tape's "送り"
// must make it speak the tape's first row, found, loaded and rendered by
// the program itself; also when the first voice of the cache is damaged,
// which the program passes over for the other one. With every voice
// damaged the tape is off ("音合使用不可"): "送り" does nothing at all.
#include "ConsoleFixture.h"
#include "DiskRecording.h"
#include "ProgramConsole.h"
#include "SpeechEngineHere.h"

#include <QtTest>

namespace {

// The fetched voice, whole or cut to half its length, at path.
bool putVoice(const QString &fetched, const QString &path, bool damaged)
{
    QFile in(VoiceLocator::DefaultCacheFolder() + u'/' + fetched);
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = in.readAll();
    if (damaged)
        bytes.truncate(bytes.size() / 2);
    return out.write(bytes) == bytes.size();
}

} // namespace

class tst_TapeProgram : public QObject
{
    Q_OBJECT

private slots:
    void demoRouteIsAnnounced_data()
    {
        QTest::addColumn<bool>("ownCache");
        QTest::addColumn<bool>("meiDamaged");
        QTest::addColumn<bool>("otherDamaged");
        QTest::addColumn<bool>("spoken");
        QTest::newRow("voices as fetched") << false << false << false << true;
        QTest::newRow("damaged voice beside a good one") << true << true << false << true;
        QTest::newRow("every voice damaged") << true << true << true << false;
    }
    void demoRouteIsAnnounced()
    {
        QFETCH(bool, ownCache);
        QFETCH(bool, meiDamaged);
        QFETCH(bool, otherDamaged);
        QFETCH(bool, spoken);
        REQUIRE_ENGINE(voice);
        ProgramUnderX x;
        QVERIFY(x.ready());
        const QString samples = qEnvironmentVariable("FERNOA_SOURCE_DIR") + QStringLiteral("/samples/");
        QCOMPARE(QProcess::execute(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/demo-settings"),
                                   {x.settingsFile(), samples + QStringLiteral("sounds"), samples + QStringLiteral("plugins"),
                                    samples + QStringLiteral("broadcast")}),
                 0);
        // The caller's own voice cache (the README's FERNOA_VOICE_CACHE) is
        // where the voices were fetched: every row reads them from there.
        const bool callerCache = qEnvironmentVariableIsSet("FERNOA_VOICE_CACHE");
        const QByteArray callerCachePath = qgetenv("FERNOA_VOICE_CACHE");
        const QString cache = x.folder.filePath(QStringLiteral("voice"));
        if (ownCache) {
            QVERIFY(putVoice(QStringLiteral("mei/mei_normal.htsvoice"), cache + QStringLiteral("/mei/mei_normal.htsvoice"),
                             meiDamaged));
            QVERIFY(putVoice(QStringLiteral("nitech_jp_atr503_m001/nitech_jp_atr503_m001.htsvoice"),
                             cache + QStringLiteral("/nitech_jp_atr503_m001/nitech_jp_atr503_m001.htsvoice"), otherDamaged));
            qputenv("FERNOA_VOICE_CACHE", cache.toLocal8Bit());
        }
        const QString raw = x.folder.filePath(QStringLiteral("output.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", raw.toLocal8Bit());
        const bool started = x.start({QStringLiteral("1.hy3")});
        qputenv("SDL_AUDIODRIVER", "dummy");
        qunsetenv("SDL_DISKAUDIOFILE");
        if (callerCache)
            qputenv("FERNOA_VOICE_CACHE", callerCachePath);
        else
            qunsetenv("FERNOA_VOICE_CACHE");
        QVERIFY(started);

        // 系統, 1, 区間, 1, リセット on the keypad; after the lamp test, 送り.
        // The console built here, its route set, tells where its controls are.
        ConsoleFixture here;
        QVERIFY(QFile::copy(qEnvironmentVariable("FERNOA_BINARY_DIR") + QStringLiteral("/1.hy3"),
                            here.folder.filePath(QStringLiteral("1.hy3"))));
        here.setRoute(QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(ProgramConsole::setRoute(x, here.console, QStringLiteral("1"), QStringLiteral("1")));
        // The device rests while nothing plays, and then records nothing:
        // what it recorded so far marks the moment of "送り".
        const qint64 forwardAt = QFileInfo(raw).size() / 4;
        ProgramConsole::click(x, here.console, here.console.cmdTapeNext);

        // 10 ms windows with sound in them, from "送り" on,
        // as the device records them: the row's chime (about 1 s) and its
        // speech (about 4 s).
        const auto loudWindows = [&raw, forwardAt] {
            QFile file(raw);
            if (!file.open(QIODevice::ReadOnly))
                return 0;
            const Recording out{file.readAll()};
            const int window = Recording::kRate / 100;
            int loud = 0;
            for (int w = int(forwardAt); w + window <= out.frames(); w += window)
                loud += out.peak(w, w + window) > 1000 ? 1 : 0;
            return loud;
        };
        // Spoken, it is heard within seconds; silent, it is listened to for
        // longer than the chime and the row's speech would take.
        QElapsedTimer listening;
        listening.start();
        const int listenFor = spoken ? 30000 : 8000;
        while ((!spoken || loudWindows() <= 250) && listening.elapsed() < listenFor)
            QTest::qWait(200);
        x.program.kill();
        x.program.waitForFinished();
        const int loud = loudWindows();
        if (spoken)
            QVERIFY2(loud > 250, qPrintable(QString::number(loud)));
        else
            QVERIFY2(loud < 20, qPrintable(QString::number(loud)));
    }
};

QTEST_MAIN(tst_TapeProgram)
#include "tst_TapeProgram.moc"
