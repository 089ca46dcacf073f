// perf_counter.cpp -- the high-resolution counter over std::chrono::steady_clock.
#include "platform/process/perf_counter.h"

#include <chrono>

namespace fw {

// The tick count is in steady_clock periods, so dividing it by QueryPerformanceFrequency's result
// gives seconds.
bool QueryPerformanceCounter(std::int64_t* count) {
    *count = static_cast<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return true;
}

bool QueryPerformanceFrequency(std::int64_t* frequency) {
    using Period = std::chrono::steady_clock::period;
    static_assert(Period::num == 1, "a tick is a whole fraction of a second");
    *frequency = static_cast<std::int64_t>(Period::den / Period::num);
    return true;
}

} // namespace fw
