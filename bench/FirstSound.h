#pragma once
// Notes when the device's callback first hands out a sample above a level
// (0: any sample that is not silence), and when that sample comes in the
// buffer handed out: an effect on the mixed output (interleaved stereo at
// 44.1 kHz), which runs inside that callback, before the limiter brings the
// mix to its level.
#include "sound/MixLimiter.h"

#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>

struct FirstSound
{
    using Clock = std::chrono::steady_clock;

    const int level;
    std::atomic<bool> armed{false};
    std::atomic<Clock::rep> at{0};

    explicit FirstSound(int level = 0) : level(level)
    {
        Mix_RegisterEffect(MIX_CHANNEL_POST, &FirstSound::effect, nullptr, this);
    }
    ~FirstSound() { Mix_UnregisterEffect(MIX_CHANNEL_POST, &FirstSound::effect); }
    FirstSound(const FirstSound &) = delete;
    FirstSound &operator=(const FirstSound &) = delete;

    // Waits for the next sound from now on.
    void arm()
    {
        at.store(0);
        armed.store(true);
    }
    bool heard() const { return at.load() != 0; }
    Clock::time_point when() const { return Clock::time_point(Clock::duration(at.load())); }

    static void effect(int, void *stream, int len, void *udata)
    {
        auto *self = static_cast<FirstSound *>(udata);
        if (!self->armed.load())
            return;
        const auto *samples = static_cast<const int16_t *>(stream);
        for (int i = 0; i < len / 2; ++i) {
            if (std::abs(samples[i] * MixLimiter::Headroom) > self->level) {
                const auto inBuffer = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(double(i / 2) / 44100.0));
                self->at.store((Clock::now() + inBuffer).time_since_epoch().count());
                self->armed.store(false);
                return;
            }
        }
    }
};
