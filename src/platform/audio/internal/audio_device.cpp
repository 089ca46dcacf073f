// audio_device.cpp -- the mixer's output device: first choice, dummy fallback, or silence.
#include "platform/audio/internal/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace fw::audio_device {

namespace {

// 44.1 kHz stereo 16-bit is what every sound of the game is made in, so a loaded sound normally
// needs no resampling. 1024 frames (23 ms) keeps the start delay of a hit sound under two frames.
constexpr int kSampleRate = 44100; // Hz
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;

AudioOutput current = AudioOutput::Closed;
OutputFormat openFormat;
std::string fallbackDriver = "dummy";
bool fallbackHintSet = false;

std::string driverLabel() {
    const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return hint && *hint ? hint : "default";
}

// One attempt with whatever driver the hint names. Leaves the audio subsystem down on failure,
// since SDL picks the driver only when the subsystem starts.
bool tryOpen(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = driverLabel() + ": " + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannels, kChunkFrames) != 0) {
        *error = driverLabel() + ": " + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&openFormat.sampleRate, &openFormat.sampleFormat, &openFormat.channels);
    return true;
}

// SDL_mixer keeps the id of the device it opened to itself. Nothing else in the game opens an
// audio device, so the mixer's is the one SDL has open; 0 when there is none. Id 1 belongs to
// SDL_OpenAudio, which the mixer does not use.
SDL_AudioDeviceID mixerDevice() {
    constexpr SDL_AudioDeviceID kLastDeviceId = 16; // SDL 2 has at most 16 devices open
    for (SDL_AudioDeviceID id = 2; id <= kLastDeviceId; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return id;
    }
    return 0;
}

} // namespace

AudioOutput open() {
    if (current != AudioOutput::Closed)
        return current;

    std::string firstError;
    if (tryOpen(&firstError)) {
        current = AudioOutput::Device;
        return current;
    }

    // The user's SDL_AUDIODRIVER outranks an ordinary hint, so only an override reaches SDL.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, fallbackDriver.c_str(), SDL_HINT_OVERRIDE);
    fallbackHintSet = true;
    std::string fallbackError;
    if (tryOpen(&fallbackError)) {
        current = AudioOutput::Fallback;
        std::fprintf(
            stderr,
            "Sound: cannot open the audio output (%s); playing into the %s driver instead\n",
            firstError.c_str(), fallbackDriver.c_str());
        return current;
    }

    current = AudioOutput::Silent;
    std::fprintf(stderr,
                 "Sound: no audio output could be opened (%s; %s); the game runs without sound\n",
                 firstError.c_str(), fallbackError.c_str());
    return current;
}

void close() {
    if (isOpen()) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (fallbackHintSet)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    fallbackHintSet = false;
    openFormat = OutputFormat();
    current = AudioOutput::Closed;
}

AudioOutput state() {
    return current;
}

const OutputFormat& format() {
    return openFormat;
}

bool holdOutput(bool held) {
    const SDL_AudioDeviceID device = isOpen() ? mixerDevice() : 0;
    if (device == 0)
        return false;
    // A paused device's thread skips the mixer's callback, and the pause takes the device's
    // lock, so no mix is under way once it returns.
    SDL_PauseAudioDevice(device, held ? 1 : 0);
    return SDL_GetAudioDeviceStatus(device) == (held ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING);
}

void setFallbackDriver(const std::string& driver) {
    fallbackDriver = driver;
}

} // namespace fw::audio_device
