// sound_effects.cpp -- synthesis recipes of the effects.
#include "sound_effects.h"

#include "rng.h"
#include "synth.h"

#include <cmath>
#include <cstddef>
#include <functional>

namespace assetgen {

namespace {

// Renders `seconds` of mono sound from a per-sample function of time, then brings it to the
// wanted peak and fades its ends.
Sound render(float seconds, float peak, const std::function<float(float)>& sample) {
    Sound s = Sound::mono(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < s.frames(); ++i)
        s.left[i] = sample(static_cast<float>(i) * kSampleSeconds);
    s.fadeEdges(0.002f, 0.010f);
    s.scale(peak / s.peak());
    return s;
}

// Noise held for a growing number of samples: the grainy, falling roar of old sound chips.
class CrunchNoise {
public:
    explicit CrunchNoise(std::uint32_t seed) : rng_(seed) {}
    float next(float holdSamples) {
        if (++count_ >= holdSamples) {
            count_ = 0;
            value_ = rng_.bipolar();
        }
        return value_;
    }

private:
    Rng rng_;
    float count_ = 1e9f;
    float value_ = 0;
};

} // namespace

// Pellet levels sit below the shot and the death: ten pellets of a burst may land at once.
Sound pelletHitsPlayer() {
    Oscillator tone;
    Svf filter;
    Rng rng(160);
    return render(0.2f, 0.42f, [&](float t) {
        const float hz = 120.0f + 560.0f * std::exp(-t / 0.04f);
        const float body = tone.pulse(hz, 0.35f) * 0.7f + rng.bipolar() * 0.5f * decay60(t, 0.05f);
        const float cutoff = 500.0f + 4500.0f * std::exp(-t / 0.06f);
        return filter.process(body, cutoff, 0.9f).low * fadeIn(t, 0.001f) * decay60(t, 0.2f);
    });
}

Sound pelletHitsWall() {
    Oscillator thud;
    Oscillator ping1;
    Oscillator ping2;
    Svf click;
    Rng rng(161);
    return render(0.18f, 0.36f, [&](float t) {
        const float knock = thud.sine(95.0f + 140.0f * std::exp(-t / 0.015f)) * decay60(t, 0.09f);
        const float tick = click.process(rng.bipolar(), 2600.0f, 1.8f).band * decay60(t, 0.02f);
        const float ring = (ping1.sine(1870.0f) + 0.6f * ping2.sine(2710.0f)) * decay60(t, 0.16f);
        return (knock * 0.9f + tick * 1.6f + ring * 0.12f) * fadeIn(t, 0.001f);
    });
}

Sound thrustStarts() {
    Oscillator thump;
    Svf filter;
    Rng rng(162);
    CrunchNoise crunch(1620);
    return render(0.5f, 0.5f, [&](float t) {
        // The cutoff flares open as the fuel catches, then settles into a low roar.
        const float flare = t < 0.03f ? t / 0.03f : std::exp(-(t - 0.03f) / 0.12f);
        const float cutoff = 250.0f + 2600.0f * flare;
        const float noise = rng.bipolar() * 0.7f + crunch.next(2.0f + t * 20.0f) * 0.4f;
        const float roar = filter.process(noise, cutoff, 1.2f).low * decay60(t, 0.5f);
        const float low = thump.sine(45.0f + 50.0f * std::exp(-t / 0.05f)) * decay60(t, 0.25f);
        return (roar * 1.3f + low * 0.6f) * fadeIn(t, 0.006f);
    });
}

Sound shotFired() {
    Oscillator zap;
    Oscillator kick;
    Svf filter;
    Rng rng(163);
    return render(0.3f, 0.5f, [&](float t) {
        const float zapHz = 170.0f + 950.0f * std::exp(-t / 0.03f);
        const float tone = zap.pulse(zapHz, 0.5f) * decay60(t, 0.16f);
        const float cutoff = 700.0f + 5000.0f * std::exp(-t / 0.04f);
        const float burst = filter.process(rng.bipolar(), cutoff, 0.8f).low * decay60(t, 0.25f);
        const float low = kick.sine(50.0f + 90.0f * std::exp(-t / 0.02f)) * decay60(t, 0.12f);
        return (tone * 0.35f + burst * 1.1f + low * 0.8f) * fadeIn(t, 0.001f);
    });
}

Sound playerDies() {
    Oscillator boom;
    Svf body;
    Svf sparkTone;
    Rng rng(164);
    Rng sparks(1640);
    CrunchNoise crunch(16400);
    float sparkAge = 1.0f; // seconds since the last spark; long ago at the start
    float sparkHz = 3000;
    return render(1.4f, 0.72f, [&](float t) {
        // The grain of the noise coarsens as the blast dies away, so its pitch falls.
        const float grain = crunch.next(1.0f + t * t * 40.0f) * 0.8f + rng.bipolar() * 0.4f;
        const float cutoff = 300.0f + 6000.0f * std::exp(-t / 0.18f);
        const float blast = body.process(grain, cutoff, 0.9f).low * decay60(t, 1.3f);
        const float sub = boom.sine(28.0f + 60.0f * std::exp(-t / 0.12f)) * decay60(t, 0.9f);
        // Debris: now and then a short crackle of ringing noise, thinning out over 0.7 s. Each
        // swells in over a millisecond, so it crackles rather than clicks.
        if (t < 0.7f && sparks.uniform() < 0.0012f * (1.0f - t / 0.7f)) {
            sparkAge = 0;
            sparkHz = 2000.0f + 3000.0f * sparks.uniform();
        }
        const float spark = fadeIn(sparkAge, 0.001f) * std::exp(-sparkAge / 0.015f);
        sparkAge += kSampleSeconds;
        const float debris = sparkTone.process(rng.bipolar(), sparkHz, 3.0f).band * spark;
        return (blast * 1.4f + sub * 0.9f + debris * 0.9f) * fadeIn(t, 0.002f);
    });
}

} // namespace assetgen
