// Drawing a player with its pellets in two passes, every shell and then every body: the same
// pixels and the same GL state as drawing the sprite and then each pellet in turn, read back from
// a window opened with the game's multisampling.
#include "app/app.h"
#include "named_assets.h"
#include "objects/bullet.h"
#include "objects/player.h"
#include "platform/draw/camera.h"
#include "platform/draw/gl.h"
#include "platform/process/app_basic.h"
#include "platform/process/resources.h"
#include "render/sprite_sheet.h"
#include "support/gl_state.h"
#include "support/gl_test_context.h"
#include "support/object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::GlState;

// The window is 16:9, and the same size gives the camera's aspect ratio and turns a pixel index
// back into x and y when the frames differ.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A quaternion with w first: cos and sin of half the angle on the Z axis, so a turn of pi gives
// (0, 0, 0, 1).
fw::Quatf turnAboutZ(float radians) {
    return fw::Quatf(std::cos(radians / 2), 0, 0, std::sin(radians / 2));
}

// Puts the next free pellet of `player` in flight at (x, y), turned by `radians`.
void launch(vor::Player& player, float x, float y, float radians) {
    // Takes the first inactive slot of the pool. FAIL in a void helper ends only this call, so the
    // test goes on and reports the failure at its end.
    for (vor::Bullet* pellet : player.bullets)
        if (!pellet->active) {
            pellet->setPosition(x, y, 0);
            pellet->rotation = turnAboutZ(radians);
            pellet->active = true;
            return;
        }
    FAIL() << "no free pellet";
}

// A heap of pellets, each overlapping its neighbours (0.13 apart, 0.2 across), centred on (x, y).
void heap(vor::Player& player, float x, float y, int side, float firstTurn) {
    // Lays side*side pellets on a grid 0.13 apart, each turned 0.37 more than the last. For side
    // 10, i % side - side / 2 runs from -5 to 4, so the columns span x - 0.65 to x + 0.52.
    for (int i = 0; i < side * side; ++i)
        launch(player, x + 0.13f * float(i % side - side / 2),
               y + 0.13f * float(i / side - side / 2), firstTurn + 0.37f * float(i));
}

// Pixels of exactly one colour, so blended edge pixels fall in neither count.
struct Counts {
    int red = 0;   // pellet bodies
    int black = 0; // their outlines (and the ships' dark pixels)
};

// Walks whole RGBA pixels only: the i + 3 bound skips a trailing partial pixel.
Counts countColours(const std::vector<std::uint8_t>& rgba) {
    Counts c;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        c.red += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
        c.black += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
    }
    return c;
}

// One GL window is shared by the suite, while each test gets a fresh sheet and players.
class PlayerDraw : public ::testing::Test {
protected:
    // The window takes the renderer's sample counts, which the test checks are 4 before comparing
    // anything.
    static void SetUpTestSuite() {
        context_ =
            new testing_support::GlTestContext(kWidth, kHeight, fw::RendererGl().sampleCounts);
    }
    static void TearDownTestSuite() { delete context_; }
    void SetUp() override {
        sheet_ = std::make_unique<vor::SpriteSheet>(fw::loadEmbeddedResource(assets::kPlayerPng));
    }
    // The players are built with a pointer to the sheet, so they are destroyed before it.
    void TearDown() override {
        players_.clear();
        sheet_.reset();
    }

    vor::Player& addPlayer(float x, float y, float radians) {
        players_.emplace_back(vor::makePlayer(sheet_.get(),
                                              fw::loadEmbeddedResource(assets::kSquareObj),
                                              fw::Vec3f(x, y, 0), turnAboutZ(radians)));
        players_.back()->update(0.001f); // reads the place back from the body
        return *players_.back();
    }

    // The frame as the game begins its 3-D pass, seen by the game's camera from `distance`.
    static void beginFrame(float distance) {
        // The colour and texture unit are reset because a previous frame can leave the colour of
        // the last pellet body drawn. The camera is 60 degrees, with aspect 1280/720 and clipping
        // from 1 to 1000 along +z at `distance`.
        vor::beginFrameDrawing();
        glActiveTexture(GL_TEXTURE0);
        glColor4f(1, 1, 1, 1);
        fw::CameraPersp camera;
        camera.setPerspective(60.0f, float(kWidth) / float(kHeight), 1.0f, 1000.0f);
        camera.lookAt(fw::Vec3f(0, 0, distance), fw::Vec3f(0, 0, 0));
        fw::setMatrices(camera);
    }

    struct Frame {
        std::vector<std::uint8_t> pixels;
        GlState after;
    };
    // Both frames of a case go through here, so they start from the same camera and state and
    // differ only in `drawPlayer`.
    Frame drawFrame(float distance, const std::function<void(vor::Player&)>& drawPlayer) {
        beginFrame(distance);
        for (auto& player : players_)
            drawPlayer(*player);
        // A braced initialiser evaluates left to right, so the pixels are read before the state.
        Frame f{context_->readBack(), GlState::read()};
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return f;
    }

    // A raw pointer set once per suite, deleted in TearDownTestSuite.
    static testing_support::GlTestContext* context_;
    testing_support::ObjectFixture fixture_;
    std::unique_ptr<vor::SpriteSheet> sheet_;
    std::vector<std::unique_ptr<vor::Player>> players_;
};

testing_support::GlTestContext* PlayerDraw::context_ = nullptr;

TEST_F(PlayerDraw, PelletsInTwoPassesGiveThePixelsAndTheStateOfDrawingEachInTurn) {
    // Multisampled edges are where a different draw order would first change pixels, so the
    // comparison is only meaningful with the game's 4 samples.
    ASSERT_EQ(context_->samples(), 4) << "the samples the game's window gets here";
    // The field pelletsShow says whether the reference frame must show pellet bodies; it also
    // picks the colour expected at the end.
    struct Case {
        const char* name;
        float cameraDistance;
        std::function<void()> arrange;
        bool pelletsShow;
    } cases[] = {
        {"pellets heaped over the ship, closest camera", 10,
         [this] { heap(addPlayer(0.3f, 0.2f, 0.6f), 0.3f, 0.2f, 10, 0); }, true},
        {"two players' pellets crossing over both ships at the edge of the closest view", 10,
         [this] {
             // Two ships close together, each with a 6x6 heap of 36 pellets over both ships, so
             // the pellets of one player cross the other's ship.
             vor::Player& a = addPlayer(8.0f, 4.0f, 0);
             vor::Player& b = addPlayer(8.5f, 4.3f, 2.0f);
             heap(a, 8.4f, 4.2f, 6, 0.1f);
             heap(b, 8.1f, 4.1f, 6, 0.2f);
         },
         true},
        {"four players, the arena seen whole from the farthest camera", 40,
         [this] {
             // Four spawns in the arena's corners, seen whole from distance 40.
             const float spawns[4][2] = {{-15, 8}, {15, -8}, {15, 8}, {-15, -8}};
             for (int p = 0; p < 4; ++p) {
                 vor::Player& player = addPlayer(spawns[p][0], spawns[p][1], 0.5f * float(p));
                 // A 4x4 heap gives 16 pellets, and the 84 spread ones make 100 launches per
                 // player. Each launch fails the test if the pool runs out.
                 heap(player, spawns[p][0], spawns[p][1], 4, float(p));
                 // The rest of the pool spread over the arena, some crossing others' pellets.
                 for (int i = 0; i < 84; ++i)
                     launch(player, -18.0f + 0.43f * float(i) + 0.11f * float(p),
                            -9.0f + 2.1f * float(i % 9) + 0.07f * float(p), 0.3f * float(i));
             }
         },
         true},
        {"no pellet in flight", 10, [this] { addPlayer(0.3f, 0.2f, 0.6f); }, false},
        {"only the last pellet of the pool in flight", 10,
         [this] {
             // Only the last slot is active, so a pass that stopped at the first inactive pellet
             // would leave it undrawn.
             vor::Player& player = addPlayer(0.3f, 0.2f, 0.6f);
             vor::Bullet* last = player.bullets.back();
             last->setPosition(3.0f, 2.0f, 0);
             last->active = true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Players from the previous case would otherwise be drawn too.
        players_.clear();
        c.arrange();
        // The order the objects' own draws give: the sprite, then each pellet, shell and body.
        const Frame oneByOne = drawFrame(c.cameraDistance, [](vor::Player& p) {
            // The qualified call skips Player's own draw and draws only the sprite. The loop then
            // calls each pool slot's draw in turn.
            p.ObjectData::draw();
            for (vor::Bullet* pellet : p.bullets)
                pellet->draw();
        });
        const Frame game = drawFrame(c.cameraDistance, [](vor::Player& p) { p.draw(); });

        const Counts counts = countColours(oneByOne.pixels);
        if (c.pelletsShow) {
            EXPECT_GT(counts.red, 20) << "the pellets are in view";
            EXPECT_GT(counts.black, 20) << "with their outlines";
        } else {
            // Black is not checked here, because the ship alone has dark pixels.
            EXPECT_EQ(counts.red, 0);
        }
        ASSERT_EQ(game.pixels.size(), oneByOne.pixels.size());
        std::size_t differing = 0;
        // Starts past the end, so it stays there when no pixel differs.
        std::size_t first = game.pixels.size();
        for (std::size_t i = 0; i < game.pixels.size(); i += 4)
            if (std::memcmp(&game.pixels[i], &oneByOne.pixels[i], 4) != 0) {
                ++differing;
                first = std::min(first, i / 4);
            }
        // For example, pixel index 1281 is reported as x 1, y 1.
        EXPECT_EQ(differing, 0u) << "first at x " << first % kWidth << ", y " << first / kWidth;

        // The matrices and stack depths must match the one-by-one frame. The bindings and modes
        // must be those the frame began with.
        EXPECT_EQ(game.after.projection, oneByOne.after.projection);
        EXPECT_EQ(game.after.modelview, oneByOne.after.modelview);
        EXPECT_EQ(game.after.texture, oneByOne.after.texture);
        EXPECT_EQ(game.after.projectionDepth, oneByOne.after.projectionDepth);
        EXPECT_EQ(game.after.modelviewDepth, oneByOne.after.modelviewDepth);
        EXPECT_EQ(game.after.textureDepth, oneByOne.after.textureDepth);
        EXPECT_EQ(game.after.matrixMode, GL_MODELVIEW);
        EXPECT_EQ(game.after.cullFace, GL_BACK);
        EXPECT_EQ(game.after.binding2d, 0);
        EXPECT_EQ(game.after.activeUnit, GL_TEXTURE0);
        EXPECT_FALSE(game.after.texturing2d);
        // White after the sprite alone, else the colour of the last body drawn.
        EXPECT_EQ(game.after.color, oneByOne.after.color);
        // A pellet body is pure red (1, 0, 0, 1), and with no pellet the colour stays white.
        EXPECT_EQ(game.after.color, (std::array<float, 4>{1, c.pelletsShow ? 0.0f : 1.0f,
                                                          c.pelletsShow ? 0.0f : 1.0f, 1}));
    }
}

} // namespace
