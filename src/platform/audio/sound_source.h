// sound_source.h -- sound sources decoded from WAV data.
#pragma once

#include "platform/process/resources.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

struct Mix_Chunk;

namespace fw {

// Thrown by loadSoundSource when the data is not a sound it can decode.
class AudioLoadExc : public std::runtime_error {
public:
    explicit AudioLoadExc(const std::string& message) : std::runtime_error(message) {}
};

// Decoded samples of one sound, shared between the caller and every playback of it. A playing
// sound holds its own reference, so dropping the caller's last one never cuts a sound short.
class SoundSource {
public:
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    const std::string& pathHint() const { return pathHint_; }
    int id() const { return id_; }
    // Length in sample frames at sampleRate(); the decoded data may have been converted to the
    // output's rate and channel count.
    std::size_t frames() const { return frames_; }
    int sampleRate() const { return sampleRate_; } // Hz
    int channels() const { return channels_; }
    double durationSeconds() const;

private:
    friend std::shared_ptr<SoundSource> loadSoundSource(std::shared_ptr<DataSource>);
    friend void playSound(const std::shared_ptr<SoundSource>&);
    SoundSource() = default;

    std::string pathHint_;
    int id_ = -1;
    // Exactly one of these holds the samples: a mixer chunk in the output's format when an output
    // was open at decode time, else the bytes SDL's WAV loader produced (a sound can still be
    // decoded and checked with no output at all, but never played).
    Mix_Chunk* chunk_ = nullptr;
    std::uint8_t* wavBuffer_ = nullptr;
    std::size_t frames_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::uint16_t sampleFormat_ = 0; // SDL audio format of the samples
};

using SoundSourceRef = std::shared_ptr<SoundSource>;

// Decodes the data source by its path hint's extension (only "wav" is known). Opens the output
// first if it is not open yet, so the samples come out in its format. Throws AudioLoadExc naming
// the path hint for an unknown extension or bytes that do not decode.
SoundSourceRef loadSoundSource(DataSourceRef source);

} // namespace fw
