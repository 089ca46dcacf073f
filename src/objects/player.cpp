// player.cpp -- a player's construction with its pellet pool, drawing, update, thrust, respawn.
#include "objects/player.h"

#include "named_assets.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/sound.h"
#include "platform/draw/gl.h"
#include "platform/process/resources.h"
#include "render/render_data.h"
#include "render/sprite_sheet.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vor {

namespace {

// A pellet's drawn sphere (diameter 1 in the mesh) at this scale matches its physics sphere.
constexpr float kPelletRadius = 0.1f; // arena units
constexpr float kPelletMass = 100.0f;
constexpr float kPelletScale = 2 * kPelletRadius;
constexpr float kPelletOutline = 0.2f;
// The thrust animation's first row: the resting cell and seven more.
constexpr int kThrustCellsAfterBase = 7;
constexpr float kShipLinearDamping = 0.2f;
constexpr float kShipRadius = 0.25f; // arena units
constexpr float kShipMass = 1.0f;
constexpr float kShipFrameTime = 0.05f; // s per sprite cell
constexpr int kShipRestingCell = 32;

// A pellet around its parsed sphere: its body and its object, neither of which can fail.
Bullet* makePellet(std::unique_ptr<RenderData> sphere) {
    auto* body = makePhysicsBody(new btSphereShape(kPelletRadius), kPelletMass, PROJECTILE_GROUP,
                                 kProjectileMask);
    RenderData* renderData = sphere.release();
    auto* pellet = new Bullet(renderData, body, fw::Vec3f(0, 0, kParkZ), fw::Quatf(1, 0, 0, 0),
                              fw::Vec3f(kPelletScale));
    pellet->active = false;
    pellet->parkPending = false;
    renderData->outline = kPelletOutline;
    return pellet;
}

// Ships move in the arena plane, turn only about its normal, and coast to a stop.
void holdShipInArena(btRigidBody* body) {
    lockToArenaPlane(body);
    body->setDamping(kShipLinearDamping, 0);
}

} // namespace

Player* makePlayer(SpriteSheet* sheet, const fw::DataSourceRef& squareMesh,
                   const fw::Vec3f& position, const fw::Quatf& rotation) {
    auto* body =
        makePhysicsBody(new btSphereShape(kShipRadius), kShipMass, PLAYER_GROUP, kPlayerMask);
    auto* renderData =
        new RenderData(squareMesh, sheet, kShipFrameTime, 0.0f, kShipRestingCell, kShipRestingCell);
    auto* player = new Player(renderData, body, position, rotation, fw::Vec3f(1, 1, 1));
    holdShipInArena(body->rigidBody);
    return player;
}

Player::Player(RenderData* renderData, PhysicsBody* physicsBody, const fw::Vec3f& position,
               const fw::Quatf& rotation, const fw::Vec3f& scale)
    : ObjectData(renderData, physicsBody, position, rotation, scale), spawnPosition(position),
      spawnRotation(rotation), baseFrame(renderData ? renderData->firstFrame : 0) {
    // Recoil has no limit, so one substep can carry a ship farther than a wall is thick. Swept
    // as a sphere of its own size whenever a substep moves it more than its radius, it stops
    // where it first touches something, and the next substep reports that contact to collide()
    // as for a slow ship. Slower than that, no substep can carry it past anything unnoticed.
    const btScalar radius = static_cast<const btSphereShape*>(physicsBody->shape)->getRadius();
    physicsBody->rigidBody->setCcdMotionThreshold(radius);
    physicsBody->rigidBody->setCcdSweptSphereRadius(radius);
    // Every pellet parses its own sphere; only its recorded draw is shared. All of them are
    // parsed before the first pellet body is made, so that a broken mesh throws with nothing left
    // unowned, and so that the pellets' objects and bodies, which every step reads, lie together
    // in memory rather than each between two meshes' arrays.
    std::vector<std::unique_ptr<RenderData>> spheres;
    spheres.reserve(kPelletsPerPlayer);
    for (int i = 0; i < kPelletsPerPlayer; ++i)
        spheres.push_back(std::make_unique<RenderData>(fw::loadEmbeddedResource(assets::kSphereObj),
                                                       fw::ColorA(1, 0, 0, 1),
                                                       fw::DataSourceRef()));
    // Hundreds of pellets are drawn every frame, two passes each; a software renderer spends
    // less on replaying one recorded sphere than on taking in its arrays every time.
    const auto compiled = std::make_shared<fw::CompiledMesh>(spheres.front()->mesh);
    bullets.reserve(kPelletsPerPlayer);
    for (std::unique_ptr<RenderData>& sphere : spheres) {
        sphere->compiled = compiled;
        bullets.push_back(makePellet(std::move(sphere)));
    }
}

Player::~Player() {
    for (Bullet* pellet : bullets)
        delete pellet;
    bullets.clear();
    bullets.shrink_to_fit();
}

void Player::draw() {
    ObjectData::draw();
    // Nothing to draw leaves the state as the sprite left it, as drawing pellet by pellet would.
    if (std::none_of(bullets.begin(), bullets.end(),
                     [](const Bullet* pellet) { return pellet->active && pellet->renderData; }))
        return;
    // Every shell, then every body: with the depth test on and every pellet opaque, the same
    // pixels as pellet by pellet (shell and body each), but two changes of the culling face and
    // the colour instead of two for every pellet. The software renderer copies its whole state
    // at each such change between draws, which made the busiest frames the slowest.
    glCullFace(GL_FRONT);
    glColor4f(0, 0, 0, 1);
    for (Bullet* pellet : bullets)
        pellet->drawShell();
    glCullFace(GL_BACK);
    for (Bullet* pellet : bullets)
        pellet->drawBody();
}

void Player::update(float dt) {
    // First, so the body read below is already at the place of death.
    if (deathPending)
        die();
    ObjectData::update(dt);
    for (Bullet* pellet : bullets)
        pellet->update(dt);
    if (thrusting) {
        if (renderData && renderData->sheet) {
            const auto columns = renderData->sheet->columns;
            const float rowPeriod = renderData->frameTime * static_cast<float>(columns);
            // Strict on both sides, and thrustTime only grows: at most one switch per thrust.
            if (thrustTime < rowPeriod && thrustTime + dt > rowPeriod) {
                renderData->firstFrame += static_cast<int>(columns);
                renderData->lastFrame += static_cast<int>(columns);
            }
        }
        thrustTime += dt;
    }
}

void Player::startThrust() {
    thrustTime = 0;
    thrusting = true;
    playResourceSound(kThrustSound);
    if (renderData) {
        renderData->elapsed = 0;
        renderData->firstFrame = baseFrame;
        renderData->lastFrame = baseFrame + kThrustCellsAfterBase;
    }
}

void Player::stopThrust() {
    thrustTime = 0;
    thrusting = false;
    if (renderData) {
        renderData->elapsed = 0;
        renderData->firstFrame = baseFrame;
        renderData->lastFrame = baseFrame;
    }
}

void Player::respawn() {
    setPosition(spawnPosition.x, spawnPosition.y, spawnPosition.z);
    rotation = spawnRotation;
    if (physicsBody) {
        teleportBody(physicsBody, btVector3(position.x, position.y, position.z),
                     btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
        holdShipInArena(physicsBody->rigidBody);
    }
    thrustTime = 0;
    alive = true;
    thrusting = false;
}

} // namespace vor
