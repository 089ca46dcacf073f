// world.cpp -- the World's construction from the embedded assets, and its destruction.
#include "world/world.h"

#include "app/app.h"
#include "named_assets.h"
#include "objects/object_data.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "platform/panel/options_panel.h"
#include "platform/process/resources.h"
#include "render/pixel_art.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"

namespace vor {

World* world = nullptr;

const char* const gameStateNames[7] = {"TITLE",   "READY",   "PLAYING", "P1_WINS",
                                       "P2_WINS", "P3_WINS", "P4_WINS"};

namespace {

// The window's width over its height, divided in double precision and kept as a float.
float windowAspect() {
    return static_cast<float>(static_cast<double>(fw::windowWidth()) /
                              static_cast<double>(fw::windowHeight()));
}

fw::Texture loadPixelArt(const fw::AssetName& asset) {
    return loadPixelArtTexture(fw::loadEmbeddedResource(asset));
}

// A clip is decoded once, here, and played from its decoded copy for good: its embedded bytes
// (about a megabyte each) need not stay resident beside it.
fw::SoundSourceRef loadClip(const fw::AssetName& asset) {
    const fw::DataSourceRef bytes = fw::loadEmbeddedResource(asset);
    fw::SoundSourceRef clip = fw::loadSoundSource(bytes);
    fw::releaseResidentPages(*bytes);
    return clip;
}

// In the order of World::winTextures, digitTextures and backgroundMusic.
const fw::AssetName kWinBanners[kMaxPlayers] = {assets::kP1WinsPng, assets::kP2WinsPng,
                                                assets::kP3WinsPng, assets::kP4WinsPng};
const fw::AssetName kDigits[10] = {assets::kS0Png, assets::kS1Png, assets::kS2Png, assets::kS3Png,
                                   assets::kS4Png, assets::kS5Png, assets::kS6Png, assets::kS7Png,
                                   assets::kS8Png, assets::kS9Png};
const fw::AssetName kBackgroundClips[8] = {assets::kBG1Wav, assets::kBG2Wav, assets::kBG3Wav,
                                           assets::kBG4Wav, assets::kBG5Wav, assets::kBG6Wav,
                                           assets::kBG7Wav, assets::kBG8Wav};

const fw::Quatf kIdentity(1, 0, 0, 0); // glm takes w first

struct WallSpec {
    fw::Vec3f halfExtents; // of the collision box
    fw::Vec3f position;
    fw::Vec3f scale; // drawn size: the unit cube scaled
};

// Players before their sheets, which their render data point to.
void deleteObjects(World& w) {
    for (ObjectData* wall : w.walls)
        delete wall;
    for (ObjectData* line : w.gridLines)
        delete line;
    for (Player* player : w.players)
        delete player;
    for (SpriteSheet* sheet : w.playerSheets)
        delete sheet;
    w.walls.clear();
    w.gridLines.clear();
    w.players.clear();
    w.playerSheets.clear();
}

// The arena is 40 units wide and as high as the window's aspect allows.
float arenaHeightOf(float aspect) {
    return static_cast<float>(40.0 / static_cast<double>(aspect));
}

// The four walls around an arena of the given height: bottom, top, left, right.
void buildWalls(World& w, float arenaHeight) {
    const float halfHeight = arenaHeight * 0.5f;
    // Drawn 1.2 times as long as their boxes so that they reach past the corners.
    const float sideLength = static_cast<float>(1.2 * static_cast<double>(arenaHeight));
    const WallSpec wallSpecs[4] = {
        {{20, 0.5f, 0.5f}, {0, -halfHeight, 0}, {48, 1, 1}},         // bottom
        {{20, 0.5f, 0.5f}, {0, halfHeight, 0}, {48, 1, 1}},          // top
        {{0.5f, halfHeight, 0.5f}, {-20, 0, 0}, {1, sideLength, 1}}, // left
        {{0.5f, halfHeight, 0.5f}, {20, 0, 0}, {1, sideLength, 1}},  // right
    };
    for (const WallSpec& spec : wallSpecs) {
        // The mesh is parsed before the body is made, so that a broken one throws with nothing
        // left unowned.
        auto* renderData = new RenderData(fw::loadEmbeddedResource(assets::kCubeObj),
                                          fw::ColorA(1, 0, 0, 1), fw::DataSourceRef());
        auto* body = makePhysicsBody(
            new btBoxShape(btVector3(spec.halfExtents.x, spec.halfExtents.y, spec.halfExtents.z)),
            0, WALL_GROUP, kWallMask);
        auto* wall = new ObjectData(renderData, body, spec.position, kIdentity, spec.scale);
        body->rigidBody->setMassProps(0, btVector3(0, 0, 0));
        renderData->outline = 0.2f;
        w.walls.push_back(wall);
    }
}

// The box around the walls' bodies as the physics world sees them.
void measureWallBox(World& w) {
    btVector3 boxMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 boxMax = -boxMin;
    for (const ObjectData* wall : w.walls) {
        btVector3 low, high;
        wall->physicsBody->rigidBody->getAabb(low, high);
        boxMin.setMin(low);
        boxMax.setMax(high);
    }
    w.wallBoxMin = fw::Vec3f(boxMin.x(), boxMin.y(), boxMin.z());
    w.wallBoxMax = fw::Vec3f(boxMax.x(), boxMax.y(), boxMax.z());
}

// Grid lines: 0.05 wide, 0.05 below the walls' bottom faces, without physics; the vertical ones
// first.
void layGrid(World& w, float arenaHeight) {
    const float halfHeight = arenaHeight * 0.5f;
    const fw::ColorA gridColor(0.2f, 0.2f, 0.2f, 1);
    const auto addGridLine = [&](const fw::Vec3f& position, const fw::Vec3f& scale) {
        auto* renderData = new RenderData(fw::loadEmbeddedResource(assets::kSquareObj), gridColor,
                                          fw::DataSourceRef());
        w.gridLines.push_back(new ObjectData(renderData, nullptr, position, kIdentity, scale));
    };
    for (float x = -19; x < 20; x += 1)
        addGridLine({x, 0, -0.55f}, {0.05f, arenaHeight, 1});
    for (float y = 1 - halfHeight; y < halfHeight; y = static_cast<float>(double(y) + 1.0))
        addGridLine({0, y, -0.55f}, {40, 0.05f, 1});
}

// The title, ready and go banners, the win banners, then the score digits.
void loadBanners(World& w) {
    w.titleTexture = loadPixelArt(assets::kTitlePng);
    w.readyTexture = loadPixelArt(assets::kReadyPng);
    w.goTexture = loadPixelArt(assets::kGoPng);
    for (std::size_t i = 0; i < kMaxPlayers; ++i)
        w.winTextures[i] = loadPixelArt(kWinBanners[i]);
    for (int d = 0; d < 10; ++d)
        w.digitTextures[d] = loadPixelArt(kDigits[d]);
}

void loadMusic(World& w) {
    w.musicClock = kMusicPeriodSeconds;
    w.musicPeriod = kMusicPeriodSeconds;
    w.introMusic = loadClip(assets::kBGIntroWav);
    for (const fw::AssetName& clip : kBackgroundClips)
        w.backgroundMusic.push_back(loadClip(clip));
}

void addOptionControls(World& w) {
    fw::checkedBoxColor = fw::ColorA(1, 0, 0, 1);
    optionsPanel->addLabel("OPTIONS:");
    optionsPanel->addSeparator();
    // A new check box stores true into its flag.
    optionsPanel->addParam("Show grid?", &w.showGrid);
    optionsPanel->addParam("Play music?", &w.playMusic);
}

} // namespace

World::World() {
    // A missing resource ends the program; until then the walls and grid lines made so far
    // leave the physics world and the overlay's counts as the exception passes.
    struct Unfinished {
        World& world;
        bool done = false;
        ~Unfinished() {
            if (!done)
                deleteObjects(world);
        }
    } unfinished{*this};

    // Camera: from above, looking down -z at the arena's centre; +x right and +y up on screen.
    camera.setPerspective(60.0f, windowAspect(), 1.0f, 1000.0f);
    camera.lookAt(fw::Vec3f(0, 0, cameraDistance), fw::Vec3f(0, 0, 0));

    appInstance->setFullScreen(fullScreen);
    setGravity(gravityEnabled);

    const float arenaHeight = arenaHeightOf(windowAspect());
    buildWalls(*this, arenaHeight);
    measureWallBox(*this);
    layGrid(*this, arenaHeight);
    loadBanners(*this);
    loadMusic(*this);
    addOptionControls(*this);
    unfinished.done = true;
}

World::~World() {
    deleteObjects(*this);
}

} // namespace vor
