#pragma once
// Small helpers the vehicle controllers share.
#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/RayHit.h"

namespace sky {
class Engine;
class Object;
}  // namespace sky

namespace sky::kit {

constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 0.0174532925f;

// Angular velocity (world axes, rad/s) that turns `from` into `to` within dt.
Vec3 angularVelocityToward(const Quat& from, const Quat& to, float dt);
Quat normalizedQuat(const Quat& q);
// Rotation with forward along the horizontal heading `yaw` (radians, 0 along +z, +x right).
Quat yawRotation(float yaw);
float headingOf(const Vec3& dir);  // yaw of a direction's horizontal part
float wrapAngle(float radians);    // into -pi..pi

// The closest solid collider along a ray that belongs neither to a trigger nor to `self`
// or anything below it (a wheel ray must not find the vehicle's own body or a coin).
std::optional<RayHit> castPastSelf(Engine& engine, const Object& self, const Vec3& origin, const Vec3& dir,
                                   float maxDistance);

}  // namespace sky::kit
