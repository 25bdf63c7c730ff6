#include "app/CueSounds.h"

#include "settings/OptionStore.h"
#include "sound/mdlSndAPI.h"

namespace {

constexpr int16_t kWaited = -1;
constexpr int16_t kNotWaited = 0;

// The keypad, list and reset cues share channel "S1" and are not waited for, so entry goes on
// while they sound.
void playEntryCue(mdlSndAPI &sound, const QString &path)
{
    sound.PlaySoundFile(path, QStringLiteral("S1"), kNotWaited, 0);
}

// The pre-broadcast sound of a sound flag; empty for flags other than 1..3.
QString preBroadcastSound(const OptionStore &options, int16_t soundFlag)
{
    switch (soundFlag) {
    case 1: return options.PreBroadcastSound1;
    case 2: return options.PreBroadcastSound2;
    case 3: return options.PreBroadcastSound3;
    default: return {};
    }
}

// The channel is left to the caller because forward uses "S3" and back "S2"; the waiting follows
// one option for both.
void playPreBroadcastCue(mdlSndAPI &sound, const OptionStore &options, const QString &path, const QString &channel)
{
    const bool waited = options.PreBroadcastPlayMode == OptionStore::PlayWaited;
    sound.PlaySoundFile(path, channel, waited ? kWaited : kNotWaited, 0);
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
        // The option counts columns from 0: 0 gives column 1 and reads values[0], 149 reads the
        // last value, and 150 gives column 151 and returns. The check must precede the access, as
        // a span does not check its index.
        if (column < 1 || column > int(values.size()))
            return;
        switch (values[column - 1]) {
        case 1: path = options.StepSound1; break;
        case 2: path = options.StepSound2; break;
        case 3: path = options.StepSound3; break;
        // Returns without calling PlaySoundFile at all, unlike the tape cues, which pass on an
        // empty path for other flags.
        default: return;
        }
    }
    const bool waited = options.StepSoundPlayMode == OptionStore::PlayWaited;
    sound.PlaySoundFile(path, QStringLiteral("S2"), waited ? kWaited : kNotWaited, 0);
}

void PlayTapeForwardCue(mdlSndAPI &sound, const OptionStore &options, int16_t soundFlag)
{
    // With SoundAlways the row's flag is ignored, so even a row with flag 0 gets the sound.
    const QString path = options.PreBroadcastSoundSource == OptionStore::SoundAlways
                             ? options.PreBroadcastSoundAlways
                             : preBroadcastSound(options, soundFlag);
    playPreBroadcastCue(sound, options, path, QStringLiteral("S3"));
}

void PlayTapeBackCue(mdlSndAPI &sound, const OptionStore &options, int16_t soundFlag)
{
    // PreBroadcastSoundSource is not consulted here, so going back with flag 0 passes an empty
    // path even when forward would play the fixed sound.
    playPreBroadcastCue(sound, options, preBroadcastSound(options, soundFlag), QStringLiteral("S2"));
}

QStringList Paths(const OptionStore &options)
{
    QStringList paths{options.ResetSound, options.RouteSetSound, options.StepSoundAlways,
                      options.StepSound1, options.StepSound2, options.StepSound3,
                      options.PreBroadcastSoundAlways, options.PreBroadcastSound1, options.PreBroadcastSound2,
                      options.PreBroadcastSound3};
    paths.removeAll(QString());
    paths.removeDuplicates();
    return paths;
}

} // namespace CueSounds
