// console.cpp -- a buffered stream that hands its text to stderr on flush.
#include "platform/process/console.h"

#include <cstdio>
#include <sstream>

namespace fw {

namespace {

class ConsoleBuffer : public std::stringbuf {
protected:
    int sync() override {
        const std::string text = str();
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        str("");
        return 0;
    }
};

} // namespace

std::ostream& debugConsole() {
    static ConsoleBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

} // namespace fw
