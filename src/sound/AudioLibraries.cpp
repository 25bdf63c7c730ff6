#include "sound/AudioLibraries.h"

#include "platform/LibraryOnDemand.h"

#include <array>

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>
#include <fluidsynth.h>

namespace {

// The values index the libraries array, so their order must be that of its initialisers: Synth is
// 3 and picks the fourth. LibraryCount, 4, is the array's size and stays last.
enum Library { Sdl, Mixer, Alsa, Synth, LibraryCount };

// The libraries of the versions the headers are of.
std::array<LibraryOnDemand, LibraryCount> libraries{LibraryOnDemand("libSDL2-2.0.so.0"),
                                                    LibraryOnDemand("libSDL2_mixer-2.0.so.0"),
                                                    LibraryOnDemand("libasound.so.2"),
                                                    LibraryOnDemand("libfluidsynth.so.3")};

} // namespace

// Turns the enum value into its library object and leaves a callable named real in the wrapper's
// scope. The name given must be the wrapper's own: another one with the same signature would
// compile and call the wrong function.
#define REAL(library, name) LIBRARY_FUNCTION(libraries[library], name)

// The chain stops at the first library that fails: without SDL_mixer, ALSA and FluidSynth are not
// tried. SDL comes first because SDL_mixer is built on it.
bool AudioLibraries::LoadMixer()
{
    return libraries[Sdl].Load() && libraries[Mixer].Load() && libraries[Alsa].Load() && libraries[Synth].Load();
}

extern "C" {

// With C linkage a parameter list other than the one in the included header is a compile error, so
// a wrapper cannot drift from its declaration unnoticed.
int SDL_InitSubSystem(Uint32 flags)
{
    REAL(Sdl, SDL_InitSubSystem);
    return real(flags);
}

// SDL counts the starts of a subsystem, so a successful SDL_InitSubSystem is matched by one call
// here with the same flags.
void SDL_QuitSubSystem(Uint32 flags)
{
    REAL(Sdl, SDL_QuitSubSystem);
    real(flags);
}

SDL_bool SDL_SetHint(const char *name, const char *value)
{
    REAL(Sdl, SDL_SetHint);
    return real(name, value);
}

SDL_bool SDL_SetHintWithPriority(const char *name, const char *value, SDL_HintPriority priority)
{
    REAL(Sdl, SDL_SetHintWithPriority);
    return real(name, value, priority);
}

SDL_bool SDL_ResetHint(const char *name)
{
    REAL(Sdl, SDL_ResetHint);
    return real(name);
}

const char *SDL_GetCurrentAudioDriver(void)
{
    REAL(Sdl, SDL_GetCurrentAudioDriver);
    return real();
}

// SDL reads mem in place, so the memory must outlive the stream.
SDL_RWops *SDL_RWFromConstMem(const void *mem, int size)
{
    REAL(Sdl, SDL_RWFromConstMem);
    return real(mem, size);
}

// Put takes bytes in the source format and Get hands them out in the destination format, so the
// lengths on the two sides differ when the formats do.
SDL_AudioStream *SDL_NewAudioStream(const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
                                    const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate)
{
    REAL(Sdl, SDL_NewAudioStream);
    return real(src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate);
}

int SDL_AudioStreamPut(SDL_AudioStream *stream, const void *buf, int len)
{
    REAL(Sdl, SDL_AudioStreamPut);
    return real(stream, buf, len);
}

// May deliver fewer bytes than len; -1 means an error.
int SDL_AudioStreamGet(SDL_AudioStream *stream, void *buf, int len)
{
    REAL(Sdl, SDL_AudioStreamGet);
    return real(stream, buf, len);
}

// The converter can hold back samples while it waits for more input. Without a flush after the
// last Put the end of a sound may stay inside.
int SDL_AudioStreamFlush(SDL_AudioStream *stream)
{
    REAL(Sdl, SDL_AudioStreamFlush);
    return real(stream);
}

int SDL_AudioStreamAvailable(SDL_AudioStream *stream)
{
    REAL(Sdl, SDL_AudioStreamAvailable);
    return real(stream);
}

void SDL_FreeAudioStream(SDL_AudioStream *stream)
{
    REAL(Sdl, SDL_FreeAudioStream);
    real(stream);
}

SDL_AudioStatus SDL_GetAudioDeviceStatus(SDL_AudioDeviceID dev)
{
    REAL(Sdl, SDL_GetAudioDeviceStatus);
    return real(dev);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on)
{
    REAL(Sdl, SDL_PauseAudioDevice);
    real(dev, pause_on);
}

void SDL_LockAudioDevice(SDL_AudioDeviceID dev)
{
    REAL(Sdl, SDL_LockAudioDevice);
    real(dev);
}

void SDL_UnlockAudioDevice(SDL_AudioDeviceID dev)
{
    REAL(Sdl, SDL_UnlockAudioDevice);
    real(dev);
}

// With allowed_changes the device may open in another format than the one asked for, so
// Mix_QuerySpec tells what samples must look like.
int Mix_OpenAudioDevice(int frequency, Uint16 format, int channels, int chunksize, const char *device,
                        int allowed_changes)
{
    REAL(Mixer, Mix_OpenAudioDevice);
    return real(frequency, format, channels, chunksize, device, allowed_changes);
}

void Mix_CloseAudio(void)
{
    REAL(Mixer, Mix_CloseAudio);
    real();
}

int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels)
{
    REAL(Mixer, Mix_QuerySpec);
    return real(frequency, format, channels);
}

int Mix_AllocateChannels(int numchans)
{
    REAL(Mixer, Mix_AllocateChannels);
    return real(numchans);
}

int Mix_ReserveChannels(int num)
{
    REAL(Mixer, Mix_ReserveChannels);
    return real(num);
}

int Mix_Volume(int channel, int volume)
{
    REAL(Mixer, Mix_Volume);
    return real(channel, volume);
}

// mix_func runs on the audio thread, so what it shares with other threads needs protection.
void Mix_SetPostMix(void (*mix_func)(void *udata, Uint8 *stream, int len), void *arg)
{
    REAL(Mixer, Mix_SetPostMix);
    real(mix_func, arg);
}

// A non-zero freesrc hands src over: it is closed here and must not be used afterwards.
Mix_Chunk *Mix_LoadWAV_RW(SDL_RWops *src, int freesrc)
{
    REAL(Mixer, Mix_LoadWAV_RW);
    return real(src, freesrc);
}

// Neither copies nor converts: mem must already be in the mixer's output format and stay alive as
// long as the chunk.
Mix_Chunk *Mix_QuickLoad_RAW(Uint8 *mem, Uint32 len)
{
    REAL(Mixer, Mix_QuickLoad_RAW);
    return real(mem, len);
}

void Mix_FreeChunk(Mix_Chunk *chunk)
{
    REAL(Mixer, Mix_FreeChunk);
    real(chunk);
}

// Channel -1 picks a free unreserved one; loops counts repeats, so 0 plays the chunk once.
int Mix_PlayChannel(int channel, Mix_Chunk *chunk, int loops)
{
    REAL(Mixer, Mix_PlayChannel);
    return real(channel, chunk, loops);
}

int Mix_HaltChannel(int channel)
{
    REAL(Mixer, Mix_HaltChannel);
    return real(channel);
}

int Mix_Playing(int channel)
{
    REAL(Mixer, Mix_Playing);
    return real(channel);
}

// f is called on the audio thread while the channel plays, so arg must stay valid until the effect
// is gone.
int Mix_RegisterEffect(int chan, Mix_EffectFunc_t f, Mix_EffectDone_t d, void *arg)
{
    REAL(Mixer, Mix_RegisterEffect);
    return real(chan, f, d, arg);
}

int Mix_UnregisterEffect(int channel, Mix_EffectFunc_t f)
{
    REAL(Mixer, Mix_UnregisterEffect);
    return real(channel, f);
}

int Mix_UnregisterAllEffects(int channel)
{
    REAL(Mixer, Mix_UnregisterAllEffects);
    return real(channel);
}

int snd_lib_error_set_handler(snd_lib_error_handler_t handler)
{
    REAL(Alsa, snd_lib_error_set_handler);
    return real(handler);
}

fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void *data)
{
    REAL(Synth, fluid_set_log_function);
    return real(level, fun, data);
}

fluid_settings_t *new_fluid_settings(void)
{
    REAL(Synth, new_fluid_settings);
    return real();
}

void delete_fluid_settings(fluid_settings_t *settings)
{
    REAL(Synth, delete_fluid_settings);
    real(settings);
}

int fluid_settings_setnum(fluid_settings_t *settings, const char *name, double val)
{
    REAL(Synth, fluid_settings_setnum);
    return real(settings, name, val);
}

int fluid_settings_setstr(fluid_settings_t *settings, const char *name, const char *str)
{
    REAL(Synth, fluid_settings_setstr);
    return real(settings, name, str);
}

// The synthesiser goes on using settings, so delete_fluid_synth comes before
// delete_fluid_settings.
fluid_synth_t *new_fluid_synth(fluid_settings_t *settings)
{
    REAL(Synth, new_fluid_synth);
    return real(settings);
}

void delete_fluid_synth(fluid_synth_t *synth)
{
    REAL(Synth, delete_fluid_synth);
    real(synth);
}

int fluid_synth_sfload(fluid_synth_t *synth, const char *filename, int reset_presets)
{
    REAL(Synth, fluid_synth_sfload);
    return real(synth, filename, reset_presets);
}

int fluid_synth_system_reset(fluid_synth_t *synth)
{
    REAL(Synth, fluid_synth_system_reset);
    return real(synth);
}

// len counts frames, the offsets and steps count samples. For interleaved stereo both pointers are
// the same buffer with loff 0, roff 1 and steps of 2: 512 frames then fill 1024 samples.
int fluid_synth_write_s16(fluid_synth_t *synth, int len, void *lout, int loff, int lincr, void *rout, int roff,
                          int rincr)
{
    REAL(Synth, fluid_synth_write_s16);
    return real(synth, len, lout, loff, lincr, rout, roff, rincr);
}

// The player drives synth, so it is deleted before the synthesiser.
fluid_player_t *new_fluid_player(fluid_synth_t *synth)
{
    REAL(Synth, new_fluid_player);
    return real(synth);
}

void delete_fluid_player(fluid_player_t *player)
{
    REAL(Synth, delete_fluid_player);
    real(player);
}

int fluid_player_add_mem(fluid_player_t *player, const void *buffer, size_t len)
{
    REAL(Synth, fluid_player_add_mem);
    return real(player, buffer, len);
}

int fluid_player_play(fluid_player_t *player)
{
    REAL(Synth, fluid_player_play);
    return real(player);
}

int fluid_player_stop(fluid_player_t *player)
{
    REAL(Synth, fluid_player_stop);
    return real(player);
}

int fluid_player_get_status(fluid_player_t *player)
{
    REAL(Synth, fluid_player_get_status);
    return real(player);
}

int fluid_player_get_current_tick(fluid_player_t *player)
{
    REAL(Synth, fluid_player_get_current_tick);
    return real(player);
}

int fluid_player_get_total_ticks(fluid_player_t *player)
{
    REAL(Synth, fluid_player_get_total_ticks);
    return real(player);
}

}
