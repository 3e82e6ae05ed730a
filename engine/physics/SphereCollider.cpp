/*
 * Exposes the sphere collider's fields to reflection and builds its Bullet shape from radius and
 * scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(SphereCollider) {
    describeColliderFields(c);
    c.field("radius", &SphereCollider::radius).within(0, kMaxWorldExtent);
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale) const {
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    // A radius of 0.5 at scale (1, -3, 2) gives 1.5; a zero radius still yields 0.001.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius) * s, 0.001f));
}

}  // namespace sky
