// process_memory.cpp -- VmHWM and VmRSS from /proc/self/status.
#include "support/process_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Each line's first field is the key and the second its value in kB; other keys are ignored, and a
// file that cannot be opened leaves both at 0.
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

} // namespace testing_support
