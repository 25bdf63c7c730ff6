#pragma once
// The console's cue sounds: which sound option each console event plays, on
// which channel and whether the event waits for it. Every cue is one
// PlaySoundFile with pause 0; an empty option leaves the cue silent.
#include <QStringList>

#include <cstdint>
#include <span>

class mdlSndAPI;
struct OptionStore;

namespace CueSounds {

// A keypad key, digits, "系統" and "区間": ResetSound on "S1", not waited.
void PlayKeypadCue(mdlSndAPI &sound, const OptionStore &options);
// A digit chosen in a route digit list List2: ResetSound on "S1".
void PlayRouteListCue(mdlSndAPI &sound, const OptionStore &options);
// A digit chosen in a section digit list List3: RouteSetSound on "S1".
void PlaySectionListCue(mdlSndAPI &sound, const OptionStore &options);
// "リセット", before anything else: RouteSetSound on "S1", not waited.
void PlayRouteSetCue(mdlSndAPI &sound, const OptionStore &options);

// A fare-data step that moves, given Values(1..150) of the row about to be
// shown: StepSoundAlways, or StepSound1..3 by the value of the chosen column
// (other values stay silent), on "S2", waited when StepSoundPlayMode says so.
void PlayStepCue(mdlSndAPI &sound, const OptionStore &options, std::span<const int16_t, 150> values);

// The tape's "送り", before the row is spoken: PreBroadcastSoundAlways, or
// PreBroadcastSound1..3 by the row's sound flag (other flags stay silent),
// on "S3", waited when PreBroadcastPlayMode says so.
void PlayTapeForwardCue(mdlSndAPI &sound, const OptionStore &options, int16_t soundFlag);
// The tape's "戻し": PreBroadcastSound1..3 by the sound flag alone, whatever
// the choice of source, on "S2", waited as "送り".
void PlayTapeBackCue(mdlSndAPI &sound, const OptionStore &options, int16_t soundFlag);

// Every sound file the options name for a cue, each once: what the sound
// layer may decode ahead.
QStringList Paths(const OptionStore &options);

} // namespace CueSounds
