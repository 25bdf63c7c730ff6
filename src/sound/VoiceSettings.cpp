/*
 * Maps the voice settings to and from one group of the additions file; a key that is absent on
 * loading keeps the default of a fresh VoiceSettings.
 */
#include "sound/VoiceSettings.h"

#include "platform/AdditionsFile.h"

#include <algorithm>

namespace {

const QString Group = QStringLiteral("Voice");

}

VoiceSettings VoiceSettings::Load(const AdditionsFile &additions)
{
    const QVariantHash ini = additions.Values(Group);
    VoiceSettings v;
    v.VoiceFile = ini.value(QStringLiteral("VoiceFile"), v.VoiceFile).toString();
    // The clamp comes after the conversion: 500 becomes 200, and text that is no number converts
    // to 0 and so becomes 50, while a missing key gives 100.
    v.Speed = std::clamp(ini.value(QStringLiteral("Speed"), v.Speed).toInt(), MinSpeed, MaxSpeed);
    v.Pitch = std::clamp(ini.value(QStringLiteral("Pitch"), v.Pitch).toInt(), MinPitch, MaxPitch);
    v.Volume = std::clamp(ini.value(QStringLiteral("Volume"), v.Volume).toInt(), 0, 100);
    return v;
}

void VoiceSettings::Save(AdditionsFile &additions) const
{
    additions.Write(Group, {{QStringLiteral("VoiceFile"), VoiceFile},
                            {QStringLiteral("Speed"), Speed},
                            {QStringLiteral("Pitch"), Pitch},
                            {QStringLiteral("Volume"), Volume}});
}
