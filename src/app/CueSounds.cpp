#include "app/CueSounds.h"

#include "settings/OptionStore.h"
#include "sound/mdlSndAPI.h"

namespace {

constexpr int16_t kWaited = -1;
constexpr int16_t kNotWaited = 0;

void playEntryCue(mdlSndAPI &sound, const QString &path)
{
    sound.PlaySoundFile(path, QStringLiteral("S1"), kNotWaited, 0);
}

} // namespace

namespace CueSounds {

void PlayKeypadCue(mdlSndAPI &sound, const OptionStore &options)
{
    playEntryCue(sound, options.ResetSound);
}

void PlayRouteListCue(mdlSndAPI &sound, const OptionStore &options)
{
    playEntryCue(sound, options.ResetSound);
}

void PlaySectionListCue(mdlSndAPI &sound, const OptionStore &options)
{
    playEntryCue(sound, options.RouteSetSound);
}

void PlayRouteSetCue(mdlSndAPI &sound, const OptionStore &options)
{
    playEntryCue(sound, options.RouteSetSound);
}

void PlayStepCue(mdlSndAPI &sound, const OptionStore &options, std::span<const int16_t, 150> values)
{
    QString path;
    if (options.StepSoundSource == OptionStore::SoundAlways) {
        path = options.StepSoundAlways;
    } else {
        // Column N is Values(N); a position outside the list picks nothing.
        const int column = options.StepSoundColumn + 1;
        if (column < 1 || column > int(values.size()))
            return;
        switch (values[column - 1]) {
        case 1: path = options.StepSound1; break;
        case 2: path = options.StepSound2; break;
        case 3: path = options.StepSound3; break;
        default: return;
        }
    }
    const bool waited = options.StepSoundPlayMode == OptionStore::PlayWaited;
    sound.PlaySoundFile(path, QStringLiteral("S2"), waited ? kWaited : kNotWaited, 0);
}

} // namespace CueSounds
