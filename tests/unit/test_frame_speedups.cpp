// What the frame does only to be drawn sooner, the flush before the players and the pellets'
// recorded sphere, leaves every byte of the frame as drawing without them gives, in the game's
// own multisampled window and in scenes with and without pellets in view. The flush comes once a
// frame, with the arena drawn and no player yet.
#include "support/world_fixture.h"

#include "objects/bullet.h"
#include "platform/draw/draw.h"
#include "platform/window/window.h"
#include "render/render_data.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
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
void fillArena(vor::World& w) {
    int n = 0;
    for (vor::Player* player : w.players)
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

void cameraAt(vor::World& w, float distance) {
    w.camera.lookAt(fw::Vec3f(0, 0, distance), fw::Vec3f(0));
    w.cameraDistance = distance;
}

struct Scene {
    const char* name;
    bool playing; // arranged in a round of four players in play, its go banner faded
    void (*arrange)(vor::World& w);
    bool pelletsShow;
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

const Scene kScenes[] = {
    {"TitleWithNothingInFlight", false, [](vor::World&) {}, false},
    {"FourPlayersAndAll400PelletsFarthestCamera", true,
     [](vor::World& w) {
         fillArena(w);
         cameraAt(w, w.maxCameraDistance);
     },
     true},
    {"APoolHeapedOverItsShipNearestCamera", true,
     [](vor::World& w) {
         heapOver(w.players[0]);
         cameraAt(w, w.minCameraDistance);
     },
     true},
    {"ARoundPlayedWithBurstsFromEveryShip", true,
     [](vor::World& w) {
         for (int burst = 0; burst < 5; ++burst) {
             for (vor::Player* player : w.players)
                 player->shoot();
             for (int i = 0; i < 120; ++i)
                 vor::runFixedStep();
         }
     },
     true},
    {"WireframeOverPelletsInFlight", true,
     [](vor::World& w) {
         heapOver(w.players[1]);
         w.wireframe = true;
     },
     true},
    {"AWinBannerAndTheScoresOverPellets", true,
     [](vor::World& w) {
         fillArena(w);
         w.players[1]->wins = 7;
         w.state = vor::P2_WINS;
     },
     true},
};

struct Way {
    const char* name;
    bool flush;
    bool recordedSphere;
};

// Compared with drawing without either: each alone, then the game's own way with both.
const Way kWays[] = {
    {"flush only", true, false},
    {"recorded sphere only", false, true},
    {"both, as the game draws", true, true},
};

int pureRed(const std::vector<std::uint8_t>& rgba) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
    return n;
}

// The pixels two frames of one size differ in: how many, and the first of them (0 when none).
struct Difference {
    std::size_t pixels = 0;
    std::size_t first = 0;
};
Difference difference(const world_test::Frame& a, const world_test::Frame& b) {
    Difference d;
    for (std::size_t i = 0; i + 3 < a.bytes().size() && i + 3 < b.bytes().size(); i += 4)
        if (std::memcmp(&a.bytes()[i], &b.bytes()[i], 4) != 0 && d.pixels++ == 0)
            d.first = i / 4;
    return d;
}

// In the window the game opens, multisampled, as the player sees it.
class FrameSpeedups : public world_test::WorldTest, public ::testing::WithParamInterface<Scene> {
protected:
    FrameSpeedups() { renderer = fw::RendererGl{}; }
    ~FrameSpeedups() override { fw::setFlushHandler({}); }

    // Drawn with the flush and the pellets' recorded spheres as asked.
    world_test::Frame drawn(bool flush, bool recordedSphere) {
        if (flush)
            fw::setFlushHandler({});
        else
            fw::setFlushHandler([] {});
        for (std::size_t p = 0; p < w->players.size(); ++p)
            for (vor::Bullet* pellet : w->players[p]->bullets)
                pellet->renderData->compiled = recordedSphere ? spheres_[p] : nullptr;
        drawFrame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return world_test::Frame(app.windowWidth(), app.windowHeight());
    }

    // Each player's sphere as the game recorded it; all its pellets share it.
    void keepSpheres() {
        for (vor::Player* player : w->players) {
            spheres_.push_back(player->bullets.front()->renderData->compiled);
            ASSERT_NE(spheres_.back(), nullptr);
            for (vor::Bullet* pellet : player->bullets)
                ASSERT_EQ(pellet->renderData->compiled, spheres_.back());
        }
    }

    std::vector<std::shared_ptr<fw::CompiledMesh>> spheres_;
};

TEST_P(FrameSpeedups, LeaveEveryByteOfTheFrameAsItWas) {
    const Scene& scene = GetParam();
    ASSERT_GT(app.window()->samples(), 0) << "the game's own multisampled window";
    if (scene.playing) {
        w->createPlayer();
        w->createPlayer();
        startPlaying();
        w->playTime = 5;
    }
    scene.arrange(*w);
    keepSpheres();
    const world_test::Frame plain = drawn(false, false);
    if (scene.pelletsShow) {
        EXPECT_GT(pureRed(plain.bytes()), 200) << "pellets in view";
    }
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // Twice: the first draw of a sphere records it, later ones only replay it.
        for (int draw = 0; draw < 2; ++draw) {
            const world_test::Frame fast = drawn(way.flush, way.recordedSphere);
            ASSERT_EQ(fast.bytes().size(), plain.bytes().size());
            const Difference d = difference(fast, plain);
            EXPECT_EQ(d.pixels, 0u) << "draw " << draw << ", first at x " << d.first % plain.width()
                                    << ", y " << d.first / plain.width() << " from the bottom";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameSpeedups, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

// The frame as it stands at each flush, read back in place of the flush.
class FlushBeforePlayers : public world_test::WorldTest {
protected:
    ~FlushBeforePlayers() override { fw::setFlushHandler({}); }

    void watchFlushes() {
        fw::setFlushHandler(
            [this] { atFlush.emplace_back(app.windowWidth(), app.windowHeight()); });
    }

    std::vector<world_test::Frame> atFlush;
};

TEST_F(FlushBeforePlayers, ComesOnceAFrameWithTheArenaDrawnAndNoPlayerYet) {
    startPlaying();
    w->playTime = 5; // the go banner gone: nothing is drawn over the players
    cameraAt(*w, w->maxCameraDistance);
    // The grid and the walls alone: the same frame without its players.
    std::vector<vor::Player*> players;
    std::swap(players, w->players);
    drawFrame();
    std::swap(players, w->players);
    const world_test::Frame arena(app.windowWidth(), app.windowHeight());

    watchFlushes();
    drawFrame();
    const world_test::Frame whole(app.windowWidth(), app.windowHeight());
    ASSERT_EQ(atFlush.size(), 1u) << "flushes in one frame";
    EXPECT_EQ(difference(atFlush[0], arena).pixels, 0u)
        << "the flush's frame against the arena alone";
    EXPECT_GT(difference(whole, arena).pixels, 100u) << "the players, drawn after the flush";
}

} // namespace
