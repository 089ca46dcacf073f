// perf_counter.h -- the high-resolution counter: ticks of the monotonic clock and their rate.
#pragma once

#include <cstdint>

namespace fw {

// Ticks since the clock's origin (a fixed point before the program started). Always true.
bool QueryPerformanceCounter(std::int64_t* count);
// Ticks per second; fixed while the program runs. Always true.
bool QueryPerformanceFrequency(std::int64_t* frequency);

} // namespace fw
