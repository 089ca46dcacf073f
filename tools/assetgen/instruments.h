// instruments.h -- the voices of the music: synthesised drums and melodic instruments.
#pragma once

#include "sound.h"

#include <cstdint>

namespace assetgen {

// One note of a melodic instrument.
struct Voice {
    float gate;     // held length, seconds
    float pitch;    // MIDI note number
    float velocity; // 0 to 1
    float pan;      // -1 left to 1 right
};

// Every voice and hit comes back as a stereo sound that starts at its onset and lasts until
// it has died away; the clip places it in time.
Sound bassVoice(const Voice& v);  // saw and sine through an enveloped low-pass
Sound leadVoice(const Voice& v);  // two detuned pulses with delayed vibrato
Sound pluckVoice(const Voice& v); // a bright, short saw for arpeggios
Sound bellVoice(const Voice& v);  // a two-operator FM bell
Sound padVoice(const Voice& v);   // slow, wide detuned saws

// Drums, with a velocity from 0 to 1. A hit that uses noise draws it from a generator seeded
// with `seed`, so the same score always sounds the same.
Sound kick(float velocity, std::uint32_t seed);
Sound snare(float velocity, std::uint32_t seed);
Sound hat(float velocity, bool open, std::uint32_t seed);
Sound crash(float velocity, std::uint32_t seed);
Sound tom(float velocity, float hz);
// A low sine that drops away: the floor under a phrase's closing crash.
Sound boom(float velocity, float pitch);
// Noise swept up through a band-pass over `seconds`, growing louder: a build-up.
Sound riser(float seconds, float velocity, std::uint32_t seed);

} // namespace assetgen
