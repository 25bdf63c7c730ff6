#pragma once
// The audio libraries (SDL, SDL_mixer and ALSA for the mixer, FluidSynth for
// MIDI) are not linked to the program: with the forty-odd libraries they
// bring they would be loaded, and cost a tenth of the start-up, before the
// first picture. They are loaded here when the sound layer first needs them.
// AudioLibraries.cpp defines the functions the sound layer calls under their
// own names, each forwarding to the library's once that is loaded, so the
// callers use the libraries' own headers.
namespace AudioLibraries {

// Loads the libraries unless done (the mixer links the MIDI synthesiser, so
// they come together); false when one of them cannot be loaded, and then no
// function of theirs may be called.
bool LoadMixer();

}
