// bench_frame.cpp -- the frame the player sees: the App in the window the game opens, four
// players and 400 pellets in flight at the farthest camera, App::update (16 steps), App::draw and
// the swap; beside it, in the same window, the floor of an empty frame (clear and swap); and the
// resident memory after a minute of that scene. Needs a display: run under tests/with-xvfb.
#include "app/app.h"
#include "arena_scene.h"
#include "frame_times.h"
#include "machine_load.h"
#include "platform/draw/gl.h"
#include "platform/window/window.h"
#include "support/driven_game.h"
#include "support/process_memory.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

namespace {

using frame_times::Clock;
using frame_times::FrameTimes;
using frame_times::msSince;

// The first second of frames, reported apart: the heap, the driver's buffers and the pellets'
// first draws settle in them.
constexpr int kWarmUpFrames = 60;
// With the warm-up, a minute of frames at 60 a second, after which the memory is read.
constexpr int kMeasuredFrames = 3600 - kWarmUpFrames;

// The window's floor: what the frame costs with nothing drawn, clear and swap.
void emptyFrame(fw::Window& window) {
    glClearColor(0.7f, 0.7f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.swapBuffers();
}

// Goals on this machine: nine frames in ten under 16.7 ms (a 60 Hz frame), and the median at
// most 2.4 times the empty frame. Each game frame is followed by an empty one, so both see the
// same machine at the same moment.
void BM_RealFrame(benchmark::State& state) {
    // Before the game's own threads add to it: how quiet the machine was.
    const double loadBefore = machine_load::lastMinute();
    // As the game opens its window: the renderer's default step-down from 16 samples.
    testing_support::DrivenGame game;
    vor::App& app = game.app;
    arena_scene::startFourPlayerRound();
    // Held at the farthest distance, where every pellet is in view: the camera fit clamps to it.
    vor::world->minCameraDistance = vor::world->maxCameraDistance;

    int frames = 0;
    const auto frame = [&] {
        if (frames++ % arena_scene::kFramesPerVolley == 0)
            arena_scene::launchVolley();
        // Frames of a 60 Hz display: each update runs the loop's most steps, 16.
        const auto start = Clock::now();
        game.frame();
        return msSince(start);
    };
    FrameTimes warmUp;
    for (int i = 0; i < kWarmUpFrames; ++i)
        warmUp.add(frame());

    FrameTimes gameMs;
    FrameTimes emptyMs;
    int leastInFlight = 400;
    for (auto _ : state) {
        const double ms = frame();
        state.SetIterationTime(ms / 1000.0);
        gameMs.add(ms);
        leastInFlight = std::min(leastInFlight, arena_scene::pelletsInFlight());
        const auto emptyStart = Clock::now();
        emptyFrame(*app.window());
        emptyMs.add(msSince(emptyStart));
    }
    const testing_support::ResidentMemory memory = testing_support::residentMemory();

    state.counters["median_ms"] = gameMs.median();
    state.counters["p90_ms"] = gameMs.percentile(90);
    state.counters["worst_ms"] = gameMs.worst();
    state.counters["warmup_first_ms"] = warmUp.first();
    state.counters["warmup_median_ms"] = warmUp.median();
    state.counters["warmup_worst_ms"] = warmUp.worst();
    state.counters["empty_median_ms"] = emptyMs.median();
    state.counters["ratio_to_empty"] = gameMs.median() / emptyMs.median();
    state.counters["rss_mib"] = double(memory.currentKiB) / 1024.0;
    state.counters["samples"] = app.window()->samples();
    state.counters["pellets_in_flight"] = leastInFlight;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = machine_load::lastMinute();
    state.counters["rasteriser_threads"] = machine_load::rasteriserThreads();
    game.close();
}
BENCHMARK(BM_RealFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

} // namespace
