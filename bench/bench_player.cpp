// bench_player.cpp -- building and destroying one player with its 100 pellets.
#include "named_assets.h"
#include "objects/bullet.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "platform/process/resources.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"
#include "render/stats_overlay.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The player's sheet is a texture, so a GL context must be current; a hidden window gives one,
// and with no display SDL's offscreen (EGL) driver does.
class HiddenGlWindow {
public:
    HiddenGlWindow() {
        if (!std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        window_ = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_)
            error_ = std::string("GL context: ") + SDL_GetError();
    }
    ~HiddenGlWindow() {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    const std::string& error() const { return error_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

// As World::createPlayer builds one, minus the sheet, which is made once outside the timing.
vor::Player* createPlayer(vor::SpriteSheet* sheet) {
    return vor::makePlayer(sheet, fw::loadEmbeddedResource(assets::kSquareObj), fw::Vec3f(-5, 3, 0),
                           fw::Quatf(1, 0, 0, 0));
}

// Goal on this machine: under 5 ms per player, all 101 meshes parsed and bodies made and freed.
void BM_BuildAndDestroyPlayer(benchmark::State& state) {
    const HiddenGlWindow gl;
    if (!gl.error().empty()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    vor::createPhysicsWorld();
    vor::setGravity(false);
    vor::statsOverlay = new vor::StatsOverlay();
    {
        vor::SpriteSheet sheet(fw::loadEmbeddedResource(assets::kPlayerPng));
        for (auto _ : state) {
            vor::Player* player = createPlayer(&sheet);
            benchmark::DoNotOptimize(player);
            delete player;
        }
        vor::Player* probe = createPlayer(&sheet);
        state.counters["vertices/pellet"] =
            static_cast<double>(probe->bullets.front()->renderData->mesh.getNumVertices());
        delete probe;
    }
    delete vor::statsOverlay;
    vor::statsOverlay = nullptr;
    vor::destroyPhysicsWorld();
}
BENCHMARK(BM_BuildAndDestroyPlayer)->Unit(benchmark::kMillisecond);

} // namespace
