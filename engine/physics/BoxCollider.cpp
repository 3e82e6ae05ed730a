#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(BoxCollider) {
    describeColliderFields(c);
    c.field("size", &BoxCollider::size).within(0, kMaxWorldExtent);
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale) const {
    // A flat box (a floor, a thin wall) still needs some thickness to collide.
    auto half = [](float v, float s) { return std::max(std::abs(v * s) * 0.5f, 0.001f); };
    btVector3 he(half(size.x, scale.x), half(size.y, scale.y), half(size.z, scale.z));
    auto shape = std::make_unique<btBoxShape>(he);
    // Bullet keeps the margin inside the box; a small box must not get a margin bigger than itself.
    shape->setMargin(std::min(btScalar(0.04), he.minAxis() * btScalar(0.5)));
    return shape;
}

}  // namespace sky
