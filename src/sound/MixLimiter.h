#pragma once
// The last stage of the mix. The mixer sums its channels at a quarter of
// their level, so that four sounds at full level (speech, its cue, the data
// step's cue and a key click) add up without clipping; here the sum is
// brought back to its level and held below full scale by a peak limiter.
// The limiter acts only on what would come above its ceiling: it lowers the
// gain at once to keep that sample at the ceiling and lets it come back
// within a few tens of milliseconds, so a single sound below the ceiling
// comes out as it went in.
#include <cstdint>

class MixLimiter
{
public:
    // How much quieter the channels are summed than they sound.
    static constexpr int Headroom = 4;
    // 0.9 of full scale: no sample of the mix ever reaches full scale.
    static constexpr int Ceiling = 29491;

    explicit MixLimiter(int sampleRate);

    // Interleaved 16-bit stereo, in place.
    void Process(int16_t *samples, int frames);

private:
    // The gain is 1 - m_cut; the cut dies away after a peak.
    float m_cut = 0.0f;
    float m_keep;
};
