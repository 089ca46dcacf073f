// parallel.h -- runs independent jobs on all cores; the music clips take most of the time.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace assetgen {

// Calls job(i) for every i below count, spread over the machine's cores. The jobs must not
// share mutable state; each writes only its own result.
template <typename Job> void parallelFor(std::size_t count, Job job) {
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++)
                job(i);
        });
    for (std::thread& t : threads)
        t.join();
}

} // namespace assetgen
