#pragma once
// Notes when the device's callback first hands out a sample that is not
// silence: an effect on the mixed output, which runs inside that callback.
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>

struct FirstSound
{
    using Clock = std::chrono::steady_clock;

    std::atomic<bool> armed{false};
    std::atomic<Clock::rep> at{0};

    FirstSound() { Mix_RegisterEffect(MIX_CHANNEL_POST, &FirstSound::effect, nullptr, this); }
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
            if (samples[i] != 0) {
                self->at.store(Clock::now().time_since_epoch().count());
                self->armed.store(false);
                return;
            }
        }
    }
};
