// sound.h -- a clip of float samples, mono or stereo, and its 16-bit PCM WAV writer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace assetgen {

struct Sound {
    int channels = 1;
    std::vector<float> left;  // the only channel of a mono clip
    std::vector<float> right; // empty for a mono clip

    static Sound mono(std::size_t frames);
    static Sound stereo(std::size_t frames);

    std::size_t frames() const { return left.size(); }
    float peak() const;
    void scale(float gain);
    // Raised-cosine fades over the first and last samples, so that playback starts and stops
    // at silence whatever the clip does there.
    void fadeEdges(float inSeconds, float outSeconds);
};

// 16-bit PCM at 44100 Hz. Samples must stay below full scale; one that reaches it is a fault of
// the generator and fails the write with a message rather than clipping.
bool saveWav(const Sound& sound, const std::string& path);

} // namespace assetgen
