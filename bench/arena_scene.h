// arena_scene.h -- the busiest arena the benchmarks measure: four players in PLAYING and all 400
// pellets in flight, launched again before any reaches a wall.
#pragma once

#include "app/app.h"
#include "objects/bullet.h"
#include "objects/physics_body.h"
#include "objects/physics_world.h"
#include "objects/player.h"
#include "world/world.h"

#include <btBulletDynamicsCommon.h>

namespace arena_scene {

// The fixed steps of a frame at the loop's cap; a longer frame runs no more.
constexpr int kStepsPerFrame = vor::kMaxStepsPerFrame;
// Pellets are launched again after this many frames (0.48 s of game time), before any has
// flown far enough to reach a wall, so every frame measured has all of them in flight.
constexpr int kFramesPerVolley = 30;
constexpr float kPelletSpeed = 8; // arena units per second, the slowest a shot gives

// Where pellet n of 400 starts and how it moves: 20 columns across the arena and 20 rows clear
// of the players' spawn rows, flying along x in alternate directions.
struct Launch {
    btVector3 position;
    btVector3 velocity;
};

inline Launch pelletLaunch(int n) {
    const int column = n % 20;
    const int row = n / 20;
    const float x = -14.0f + 28.0f * float(column) / 19.0f;
    const float side = row < 10 ? -1.0f : 1.0f;
    const float y = side * (2.5f + 0.65f * float(row % 10));
    const float vx = column % 2 == 0 ? kPelletSpeed : -kPelletSpeed;
    return {btVector3(x, y, 0), btVector3(vx, 0, 0)};
}

// Into the opened App's World: players 3 and 4, as two more gamepads would add them, and a round
// in PLAYING with the go banner faded and no music.
inline void startFourPlayerRound() {
    vor::world->createPlayer();
    vor::world->createPlayer();
    vor::world->restartRound();
    vor::world->startRequested = true;
    vor::world->step(vor::kStepSeconds);
    vor::world->playTime = 1;
    vor::world->playMusic = false;
}

// Every player back at its spawn point, every pellet in flight from its launch place.
inline void launchVolley() {
    int n = 0;
    for (vor::Player* player : vor::world->players) {
        player->respawn();
        for (vor::Bullet* pellet : player->bullets) {
            const Launch l = pelletLaunch(n++);
            pellet->setPosition(l.position.x(), l.position.y(), l.position.z());
            pellet->active = true;
            pellet->parkPending = false;
            btRigidBody* body = pellet->physicsBody->rigidBody;
            vor::lockToArenaPlane(body);
            body->setLinearVelocity(l.velocity);
        }
    }
}

inline int pelletsInFlight() {
    int n = 0;
    for (const vor::Player* player : vor::world->players)
        for (const vor::Bullet* pellet : player->bullets)
            n += pellet->active;
    return n;
}

} // namespace arena_scene
