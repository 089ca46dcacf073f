// clock.h -- the application clock, with a seam that lets tests drive it.
#pragma once

namespace fw {

// A source of elapsed seconds. The default one is a monotonic high-resolution clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double seconds() = 0;
};

// A clock that moves only when told to: tests step it frame by frame.
class ManualClock : public Clock {
public:
    double seconds() override { return now_; }
    void set(double seconds) { now_ = seconds; }
    void advanceMs(double ms) { now_ += ms / 1000.0; }

private:
    double now_ = 0;
};

// Elapsed seconds of the application clock: since the process started, unless a clock was
// installed.
double appSeconds();

// Installs a clock for appSeconds (not owned); null goes back to the monotonic clock.
void setClock(Clock* clock);

} // namespace fw
