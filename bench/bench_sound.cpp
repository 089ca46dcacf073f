// bench_sound.cpp -- a pellet hit's sound: load the embedded WAV, decode it and start it.
#include "objects/sound.h"
#include "platform/audio/audio.h"
#include "platform/process/resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Hits come in bursts: up to ten pellets a shot, four players. After this many starts the
// output is reset (outside the timing) so that the mixer does not pile up thousands of
// 0.2 s sounds, which no game frame ever has.
constexpr int kBurst = 32;

// Goal on this machine: under 100 us per sound.
void BM_PelletHitSound(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0); // a driver named by the caller still wins
    fw::audioShutdown();
    fw::audioInit();
    if (fw::loadEmbeddedResource(vor::kPlayerHitSound)->size() == 0) {
        state.SkipWithError("the embedded Hit_Hurt1.wav is empty");
        return;
    }
    int started = 0;
    for (auto _ : state) {
        vor::playResourceSound(vor::kPlayerHitSound);
        if (++started % kBurst == 0) {
            state.PauseTiming();
            fw::audioShutdown();
            fw::audioInit();
            state.ResumeTiming();
        }
    }
    state.SetLabel(fw::audioDriverName());
    fw::audioShutdown();
}
BENCHMARK(BM_PelletHitSound)->Unit(benchmark::kMicrosecond);

} // namespace
