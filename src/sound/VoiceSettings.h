#pragma once
// The voice of the announcements, as the voice dialog sets it, kept in the
// program's additions file (<program name>.ini beside the settings file,
// group "Voice"), so the settings file's own layout stays as it is.
#include <QString>

class AdditionsFile;

struct VoiceSettings
{
    QString VoiceFile;  // an .htsvoice file; empty: the first one found
    int Speed = 100;    // percent of the voice's own speed, 50..200
    int Pitch = 0;      // half-tones up or down, -12..12
    int Volume = 100;   // percent, 0..100

    static constexpr int MinSpeed = 50, MaxSpeed = 200;
    static constexpr int MinPitch = -12, MaxPitch = 12;

    // Values outside their ranges are brought inside.
    static VoiceSettings Load(const AdditionsFile &additions);
    // Throws RunTimeError when the file cannot be written (AdditionsFile).
    void Save(AdditionsFile &additions) const;

    bool operator==(const VoiceSettings &) const = default;
};
