// sound.cpp -- clip levels, edge fades and the WAV encoder.
#include "sound.h"

#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace assetgen {

// Only the left channel holds samples, and right stays empty; peak, scale and fadeEdges rely on
// that to treat the clip as mono.
Sound Sound::mono(std::size_t frames) {
    Sound s;
    s.channels = 1;
    s.left.assign(frames, 0.0f);
    return s;
}

Sound Sound::stereo(std::size_t frames) {
    Sound s;
    s.channels = 2;
    s.left.assign(frames, 0.0f);
    s.right.assign(frames, 0.0f);
    return s;
}

// Gives 0 for a silent or empty clip.
float Sound::peak() const {
    float p = 0;
    for (float v : left)
        p = std::max(p, std::fabs(v));
    for (float v : right)
        p = std::max(p, std::fabs(v));
    return p;
}

void Sound::scale(float gain) {
    for (float& v : left)
        v *= gain;
    for (float& v : right)
        v *= gain;
}

void Sound::fadeEdges(float inSeconds, float outSeconds) {
    const std::size_t n = frames();
    // Both fade lengths are clipped to the clip's length. For example, 0.003 s gives 132 frames.
    const std::size_t in = std::min(n, static_cast<std::size_t>(inSeconds * kSampleRate));
    const std::size_t out = std::min(n, static_cast<std::size_t>(outSeconds * kSampleRate));
    auto gainAt = [](std::size_t i, std::size_t len) {
        // Gain is 0 at i = 0 and rises towards 1 at i = len; len is never 0 here, because a
        // zero-length fade runs no loop.
        return 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(len));
    };
    // The empty right channel of a mono clip is skipped.
    for (std::vector<float>* ch : {&left, &right}) {
        if (ch->empty())
            continue;
        for (std::size_t i = 0; i < in; ++i)
            (*ch)[i] *= gainAt(i, in);
        // Mirrors the fade-in from the last sample backwards. On a clip shorter than both fades,
        // the two overlap and multiply.
        for (std::size_t i = 0; i < out; ++i)
            (*ch)[n - 1 - i] *= gainAt(i, out);
    }
}

namespace {

// Little-endian, as the WAV format stores its integers.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffffu);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool saveWav(const Sound& sound, const std::string& path) {
    // The negated less-than also rejects a NaN peak.
    const float p = sound.peak();
    // One step below full scale, so that no sample reads as clipped.
    if (!(p * 32767.0f < 32766.0f)) {
        std::fprintf(stderr, "assetgen: %s would clip (peak %.3f)\n", path.c_str(), p);
        return false;
    }
    const auto channels = static_cast<std::uint32_t>(sound.channels);
    const auto frames = static_cast<std::uint32_t>(sound.frames());
    // Two bytes per sample per channel. For example, 176400 stereo frames take 705600 bytes.
    const std::uint32_t dataBytes = frames * channels * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its first 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, kSampleRate);
    // Byte rate, and on the next line the block align, both for 16-bit samples.
    put32(out, kSampleRate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    // Frames are interleaved, with the left sample before the right.
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
            const float v = (c == 0 ? sound.left : sound.right)[i];
            // The peak check keeps every rounded sample inside the int16 range.
            const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
            put16(out, static_cast<std::uint16_t>(s));
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failure to open the file or to write it both show up here as a failed stream.
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace assetgen
