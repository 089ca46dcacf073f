// Start-up from launch to the first drawn frame, and the peak resident memory with four players.
#include "support/driven_game.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Peak resident set size of this process so far (MiB), from /proc.
double peakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        testing_support::DrivenGame game;
        game.frame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Players 3 and 4, as two more gamepads would add them.
        vor::world->createPlayer();
        vor::world->createPlayer();
        game.frame();
        state.counters["peak_rss_mib_4_players"] = peakResidentMiB();
        game.close();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
