// output_seams.h -- what tests may do to the mixer's output: hold its pace, fail its fallback.
#pragma once

#include <string>

namespace fw::audio_device {

// Holds the mixer's output where it is (true) or lets it go on (false): while it is held no
// playing sound advances or ends, so a test can count what plays whatever the audio thread's
// pace. False when there is no open output to hold.
bool holdOutput(bool held);

// The driver tried after the first one fails, "dummy" unless a test makes it fail too.
void setFallbackDriver(const std::string& driver);

} // namespace fw::audio_device
