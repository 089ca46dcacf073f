// bench_bare_window.cpp -- the memory floor: a window with the game's GL context (the same
// attributes and multisample step-down) that only clears and swaps, in a process of its own.
// Needs a display: run under tests/with-xvfb.
#include "platform/draw/gl.h"
#include "platform/process/app_basic.h"
#include "platform/window/window.h"
#include "support/process_memory.h"

#include <benchmark/benchmark.h>

namespace {

// A second of frames at 60 a second: the driver has made every buffer the window needs.
constexpr int kFrames = 60;

// No goal of its own: the real frame's resident memory is compared with this one.
void BM_BareWindow(benchmark::State& state) {
    fw::Window window(1280, 720, "", fw::RendererGl{}.sampleCounts);
    for (auto _ : state) {
        glClearColor(0.7f, 0.7f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swapBuffers();
        window.pumpEvents();
    }
    state.counters["rss_mib"] = double(testing_support::residentMemory().currentKiB) / 1024.0;
    state.counters["samples"] = window.samples();
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

} // namespace
