// audio.h -- fire-and-forget playback of sound sources, and the output it plays on.
#pragma once

#include "platform/audio/sound_source.h"

#include <functional>
#include <string>

namespace fw {

// Starts one playback of the whole sound, mixed over whatever else plays; it runs to its end and
// the caller keeps no handle. Never drops a sound for lack of mixer channels. With no output it
// plays nothing. A null source does nothing.
void playSound(const SoundSourceRef& sound);

// Called on the main thread for every playSound of a source, also when no output could be
// opened. An empty function removes it. For tests.
void setPlaybackObserver(std::function<void(const std::string& pathHint, int id)> observer);

// Opens the output unless that was tried already (loading or playing a sound also opens it). A
// driver that cannot open gives way to SDL's dummy driver, with one line on stderr; when that
// fails too, sound stays off until audioShutdown, with one line on stderr. The SDL_AUDIODRIVER
// environment variable picks the first driver tried.
void audioInit();
// Releases the sounds that have finished playing. Call once per frame from the main loop.
void audioUpdate();
// Stops every playback, releases their sounds and closes the output. A later audioInit, load or
// play opens it again.
void audioShutdown();

// What the output is doing, for diagnostics and tests.
enum class AudioOutput {
    Closed,   // not opened yet, or shut down
    Device,   // the driver SDL picked (or SDL_AUDIODRIVER named) is open
    Fallback, // that driver failed; the dummy driver plays in real time into nothing
    Silent,   // no driver could be opened: sounds decode but never play
};
AudioOutput audioOutput();
// Name of the open SDL audio driver, or "" when none is open.
std::string audioDriverName();
// Mixer channels allocated so far; grows when every channel is busy.
int audioChannelCount();
// Playbacks started and not yet released by the main thread (playing, or finished and waiting
// for the next audioUpdate or playSound).
int audioLivePlaybacks();

} // namespace fw
