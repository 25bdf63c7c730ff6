#pragma once
// What SDL's disk driver wrote: the mixed output as interleaved 16-bit
// stereo at the sound layer's rate, read back frame by frame.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

struct Recording
{
    static constexpr int kRate = 44100;

    QByteArray bytes;
    int frames() const { return int(bytes.size() / 4); }
    int left(int frame) const { return reinterpret_cast<const int16_t *>(bytes.constData())[2 * frame]; }
    int right(int frame) const { return reinterpret_cast<const int16_t *>(bytes.constData())[2 * frame + 1]; }

    // The first frame from `from` on louder than level; -1 when none is.
    int firstLoud(int from, int level) const
    {
        for (int i = from; i < frames(); ++i)
            if (std::abs(left(i)) > level)
                return i;
        return -1;
    }
    // The first frame from `from` on that starts 100 ms of near silence.
    int firstQuiet(int from, int level) const
    {
        int quiet = 0;
        for (int i = from; i < frames(); ++i) {
            quiet = std::abs(left(i)) <= level ? quiet + 1 : 0;
            if (quiet >= kRate / 10)
                return i - quiet + 1;
        }
        return frames();
    }
    int peak(int from, int to) const
    {
        int most = 0;
        for (int i = from; i < to && i < frames(); ++i)
            most = std::max(most, std::abs(left(i)));
        return most;
    }
    // Frequency from the rising zero crossings of the left channel.
    double frequency(int from, int to) const
    {
        int first = -1, last = -1, crossings = 0;
        for (int i = from + 1; i < to && i < frames(); ++i) {
            if (left(i - 1) < 0 && left(i) >= 0) {
                if (first < 0)
                    first = i;
                last = i;
                ++crossings;
            }
        }
        return crossings > 1 ? double(crossings - 1) * kRate / double(last - first) : 0.0;
    }
};
