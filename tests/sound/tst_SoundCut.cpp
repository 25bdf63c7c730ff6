// Sound files cut to a playing time before they are decoded: a WAV file's
// data chunk at a whole sample, an MP3 file's frames at a whole frame, an
// ID3 tag in front passed over; what is within the time, or no such file,
// stays as it is.
#include "SoundFixtures.h"

#include "sound/SoundCut.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 16-bit stereo WAV file of the given length, silent.
QByteArray stereoWav(int seconds, int rate)
{
    const uint32_t bytes = uint32_t(seconds) * uint32_t(rate) * 4;
    return SoundFixtures::wavHeader(2, 16, rate, bytes) + QByteArray(qsizetype(bytes), '\0');
}

QByteArray mp3(int seconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.mp3"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"), QStringLiteral("1"),
                                      QStringLiteral("-C"), QStringLiteral("8"), path, QStringLiteral("synth"), QString::number(seconds),
                                      QStringLiteral("sine"), QStringLiteral("440")});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_SoundCut : public QObject
{
    Q_OBJECT

private slots:
    void waveCutAtTheTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("rate");
        QTest::newRow("within") << 5 << 22050;
        QTest::newRow("exactly the time") << 10 << 22050;
        QTest::newRow("past it") << 25 << 22050;
    }
    void waveCutAtTheTime()
    {
        QFETCH(int, seconds);
        QFETCH(int, rate);
        const QByteArray file = stereoWav(seconds, rate);
        bool cut = false;
        const QByteArray out = SoundCut::Wave(file, 10, cut);
        QCOMPARE(cut, seconds > 10);
        if (!cut) {
            QCOMPARE(out, file);
            return;
        }
        const qsizetype data = qsizetype(10) * rate * 4;
        QCOMPARE(out.size(), 44 + data);
        QCOMPARE(qFromLittleEndian<quint32>(out.constData() + 40), quint32(data));
        QCOMPARE(qFromLittleEndian<quint32>(out.constData() + 4), quint32(out.size() - 8));
        QCOMPARE(out.mid(8, 32), file.mid(8, 32));
        QCOMPARE(out.mid(44), file.mid(44, data));
    }

    // A data chunk that says it is longer than the file, other chunks,
    // no WAV at all: nothing read past the end, nothing cut that is not.
    void waveHeadersAtFault()
    {
        bool cut = true;
        QByteArray longer = stereoWav(1, 8000);
        longer.replace(40, 4, QByteArray::fromHex("ffffffff"));
        QCOMPARE(SoundCut::Wave(longer, 10, cut), longer);
        QVERIFY(!cut);
        const QByteArray noFormat = QByteArray("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24);
        QCOMPARE(SoundCut::Wave(noFormat, 0, cut), noFormat);
        QCOMPARE(SoundCut::Wave("not a wave", 0, cut), QByteArray("not a wave"));
        QCOMPARE(SoundCut::Mpeg("not an mp3", 0, cut), QByteArray("not an mp3"));
        QVERIFY(!cut);
    }

    void mpegCutAtAFrame()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
            QSKIP("sox is not installed (packages-test.txt)");
        const QByteArray tenMinutes = mp3(600);
        QVERIFY(!tenMinutes.isEmpty());
        bool cut = false;
        const QByteArray out = SoundCut::Mpeg(tenMinutes, 60, cut);
        QVERIFY(cut);
        // 8 kb/s: a minute is some 60 kB of the 600 kB.
        QVERIFY2(out.size() > 55000 && out.size() < 62000, qPrintable(QString::number(out.size())));
        QVERIFY(tenMinutes.startsWith(out));
        QCOMPARE(uchar(tenMinutes[out.size()]), uchar(0xFF));
        // Within the time it stays whole.
        const QByteArray short_ = mp3(20);
        QCOMPARE(SoundCut::Mpeg(short_, 60, cut), short_);
        QVERIFY(!cut);
        // A tag in front is passed over, whatever its bytes.
        QByteArray tag = QByteArray("ID3\x04\0\0\0\0\x01\0", 10) + QByteArray(128, '\xff');
        const QByteArray tagged = SoundCut::Mpeg(tag + tenMinutes.mid(framesAfterTag(tenMinutes)), 60, cut);
        QVERIFY(cut);
        QVERIFY(qAbs(tagged.size() - 138 - (out.size() - framesAfterTag(tenMinutes))) < 100);
    }

private:
    static qsizetype framesAfterTag(const QByteArray &file)
    {
        if (!file.startsWith("ID3"))
            return 0;
        qsizetype size = 0;
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (uchar(file[i]) & 0x7F);
        return 10 + size;
    }
};

QTEST_GUILESS_MAIN(tst_SoundCut)
#include "tst_SoundCut.moc"
