// process_memory.cpp -- VmHWM and VmRSS from /proc/self/status, mapped pages from its pagemap.
#include "support/process_memory.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

ResidentMemory residentMemory() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long kiB = 0;
        fields >> key >> kiB;
        if (key == "VmHWM:")
            memory.peakKiB = kiB;
        else if (key == "VmRSS:")
            memory.currentKiB = kiB;
    }
    return memory;
}

std::vector<bool> mappedPages(const unsigned char* begin, const unsigned char* end) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page;
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::vector<bool> mapped;
    for (std::uintptr_t p = first; pagemap >= 0 && p < last; ++p) {
        std::uint64_t entry = 0;
        if (pread(pagemap, &entry, sizeof entry, static_cast<off_t>(p * sizeof entry)) !=
            static_cast<ssize_t>(sizeof entry)) {
            mapped.clear();
            break;
        }
        mapped.push_back((entry >> 63) & 1);
    }
    if (pagemap >= 0)
        close(pagemap);
    return mapped;
}

} // namespace testing_support
