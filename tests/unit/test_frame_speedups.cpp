// What the frame does only to be drawn sooner, the flush before the players and the pellets'
// recorded sphere, leaves every byte of the frame as drawing without them gives, in the game's
// own multisampled window and in scenes with and without pellets in view.
#include "app/app.h"
#include "objects/bullet.h"
#include "objects/player.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/render_data.h"
#include "support/driven_game.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

fw::Quatf turnAboutZ(float radians) {
    return fw::Quatf(std::cos(radians / 2), 0, 0, std::sin(radians / 2));
}

void launch(vor::Bullet* pellet, float x, float y, float radians) {
    pellet->rotation = turnAboutZ(radians);
    pellet->setPosition(x, y, 0);
    pellet->active = true;
}

// Every pellet of every player in flight, 20 columns over the whole arena, neighbours crossing.
void fillArena() {
    int n = 0;
    for (vor::Player* player : vor::world->players)
        for (vor::Bullet* pellet : player->bullets) {
            launch(pellet, -18.0f + 1.83f * float(n % 20) + 0.07f * float(n / 100),
                   -10.0f + 1.01f * float(n / 20), 0.37f * float(n));
            ++n;
        }
}

// A player's whole pool heaped over its ship, each pellet overlapping its neighbours.
void heapOver(vor::Player* player) {
    int i = 0;
    for (vor::Bullet* pellet : player->bullets) {
        launch(pellet, player->position.x + 0.13f * float(i % 10 - 5),
               player->position.y + 0.13f * float(i / 10 - 5), 0.37f * float(i));
        ++i;
    }
}

void startPlaying() {
    vor::world->restartRound();
    vor::world->startRequested = true;
    vor::world->musicClock = vor::world->musicPeriod;
    vor::runFixedStep();
    vor::world->playTime = 5; // the go banner has faded
}

void cameraAt(float distance) {
    vor::world->camera.lookAt(fw::Vec3f(0, 0, distance), fw::Vec3f(0));
    vor::world->cameraDistance = distance;
}

struct Scene {
    const char* name;
    std::function<void()> arrange;
    bool pelletsShow;
};

const Scene kScenes[] = {
    {"the title, nothing in flight", [] {}, false},
    {"four players and all 400 pellets, farthest camera",
     [] {
         vor::world->createPlayer();
         vor::world->createPlayer();
         startPlaying();
         fillArena();
         cameraAt(vor::world->maxCameraDistance);
     },
     true},
    {"a pool heaped over its ship, nearest camera",
     [] {
         startPlaying();
         heapOver(vor::world->players[0]);
         cameraAt(vor::world->minCameraDistance);
     },
     true},
    {"a round played with bursts from both ships",
     [] {
         startPlaying();
         for (int burst = 0; burst < 5; ++burst) {
             for (vor::Player* player : vor::world->players)
                 player->shoot();
             for (int i = 0; i < 120; ++i)
                 vor::runFixedStep();
         }
     },
     true},
    {"wireframe over pellets in flight",
     [] {
         startPlaying();
         heapOver(vor::world->players[1]);
         vor::world->wireframe = true;
     },
     true},
    {"a win banner and the scores over pellets",
     [] {
         startPlaying();
         fillArena();
         vor::world->players[1]->wins = 7;
         vor::world->state = vor::P2_WINS;
     },
     true},
};

struct Way {
    const char* name;
    bool flush;
    bool recordedSphere;
};

// Without either first, then each alone, then the game's own way with both.
const Way kWays[] = {
    {"flush only", true, false},
    {"recorded sphere only", false, true},
    {"both, as the game draws", true, true},
};

class FrameSpeedups : public ::testing::Test {
protected:
    void TearDown() override { game_.reset(); }

    // Drawn with the flush and the pellets' recorded spheres as asked, read back whole.
    std::vector<std::uint8_t> drawn(bool flush, bool recordedSphere) {
        vor::world->flushBeforePlayers = flush;
        for (std::size_t p = 0; p < vor::world->players.size(); ++p)
            for (vor::Bullet* pellet : vor::world->players[p]->bullets)
                pellet->renderData->compiled = recordedSphere ? spheres_[p] : nullptr;
        game_->draw();
        const int width = game_->app.windowWidth();
        const int height = game_->app.windowHeight();
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return rgba;
    }

    // Each player's sphere as the game recorded it, all its pellets share it.
    void keepSpheres() {
        spheres_.clear();
        for (vor::Player* player : vor::world->players) {
            spheres_.push_back(player->bullets.front()->renderData->compiled);
            ASSERT_NE(spheres_.back(), nullptr);
            for (vor::Bullet* pellet : player->bullets)
                ASSERT_EQ(pellet->renderData->compiled, spheres_.back());
        }
    }

    std::optional<testing_support::DrivenGame> game_;
    std::vector<std::shared_ptr<fw::CompiledMesh>> spheres_;
};

int pureRed(const std::vector<std::uint8_t>& rgba) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
    return n;
}

TEST_F(FrameSpeedups, LeaveEveryByteOfTheFrameAsItWasInEveryScene) {
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        game_.reset();
        game_.emplace();
        ASSERT_GT(game_->app.window()->samples(), 0) << "the game's own multisampled window";
        scene.arrange();
        keepSpheres();
        const std::vector<std::uint8_t> plain = drawn(false, false);
        if (scene.pelletsShow) {
            EXPECT_GT(pureRed(plain), 200) << "pellets in view";
        }
        for (const Way& way : kWays) {
            SCOPED_TRACE(way.name);
            // Twice: the first draw of a sphere records it, later ones only replay it.
            for (int draw = 0; draw < 2; ++draw) {
                const std::vector<std::uint8_t> fast = drawn(way.flush, way.recordedSphere);
                ASSERT_EQ(fast.size(), plain.size());
                std::size_t differing = 0;
                std::size_t first = 0;
                for (std::size_t i = 0; i < fast.size(); i += 4)
                    if (std::memcmp(&fast[i], &plain[i], 4) != 0 && differing++ == 0)
                        first = i / 4;
                const int width = game_->app.windowWidth();
                EXPECT_EQ(differing, 0u) << "draw " << draw << ", first at x " << first % width
                                         << ", y " << first / width << " from the bottom";
            }
        }
    }
}

} // namespace
