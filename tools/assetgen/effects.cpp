// effects.cpp -- delay lines of the echo and the hall.
#include "effects.h"

#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace assetgen {

// Only the left line takes the input, as the mono sum; each tap then feeds the other channel's
// line. A click at frame 0 comes out on the left at delayFrames, on the right at twice that scaled
// by feedback, then left again at three times it scaled by feedback squared, low-passed once more
// on each pass. The output is as long as the send, so echoes past its end are cut off.
Sound pingPongDelay(const Sound& send, std::size_t delayFrames, float feedback) {
    const std::size_t n = send.frames();
    Sound wet = Sound::stereo(n);
    // The lines themselves: what each channel's tap reads delayFrames later.
    std::vector<float> lineL(n, 0.0f);
    std::vector<float> lineR(n, 0.0f);
    OnePole dullL;
    OnePole dullR;
    for (std::size_t i = 0; i < n; ++i) {
        // For the first delayFrames frames the taps read silence.
        const float tapL = i >= delayFrames ? lineL[i - delayFrames] : 0.0f;
        const float tapR = i >= delayFrames ? lineR[i - delayFrames] : 0.0f;
        // The left line is fed by the right tap, and the right line below by the left tap; this
        // crossing is what makes the echoes alternate.
        lineL[i] = 0.5f * (send.left[i] + send.right[i]) + dullR.lowpass(tapR, 3500.0f) * feedback;
        lineR[i] = dullL.lowpass(tapL, 3500.0f) * feedback;
        wet.left[i] = tapL;
        wet.right[i] = tapR;
    }
    return wet;
}

namespace {

// The comb and all-pass loops run over raw pointers: they are the innermost loops of the
// generator, and the build may compile it without optimisation.
class Comb {
public:
    explicit Comb(std::size_t length) : buffer_(length, 0.0f) {}
    // Returns the sample written one buffer length ago. store_ is a one-pole low-pass of the
    // output in which damp is the weight kept from before, so each trip round the loop is duller
    // than the last.
    float process(float x, float feedback, float damp) {
        float* slot = buffer_.data() + index_;
        const float out = *slot;
        store_ = out * (1.0f - damp) + store_ * damp;
        *slot = x + store_ * feedback;
        if (++index_ == buffer_.size())
            index_ = 0;
        return out;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
    float store_ = 0;
};

class Allpass {
public:
    explicit Allpass(std::size_t length) : buffer_(length, 0.0f) {}
    // Writes the input plus half the delayed sample and returns the delayed sample minus the
    // input.
    float process(float x) {
        float* slot = buffer_.data() + index_;
        const float delayed = *slot;
        *slot = x + delayed * 0.5f;
        if (++index_ == buffer_.size())
            index_ = 0;
        return delayed - x;
    }

private:
    std::vector<float> buffer_;
    std::size_t index_ = 0;
};

// Mutually prime lengths in frames at 44100 Hz; the right channel's are 23 frames longer.
constexpr std::array<std::size_t, 6> kCombFrames = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr std::array<std::size_t, 3> kAllpassFrames = {556, 441, 341};
// Added to every comb and all-pass length of the right channel only.
constexpr std::size_t kStereoSpread = 23;

// Each call builds its own filters, so the two channels share no state. The input is the mono sum
// scaled by 0.015 before it enters six combs in parallel at feedback 0.84. The output is as long
// as the send, so any tail past its end is cut off.
std::vector<float> reverbChannel(const Sound& send, std::size_t spread) {
    std::vector<Comb> combs;
    for (std::size_t len : kCombFrames)
        combs.emplace_back(len + spread);
    std::vector<Allpass> allpasses;
    for (std::size_t len : kAllpassFrames)
        allpasses.emplace_back(len + spread);
    const std::size_t n = send.frames();
    std::vector<float> out(n, 0.0f);
    const float* inL = send.left.data();
    const float* inR = send.right.data();
    float* o = out.data();
    Comb* comb = combs.data();
    Allpass* allpass = allpasses.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float x = (inL[i] + inR[i]) * 0.015f;
        float y = 0;
        for (std::size_t c = 0; c < kCombFrames.size(); ++c)
            y += comb[c].process(x, 0.84f, 0.3f);
        for (std::size_t a = 0; a < kAllpassFrames.size(); ++a)
            y = allpass[a].process(y);
        o[i] = y;
    }
    return out;
}

} // namespace

Sound hallReverb(const Sound& send) {
    Sound wet;
    wet.channels = 2;
    wet.left = reverbChannel(send, 0);
    // The spread gives the right channel different delay lengths, so the two channels decorrelate.
    wet.right = reverbChannel(send, kStereoSpread);
    return wet;
}

void compress(Sound& sound, float threshold, float ratio, float attackSeconds,
              float releaseSeconds) {
    // Per-frame smoothing coefficients: the level covers about 63% of a step toward the peak in
    // attackSeconds and about 63% of a fall in releaseSeconds.
    const float attack = 1.0f - std::exp(-1.0f / (attackSeconds * kSampleRate));
    const float release = 1.0f - std::exp(-1.0f / (releaseSeconds * kSampleRate));
    // With gain = (threshold / level)^slope, the output level is threshold * (level /
    // threshold)^(1/ratio). For threshold 0.3, ratio 3 and level 0.6: slope is 2/3, gain is about
    // 0.63, and the output is about 0.378.
    const float slope = 1.0f - 1.0f / ratio;
    float level = 0;
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        // Both channels are detected together and get the same gain, which keeps the stereo image
        // steady.
        const float peak = std::max(std::fabs(sound.left[i]), std::fabs(sound.right[i]));
        level += (peak - level) * (peak > level ? attack : release);
        const float gain = level > threshold ? std::pow(threshold / level, slope) : 1.0f;
        sound.left[i] *= gain;
        sound.right[i] *= gain;
    }
}

} // namespace assetgen
