#pragma once
// Renders standard MIDI files to 16-bit stereo PCM with the small GM
// soundfont, so a MIDI cue plays on a mixer channel like any other sound.
// The synthesiser keeps running for a few seconds of silence after the
// music; that tail is cut off, so the sound ends when its music ends.
#include <QByteArray>
#include <cstdint>
#include <fluidsynth/types.h>
#include <vector>

class MidiRenderer
{
public:
    explicit MidiRenderer(int sampleRate);
    ~MidiRenderer();
    MidiRenderer(const MidiRenderer &) = delete;
    MidiRenderer &operator=(const MidiRenderer &) = delete;

    // Interleaved left/right samples; empty when the bytes are no MIDI file,
    // hold no audible music or the soundfont cannot be loaded.
    std::vector<int16_t> Render(const QByteArray &file);

private:
    bool ensureSynth();

    int m_sampleRate;
    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
    bool m_unavailable = false;
};
