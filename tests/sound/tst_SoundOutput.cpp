// What the device really receives: the sound player on SDL's disk driver,
// which writes the mixed output to a file in real time. The chimes must be
// there at the time they were requested, at their pitch, and mixed where
// two channels overlap.
#include "DiskRecording.h"
#include "SoundFixtures.h"
#include "sound/mdlSndAPI.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kRate = Recording::kRate;


int ms(int milliseconds) { return kRate * milliseconds / 1000; }

} // namespace

class tst_SoundOutput : public QObject
{
    Q_OBJECT

private slots:
    void chimesAreInTheMixedOutputOnTime();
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
    QVERIFY(out.frames() > ms(1000));

    // Silence until the first chime, requested 300 ms after the device opened.
    const int lowStart = out.firstLoud(0, 2000);
    QVERIFY2(lowStart >= ms(200) && lowStart <= ms(450), qPrintable(QString::number(lowStart * 1000 / kRate)));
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

    // Nothing after the waited chime's end.
    const int silentFrom = lowStart + ms(700);
    QCOMPARE(out.peak(silentFrom, out.frames()), 0);
}

QTEST_MAIN(tst_SoundOutput)
#include "tst_SoundOutput.moc"
