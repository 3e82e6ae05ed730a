#pragma once
// Inside the physics world only: conversions between our values and Bullet's, the
// broadphase groups, and what a Bullet object's user fields hold.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace sky {
class Collider;
}

namespace sky::bullet {

// Broadphase groups. Who may pair with whom is settled here, before any narrowphase work:
// statics never meet statics, triggers never meet triggers, kinematic solids only meet
// dynamic bodies and triggers.
constexpr int kStaticSolid = 1 << 0;
constexpr int kStaticTrigger = 1 << 1;
constexpr int kDynamic = 1 << 2;
constexpr int kKinematic = 1 << 3;
constexpr int kBodyTrigger = 1 << 4;  // a trigger collider riding on a body

inline int maskFor(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic;
        case kDynamic:
            return kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
        case kKinematic:
            return kStaticTrigger | kDynamic | kBodyTrigger;
        case kBodyTrigger:
            return kStaticSolid | kDynamic | kKinematic;
        default:
            return 0;
    }
}

// What a Bullet object's user pointer holds, told by its user index.
constexpr int kColliderObject = 1;  // user pointer: its Collider
constexpr int kBodyObject = 2;  // user pointer: its RigidBody; the compound's child shapes point at Colliders

// A new pair must (nearly) touch; a known pair stays while Bullet keeps contact points for
// it, so a body resting on the floor does not enter again and again.
constexpr btScalar kEnterDistance = 0.001f;

// A kinematic body moved faster than this between two steps was put there by hand (a
// respawn, the driver's teleport): it arrives without the velocity the jump would imply.
constexpr float kTeleportSpeed = 200.0f;  // m/s, well above anything that drives
constexpr float kTeleportSpin = 50.0f;    // rad/s

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(const Quat& q) {
    btQuaternion r(q.x, q.y, q.z, q.w);
    return r.length2() > btScalar(1e-12) ? r.normalized() : btQuaternion::getIdentity();
}
inline Quat fromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Vec3 absolute(const Vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
inline bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool finite(const Pose& p) {
    return finite(p.position) && finite(p.rotation) && finite(p.scale);
}

// Where a collider's shape sits, given its object's pose.
inline Pose shapePose(const Pose& object, const Vec3& center) {
    return {object.transformPoint(center), object.rotation, object.scale};
}

// The collider a Bullet object (and, for a body's compound, a child index) stands for.
inline Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    int n = compound->getNumChildShapes();
    if (n == 0) return nullptr;
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

inline const char* hookName(ContactEvent e) {
    switch (e) {
        case ContactEvent::TriggerEnter:
            return "onTriggerEnter";
        case ContactEvent::TriggerExit:
            return "onTriggerExit";
        case ContactEvent::CollisionEnter:
            return "onCollisionEnter";
    }
    return "contact";
}

}  // namespace sky::bullet
