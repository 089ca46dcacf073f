// audio_device.h -- the mixer's output with its dummy-driver fallback (platform internal).
#pragma once

#include "platform/audio/audio.h"
#include "platform/audio/output_seams.h"

#include <cstdint>
#include <string>

namespace fw::audio_device {

// The format the mixer converts every loaded sound to; valid while the output is open.
struct OutputFormat {
    int sampleRate = 0;             // Hz
    std::uint16_t sampleFormat = 0; // SDL audio format
    int channels = 0;
};

// Tries the chosen driver, then the fallback driver, once; later calls return the result until
// close(). Writes one line on stderr when it falls back and when nothing could be opened.
AudioOutput open();
// Closes the mixer and the audio subsystem; the next open() starts afresh with the user's driver.
void close();
AudioOutput state();
inline bool isOpen() {
    return state() == AudioOutput::Device || state() == AudioOutput::Fallback;
}
const OutputFormat& format();

} // namespace fw::audio_device
