// math_types.h -- the vector, quaternion, colour and rectangle types the game and layer share.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace fw {

using Vec2f = glm::vec2;
using Vec3f = glm::vec3;
// Stored x, y, z, w in memory (glm's default layout); note glm::quat's constructor takes w first.
using Quatf = glm::quat;

struct ColorA {
    float r = 1, g = 1, b = 1, a = 1;
    ColorA() = default;
    ColorA(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
};

// A rectangle from its upper-left (x1, y1) to its lower-right (x2, y2) corner, in pixels.
struct Rectf {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rectf() = default;
    Rectf(float x1_, float y1_, float x2_, float y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}
    float width() const { return x2 - x1; }
    float height() const { return y2 - y1; }
    bool contains(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// An integer rectangle, same convention.
struct Area {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Area() = default;
    Area(int x1_, int y1_, int x2_, int y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}
};

} // namespace fw
