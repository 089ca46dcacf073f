// clip.cpp -- placing voices, the kick's ducking and the mixdown of a clip.
#include "clip.h"

#include "effects.h"
#include "instruments.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace assetgen {

namespace {

struct TrackMix {
    float echo;  // send to the ping-pong delay
    float hall;  // send to the reverb
    bool ducked; // dips under every kick, which keeps the low end clear and gives the pump
};

TrackMix trackMix(Track t) {
    switch (t) {
    case Track::Drums:
        return {0.0f, 0.08f, false};
    case Track::Bass:
        return {0.0f, 0.0f, true};
    case Track::Lead:
        return {0.22f, 0.18f, false};
    case Track::Bell:
        return {0.30f, 0.35f, false};
    case Track::Pluck:
        return {0.25f, 0.15f, false};
    case Track::Pad:
        return {0.0f, 0.45f, true};
    }
    return {0.0f, 0.0f, false};
}

} // namespace

Clip::Clip(int bars)
    : frames_(static_cast<std::size_t>(bars) * kBarFrames), dry_(Sound::stereo(frames_)),
      echo_(Sound::stereo(frames_)), hall_(Sound::stereo(frames_)), duck_(frames_, 1.0f) {}

void Clip::place(Track track, const Sound& voice, int step) {
    const TrackMix m = trackMix(track);
    placedDucked_ = placedDucked_ || m.ducked;
    const std::size_t start = stepFrame(step);
    if (start >= frames_)
        return;
    const std::size_t n = std::min(voice.frames(), frames_ - start);
    // Raw pointers: this is the generator's busiest loop, and the build may not optimise it.
    const float* vl = voice.left.data();
    const float* vr = voice.right.data();
    const float* duck = duck_.data() + start;
    float* dl = dry_.left.data() + start;
    float* dr = dry_.right.data() + start;
    float* el = echo_.left.data() + start;
    float* er = echo_.right.data() + start;
    float* hl = hall_.left.data() + start;
    float* hr = hall_.right.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        const float g = m.ducked ? duck[i] : 1.0f;
        const float l = vl[i] * g;
        const float r = vr[i] * g;
        dl[i] += l;
        dr[i] += r;
        el[i] += l * m.echo;
        er[i] += r * m.echo;
        hl[i] += l * m.hall;
        hr[i] += r * m.hall;
    }
}

void Clip::addKick(int step, float velocity) {
    if (placedDucked_) {
        std::fprintf(stderr, "assetgen: a kick came after the tracks it ducks\n");
        std::exit(1);
    }
    place(Track::Drums, kick(velocity * 0.72f, seedOf(step, 1)), step);
    const std::size_t start = stepFrame(step);
    const std::size_t end = std::min(frames_, start + static_cast<std::size_t>(kSampleRate));
    for (std::size_t i = start; i < end; ++i) {
        const float t = static_cast<float>(i - start) * kSampleSeconds;
        const float dip = 0.4f * fadeIn(t, 0.005f) * std::exp(-t / 0.11f);
        duck_[i] = std::min(duck_[i], 1.0f - dip);
    }
}

std::uint32_t Clip::seedOf(int step, std::uint32_t drum) {
    return static_cast<std::uint32_t>(step + 1) * 2654435761u ^ drum * 0x9e3779b9u;
}

Sound Clip::mixdown() {
    // Dotted eighths: the echoes fall between the notes rather than on them.
    const Sound echo = pingPongDelay(echo_, 3 * kStepFrames, 0.38f);
    const Sound hall = hallReverb(hall_);
    OnePole dcL;
    OnePole dcR;
    for (std::size_t i = 0; i < frames_; ++i) {
        dry_.left[i] = dcL.highpass(dry_.left[i] + echo.left[i] + hall.left[i], 20.0f);
        dry_.right[i] = dcR.highpass(dry_.right[i] + echo.right[i] + hall.right[i], 20.0f);
    }
    // The tracks are levelled so that a full bar peaks near 1 before this.
    compress(dry_, 0.3f, 3.0f, 0.003f, 0.12f);
    return std::move(dry_);
}

} // namespace assetgen
