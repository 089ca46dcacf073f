// sound_source.cpp -- decoding WAV data sources into sound sources.
#include "platform/audio/sound_source.h"
#include "platform/audio/internal/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/process/heap_tuning.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

namespace fw {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::size_t bytesPerFrame(std::uint16_t sampleFormat, int channels) {
    return static_cast<std::size_t>(SDL_AUDIO_BITSIZE(sampleFormat) / 8) *
           static_cast<std::size_t>(channels);
}

// Only SDL's RIFF/WAVE reader may see the bytes: the mixer would otherwise hand anything it does
// not recognise to its music decoders, and the extension promised a WAV.
bool hasWaveHeader(const DataSource& source) {
    return source.size() >= 12 && std::memcmp(source.data(), "RIFF", 4) == 0 &&
           std::memcmp(source.data() + 8, "WAVE", 4) == 0;
}

// SDL allocates as much as a chunk header claims (up to 4 GiB) before it finds the file short,
// so a chunk must fit in the bytes there are. Returns what is wrong, or "" when all fit.
std::string chunkThatDoesNotFit(const DataSource& source) {
    const unsigned char* d = source.data();
    const std::size_t size = source.size();
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t length = static_cast<std::uint32_t>(d[at + 4]) |
                                     static_cast<std::uint32_t>(d[at + 5]) << 8 |
                                     static_cast<std::uint32_t>(d[at + 6]) << 16 |
                                     static_cast<std::uint32_t>(d[at + 7]) << 24;
        const std::size_t left = size - at - 8;
        if (length > left) {
            std::string tag;
            for (int i = 0; i < 4; ++i)
                tag += std::isprint(d[at + i]) ? static_cast<char>(d[at + i]) : '?';
            return "chunk " + quoted(tag) + " claims " + std::to_string(length) +
                   " bytes, the file has " + std::to_string(left) + " left";
        }
        at += 8 + length + (length & 1); // chunks are padded to even sizes
    }
    return "";
}

// Longer than any sound a game plays; it also bounds what the conversion to the output rate
// allocates, which a corrupt sample rate (a few Hz) would otherwise blow up 10000-fold.
constexpr double kMaxSoundSeconds = 600;

} // namespace

SoundSource::~SoundSource() {
    // Safe also after the output closed: the mixer then only frees the memory.
    if (chunk_)
        Mix_FreeChunk(chunk_);
    if (wavBuffer_)
        SDL_FreeWAV(wavBuffer_);
}

double SoundSource::durationSeconds() const {
    return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0;
}

SoundSourceRef loadSoundSource(DataSourceRef source) {
    if (!source)
        throw AudioLoadExc("Cannot load a sound: no data source");
    const std::string& hint = source->pathHint();
    const std::string ext = source->extension();
    if (ext != "wav")
        throw AudioLoadExc("Cannot load sound " + quoted(hint) + ": no decoder for extension " +
                           quoted(ext) + " (only wav is known)");
    if (!hasWaveHeader(*source))
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": not a RIFF/WAVE file");
    if (source->size() > static_cast<std::size_t>(INT_MAX))
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": larger than 2 GiB");

    if (std::string wrong = chunkThatDoesNotFit(*source); !wrong.empty())
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": " + wrong);

    // Open the output first, so that the mixer converts the samples to its format now and not
    // on every playback.
    audioInit();
    // Each hit decodes its sound anew into a fresh buffer.
    keepFreedMemoryForReuse();

    // SDL's reader needs no output, so it decodes in every case; a mixer with an open output
    // then decodes again and converts (the reading costs well under a microsecond).
    const int size = static_cast<int>(source->size());
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(source->data(), size), 1, &spec, &samples, &length))
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": " + SDL_GetError());
    SoundSourceRef sound(new SoundSource);
    sound->pathHint_ = hint;
    sound->id_ = source->id();
    sound->wavBuffer_ = samples; // freed with the source, also when a throw follows
    sound->sampleRate_ = spec.freq;
    sound->channels_ = spec.channels;
    sound->sampleFormat_ = spec.format;
    const std::size_t frameBytes = bytesPerFrame(spec.format, spec.channels);
    sound->frames_ = frameBytes > 0 ? length / frameBytes : 0;
    if (sound->durationSeconds() > kMaxSoundSeconds)
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": longer than " +
                           std::to_string(static_cast<int>(kMaxSoundSeconds)) + " s");
    if (!audio_device::isOpen())
        return sound; // decoded, but it never plays

    SDL_FreeWAV(sound->wavBuffer_);
    sound->wavBuffer_ = nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(source->data(), size), 1);
    if (!chunk)
        throw AudioLoadExc("Cannot decode sound " + quoted(hint) + ": " + SDL_GetError());
    const audio_device::OutputFormat& out = audio_device::format();
    sound->chunk_ = chunk;
    sound->sampleRate_ = out.sampleRate;
    sound->channels_ = out.channels;
    sound->sampleFormat_ = out.sampleFormat;
    sound->frames_ = chunk->alen / bytesPerFrame(out.sampleFormat, out.channels);
    return sound;
}

} // namespace fw
