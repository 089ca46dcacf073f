// audio.cpp -- playback: one mixer channel per started sound, released on the main thread.
#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace fw {

namespace {

// The mixer tells of a finished channel on its audio thread. That thread must not free a chunk
// (the mixer frees chunks under its own lock, and the game owns sources on the main thread), so
// it only moves the channel's reference into `finished`; the main thread drops it later.
// The main thread puts a source into its channel's slot before starting the channel, so a sound
// that ends within the first mix still finds its slot filled. A slot is empty exactly when its
// channel is free, which is how playSound picks a channel without asking the mixer.
struct Playbacks {
    std::mutex mutex;
    std::vector<SoundSourceRef> channels; // by mixer channel: the source it plays, or empty
    std::vector<SoundSourceRef> finished; // moved out by the audio thread, not yet released
};

// Never destroyed: the audio thread may still report a channel while static objects go away at
// exit when the output was not shut down.
Playbacks& playbacks() {
    static Playbacks* instance = new Playbacks;
    return *instance;
}

// Main thread only; swapped with `finished` so neither side allocates in the common case.
std::vector<SoundSourceRef>& releasing() {
    static std::vector<SoundSourceRef> buffer;
    return buffer;
}

std::function<void(const std::string&, int)>& observer() {
    static std::function<void(const std::string&, int)> callback;
    return callback;
}

void SDLCALL channelFinished(int channel) {
    Playbacks& p = playbacks();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (channel >= 0 && static_cast<std::size_t>(channel) < p.channels.size() &&
        p.channels[channel])
        p.finished.push_back(std::move(p.channels[channel]));
}

// Drops the references of finished playbacks; a sound whose caller let go is freed here.
void releaseFinished() {
    std::vector<SoundSourceRef>& out = releasing();
    {
        Playbacks& p = playbacks();
        std::lock_guard<std::mutex> lock(p.mutex);
        out.swap(p.finished);
    }
    // Outside the lock: freeing a chunk takes the mixer's lock, which the audio thread holds
    // while it waits for ours.
    out.clear();
}

bool warnedOnce(bool* flag) {
    const bool before = *flag;
    *flag = true;
    return before;
}

// The first empty slot, after doubling the mixer's channels when every one is busy: sounds
// here overlap freely and none may be dropped. Stores the sound in the slot.
int claimChannel(const SoundSourceRef& sound) {
    Playbacks& p = playbacks();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        for (std::size_t i = 0; i < p.channels.size(); ++i) {
            if (!p.channels[i]) {
                p.channels[i] = sound;
                return static_cast<int>(i);
            }
        }
    }
    const int before = Mix_AllocateChannels(-1);
    const int after = Mix_AllocateChannels(before > 0 ? before * 2 : 8);
    std::lock_guard<std::mutex> lock(p.mutex);
    if (after <= before)
        return -1;
    // Channels past the old count have never played, so their slots start empty.
    const std::size_t first = p.channels.size();
    p.channels.resize(static_cast<std::size_t>(after));
    p.channels[first] = sound;
    return static_cast<int>(first);
}

void startPlayback(const SoundSourceRef& sound, Mix_Chunk* chunk) {
    static bool warnedChannels = false;
    static bool warnedPlay = false;

    const int channel = claimChannel(sound);
    if (channel < 0) {
        if (!warnedOnce(&warnedChannels))
            std::fprintf(stderr, "Sound: no mixer channel left for \"%s\"\n",
                         sound->pathHint().c_str());
        return;
    }
    if (Mix_PlayChannel(channel, chunk, 0) < 0) {
        if (!warnedOnce(&warnedPlay))
            std::fprintf(stderr, "Sound: cannot play \"%s\": %s\n", sound->pathHint().c_str(),
                         SDL_GetError());
        SoundSourceRef unused;
        Playbacks& p = playbacks();
        std::lock_guard<std::mutex> lock(p.mutex);
        unused = std::move(p.channels[channel]);
    }
}

} // namespace

void audioInit() {
    if (audio_device::state() != AudioOutput::Closed)
        return;
    if (audio_device::open() == AudioOutput::Silent)
        return;
    Playbacks& p = playbacks();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.channels.assign(static_cast<std::size_t>(Mix_AllocateChannels(-1)), nullptr);
    }
    Mix_ChannelFinished(channelFinished);
}

void playSound(const SoundSourceRef& sound) {
    static bool warnedFormat = false;
    if (!sound)
        return;
    audioInit();
    releaseFinished();
    // A source without a chunk was decoded while no output could be opened. An empty one would
    // hold its channel forever, since the mixer reports no end for a sound that never started.
    if (audio_device::isOpen() && sound->chunk_ && sound->frames_ > 0) {
        const audio_device::OutputFormat& out = audio_device::format();
        if (sound->sampleRate_ == out.sampleRate && sound->channels_ == out.channels &&
            sound->sampleFormat_ == out.sampleFormat)
            startPlayback(sound, sound->chunk_);
        else if (!warnedOnce(&warnedFormat))
            std::fprintf(stderr, "Sound: \"%s\" was decoded for another output; not played\n",
                         sound->pathHint().c_str());
    }
    if (observer())
        observer()(sound->pathHint(), sound->id());
}

void setPlaybackObserver(std::function<void(const std::string& pathHint, int id)> callback) {
    observer() = std::move(callback);
}

void audioUpdate() {
    releaseFinished();
}

void audioShutdown() {
    if (audio_device::isOpen()) {
        // Halting reports every channel as finished, which moves each playing source out.
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
    }
    std::vector<SoundSourceRef> stillHeld;
    {
        Playbacks& p = playbacks();
        std::lock_guard<std::mutex> lock(p.mutex);
        stillHeld.swap(p.channels);
        for (SoundSourceRef& s : p.finished)
            stillHeld.push_back(std::move(s));
        p.finished.clear();
    }
    stillHeld.clear();
    audio_device::close();
}

AudioOutput audioOutput() {
    return audio_device::state();
}

std::string audioDriverName() {
    const char* name = audio_device::isOpen() ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

int audioChannelCount() {
    return audio_device::isOpen() ? Mix_AllocateChannels(-1) : 0;
}

int audioLivePlaybacks() {
    Playbacks& p = playbacks();
    std::lock_guard<std::mutex> lock(p.mutex);
    int live = static_cast<int>(p.finished.size());
    for (const SoundSourceRef& s : p.channels)
        live += s ? 1 : 0;
    return live;
}

} // namespace fw
