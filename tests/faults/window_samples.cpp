// window_samples.cpp -- opens the game's window as its renderer asks for it and prints how many
// samples per pixel the driver gave, so a test can tell which X servers offer multisampling.
#include "platform/process/app_basic.h"
#include "platform/window/window.h"

#include <cstdio>
#include <exception>

int main() {
    try {
        fw::Window window(1280, 720, "", fw::RendererGl().sampleCounts);
        std::printf("%d\n", window.samples());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
