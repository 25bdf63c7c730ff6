// The mix's last stage: a sound below the ceiling comes out at its level,
// a peak is held at the ceiling, and the cut of a peak dies away, silence
// or not, so what follows a while later comes out as it went in.
#include "sound/MixLimiter.h"

#include <QTest>
#include <algorithm>
#include <vector>

namespace {

constexpr int Rate = 44100;

// Stereo frames of one level on both sides.
std::vector<int16_t> level(int frames, int16_t value)
{
    return std::vector<int16_t>(size_t(2 * frames), value);
}

std::vector<int16_t> operator+(std::vector<int16_t> a, const std::vector<int16_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}

class tst_MixLimiter : public QObject
{
    Q_OBJECT

private slots:
    void passesWhatStaysBelowTheCeiling_data()
    {
        QTest::addColumn<int>("silenceFrames");  // after the peak
        QTest::addColumn<bool>("peakFirst");
        QTest::addRow("no peak") << 0 << false;
        QTest::addRow("a second of silence after a peak") << Rate << true;
        QTest::addRow("a second of quiet sound after a peak") << -Rate << true;
    }

    // The quiet sound at the end comes out four times as loud as it was
    // mixed, sample for sample: any cut left from the peak would lower it.
    void passesWhatStaysBelowTheCeiling()
    {
        QFETCH(int, silenceFrames);
        QFETCH(bool, peakFirst);
        MixLimiter limiter(Rate);
        std::vector<int16_t> mix = peakFirst ? level(10, 30000) : std::vector<int16_t>();
        mix = mix + (silenceFrames >= 0 ? level(silenceFrames, 0) : level(-silenceFrames, 100));
        const size_t tail = mix.size();
        mix = mix + level(441, 1000);
        // In buffers as the device asks for them.
        for (size_t at = 0; at < mix.size(); at += 2 * 441)
            limiter.Process(mix.data() + at, int(std::min<size_t>(441, (mix.size() - at) / 2)));
        for (size_t i = tail; i < mix.size(); ++i)
            QCOMPARE(mix[i], int16_t(4000));
    }

    void holdsAPeakAtTheCeiling()
    {
        MixLimiter limiter(Rate);
        std::vector<int16_t> mix = level(441, 0) + level(441, 20000) + level(441, 0);
        for (size_t at = 0; at < mix.size(); at += 2 * 441)
            limiter.Process(mix.data() + at, 441);
        // 0.9 of full scale, as the README says.
        QCOMPARE(*std::max_element(mix.begin(), mix.end()), int16_t(29491));
        QVERIFY(std::all_of(mix.begin(), mix.begin() + 2 * 441, [](int16_t s) { return s == 0; }));
        QVERIFY(std::all_of(mix.end() - 2 * 441, mix.end(), [](int16_t s) { return s == 0; }));
    }

    // Straight after the peak the cut still holds a quieter sound down.
    void aSoundRightAfterAPeakIsStillCut()
    {
        MixLimiter limiter(Rate);
        std::vector<int16_t> mix = level(441, 30000) + level(44, 0) + level(441, 5000);
        for (size_t at = 0; at < mix.size(); at += 2 * 441)
            limiter.Process(mix.data() + at, int(std::min<size_t>(441, (mix.size() - at) / 2)));
        QVERIFY2(mix[2 * (441 + 44)] < 20000, qPrintable(QString::number(mix[2 * (441 + 44)])));
    }
};

QTEST_APPLESS_MAIN(tst_MixLimiter)
#include "tst_MixLimiter.moc"
