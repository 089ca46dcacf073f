// process_memory.h -- this process's resident memory, as the kernel reports it.
#pragma once

namespace testing_support {

struct ResidentMemory {
    long peakKiB = 0;    // VmHWM: the most that was resident at any moment so far
    long currentKiB = 0; // VmRSS: resident now
};

// Read from /proc/self/status; both 0 where that is not available.
ResidentMemory residentMemory();

} // namespace testing_support
