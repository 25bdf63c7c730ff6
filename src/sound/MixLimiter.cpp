#include "sound/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The time the gain takes to come back most of the way after a peak.
constexpr double kReleaseSeconds = 0.05;
// A cut this small changes no sample.
constexpr float kNoCut = 1e-6f;

} // namespace

MixLimiter::MixLimiter(int sampleRate)
    : m_keep(float(std::exp(-1.0 / (kReleaseSeconds * sampleRate))))
{
}

void MixLimiter::Process(int16_t *samples, int frames)
{
    // Mostly nothing plays: silence with no cut dying away stays as it is.
    if (m_cut == 0.0f && std::all_of(samples, samples + 2 * frames, [](int16_t s) { return s == 0; }))
        return;
    for (int f = 0; f < frames; ++f) {
        int16_t *frame = samples + 2 * f;
        const int left = frame[0] * Headroom, right = frame[1] * Headroom;
        // Both sides get one gain, so a sound stays where it is between them.
        const int peak = std::max(std::abs(left), std::abs(right));
        if (float(peak) * (1.0f - m_cut) > float(Ceiling))
            m_cut = 1.0f - float(Ceiling) / float(peak);
        const float gain = 1.0f - m_cut;
        frame[0] = int16_t(std::lrint(float(left) * gain));
        frame[1] = int16_t(std::lrint(float(right) * gain));
        m_cut = m_cut > kNoCut ? m_cut * m_keep : 0.0f;
    }
}
