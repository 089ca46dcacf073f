// app_basic.cpp -- the application's life: settings, window, setup, the paced main loop, shutdown.
#include "platform/process/app_basic.h"

#include "platform/audio/audio.h"
#include "platform/process/standard_descriptors.h"
#include "platform/window/window_signals.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace fw {

int AppBasic::windowWidth() const {
    return window_ ? window_->width() : 0;
}
int AppBasic::windowHeight() const {
    return window_ ? window_->height() : 0;
}

void AppBasic::setFullScreen(bool fullScreen, const FullScreenOptions& options) {
    window_->setFullScreen(fullScreen, options);
}

void AppBasic::setVerticalSync(bool on) {
    window_->setVerticalSync(on);
}

void AppBasic::open(const RendererGl& renderer, const std::string& name) {
    settings_.title = name;
    prepareSettings(&settings_);
    // The caption stays empty; the name lives in the settings only.
    window_ = std::make_unique<Window>(settings_.windowWidth, settings_.windowHeight, "",
                                       renderer.sampleCounts);
    window_->resizeSignal().connect([this] { resize(); });
    setup();
}

bool AppBasic::runFrame() {
    if (!window_->pumpEvents())
        quitRequested_ = true;
    update();
    draw();
    window_->swapBuffers();
    // Sounds that finished on the audio thread are released here, on the main thread.
    audioUpdate();
    return !quitRequested_;
}

void AppBasic::close() {
    shutdown();
    audioShutdown();
    window_.reset();
}

int launch(std::shared_ptr<AppBasic> app, std::shared_ptr<RendererGl> renderer,
           const std::string& name) {
    // First of all: the window, the sound and the driver threads all open descriptors.
    openStandardDescriptors();
    ignoreBrokenPipes();
    using clock = std::chrono::steady_clock;
    try {
        app->open(*renderer, name);
        // Paced by our own timer: the swap interval is not honoured everywhere (Xvfb ignores
        // it). Frames are scheduled on a fixed grid; after a stall the grid restarts instead of
        // racing to catch up.
        const auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / app->settings().frameRate));
        auto next = clock::now() + period;
        while (app->runFrame()) {
            const auto now = clock::now();
            if (now < next) {
                std::this_thread::sleep_until(next);
                next += period;
            } else {
                next = now + period;
            }
        }
        app->close();
    } catch (const std::exception& e) {
        // The game catches nothing; ending here, with the reason, beats an abort and a core dump.
        std::fprintf(stderr, "%s\n", e.what());
        audioShutdown();
        return 1;
    }
    app.reset();
    return 0;
}

} // namespace fw
