// fuzz_sound_decoder.cpp -- arbitrary bytes through loadSoundSource under a WAV path hint, with
// the output on SDL's dummy driver: a sound that decodes, or AudioLoadExc; anything else escapes
// and is a finding.
#include "fuzz/fuzz_input.h"
#include "platform/audio/audio.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No sound card here; the dummy driver still opens an output, so the mixer's conversion to
    // the output format runs too. An explicit SDL_AUDIODRIVER wins.
    static const bool driverChosen = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
    (void)driverChosen;

    const fw::DataSourceRef source = fw::dataSourceFromMemory(data, size, "fuzz.wav");
    try {
        const fw::SoundSourceRef sound = fw::loadSoundSource(source);
        FUZZ_CHECK(sound != nullptr, "a null sound without a throw");
        FUZZ_CHECK(sound->sampleRate() > 0 && sound->channels() > 0,
                   std::to_string(sound->sampleRate()) + " Hz, " +
                       std::to_string(sound->channels()) + " channels");
        const double seconds = sound->durationSeconds();
        FUZZ_CHECK(std::isfinite(seconds) && seconds >= 0 && seconds <= 600,
                   std::to_string(seconds) + " s");
    } catch (const fw::AudioLoadExc&) {
    } catch (const std::bad_alloc&) {
        // A header may claim more samples than memory holds.
    }
    return 0;
}
