// clip.h -- a music clip being written: tracks mixed with their sends, kicks ducking the low end.
#pragma once

#include "score.h"
#include "sound.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

enum class Track { Drums, Bass, Lead, Bell, Pluck, Pad };

// Voices are mixed in as they are placed: into the dry mix and into the echo and hall sends
// at the levels of their track. The kicks must be added before the ducked tracks (bass, pad),
// whose dips they shape; assetgen stops if that order is broken.
class Clip {
public:
    explicit Clip(int bars);

    void place(Track track, const Sound& voice, int step);
    void addKick(int step, float velocity);

    // A noise seed for a hit: the same step and drum always give the same noise.
    static std::uint32_t seedOf(int step, std::uint32_t drum);

    // Adds the echo and the hall to the dry mix and evens its peaks out. The clip is used up.
    Sound mixdown();

private:
    std::size_t frames_;
    Sound dry_;
    Sound echo_;              // send to the ping-pong delay
    Sound hall_;              // send to the reverb
    std::vector<float> duck_; // gain of the ducked tracks per frame
    bool placedDucked_ = false;
};

inline std::size_t stepFrame(int step) {
    return static_cast<std::size_t>(step) * kStepFrames;
}
inline float stepsSeconds(float steps) {
    return steps * kStepSeconds;
}

} // namespace assetgen
