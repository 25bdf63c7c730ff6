#include "sound/VoiceSettings.h"

#include <QSettings>
#include <algorithm>

VoiceSettings VoiceSettings::Load(const QString &iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Voice"));
    VoiceSettings v;
    v.VoiceFile = ini.value(QStringLiteral("VoiceFile"), v.VoiceFile).toString();
    v.Speed = std::clamp(ini.value(QStringLiteral("Speed"), v.Speed).toInt(), MinSpeed, MaxSpeed);
    v.Pitch = std::clamp(ini.value(QStringLiteral("Pitch"), v.Pitch).toInt(), MinPitch, MaxPitch);
    v.Volume = std::clamp(ini.value(QStringLiteral("Volume"), v.Volume).toInt(), 0, 100);
    return v;
}

void VoiceSettings::Save(const QString &iniFile) const
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Voice"));
    ini.setValue(QStringLiteral("VoiceFile"), VoiceFile);
    ini.setValue(QStringLiteral("Speed"), Speed);
    ini.setValue(QStringLiteral("Pitch"), Pitch);
    ini.setValue(QStringLiteral("Volume"), Volume);
}
