#include "kit/vehicles/VehicleMath.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace sky::kit {

Quat normalizedQuat(const Quat& q) {
    float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (l < 1e-9f) return {};
    return {q.x / l, q.y / l, q.z / l, q.w / l};
}

Vec3 angularVelocityToward(const Quat& from, const Quat& to, float dt) {
    Quat d = normalizedQuat(to * from.inverse());
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};  // the short way round
    float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s < 1e-7f || dt <= 0) return {};
    float angle = 2 * std::atan2(s, d.w);
    return Vec3{d.x, d.y, d.z} * (angle / s / dt);
}

Quat yawRotation(float yaw) {
    return Quat::axisAngle({0, 1, 0}, yaw);
}

float headingOf(const Vec3& dir) {
    return std::atan2(dir.x, dir.z);
}

float wrapAngle(float a) {
    constexpr float kPi = 3.14159265358979f;
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

namespace {
bool within(const Object* o, const Object& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
}  // namespace

std::optional<RayHit> castPastSelf(Engine& engine, const Object& self, const Vec3& origin, const Vec3& dir,
                                   float maxDistance) {
    Vec3 d = dir.normalized();
    // The body's own colliders are left out by the world itself; stepping past them below
    // is for colliders that are not part of the body.
    const RigidBody* body = self.get<RigidBody>();
    Vec3 from = origin;
    float travelled = 0;
    // Step past our own colliders; a handful of them at most.
    for (int i = 0; i < 6 && travelled < maxDistance; ++i) {
        auto hit = engine.physics().raycast(from, d, maxDistance - travelled, false, body);
        if (!hit) return std::nullopt;
        if (!within(hit->object, self)) {
            hit->distance += travelled;
            return hit;
        }
        float skip = hit->distance + 0.01f;
        travelled += skip;
        from = from + d * skip;
    }
    return std::nullopt;
}

}  // namespace sky::kit
