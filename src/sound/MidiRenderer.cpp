#include "sound/MidiRenderer.h"

#include "sound/mdlSndAPI.h"

#include <fluidsynth.h>

#include <cstdlib>

namespace {

constexpr const char *kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kBlockFrames = 512;
// A sample at or below this magnitude (about -78 dBFS) counts as silence.
constexpr int kSilence = 4;
// Cue sounds are short; a file that would render longer is cut where any
// sound is, so a broken or endless file cannot take the memory.
constexpr int kMaxSeconds = mdlSndAPI::MaxSoundSeconds;

bool isSilent(const int16_t *samples, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::abs(samples[i]) > kSilence)
            return false;
    return true;
}

} // namespace

MidiRenderer::MidiRenderer(int sampleRate) : m_sampleRate(sampleRate)
{
    // The synthesiser reports to the terminal by default; the cue sounds
    // fail silently instead.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
}

MidiRenderer::~MidiRenderer()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
}

bool MidiRenderer::ensureSynth()
{
    if (m_synth)
        return true;
    if (m_unavailable)
        return false;
    m_settings = new_fluid_settings();
    if (m_settings) {
        fluid_settings_setnum(m_settings, "synth.sample-rate", m_sampleRate);
        fluid_settings_setnum(m_settings, "synth.gain", 0.8);
        // The player follows the samples rendered, not the wall clock.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
        m_synth = new_fluid_synth(m_settings);
    }
    if (m_synth && fluid_synth_sfload(m_synth, kSoundFont, 1) != FLUID_FAILED)
        return true;
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_synth = nullptr;
    m_settings = nullptr;
    m_unavailable = true;
    return false;
}

std::vector<int16_t> MidiRenderer::Render(const QByteArray &file)
{
    std::vector<int16_t> pcm;
    if (!file.startsWith("MThd") || !ensureSynth())
        return pcm;
    fluid_synth_system_reset(m_synth);
    fluid_player_t *player = new_fluid_player(m_synth);
    if (!player)
        return pcm;
    if (fluid_player_add_mem(player, file.constData(), size_t(file.size())) == FLUID_OK
        && fluid_player_play(player) == FLUID_OK) {
        const size_t maxSamples = size_t(kMaxSeconds) * size_t(m_sampleRate) * 2;
        int16_t block[kBlockFrames * 2];
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && pcm.size() < maxSamples) {
            fluid_synth_write_s16(m_synth, kBlockFrames, block, 0, 2, block, 1, 2);
            pcm.insert(pcm.end(), block, block + kBlockFrames * 2);
            // Once the last event has passed, the first silent block is
            // the start of the synthesiser's tail.
            const int total = fluid_player_get_total_ticks(player);
            const bool musicOver = total > 0 && fluid_player_get_current_tick(player) >= total;
            if (musicOver && isSilent(block, kBlockFrames * 2))
                break;
        }
        fluid_player_stop(player);
    }
    delete_fluid_player(player);
    fluid_synth_system_reset(m_synth);

    size_t end = pcm.size();
    while (end >= 2 && std::abs(pcm[end - 1]) <= kSilence && std::abs(pcm[end - 2]) <= kSilence)
        end -= 2;
    pcm.resize(end);
    return pcm;
}
