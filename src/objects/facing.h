// facing.h -- turning a vector by a body's rotation quaternion, and a player's facing.
#pragma once

#include "platform/math/math_types.h"

namespace vor {

// Turns v by the unit quaternion q (x, y, z, w): by the angle 2·acos(w) about the axis
// (x, y, z) / sqrt(1 − w²), with Rodrigues' formula, all in single precision. An angle of exactly
// 0 leaves v as it is, and so does a full turn (w = −1, where the axis is undefined).
fw::Vec3f turnedBy(const fw::Quatf& q, const fw::Vec3f& v);

// The direction a player looks and fires in: (0, 1, 0) turned by its rotation.
fw::Vec3f facingOf(const fw::Quatf& rotation);

} // namespace vor
