// object_fixture.h -- what game-object tests need: the overlay, a physics world, heard sounds,
// bodies filled as the game's makers fill them, and sheet pictures made in memory.
#pragma once

#include "objects/physics_body.h"
#include "platform/math/math_types.h"
#include "platform/process/resources.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Readable values in test failures.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const quat& q, std::ostream* os) {
    *os << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
}
} // namespace glm
inline void PrintTo(const btVector3& v, std::ostream* os) {
    *os << "(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
}

namespace testing_support {

struct HeardSound {
    std::string pathHint;
    int id;
    bool operator==(const HeardSound& o) const { return pathHint == o.pathHint && id == o.id; }
};
// What the observer hears when the game plays this asset.
inline HeardSound heard(const fw::AssetName& sound) {
    return HeardSound{sound.pathHint, sound.id};
}
inline void PrintTo(const HeardSound& s, std::ostream* os) {
    *os << s.pathHint << " #" << s.id;
}

// The process-wide pieces every object with render data or a body needs: the stats overlay and a
// physics world without gravity (as the World leaves it). Records every sound started while it
// lives, on SDL's dummy audio driver unless the caller named another one. One at a time.
class ObjectFixture {
public:
    ObjectFixture();
    // Fails the running test if a render data or body outlived the test, then tears down.
    ~ObjectFixture();
    ObjectFixture(const ObjectFixture&) = delete;
    ObjectFixture& operator=(const ObjectFixture&) = delete;

    // n fixed 1 ms steps of the physics alone; a substep runs on every sixteenth.
    static void stepPhysics(int n);

    std::vector<HeardSound> sounds; // every playback started, in order
};

// A body record of the shape given, made and counted by the game's own makePhysicsBody.
vor::PhysicsBody* sphereBody(float radius, float mass, std::uint16_t group, std::uint16_t mask);
vor::PhysicsBody* boxBody(const btVector3& halfExtents, float mass, std::uint16_t group,
                          std::uint16_t mask);

// PNG bytes of RGBA pixels (rows from the top, width × height × 4 bytes).
std::vector<unsigned char> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// A sheet picture of 8 by 8 cells where every cell tells where it lies: red 16 + 32 × column,
// green 16 + 32 × row, blue kTopBlue on the upper half of the cell and kBottomBlue on the lower.
constexpr int kTopBlue = 64;
constexpr int kBottomBlue = 192;
std::vector<unsigned char> cellSheetPng(int width = 256, int height = 256);

} // namespace testing_support
