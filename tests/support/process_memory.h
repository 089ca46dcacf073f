// process_memory.h -- this process's resident memory, as the kernel reports it.
#pragma once

#include <vector>

namespace testing_support {

struct ResidentMemory {
    long peakKiB = 0;    // VmHWM: the most that was resident at any moment so far
    long currentKiB = 0; // VmRSS: resident now
};

// Read from /proc/self/status; both 0 where that is not available.
ResidentMemory residentMemory();

// For each whole page inside [begin, end): whether this process has it mapped now (bit 63 of the
// page's entry in /proc/self/pagemap). Empty where the kernel does not offer that file.
std::vector<bool> mappedPages(const unsigned char* begin, const unsigned char* end);

} // namespace testing_support
