// main.cpp -- the entry point: the app, a multisampling renderer, and the launch.
#include "app/app.h"

int main() {
    auto app = std::shared_ptr<vor::App>(new vor::App);
    // Asks for 16 samples and steps down to none; nothing in the game depends on the count.
    auto renderer = std::make_shared<fw::RendererGl>();
    return fw::launch(app, renderer, "vor::App");
}
