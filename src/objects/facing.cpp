// facing.cpp -- the one rotation rule for facings, pellet directions and the thrust force.
#include "objects/facing.h"

#include <algorithm>
#include <cmath>

namespace vor {

fw::Vec3f turnedBy(const fw::Quatf& q, const fw::Vec3f& v) {
    // A w a hair outside [-1, 1] from rounding would make acos NaN.
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w); // radians
    if (angle == 0.0f)
        return v;
    const float sinHalf = std::sqrt(1.0f - w * w);
    if (sinHalf == 0.0f)
        return v;
    const fw::Vec3f k(q.x / sinHalf, q.y / sinHalf, q.z / sinHalf);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const fw::Vec3f kxv(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
    const float kdotv = k.x * v.x + k.y * v.y + k.z * v.z;
    return v * c + kxv * s + k * (kdotv * (1.0f - c));
}

fw::Vec3f facingOf(const fw::Quatf& rotation) {
    return turnedBy(rotation, fw::Vec3f(0, 1, 0));
}

} // namespace vor
