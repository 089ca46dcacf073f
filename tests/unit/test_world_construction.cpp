// The World as App::setup builds it at two window sizes, its players and spawn slots, and what
// its destruction leaves behind.
#include "support/world_fixture.h"

#include "named_assets.h"
#include "objects/facing.h"
#include "objects/physics_body.h"
#include "platform/panel/options_panel.h"
#include "platform/process/embedded_table.h"
#include "platform/process/resources.h"
#include "platform/window/window_signals.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"
#include "render/stats_overlay.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using world_test::SizedApp;
using world_test::WorldTest;

// What the arena must look like for one window size.
struct ArenaCase {
    // Window size in pixels that the fixture opens before App::setup builds the World.
    int width, height;
    // Expected camera aspect ratio, the width over the height as a float: 1280 / 720 gives
    // 1.7777778 and 1024 / 768 gives 1.3333334.
    float aspect;
    // Height of the wall bodies' arena. In both cases it is 40 divided by the aspect (40 /
    // 1.7777778 = 22.5, 40 / 1.3333334 = 30), 40 being the span between the side walls at x = -20
    // and x = 20.
    float arenaHeight;
    // Scale of the side walls as drawn, which differs from the body: 27 and 36 are 1.2 times 22.5
    // and 30, as the top and bottom walls are drawn at 48 across a 40-wide arena.
    float sideWallLength; // drawn
    // Number of horizontal grid lines, one per unit from firstY to lastY: 10.75 - (-10.25) + 1 =
    // 22, and 14 - (-14) + 1 = 29.
    int horizontalLines;
    float firstY, lastY; // of the horizontal grid lines
};

// gtest calls this to print a parameter, so a failure names the case as, for example, 1280x720 and
// not as a byte dump.
void PrintTo(const ArenaCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

// Each TEST_P below runs once for every ArenaCase given at the instantiation, against a World
// built at that case's window size.
class WorldConstruction : public WorldTest, public ::testing::WithParamInterface<ArenaCase> {
protected:
    // GetParam is already usable in the constructor, so the window has the case's size when
    // WorldTest builds the App and the World.
    WorldConstruction() : WorldTest(GetParam().width, GetParam().height) {}
};

// Used only on walls, whose shapes are boxes. The half extents include the collision margin, so
// they can be compared with the wall's full size halved.
btVector3 halfExtents(const vor::ObjectData* o) {
    return static_cast<const btBoxShape*>(o->physicsBody->shape)->getHalfExtentsWithMargin();
}

// Reads the collision group from the body's broadphase handle, which exists only once the body is
// in the dynamics world.
short filterGroup(const vor::ObjectData* o) {
    return o->physicsBody->rigidBody->getBroadphaseHandle()->m_collisionFilterGroup;
}

short filterMask(const vor::ObjectData* o) {
    return o->physicsBody->rigidBody->getBroadphaseHandle()->m_collisionFilterMask;
}

// EXPECT_FLOAT_EQ allows a difference of four units in the last place, and 'what' names the vector
// in a failure.
void expectVec(const fw::Vec3f& actual, const fw::Vec3f& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

// Copies Bullet's vector into the framework's type so that both kinds are compared by one routine.
void expectBt(const btVector3& actual, const fw::Vec3f& expected, const std::string& what) {
    expectVec(fw::Vec3f(actual.x(), actual.y(), actual.z()), expected, what);
}

TEST_P(WorldConstruction, CameraFlagsTimersAndMusicClock) {
    const ArenaCase& c = GetParam();
    ASSERT_EQ(app.windowWidth(), c.width);
    ASSERT_EQ(app.windowHeight(), c.height);

    EXPECT_EQ(w->camera.getFov(), 60.0f);
    // Compared exactly, so the camera must be given the same float division as the case's value.
    EXPECT_EQ(w->camera.getAspectRatio(), c.aspect);
    EXPECT_EQ(w->camera.getNearClip(), 1.0f);
    EXPECT_EQ(w->camera.getFarClip(), 1000.0f);
    // The eye starts at z = 40 and looks down -z. This equals maxCameraDistance, so the camera
    // starts fully zoomed out.
    expectVec(w->camera.getEyePoint(), {0, 0, 40}, "eye");
    expectVec(w->camera.getViewDirection(), {0, 0, -1}, "view direction");
    EXPECT_EQ(w->cameraDistance, 40);
    EXPECT_EQ(w->minCameraDistance, 10);
    EXPECT_EQ(w->maxCameraDistance, 40);

    EXPECT_EQ(w->state, vor::TITLE);
    EXPECT_FALSE(w->gravityEnabled || w->showStats || w->showOptions || w->fullScreen ||
                 w->wireframe);
    EXPECT_TRUE(w->showGrid);
    EXPECT_TRUE(w->playMusic);
    EXPECT_EQ(w->winTime + w->readyTime + w->titleTime + w->playTime, 0);
    EXPECT_FALSE(w->startAllowed || w->startRequested);

    // 16/3 exactly as the nearest double.
    std::uint64_t bits = 0;
    // The double's bits are copied out and compared as an integer, so the check demands that exact
    // value, and reading them this way breaks no aliasing rule.
    std::memcpy(&bits, &w->musicPeriod, sizeof bits);
    EXPECT_EQ(bits, 0x4015555555555555u);
    // The music clock starts at a full period rather than at zero.
    EXPECT_EQ(w->musicClock, w->musicPeriod);

    // The physics world's start-up gravity is replaced before any body exists.
    expectBt(vor::dynamicsWorld->getGravity(), {0, 0, 0}, "gravity");
}

TEST_P(WorldConstruction, WallsAreStaticRedOutlinedBoxesAtTheArenaEdges) {
    const ArenaCase& c = GetParam();
    const float h = c.arenaHeight;
    struct Wall {
        const char* name;
        fw::Vec3f half, position, scale;
    } expected[] = {
        {"bottom", {20, 0.5f, 0.5f}, {0, -h / 2, 0}, {48, 1, 1}},
        {"top", {20, 0.5f, 0.5f}, {0, h / 2, 0}, {48, 1, 1}},
        {"left", {0.5f, h / 2, 0.5f}, {-20, 0, 0}, {1, c.sideWallLength, 1}},
        {"right", {0.5f, h / 2, 0.5f}, {20, 0, 0}, {1, c.sideWallLength, 1}},
    };
    // The walls are expected in the order bottom, top, left, right, which the 'expected' table
    // follows by index.
    ASSERT_EQ(w->walls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const vor::ObjectData* wall = w->walls[i];
        const Wall& e = expected[i];
        ASSERT_NE(wall->physicsBody, nullptr) << e.name;
        // Top and bottom walls have an x half extent of 20, so they reach the side walls at x =
        // ±20. The side walls' y half extent is h / 2, so they span the full arena height.
        expectBt(halfExtents(wall), e.half, e.name);
        expectVec(wall->position, e.position, e.name);
        expectVec(wall->scale, e.scale, e.name);
        // The body sits where the object says, also after an update reads it back.
        expectBt(wall->physicsBody->rigidBody->getWorldTransform().getOrigin(), e.position, e.name);
        EXPECT_EQ(wall->rotation, fw::Quatf(1, 0, 0, 0)) << e.name;
        EXPECT_TRUE(wall->physicsBody->rigidBody->isStaticObject()) << e.name;
        // In Bullet an inverse mass of zero means an immovable body, which is what isStaticObject
        // reports as well.
        EXPECT_EQ(wall->physicsBody->rigidBody->getInvMass(), 0) << e.name;
        EXPECT_EQ(filterGroup(wall), vor::WALL_GROUP) << e.name;
        EXPECT_EQ(filterMask(wall), 31) << e.name;
        const vor::RenderData* rd = wall->renderData;
        // No sprite sheet, so the wall is drawn as a flat coloured box with a 0.2 outline.
        EXPECT_EQ(rd->sheet, nullptr) << e.name;
        EXPECT_EQ(rd->outline, 0.2f) << e.name;
        EXPECT_EQ(rd->color.r, 1) << e.name;
        EXPECT_EQ(rd->color.g + rd->color.b, 0) << e.name;
        EXPECT_EQ(rd->color.a, 1) << e.name;
    }
}

TEST_P(WorldConstruction, GridLinesFollowTheArenaHeight) {
    const ArenaCase& c = GetParam();
    // The first 39 lines are vertical; the horizontal lines follow and depend on the arena height.
    ASSERT_EQ(w->gridLines.size(), std::size_t(39 + c.horizontalLines));
    for (std::size_t i = 0; i < w->gridLines.size(); ++i) {
        const vor::ObjectData* line = w->gridLines[i];
        const bool vertical = i < 39;
        const std::string what = (vertical ? "vertical " : "horizontal ") + std::to_string(i);
        EXPECT_EQ(line->physicsBody, nullptr) << what;
        if (vertical) {
            // Vertical line i sits at x = -19 + i, so index 0 is at -19 and index 38 at 19. Each
            // spans the arena height and lies at z = -0.55.
            expectVec(line->position, {-19.0f + float(i), 0, -0.55f}, what);
            expectVec(line->scale, {0.05f, c.arenaHeight, 1}, what);
        } else {
            // Horizontal lines step one unit up from firstY. At 1280x720, index 39 is at -10.25
            // and index 60, the 22nd, is at 10.75.
            expectVec(line->position, {0, c.firstY + float(i - 39), -0.55f}, what);
            expectVec(line->scale, {40, 0.05f, 1}, what);
        }
        const vor::RenderData* rd = line->renderData;
        EXPECT_EQ(rd->outline, 0) << what;
        EXPECT_FLOAT_EQ(rd->color.r, 0.2f) << what;
        EXPECT_FLOAT_EQ(rd->color.g, 0.2f) << what;
        EXPECT_FLOAT_EQ(rd->color.b, 0.2f) << what;
    }
    // Checking the last line's y separately confirms that the count and the spacing agree with the
    // case's lastY.
    EXPECT_FLOAT_EQ(w->gridLines.back()->position.y, c.lastY);
}

// Banners (title, ready, go, and one per winner) are 64x16 pixels and the digit textures are
// 16x16.
TEST_P(WorldConstruction, BannersDigitsAndMusicAreLoadedInTheirSlots) {
    struct Tex {
        const fw::Texture* texture;
        int width, height;
    };
    std::vector<Tex> textures = {
        {&w->titleTexture, 64, 16}, {&w->readyTexture, 64, 16}, {&w->goTexture, 64, 16}};
    for (const auto& t : w->winTextures)
        textures.push_back({&t, 64, 16});
    for (const auto& t : w->digitTextures)
        textures.push_back({&t, 16, 16});
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const fw::Texture& t = *textures[i].texture;
        ASSERT_TRUE(t) << "texture " << i;
        EXPECT_EQ(t.getWidth(), textures[i].width) << "texture " << i;
        EXPECT_EQ(t.getHeight(), textures[i].height) << "texture " << i;
        // Stretched pixel art must stay sharp.
        GLint minFilter = 0, magFilter = 0;
        // The texture is bound only so its filter parameters can be queried, then unbound so no
        // later check sees it bound.
        t.bind();
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        t.unbind();
        EXPECT_EQ(minFilter, GL_NEAREST) << "texture " << i;
        EXPECT_EQ(magFilter, GL_NEAREST) << "texture " << i;
    }
    // The textures are distinct pictures: a mix-up of ids shows as two equal handles.
    for (std::size_t i = 0; i < textures.size(); ++i)
        for (std::size_t j = i + 1; j < textures.size(); ++j)
            EXPECT_NE(textures[i].texture->getId(), textures[j].texture->getId());

    ASSERT_TRUE(w->introMusic);
    EXPECT_EQ(w->introMusic->id(), assets::kBGIntroWav.id);
    EXPECT_EQ(w->introMusic->pathHint(), assets::kBGIntroWav.pathHint);
    const fw::AssetName loops[] = {assets::kBG1Wav, assets::kBG2Wav, assets::kBG3Wav,
                                   assets::kBG4Wav, assets::kBG5Wav, assets::kBG6Wav,
                                   assets::kBG7Wav, assets::kBG8Wav};
    // The eight loops must be in the order kBG1Wav to kBG8Wav, each with the id and path hint of
    // its table entry.
    ASSERT_EQ(w->backgroundMusic.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w->backgroundMusic[i]->id(), loops[i].id);
        EXPECT_EQ(w->backgroundMusic[i]->pathHint(), loops[i].pathHint);
    }
}

// The World decodes each music clip once and plays it from the decoded copy, so it gives each
// clip's embedded pages back: the process must not hold every clip twice. What this sees is the
// release itself: whether the pages then stay out is the kernel's affair (a read of the next clip
// can map a whole cached block of the file again, the released pages with it), and that released
// pages leave the process is the resources test's.
class WorldClips : public WorldTest {};

TEST_F(WorldClips, BuildingTheWorldGivesBackEveryClipsEmbeddedPages) {
    // The fixture's World is dropped first, so the World built next is the only one whose releases
    // the observer records.
    dropWorld();
    std::vector<std::string> released;
    // The observer records, in call order, the path hint of each source that has its pages given
    // back.
    fw::setReleaseObserver(
        [&](const fw::DataSource& source) { released.push_back(source.pathHint()); });
    vor::world = new vor::World();
    // An empty function is set before the vector goes out of scope, so no later release writes
    // through a dangling reference.
    fw::setReleaseObserver({});

    using namespace assets;
    std::vector<std::string> clips;
    for (const fw::AssetName& clip :
         {kBGIntroWav, kBG1Wav, kBG2Wav, kBG3Wav, kBG4Wav, kBG5Wav, kBG6Wav, kBG7Wav, kBG8Wav})
        clips.push_back(clip.pathHint);
    // Order and count both matter: the intro, then loops 1 to 8, each exactly once.
    EXPECT_EQ(released, clips);
}

TEST_P(WorldConstruction, TheOptionsPanelGetsALabelASeparatorAndTwoBoundCheckBoxes) {
    // The panel holds exactly four controls, in order: a label, a separator, then check boxes
    // bound to showGrid and playMusic.
    const auto& controls = vor::optionsPanel->controls();
    ASSERT_EQ(controls.size(), 4u);
    auto* label = dynamic_cast<fw::LabelControl*>(controls[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "OPTIONS:");
    EXPECT_NE(dynamic_cast<fw::SeparatorControl*>(controls[1].get()), nullptr);
    auto* grid = dynamic_cast<fw::BoolVarControl*>(controls[2].get());
    auto* music = dynamic_cast<fw::BoolVarControl*>(controls[3].get());
    ASSERT_TRUE(grid && music);
    EXPECT_EQ(grid->label(), "Show grid?");
    EXPECT_EQ(grid->var(), &w->showGrid);
    EXPECT_EQ(music->label(), "Play music?");
    EXPECT_EQ(music->var(), &w->playMusic);
    EXPECT_TRUE(vor::optionsPanel->enabled);
    // With colour channels in 0..1, these sums mean that r and a are 1 and g and b are 0, so a
    // checked box is opaque red.
    const fw::ColorA red = fw::checkedBoxColor;
    EXPECT_EQ(red.r + red.a, 2);
    EXPECT_EQ(red.g + red.b, 0);
}

// Two window sizes, one wider than the other, so arena height, side walls and grid lines are
// checked at two aspects.
INSTANTIATE_TEST_SUITE_P(WindowSizes, WorldConstruction,
                         ::testing::Values(ArenaCase{1280, 720, 1.7777778f, 22.5f, 27, 22, -10.25f,
                                                     10.75f},
                                           ArenaCase{1024, 768, 1.3333334f, 30, 36, 29, -14, 14}));

TEST(GameStateNames, AreIndexedByTheStateValue) {
    const char* expected[] = {"TITLE",   "READY",   "PLAYING", "P1_WINS",
                              "P2_WINS", "P3_WINS", "P4_WINS"};
    // The loop indexes 'expected' by the state's value, so it holds only while TITLE is 0 and the
    // states run without gaps up to P4_WINS.
    for (int s = vor::TITLE; s <= vor::P4_WINS; ++s)
        EXPECT_STREQ(vor::gameStateNames[s], expected[s]);
}

class WorldPlayers : public WorldTest {};

TEST_F(WorldPlayers, EachSpawnSlotHasItsPlaceFacingAndBody) {
    struct Slot {
        fw::Vec3f position;
        float angle;
        fw::Vec2f facing;
    } slots[] = {
        {{-3, 1.5f, -0.02f}, -2.3561945f, {0.7071068f, -0.7071068f}},
        {{3, -1.5f, -0.01f}, 0.7853982f, {-0.7071068f, 0.7071068f}},
        {{3, 1.5f, 0.01f}, 2.3561945f, {-0.7071068f, -0.7071068f}},
        {{-3, -1.5f, 0.02f}, -0.7853982f, {0.7071068f, 0.7071068f}},
    };
    // setup made slots 1 and 2; each new player brings its body and its 100 pellets.
    ASSERT_EQ(w->players.size(), 2u);
    // Slots 3 and 4 are created here. Each call must add one ship body and its 100 pellets, 101
    // rigid bodies in all.
    for (int k = 2; k < 4; ++k) {
        const int bodiesBefore = vor::statsOverlay->rigidBodies;
        const vor::Player* made = w->createPlayer();
        ASSERT_EQ(made, w->players.back());
        EXPECT_EQ(vor::statsOverlay->rigidBodies, bodiesBefore + 101);
    }
    // Four walls plus four players of 101 bodies each: 4 + 404 = 408 collision objects.
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 4 + 4 * 101);
    ASSERT_EQ(w->players.size(), 4u);
    ASSERT_EQ(w->playerSheets.size(), 4u);

    for (int k = 0; k < 4; ++k) {
        const vor::Player* p = w->players[k];
        const Slot& s = slots[k];
        const std::string what = "slot " + std::to_string(k + 1);
        expectVec(p->position, s.position, what);
        expectVec(p->scale, {1, 1, 1}, what);
        EXPECT_FLOAT_EQ(p->rotation.x, 0) << what;
        EXPECT_FLOAT_EQ(p->rotation.y, 0) << what;
        // A rotation by 'angle' about z has quaternion (0, 0, sin(a/2), cos(a/2)).
        EXPECT_FLOAT_EQ(p->rotation.z, std::sin(s.angle / 2)) << what;
        EXPECT_FLOAT_EQ(p->rotation.w, std::cos(s.angle / 2)) << what;
        // The facings equal (-sin a, cos a). For slot 1, a = -3π/4 gives (0.7071, -0.7071),
        // pointing from (-3, 1.5) back towards the centre.
        const fw::Vec3f facing = vor::facingOf(p->rotation);
        EXPECT_NEAR(facing.x, s.facing.x, 1e-5) << what;
        EXPECT_NEAR(facing.y, s.facing.y, 1e-5) << what;
        EXPECT_TRUE(p->alive) << what;

        const btRigidBody* rb = p->physicsBody->rigidBody;
        ASSERT_EQ(p->physicsBody->shape->getShapeType(), SPHERE_SHAPE_PROXYTYPE) << what;
        EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(p->physicsBody->shape)->getRadius(),
                        0.25f)
            << what;
        EXPECT_EQ(rb->getInvMass(), 1) << what;
        EXPECT_EQ(filterGroup(p), vor::PLAYER_GROUP) << what;
        EXPECT_EQ(filterMask(p), 31) << what;
        // A linear factor of (1, 1, 0) keeps the ship in the xy plane, and an angular factor of
        // (0, 0, 1) lets it turn only about z.
        expectBt(rb->getLinearFactor(), {1, 1, 0}, what);
        expectBt(rb->getAngularFactor(), {0, 0, 1}, what);
        EXPECT_FLOAT_EQ(rb->getLinearDamping(), 0.2f) << what;
        EXPECT_EQ(rb->getAngularDamping(), 0) << what;

        const vor::RenderData* rd = p->renderData;
        EXPECT_EQ(rd->sheet, w->playerSheets[k]) << what;
        // First and last frame are the same, so the ship's sprite does not animate at
        // construction.
        EXPECT_EQ(rd->firstFrame, 32) << what;
        EXPECT_EQ(rd->lastFrame, 32) << what;
        EXPECT_FLOAT_EQ(rd->frameTime, 0.05f) << what;
        EXPECT_EQ(rd->sheet->texture.getWidth(), 256) << what;
    }
    // A sheet of its own for every player.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(w->playerSheets[a], w->playerSheets[b]);

    // There is no fifth slot.
    EXPECT_EQ(w->createPlayer(), nullptr);
    EXPECT_EQ(w->players.size(), 4u);
}

TEST_F(WorldPlayers, APlayerAddedDuringPlayTakesPartAtOnce) {
    startPlaying();
    vor::Player* third = w->createPlayer();
    EXPECT_TRUE(third->alive);
    // Now the next death leaves two alive, and decides nothing.
    w->players[0]->alive = false;
    w->checkWinner();
    EXPECT_EQ(w->state, vor::PLAYING);
}

TEST_F(WorldPlayers, DestructionTakesEveryBodyAndEveryCountBackOut) {
    ASSERT_GT(vor::statsOverlay->vertexCount, 0);
    dropWorld();
    // Destruction must remove every body from the shared dynamics world and set the overlay's
    // counts back to zero.
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 0);
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 0);
    EXPECT_EQ(vor::statsOverlay->vertexCount, 0);
    EXPECT_EQ(vor::statsOverlay->triangleCount, 0);

    // Built again: only its four walls have bodies, the grid lines none.
    vor::world = new vor::World();
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 4);
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 4);

    // The panel's check boxes are the new World's: a click on the grid's box, where the drawn
    // panel shows it, clears that World's flag.
    vor::world->showOptions = true;
    drawFrame();
    const auto& controls = vor::optionsPanel->controls();
    ASSERT_EQ(controls.size(), 4u);
    auto* grid = dynamic_cast<fw::BoolVarControl*>(controls[2].get());
    ASSERT_NE(grid, nullptr);
    const fw::Rectf& box = grid->activeArea();
    // The press lands 5 pixels inside the box's left edge at its vertical middle.
    app.window()->mouseDownSignal()(
        fw::MouseEvent(int(box.x1) + 5, int((box.y1 + box.y2) / 2), true));
    // The box clears the rebuilt World's showGrid, which shows the panel was bound to the new
    // World and not the destroyed one.
    EXPECT_FALSE(vor::world->showGrid);
}

// Takes entries out of the embedded table while it lives, as if the executable lacked them. The
// table is read-only data, so its pages are made writable for the change and back.
class HiddenResources {
public:
    // Entries are matched by id alone. count() is the number of matches, so the test's comparison
    // with missing.size() fails if an id matches no entry or more than one.
    explicit HiddenResources(const std::vector<fw::AssetName>& assets) {
        for (std::size_t i = 0; i < fw::embeddedEntryCount; ++i)
            for (const fw::AssetName& asset : assets)
                if (fw::embeddedEntries[i].id == asset.id)
                    hidden_.push_back(i);
        // -1 - id sends every id of 0 or more to a negative value and is its own inverse: 129
        // becomes -130 and then 129 again. The same change made in the destructor therefore
        // restores the table.
        setIds([](int id) { return -1 - id; });
    }
    ~HiddenResources() {
        setIds([](int id) { return -1 - id; });
    }
    std::size_t count() const { return hidden_.size(); }

private:
    // For each hidden entry, the pages holding it are made writable, the id is changed, and the
    // pages are set back to read-only.
    template <class F> void setIds(F change) {
        for (std::size_t i : hidden_) {
            auto* entry = const_cast<fw::EmbeddedEntry*>(&fw::embeddedEntries[i]);
            const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            auto* start =
                reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(entry) & ~(page - 1));
            const std::size_t length = 2 * page; // an entry may cross a page boundary
            ASSERT_EQ(mprotect(start, length, PROT_READ | PROT_WRITE), 0);
            entry->id = change(entry->id);
            // The table's pages are set back to read-only as soon as each id has been changed.
            mprotect(start, length, PROT_READ);
        }
    }
    std::vector<std::size_t> hidden_;
};

// The first missing resource that construction meets is the one named: the cube and square
// meshes, then the textures in table order, then the intro and the eight loops. What was built
// before it is taken down again on the way out.
TEST_F(WorldPlayers, AMissingResourceIsNamedInConstructionOrderAndLeavesNothingBehind) {
    // The fixture's World is dropped, so each failed construction below starts from zero bodies
    // and zero counts.
    dropWorld();
    using namespace assets;
    // Each case hides one or more assets. 'named' is the one that construction reaches first, the
    // only one the exception may report.
    struct Case {
        std::vector<fw::AssetName> missing;
        fw::AssetName named;
    } cases[] = {
        {{kTitlePng}, kTitlePng},
        {{kCubeObj, kTitlePng}, kCubeObj},
        {{kSquareObj, kReadyPng}, kSquareObj},
        {{kGoPng, kS0Png}, kGoPng},
        {{kP4WinsPng, kS0Png}, kP4WinsPng},
        {{kS9Png, kBGIntroWav}, kS9Png},
        {{kBGIntroWav, kBG1Wav}, kBGIntroWav},
        {{kBG8Wav}, kBG8Wav},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const fw::AssetName& asset : c.missing)
            what += std::string(what.empty() ? "" : ", ") + asset.pathHint;
        HiddenResources hidden(c.missing);
        ASSERT_EQ(hidden.count(), c.missing.size()) << what;
        try {
            // The throw must come from the constructor itself. If construction succeeds, the
            // failure is recorded and the local World is destroyed at the end of the block.
            vor::World unbuilt;
            ADD_FAILURE() << "no exception with " << what << " missing";
        } catch (const fw::ResourceLoadExc& e) {
            // The expected text is built by a ResourceLoadExc for the named asset, so the message
            // format is not written out twice.
            EXPECT_STREQ(e.what(), fw::ResourceLoadExc(c.named.id, c.named.type).what()) << what;
        }
        // Whatever construction built before the throw must already be gone, since no World
        // survives to destroy it.
        EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 0) << what;
        EXPECT_EQ(vor::statsOverlay->rigidBodies, 0) << what;
        EXPECT_EQ(vor::statsOverlay->vertexCount, 0) << what;
    }

    vor::world = new vor::World();
    const std::size_t players = vor::world->players.size();
    {
        // The hiding ends with this block, so the player image is back in the table before the
        // checks below and the fixture's teardown.
        HiddenResources hidden({assets::kPlayerPng});
        EXPECT_THROW(vor::world->createPlayer(), fw::ResourceLoadExc);
    }
    // A createPlayer that throws adds no player, and the body count is back to the four walls.
    EXPECT_EQ(vor::world->players.size(), players);
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 4);
}

} // namespace
