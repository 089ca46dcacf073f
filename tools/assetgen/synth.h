// synth.h -- the building blocks of every sound: oscillators, filters and envelopes.
#pragma once

namespace assetgen {

inline constexpr int kSampleRate = 44100;
inline constexpr float kSampleSeconds = 1.0f / kSampleRate;
inline constexpr float kPi = 3.14159265f;

// Frequency in Hz of a MIDI note number (69 is A4, 440 Hz); fractions bend the pitch.
float midiHz(float note);

// One phase accumulator with several wave shapes. The saw and pulse are band-limited with
// polyBLEP corrections, so high notes do not alias into a hiss.
class Oscillator {
public:
    float sine(float hz);
    float triangle(float hz);
    float saw(float hz);
    float pulse(float hz, float duty);

private:
    double advance(float hz);

    double phase_ = 0; // cycles, in [0, 1)
};

// A state-variable filter in the trapezoidal form, which stays stable and smooth when its
// cutoff moves every sample (filter envelopes, sweeps).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // q: 0.5 is gentle, 5 and more rings.
    Out process(float x, float cutoffHz, float q);

private:
    void tune(float cutoffHz, float q);

    float s1_ = 0, s2_ = 0;
    // Coefficients of the last tuning; a sweep retunes only once the cutoff has moved by
    // more than a tenth of a percent, which saves most of the tangents and is inaudible.
    float cutoff_ = -1, q_ = -1;
    float k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
};

// A one-pole low-pass; its high-pass is the input minus the low-pass.
class OnePole {
public:
    float lowpass(float x, float cutoffHz);
    float highpass(float x, float cutoffHz) { return x - lowpass(x, cutoffHz); }

private:
    float z_ = 0;
};

// Attack, decay to the sustain level, hold while the gate is open, release after it closes.
// Times in seconds; t is the time since the note began, gate its held length. Every stage
// is continuous, so a note never starts or stops with a click.
float adsr(float t, float gate, float attack, float decay, float sustain, float release);

// exp decay that has fallen by 60 dB after t60 seconds.
float decay60(float t, float t60);

// Smooth rise from 0 to 1 over `seconds`, a raised cosine.
float fadeIn(float t, float seconds);

} // namespace assetgen
