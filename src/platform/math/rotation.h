// rotation.h -- rotations from Euler angles.
#pragma once

#include "platform/math/math_types.h"

namespace fw {

// The rotation by the angles (radians) about the fixed x, then y, then z axes: q = qz · qy · qx.
// (0, 0, a) gives (x, y, z, w) = (0, 0, sin(a/2), cos(a/2)).
inline Quatf quatFromEuler(const Vec3f& radians) {
    // glm's Euler constructor composes exactly qz · qy · qx.
    return Quatf(radians);
}

} // namespace fw
