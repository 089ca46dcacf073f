// instruments.cpp -- synthesis of the drum hits and instrument notes.
#include "instruments.h"

#include "rng.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// `seconds` of a mono voice at a constant-power pan.
template <typename Sample> Sound panned(float seconds, float pan, Sample sample) {
    // The angle runs from 0 to pi/2: pan -1 gives gains 1 and 0, and pan 0 gives about 0.707 on
    // each side, so the squared gains always sum to 1.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
    const float gl = std::cos(angle);
    const float gr = std::sin(angle);
    // The length is truncated to whole frames. sample is called once per frame, in order, and the
    // lambdas advance the oscillators and filters they capture by reference, so each call must
    // follow the one before.
    Sound out = Sound::stereo(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const float v = sample(static_cast<float>(i) * kSampleSeconds);
        out.left[i] = v * gl;
        out.right[i] = v * gr;
    }
    return out;
}

} // namespace

Sound bassVoice(const Voice& v) {
    Oscillator saw;
    Oscillator sine;
    Svf filter;
    const float hz = midiHz(v.pitch);
    const float release = 0.05f;
    // The note lasts gate plus release.
    return panned(v.gate + release, v.pan, [&](float t) {
        const float x = saw.saw(hz) * 0.8f + sine.sine(hz) * 0.6f;
        // The cutoff follows the pitch and opens with velocity, then decays with a 70 ms time
        // constant. For a 55 Hz note at velocity 1 it starts at 140 + 137.5 + 1900 = 2177.5 Hz and
        // settles toward 277.5 Hz.
        const float cutoff = 140.0f + 2.5f * hz + 1900.0f * v.velocity * std::exp(-t / 0.07f);
        const float y = filter.process(x, cutoff, 1.3f).low;
        const float env = adsr(t, v.gate, 0.004f, 0.2f, 0.6f, release);
        // Velocity sets both how bright the note is, through the cutoff, and how loud it is here.
        return std::tanh(y * 1.6f) * env * v.velocity;
    });
}

Sound leadVoice(const Voice& v) {
    Oscillator a;
    Oscillator b;
    Oscillator lfo;
    Svf filter;
    const float release = 0.09f;
    return panned(v.gate + release, v.pan, [&](float t) {
        // Vibrato comes in only on held notes, as a player would do it.
        const float vib = 0.18f * fadeIn(t - 0.15f, 0.2f) * lfo.sine(5.5f);
        // The vibrato is added to the MIDI pitch, so its depth of 0.18 is in semitones.
        const float hz = midiHz(v.pitch + vib);
        // The two pulses are detuned 0.35% in opposite directions and have different widths, which
        // gives the sound its beating.
        const float x = a.pulse(hz * 1.0035f, 0.3f) * 0.6f + b.pulse(hz * 0.9965f, 0.5f) * 0.5f;
        const float cutoff = 2200.0f + 2500.0f * std::exp(-t / 0.08f);
        const float env = adsr(t, v.gate, 0.006f, 0.3f, 0.7f, release);
        return filter.process(x, cutoff, 0.8f).low * env * v.velocity;
    });
}

Sound pluckVoice(const Voice& v) {
    Oscillator saw;
    Oscillator square;
    Svf filter;
    const float hz = midiHz(v.pitch);
    const float release = 0.04f;
    return panned(v.gate + release, v.pan, [&](float t) {
        const float x = saw.saw(hz) * 0.7f + square.pulse(hz * 2.0f, 0.25f) * 0.25f;
        // The cutoff falls from 6000 Hz toward 500 Hz with a 45 ms time constant, which gives the
        // pluck its snap.
        const float cutoff = 500.0f + 5500.0f * std::exp(-t / 0.045f);
        const float env = adsr(t, v.gate, 0.002f, 0.25f, 0.0f, release);
        return filter.process(x, cutoff, 1.1f).low * env * v.velocity;
    });
}

Sound bellVoice(const Voice& v) {
    Oscillator carrier;
    Oscillator modulator;
    const float hz = midiHz(v.pitch);
    // The bell always rings at least 1.4 s: a gate of 0.1 gives 1.4 s and a gate of 1 gives 2.2 s.
    const float ring = std::max(v.gate, 0.2f) + 1.2f;
    return panned(ring, v.pan, [&](float t) {
        const float index = 2.2f * std::exp(-t / 0.12f) + 0.35f;
        // The modulator runs at 3.5 times the carrier, a non-integer ratio, and its deviation is
        // index * 3.5 * hz. For 440 Hz that is a 1540 Hz modulator with about 3927 Hz of deviation
        // at onset, shrinking as the index decays from 2.55 toward 0.35.
        const float m = modulator.sine(hz * 3.5f) * index * hz * 3.5f;
        // A linear fade over the last 50 ms brings the voice to zero at its end.
        const float tail = ring - t < 0.05f ? (ring - t) / 0.05f : 1.0f;
        return carrier.sine(hz + m) * decay60(t, 1.4f) * fadeIn(t, 0.002f) * tail * v.velocity;
    });
}

Sound padVoice(const Voice& v) {
    // Left and right get oscillators detuned the opposite way, which spreads the pad wide.
    Oscillator l1, l2, r1, r2;
    Svf fl, fr;
    const float hz = midiHz(v.pitch);
    const float release = 0.6f;
    // Rendered directly rather than through panned, so each channel can have its own oscillators
    // and filter.
    Sound out = Sound::stereo(static_cast<std::size_t>((v.gate + release) * kSampleRate));
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const float t = static_cast<float>(i) * kSampleSeconds;
        const float env = adsr(t, v.gate, 0.25f, 0.6f, 0.8f, release) * v.velocity;
        const float cutoff = 900.0f + 500.0f * fadeIn(t, 0.8f);
        const float l = l1.saw(hz * 0.996f) + l2.saw(hz * 1.002f);
        const float r = r1.saw(hz * 1.004f) + r2.saw(hz * 0.998f);
        out.left[i] = fl.process(l, cutoff, 0.7f).low * env;
        out.right[i] = fr.process(r, cutoff, 0.7f).low * env;
    }
    return out;
}

Sound kick(float velocity, std::uint32_t seed) {
    Oscillator body;
    OnePole clickTone;
    Rng rng(seed);
    return panned(0.4f, 0.0f, [&](float t) {
        // The body's pitch sweeps from 166 Hz down toward 46 Hz with a 28 ms time constant, giving
        // the thump.
        const float hz = 46.0f + 120.0f * std::exp(-t / 0.028f);
        // The click is low-passed noise that dies within a few milliseconds.
        const float click = clickTone.lowpass(rng.bipolar(), 3000.0f) * std::exp(-t / 0.004f);
        const float x = body.sine(hz) * decay60(t, 0.38f) + click * 0.8f;
        return std::tanh(x * 1.6f) * fadeIn(t, 0.0008f) * velocity;
    });
}

Sound snare(float velocity, std::uint32_t seed) {
    Oscillator body;
    Svf noiseTone;
    Rng rng(seed);
    return panned(0.3f, 0.05f, [&](float t) {
        const float tone =
            body.triangle(180.0f + 70.0f * std::exp(-t / 0.012f)) * decay60(t, 0.11f);
        const Svf::Out n = noiseTone.process(rng.bipolar(), 4200.0f, 0.6f);
        const float rattle = (n.band * 0.9f + n.high * 0.5f) * decay60(t, 0.24f);
        // Saturation rounds off the spikes of the noise, which would otherwise set the peak
        // level of the whole mix.
        return std::tanh((tone * 0.6f + rattle) * 2.5f) * 0.4f * fadeIn(t, 0.0008f) * velocity;
    });
}

Sound hat(float velocity, bool open, std::uint32_t seed) {
    Svf tone;
    Rng rng(seed);
    // Open and closed hats differ only in their length and decay.
    const float length = open ? 0.4f : 0.09f;
    return panned(length, 0.3f, [&](float t) {
        const float x = tone.process(rng.bipolar(), 8500.0f, 0.9f).high;
        // The last 10 ms fade linearly so the hit ends at zero.
        const float tail = length - t < 0.01f ? (length - t) / 0.01f : 1.0f;
        return x * decay60(t, open ? 0.35f : 0.06f) * fadeIn(t, 0.0005f) * tail * velocity;
    });
}

Sound crash(float velocity, std::uint32_t seed) {
    Svf tl, tr;
    Rng rl(seed);
    // Each channel has its own noise generator, and the right one is seeded with a fixed XOR of
    // seed; the channels differ, yet the same seed always gives the same crash.
    Rng rr(seed ^ 0x5bd1e995u);
    Sound out = Sound::stereo(static_cast<std::size_t>(1.8f * kSampleRate));
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const float t = static_cast<float>(i) * kSampleSeconds;
        const float env = decay60(t, 1.6f) * fadeIn(t, 0.001f) * velocity;
        const Svf::Out l = tl.process(rl.bipolar(), 6000.0f, 0.7f);
        const Svf::Out r = tr.process(rr.bipolar(), 6500.0f, 0.7f);
        out.left[i] = (l.high + 0.5f * l.band) * env;
        out.right[i] = (r.high + 0.5f * r.band) * env;
    }
    return out;
}

// hz is a frequency in hertz, unlike the MIDI pitch of boom; each hit starts 1.5 times higher and
// falls to hz.
Sound tom(float velocity, float hz) {
    Oscillator body;
    return panned(0.4f, -0.2f, [&](float t) {
        const float f = hz * (1.0f + 0.5f * std::exp(-t / 0.03f));
        return std::tanh(body.sine(f) * 1.4f) * decay60(t, 0.35f) * fadeIn(t, 0.001f) * velocity;
    });
}

Sound boom(float velocity, float pitch) {
    Oscillator body;
    const float hz = midiHz(pitch);
    return panned(1.3f, 0.0f, [&](float t) {
        // Starts at 2.5 times the note's frequency and drops to it with a 30 ms time constant.
        const float f = hz * (1.0f + 1.5f * std::exp(-t / 0.03f));
        return body.sine(f) * decay60(t, 1.2f) * fadeIn(t, 0.001f) * velocity;
    });
}

Sound riser(float seconds, float velocity, std::uint32_t seed) {
    Svf tone;
    Rng rng(seed);
    return panned(seconds, 0.0f, [&](float t) {
        const float u = t / seconds;
        // The band-pass sweeps from 400 Hz at the start to 6400 Hz at the end; seconds must be
        // above zero, since u divides by it.
        const float cutoff = 400.0f * std::pow(16.0f, u);
        const float x = tone.process(rng.bipolar(), cutoff, 2.5f).band;
        // Swells to the end, then closes within the last few milliseconds.
        const float close = std::min(1.0f, (seconds - t) / 0.01f);
        // The level grows as u squared: a quarter of full at the halfway point.
        return x * u * u * close * velocity;
    });
}

} // namespace assetgen
