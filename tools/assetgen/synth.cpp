// synth.cpp -- oscillator, filter and envelope arithmetic.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// The polyBLEP residual around a discontinuity at phase 0; dt is the phase step per sample.
float polyBlep(double t, double dt) {
    // Just after the wrap: x runs from 0 to 1 and the residual rises from -1 to 0.
    if (t < dt) {
        const double x = t / dt;
        return static_cast<float>(x + x - x * x - 1.0);
    }
    // Just before the wrap: x runs from -1 to 0 and the residual rises from 0 to 1, meeting the
    // other branch at the edge.
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return static_cast<float>(x * x + x + x + 1.0);
    }
    return 0.0f;
}

} // namespace

float midiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Returns the phase from before this sample's step, so a fresh oscillator's first sample is taken
// at phase 0.
double Oscillator::advance(float hz) {
    const double p = phase_;
    // |hz| stays below the sample rate, so one wrap either way is enough; an FM bell's
    // carrier can swing below zero.
    phase_ += static_cast<double>(hz) / kSampleRate;
    if (phase_ >= 1.0)
        phase_ -= 1.0;
    else if (phase_ < 0.0)
        phase_ += 1.0;
    return p;
}

float Oscillator::sine(float hz) {
    return static_cast<float>(std::sin(2.0 * 3.141592653589793 * advance(hz)));
}

float Oscillator::triangle(float hz) {
    const double p = advance(hz);
    // Phase 0 gives -1, 0.5 gives +1, and the wave is back at -1 by the end of the cycle.
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Oscillator::saw(float hz) {
    const double dt = static_cast<double>(hz) / kSampleRate;
    const double p = advance(hz);
    // The naive saw drops from +1 to -1 when the phase wraps, so the residual is subtracted to
    // round off that fall.
    return static_cast<float>(2.0 * p - 1.0) - polyBlep(p, dt);
}

// There are two edges: it rises at phase 0, so that residual is added, and it falls at `duty`, so
// that residual is subtracted.
float Oscillator::pulse(float hz, float duty) {
    const double dt = static_cast<double>(hz) / kSampleRate;
    const double p = advance(hz);
    float v = p < duty ? 1.0f : -1.0f;
    v += polyBlep(p, dt);
    double q = p - duty;
    // Wraps the phase into [0, 1) measured from the falling edge, so polyBlep sees that edge at 0.
    // For example, duty 0.25 and p 0.1 give q = 0.85.
    q -= std::floor(q);
    v -= polyBlep(q, dt);
    return v;
}

void Svf::tune(float cutoffHz, float q) {
    cutoff_ = cutoffHz;
    q_ = q;
    // The clamp keeps the tangent's argument below pi/2; the top limit is 19845 Hz at 44100 Hz.
    const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate);
    const float g = std::tan(kPi * fc / kSampleRate);
    k_ = 1.0f / q;
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

Svf::Out Svf::process(float x, float cutoffHz, float q) {
    // The cached cutoff starts at -1, which makes the threshold negative, so the first call always
    // tunes.
    if (q != q_ || std::fabs(cutoffHz - cutoff_) > 0.001f * cutoff_)
        tune(cutoffHz, q);
    const float v3 = x - s2_;
    const float v1 = a1_ * s1_ + a2_ * v3;
    const float v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2.0f * v1 - s1_;
    s2_ = 2.0f * v2 - s2_;
    return {v2, v1, x - k_ * v1 - v2};
}

float OnePole::lowpass(float x, float cutoffHz) {
    // The coefficient is recomputed on every call, so the cutoff may change per sample.
    const float a = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kSampleRate);
    z_ += a * (x - z_);
    return z_;
}

float adsr(float t, float gate, float attack, float decay, float sustain, float release) {
    auto held = [&](float u) {
        if (u < attack)
            return u / attack;
        // After `decay` seconds the level stands (1 - sustain) * e^-5 above sustain, which is
        // within about 0.7% of the gap.
        return sustain + (1.0f - sustain) * std::exp(-(u - attack) * 5.0f / decay);
    };
    if (t < 0)
        return 0.0f;
    if (t < gate)
        return held(t);
    // The release starts from held(gate), the level the envelope had reached when the gate closed,
    // so there is no jump there.
    const float r = (t - gate) / release;
    if (r >= 1.0f)
        return 0.0f;
    // A cosine release reaches zero with zero slope: no click at the end of a note.
    return held(gate) * 0.5f * (1.0f + std::cos(kPi * r));
}

float decay60(float t, float t60) {
    // 6.9078 is ln(1000), and an amplitude of one thousandth is -60 dB.
    return t < 0 ? 0.0f : std::exp(-6.9078f * t / t60);
}

float fadeIn(float t, float seconds) {
    if (t <= 0)
        return 0.0f;
    if (t >= seconds)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(kPi * t / seconds);
}

} // namespace assetgen
