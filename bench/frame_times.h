// frame_times.h -- per-frame times of a benchmark and their order statistics.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

namespace frame_times {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times in milliseconds. Medians and percentiles rather than means: on a shared machine a few
// frames stall for reasons of their own, and one stall of 100 ms moves a mean of a few hundred
// frames by more than the differences these benchmarks look for.
class FrameTimes {
public:
    void add(double ms) { ms_.push_back(ms); }
    std::size_t count() const { return ms_.size(); }

    // The nearest-rank percentile: the smallest time that at least p per cent of the frames
    // reach, so the 90th percentile is a time nine frames in ten stay at or below.
    double percentile(double p) const {
        if (ms_.empty())
            return 0;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
    double median() const { return percentile(50); }
    double worst() const { return ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end()); }
    double first() const { return ms_.empty() ? 0 : ms_.front(); }

private:
    std::vector<double> ms_;
};

} // namespace frame_times
