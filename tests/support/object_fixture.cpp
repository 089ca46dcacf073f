// object_fixture.cpp -- the overlay and physics world of object tests, bodies, PNG pictures.
#include "support/object_fixture.h"

#include "objects/physics_world.h"
#include "platform/audio/audio.h"
#include "render/stats_overlay.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {

// setenv with overwrite 0 keeps an SDL_AUDIODRIVER the caller already exported, so the dummy
// driver is only a default.
ObjectFixture::ObjectFixture() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    vor::createPhysicsWorld();
    vor::setGravity(false);
    // The destructor reads this overlay's body, vertex and triangle counters to find anything a
    // test left behind.
    vor::statsOverlay = new vor::StatsOverlay();
    // The lambda captures this, so the observer is cleared in the destructor before the sounds
    // vector goes away.
    fw::setPlaybackObserver([this](const std::string& hint, int id) {
        sounds.push_back(HeardSound{hint, id});
    });
}

ObjectFixture::~ObjectFixture() {
    // These checks run first, while the overlay and the physics world still exist to be read.
    EXPECT_EQ(vor::statsOverlay->rigidBodies, 0) << "a body outlived the test";
    EXPECT_EQ(vor::statsOverlay->vertexCount, 0) << "a render data outlived the test";
    EXPECT_EQ(vor::statsOverlay->triangleCount, 0) << "a render data outlived the test";
    EXPECT_EQ(vor::dynamicsWorld->getNumCollisionObjects(), 0) << "a body is still in the world";
    // Cleared before audio shuts down so no playback can reach the recording lambda of a fixture
    // being destroyed.
    fw::setPlaybackObserver({});
    fw::audioShutdown();
    delete vor::statsOverlay;
    vor::statsOverlay = nullptr;
    vor::destroyPhysicsWorld();
    // Nulled here as well, so later code finds no world rather than a destroyed one.
    vor::dynamicsWorld = nullptr;
}

void ObjectFixture::stepPhysics(int n) {
    for (int i = 0; i < n; ++i)
        vor::stepPhysics();
}

// The shape is created here and handed with the caller's group and mask to the game's maker, which
// also does the counting the destructor checks.
vor::PhysicsBody* sphereBody(float radius, float mass, std::uint16_t group, std::uint16_t mask) {
    return vor::makePhysicsBody(new btSphereShape(radius), mass, group, mask);
}

vor::PhysicsBody* boxBody(const btVector3& halfExtents, float mass, std::uint16_t group,
                          std::uint16_t mask) {
    return vor::makePhysicsBody(new btBoxShape(halfExtents), mass, group, mask);
}

// The surface wraps the caller's pixels in place with a pitch of width * 4; const_cast only
// satisfies SDL's signature, as saving reads the pixels.
std::vector<unsigned char> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error(std::string("test picture: ") + SDL_GetError());
    // Room for the pixels stored uncompressed plus the PNG's own chunks.
    std::vector<unsigned char> out(rgba.size() + std::size_t(height) * 16 + 65536);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    const int failed = IMG_SavePNG_RW(surface, rw, 0);
    // The stream position after saving is the number of bytes written, so it is taken before the
    // stream is closed.
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    if (failed != 0 || size <= 0)
        throw std::runtime_error(std::string("test picture PNG: ") + IMG_GetError());
    // Trims the oversized buffer to the PNG's real length.
    out.resize(std::size_t(size));
    return out;
}

std::vector<unsigned char> cellSheetPng(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    // A size below 8 gives a cell size of 0, and the guards below then put every pixel in column
    // or row 0.
    const int cellW = width / 8, cellH = height / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            const int column = cellW > 0 ? x / cellW : 0, row = cellH > 0 ? y / cellH : 0;
            const bool top = cellH > 0 && (y % cellH) < cellH / 2;
            // At 256 wide the cells are 32 pixels, so x = 100 is column 3 and red is 16 + 96 =
            // 112; the % 8 keeps red at 240 or below when the width is not a multiple of 8.
            p[0] = std::uint8_t(16 + 32 * (column % 8));
            p[1] = std::uint8_t(16 + 32 * (row % 8));
            p[2] = std::uint8_t(top ? kTopBlue : kBottomBlue);
            p[3] = 255;
        }
    return encodePng(width, height, rgba);
}

} // namespace testing_support
