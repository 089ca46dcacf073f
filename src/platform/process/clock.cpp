// clock.cpp -- appSeconds over std::chrono::steady_clock.
#include "platform/process/clock.h"

#include <chrono>

namespace fw {

namespace {

// Taken during static initialisation, so the default clock counts from about process start.
const auto processStart = std::chrono::steady_clock::now();
Clock* installed = nullptr;

} // namespace

// An installed clock replaces the monotonic one entirely.
double appSeconds() {
    if (installed)
        return installed->seconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

void setClock(Clock* clock) {
    installed = clock;
}

} // namespace fw
