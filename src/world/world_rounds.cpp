// world_rounds.cpp -- players and their spawn slots, the round state machine and the camera.
#include "world/world.h"

#include "named_assets.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/player.h"
#include "platform/math/rotation.h"
#include "platform/process/resources.h"
#include "render/sprite_sheet.h"

#include <algorithm>
#include <cmath>

namespace vor {

namespace {

// Each slot faces the centre along a diagonal; the slightly different z keeps overlapping
// sprites from fighting in the depth buffer.
struct SpawnSlot {
    fw::Vec3f position;
    float angle; // radians about +z
};

const SpawnSlot kSpawnSlots[kMaxPlayers] = {
    {{-3, 1.5f, -0.02f}, -2.3561945f}, // upper left, facing down right
    {{3, -1.5f, -0.01f}, 0.7853982f},  // lower right, facing up left
    {{3, 1.5f, 0.01f}, 2.3561945f},    // upper right, facing down left
    {{-3, -1.5f, 0.02f}, -0.7853982f}, // lower left, facing up right
};

// The camera always looks from the +z axis at the arena's centre.
void placeCamera(fw::CameraPersp& camera, float distance) {
    camera.lookAt(fw::Vec3f(0, 0, distance), fw::Vec3f(0, 0, 0));
}

} // namespace

Player* World::createPlayer() {
    // Callers stop at kMaxPlayers players; one more has no spawn slot.
    if (players.size() >= kMaxPlayers)
        return nullptr;
    const SpawnSlot& slot = kSpawnSlots[players.size()];
    const fw::Quatf rotation = fw::quatFromEuler(fw::Vec3f(0, 0, slot.angle));

    // Both resources first, so that a missing one leaves nothing half made behind.
    const fw::DataSourceRef image = fw::loadEmbeddedResource(assets::kPlayerPng);
    const fw::DataSourceRef mesh = fw::loadEmbeddedResource(assets::kSquareObj);
    auto* sheet = new SpriteSheet(image);
    playerSheets.push_back(sheet);

    Player* player = makePlayer(sheet, mesh, slot.position, rotation);
    players.push_back(player);
    return player;
}

void World::restartRound() {
    // cameraDistance follows in the next READY step.
    placeCamera(camera, maxCameraDistance);
    // A full period makes the scheduler's next call start the intro.
    musicClock = musicPeriod;
    startRequested = false;
    readyTime = 0;
    state = READY;
    playTime = 0;
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i]->respawn();
}

void World::requestStart() {
    startAllowed = false;
    startRequested = true;
    winTime = 0;
}

void World::checkWinner() {
    bool alive[kMaxPlayers] = {};
    for (std::size_t i = 0; i < players.size() && i < kMaxPlayers; ++i)
        alive[i] = players[i]->alive;
    int aliveCount = 0;
    int winner = 0;
    for (std::size_t k = 0; k < kMaxPlayers; ++k) {
        if (alive[k]) {
            ++aliveCount;
            winner = static_cast<int>(k);
        }
    }
    // No one or several left: the round goes on, or has been decided already.
    if (aliveCount != 1)
        return;
    state = static_cast<GameState>(P1_WINS + winner);
    players[winner]->wins += 1;
}

void World::fitCamera() {
    float mx = 0;
    float my = 0;
    // Dead players wait at their spawn x and y, so they count too.
    for (const Player* player : players) {
        mx = std::max(mx, std::fabs(player->position.x));
        my = std::max(my, std::fabs(player->position.y));
    }
    mx = mx + 2;
    my = my + 2;
    const float extent = std::max(mx, camera.getAspectRatio() * my);
    // Divided by the cosine of half the field of view, which leaves a margin beyond the extent.
    const float halfFov = camera.getFov() * 0.5f * 3.1415927f / 180.0f;
    const float c = std::cos(halfFov);
    float d = extent / c;
    if (d < minCameraDistance)
        d = minCameraDistance;
    else if (d > maxCameraDistance)
        d = maxCameraDistance;
    cameraDistance = d;
    placeCamera(camera, d);
}

void World::step(float dt) {
    if (showGrid)
        for (ObjectData* line : gridLines)
            line->update(dt);
    for (ObjectData* wall : walls)
        wall->update(dt);
    // A pending wall death runs first in its player's update and may decide the round here.
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i]->update(dt);
    // A pellet past the walls that is not coming back would fly on for good, lost to its pool.
    for (Player* player : players)
        for (Bullet* pellet : player->bullets)
            if (pellet->active && pellet->beyond(wallBoxMin, wallBoxMax))
                pellet->recall();

    switch (state) {
    case TITLE:
        titleTime += dt;
        if (titleTime >= kTitleSeconds)
            restartRound();
        break;
    case READY:
        readyTime += dt;
        if (readyTime >= kReadyZoomSeconds) {
            startAllowed = true;
        } else {
            // Zooms from the farthest to the nearest distance, linearly in readyTime.
            cameraDistance = maxCameraDistance - (maxCameraDistance - minCameraDistance) *
                                                     (readyTime / kReadyZoomSeconds);
            placeCamera(camera, cameraDistance);
        }
        // Play starts on the music's half-period grid.
        if (startRequested && musicClock >= musicPeriod * 0.5) {
            startRequested = false;
            musicClock = musicPeriod; // a background clip starts at the scheduler's next call
            state = PLAYING;
        }
        break;
    case PLAYING:
        playTime += dt;
        fitCamera();
        break;
    case P1_WINS:
    case P2_WINS:
    case P3_WINS:
    case P4_WINS:
        winTime += dt;
        // Strictly past the period: the clock counts from the start of the last clip.
        if (winTime >= kWinBannerSeconds && musicClock > musicPeriod)
            restartRound();
        break;
    }
}

} // namespace vor
