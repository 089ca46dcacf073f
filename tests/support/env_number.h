// env_number.h -- a positive whole number from the environment, for tests that a run may shorten
// or lengthen.
#pragma once

#include <cstdlib>

namespace testing_support {

// The variable's value when it is a positive whole number, else `fallback`.
inline long positiveEnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == 0 && value > 0 ? value : fallback;
}

} // namespace testing_support
