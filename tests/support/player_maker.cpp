// player_maker.cpp -- a test player with its sprite, body and pellet pool.
#include "support/player_maker.h"

#include "objects/physics_body.h"
#include "objects/player.h"
#include "platform/resources.h"
#include "render/render_data.h"
#include "support/object_fixture.h"

namespace testing_support {

// The sprite is built first, then the player around a sphere body from sphereBody, then the
// player's own rigid body is adjusted.
vor::Player* makePlayer(vor::SpriteSheet* sheet, const fw::Vec3f& position,
                        const fw::Quatf& rotation) {
    auto* sprite =
        new vor::RenderData(fw::loadEmbeddedResource("../resources/square.obj", 133, "RZ_OBJ"),
                            sheet, 0.05f, 0.0f, 32, 32);
    auto* player =
        new vor::Player(sprite, sphereBody(0.25f, 1.0f, vor::PLAYER_GROUP, vor::kPlayerMask),
                        position, rotation, fw::Vec3f(1, 1, 1));
    btRigidBody* body = player->physicsBody->rigidBody;
    // Linear factor (1, 1, 0) keeps motion in the x-y plane; angular factor (0, 0, 1) lets it spin
    // only about z.
    body->setLinearFactor(btVector3(1, 1, 0));
    body->setAngularFactor(btVector3(0, 0, 1));
    // Linear damping 0.2, no angular damping.
    body->setDamping(0.2f, 0);
    return player;
}

} // namespace testing_support
